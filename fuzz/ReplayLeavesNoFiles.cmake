# Runs one fuzz replay with the system temp folder pointed at a new empty folder, and fails when the
# replay fails or leaves anything behind there: every run removes what it makes.
#
#   cmake -D REPLAY=<program> -D CORPUS=<folder> -D CRASHES=<folder> -D TEMP_FOLDER=<folder>
#         -P ReplayLeavesNoFiles.cmake

file(REMOVE_RECURSE ${TEMP_FOLDER})
file(MAKE_DIRECTORY ${TEMP_FOLDER})
set(ENV{TMPDIR} ${TEMP_FOLDER})
execute_process(COMMAND ${REPLAY} ${CORPUS} ${CRASHES} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${REPLAY} failed: ${result}")
endif()

# Hidden entries included: a glob's * matches them.
file(GLOB left LIST_DIRECTORIES true ${TEMP_FOLDER}/*)
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "The replay left behind in its temp folder:\n  ${left}")
endif()
file(REMOVE_RECURSE ${TEMP_FOLDER})
