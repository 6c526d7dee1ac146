# The JUCE module headers are most of what each of our source files compiles; a target can parse them
# once, into a precompiled header, instead of once per file. Off by default: with all of the modules
# our files use in one header (about 340 MB), loading it cost each file about as much compiler time
# as parsing the headers it includes itself, so builds were not cheaper.
#
# Only with GCC, the compiler of every preset but `fuzz`. ccache caches objects built with the
# precompiled header when it sees the header's bytes in the preprocessed source (-fpch-preprocess)
# and tolerates what it cannot check through one (sloppiness, set by the launcher in CMakeLists.txt).
option(KXD_PRECOMPILE_HEADERS "Precompile the JUCE module headers (GCC only)" OFF)
set(KXD_PRECOMPILED_JUCE_HEADERS <juce_audio_processors/juce_audio_processors.h> <juce_dsp/juce_dsp.h>)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR KXD_FUZZ OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(KXD_PRECOMPILE_HEADERS OFF)
endif()

# Precompiles the JUCE module headers and the given extra headers for `target`.
function(kxd_precompile_headers target)
  if(KXD_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${KXD_PRECOMPILED_JUCE_HEADERS} ${ARGN})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# `target` uses the precompiled header of `owner` (same compiler flags) instead of building its own.
function(kxd_reuse_precompiled_headers target owner)
  if(KXD_PRECOMPILE_HEADERS)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# Source files that must see the headers on their own terms: the JUCE modules' own sources (they
# set configuration macros before the headers), and any of ours that sets such a macro or compiles
# with code generation options of its own.
function(kxd_skip_precompiled_headers)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY kxd_core PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
