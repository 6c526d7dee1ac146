# Fails when a lower layer of src/ includes a header of a layer above it. The engine, the editing
# model, the services and the readers of outside bytes build and are tested without the plug-in and
# its views; the readers also without the services that use them.
#
#   cmake -D SOURCE_DIR=<checkout>/src -P CheckIncludeLayers.cmake

# Each line: a folder of src/, then the folders of src/ whose headers it may not include.
set(rules
  "dsp       plugin ui"
  "editing   plugin ui"
  "services  plugin ui"
  "formats   plugin ui services editing")

set(violations "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE " +" ";" rule "${rule}")
  list(POP_FRONT rule folder)
  list(JOIN rule "|" above)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above})/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(APPEND violations "  src/${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes from a lower layer into a higher one:\n${violations}")
endif()
