# Our own sources build warning-free at -Wall -Wextra; JUCE's module sources keep JUCE's own flags.
function(kxd_enable_warnings target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^${CMAKE_SOURCE_DIR}/(src|tests|bench)/")
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wall -Wextra)
    endif()
  endforeach()
endfunction()
