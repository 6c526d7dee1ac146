# Embedded fonts and icons. They come from npm packages pinned by package-lock.json (`npm ci
# --ignore-scripts` fetches them into node_modules/); nothing binary is committed. The files are
# copied into the build tree under the names the program uses, so the resources are named
# "InterRegular_ttf" ... and "brush_svg" ..., and compiled into the static library kxd_resources.

set(KXD_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
set(KXD_RESOURCE_STAGING ${CMAKE_BINARY_DIR}/resources)

if(NOT EXISTS ${KXD_NODE_MODULES}/@expo-google-fonts/inter/package.json
   OR NOT EXISTS ${KXD_NODE_MODULES}/@expo-google-fonts/nunito/package.json
   OR NOT EXISTS ${KXD_NODE_MODULES}/@expo-google-fonts/space-mono/package.json
   OR NOT EXISTS ${KXD_NODE_MODULES}/lucide-static/package.json
   OR NOT EXISTS ${KXD_NODE_MODULES}/@phosphor-icons/core/package.json)
  message(FATAL_ERROR
    "The font and icon packages are missing from ${KXD_NODE_MODULES}.\n"
    "Run `npm ci --ignore-scripts` in ${CMAKE_SOURCE_DIR} (scripts/build.sh and scripts/test.sh do), "
    "then configure again.")
endif()

# Resource file name, then the file inside node_modules. The order is the order of the resource table.
set(KXD_FONT_FILES
  Inter-Regular.ttf        @expo-google-fonts/inter/400Regular/Inter_400Regular.ttf
  Inter-Medium.ttf         @expo-google-fonts/inter/500Medium/Inter_500Medium.ttf
  Inter-SemiBold.ttf       @expo-google-fonts/inter/600SemiBold/Inter_600SemiBold.ttf
  Inter-Bold.ttf           @expo-google-fonts/inter/700Bold/Inter_700Bold.ttf
  SpaceMono-Regular.ttf    @expo-google-fonts/space-mono/400Regular/SpaceMono_400Regular.ttf
  SpaceMono-Bold.ttf       @expo-google-fonts/space-mono/700Bold/SpaceMono_700Bold.ttf
  Nunito-Regular.ttf       @expo-google-fonts/nunito/400Regular/Nunito_400Regular.ttf
  Nunito-Medium.ttf        @expo-google-fonts/nunito/500Medium/Nunito_500Medium.ttf
  Nunito-SemiBold.ttf      @expo-google-fonts/nunito/600SemiBold/Nunito_600SemiBold.ttf
  Nunito-Bold.ttf          @expo-google-fonts/nunito/700Bold/Nunito_700Bold.ttf)

set(kxd_resource_files)

# Writes a text resource into the staging folder (only when its bytes change, so that the resource
# library is not rebuilt on every configure) and appends it to the resource table.
function(kxd_stage_resource_text name text)
  set(staged ${KXD_RESOURCE_STAGING}/${name})
  set(previous "")
  if(EXISTS ${staged})
    file(READ ${staged} previous)
  endif()
  if(NOT previous STREQUAL text)
    file(WRITE ${staged} "${text}")
  endif()
  set(kxd_resource_files ${kxd_resource_files} ${staged} PARENT_SCOPE)
endfunction()

function(kxd_require_resource_input path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Resource input ${path} is missing: run `npm ci --ignore-scripts` again.")
  endif()
endfunction()

list(LENGTH KXD_FONT_FILES kxd_font_list_length)
math(EXPR kxd_font_last "${kxd_font_list_length} - 1")
foreach(i RANGE 0 ${kxd_font_last} 2)
  math(EXPR j "${i} + 1")
  list(GET KXD_FONT_FILES ${i} name)
  list(GET KXD_FONT_FILES ${j} input)
  kxd_require_resource_input(${KXD_NODE_MODULES}/${input})
  configure_file(${KXD_NODE_MODULES}/${input} ${KXD_RESOURCE_STAGING}/${name} COPYONLY)
  list(APPEND kxd_resource_files ${KXD_RESOURCE_STAGING}/${name})
endforeach()

# Icons: JUCE's SVG parser does not know `currentColor`, so an icon using it would draw nothing.
# Opaque black is also the colour that tinting replaces.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/resources/icons.manifest kxd_icon_lines REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/icons.manifest)
foreach(line IN LISTS kxd_icon_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 3)
    message(FATAL_ERROR "icons.manifest: expected `name package path`, got `${line}`")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 package)
  list(GET fields 2 path)
  set(input ${KXD_NODE_MODULES}/${package}/${path})
  kxd_require_resource_input(${input})
  file(READ ${input} svg)
  string(REPLACE "currentColor" "#000000" svg "${svg}")
  kxd_stage_resource_text(${name} "${svg}")
  set(kxd_icon_svg_${name} "${svg}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endforeach()

# The mini-game's skier sprites: the packaged skier scaled into 24 units, the regular drawing for the
# slow pose and the bold one for the fast pose, each once with a white goggle over the head's hollow
# and once without it (the blink frame). Black is tinted to the dark colour and white to the light one.
foreach(pose slow fast)
  if(pose STREQUAL "slow")
    set(source skier.svg)
    set(goggle "<circle cx=\"172\" cy=\"60\" r=\"13\" fill=\"#ffffff\"/>")
  else()
    set(source skier_bold.svg)
    set(goggle "<circle cx=\"176\" cy=\"60\" r=\"11\" fill=\"#ffffff\"/>")
  endif()
  if(NOT DEFINED kxd_icon_svg_${source})
    message(FATAL_ERROR "icons.manifest: the skier sprites need the icon ${source}")
  endif()
  string(REGEX MATCHALL "<path[^>]*/>" paths "${kxd_icon_svg_${source}}")
  if(paths STREQUAL "")
    message(FATAL_ERROR "${source}: no path to compose the skier sprites from")
  endif()
  string(JOIN "" paths ${paths})
  set(head "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><g transform=\"scale(0.09375)\" fill=\"#000000\">")
  kxd_stage_resource_text(ski_${pose}.svg "${head}${paths}${goggle}</g></svg>")
  kxd_stage_resource_text(ski_${pose}_blink.svg "${head}${paths}</g></svg>")
endforeach()

juce_add_binary_data(kxd_resources SOURCES ${kxd_resource_files})
set_target_properties(kxd_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE's rule regenerates the data only when the list of files changes; make it follow their bytes.
add_custom_command(OUTPUT
  ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_kxd_resources/JuceLibraryCode/BinaryData1.cpp
  APPEND DEPENDS ${kxd_resource_files})
