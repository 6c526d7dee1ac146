#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test_support
{
// What a thread did while a guard watched it that an audio thread must never do.
struct RealtimeViolations
{
    std::int64_t allocations = 0; // malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign, new
    std::int64_t frees = 0;       // free of a non-null pointer
    std::int64_t locks = 0;       // pthread mutex and read-write lock acquisitions
    std::int64_t waits = 0;       // condition-variable and semaphore waits, sleeps
    std::int64_t io = 0;          // read and write system calls

    std::int64_t total() const { return allocations + frees + locks + waits + io; }
    std::string describe() const;
    RealtimeViolations& operator+= (const RealtimeViolations& other);
};

// Watches the calling thread while alive. In the release test program the C allocator, the pthread
// locks and waits, the sleeps and read/write are interposed, so allocations that bypass operator new
// (JUCE's HeapBlock behind every AudioBuffer and filter state) and locks taken inside the framework
// are seen. The sanitizer runtimes own those symbols: there only operator new is counted, and the
// first guard says so on stderr.
//
//     RealtimeGuard guard;
//     stage.process (buffer);
//     EXPECT_TRUE (isRealtimeSafe (guard));
class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

    // Counts since construction (not affected by guards nested inside this one).
    RealtimeViolations counts() const;

    // False in sanitizer builds, where only operator new is seen.
    static bool seesSystemCalls();

private:
    RealtimeViolations start;
};

::testing::AssertionResult isRealtimeSafe (const RealtimeViolations& violations);
::testing::AssertionResult isRealtimeSafe (const RealtimeGuard& guard);
} // namespace test_support
