# The VST3 plug-in and the headless host that loads it. JUCE stays compiled once, in kxd_core: the
# plug-in target adds only JUCE's VST3 client wrapper, and hosting VST3 bundles is compiled into
# kxd_core for the host that tests and benchmarks use.
#
# The tsan preset turns the plug-in off to fit CI's time: its kxd_core then compiles JUCE without
# VST3 hosting, and the tests that load the bundle skip with a message. The asan preset builds the
# bundle sanitized too: it loads into our host programs of that build, which bring the sanitizer's
# runtime with them.
option(KXD_BUILD_PLUGIN "Build the VST3 plug-in bundle" ON)

if(KXD_BUILD_PLUGIN)
  target_compile_definitions(kxd_core PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_VST3_CAN_REPLACE_VST2=0)
  # Inside the plug-in's shared library only the factory entry points are exported.
  set_target_properties(kxd_core PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                            VISIBILITY_INLINES_HIDDEN ON)
endif()

add_library(kxd_host STATIC ${CMAKE_CURRENT_SOURCE_DIR}/host/HeadlessPluginHost.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/host/HeadlessPluginHost.h
                            ${CMAKE_CURRENT_SOURCE_DIR}/host/HostedEditorWindow.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/host/HostedEditorWindow.h
                            ${CMAKE_CURRENT_SOURCE_DIR}/host/XTestKeys.h)
target_include_directories(kxd_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/host)
# The editor mode sends input through the X server's XTest extension and reads the window back.
pkg_check_modules(XTEST REQUIRED IMPORTED_TARGET x11 xtst)
target_link_libraries(kxd_host PUBLIC kxd_core PkgConfig::XTEST)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/host/HeadlessPluginHost.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/host/HostedEditorWindow.cpp
  TARGET_DIRECTORY kxd_host APPEND PROPERTY COMPILE_OPTIONS -Wall -Wextra)

if(KXD_BUILD_PLUGIN)
  # The plug-in's own version; the project version is the one the editor shows.
  juce_add_plugin(KarvexDistortion
    PRODUCT_NAME "Karvex Distortion"
    COMPANY_NAME "Zarvel Instruments"
    PLUGIN_NAME "Karvex Distortion"
    PLUGIN_MANUFACTURER_CODE ZRVL
    PLUGIN_CODE KXDS
    VERSION 0.1.0
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)
  target_link_libraries(KarvexDistortion PUBLIC kxd_core)
  # kxd_core already says that JUCE is not a stand-alone application; one definition is enough.
  foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(definitions KarvexDistortion ${property})
    list(FILTER definitions EXCLUDE REGEX "^JUCE_STANDALONE_APPLICATION=")
    set_target_properties(KarvexDistortion PROPERTIES ${property} "${definitions}")
  endforeach()

  # Only to the file that uses it: a path of this checkout (see tests/CMakeLists.txt).
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/host/HeadlessPluginHost.cpp TARGET_DIRECTORY kxd_host
    APPEND PROPERTY COMPILE_DEFINITIONS KXD_PLUGIN_BINARY="$<TARGET_FILE:KarvexDistortion_VST3>")
  add_dependencies(kxd_host KarvexDistortion_VST3)
endif()
