#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the reader under test: reported and turned into a crash, which the fuzzer
// keeps as an artifact and the replay turns into a failing test.
#define KXD_FUZZ_CHECK(condition)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            std::fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
