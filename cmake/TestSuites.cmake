# One CTest entry per test suite of a GoogleTest program, each a process that runs the whole suite.
# Starting a test program costs about a second under the sanitizers; with one process per test that
# was most of their test time. A failing test is still named in its suite's output, and a crash
# names the test that was running.
#
# The suites are listed when CTest starts (the program is asked for its tests), so a new suite
# needs no configure step. Options:
#   SECONDS_PER_TEST n   the time limit of a suite is n seconds per test in it ...
#   MAX_SECONDS m        ... but never more than m
#   ENVIRONMENT vars...  environment of every suite's process
#   EXCLUDE suites...    suites not registered
function(kxd_add_test_suites target)
  cmake_parse_arguments(arg "" "SECONDS_PER_TEST;MAX_SECONDS" "ENVIRONMENT;EXCLUDE" ${ARGN})
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake.in)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(environment "${arg_ENVIRONMENT}")
  set(excluded "${arg_EXCLUDE}")
  set(seconds_per_test ${arg_SECONDS_PER_TEST})
  set(max_seconds ${arg_MAX_SECONDS})
  configure_file(${KXD_TEST_SUITES_TEMPLATE} ${template} @ONLY)
  file(GENERATE OUTPUT ${ctest_file} INPUT ${template})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()

set(KXD_TEST_SUITES_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/TestSuites.ctest.in)
