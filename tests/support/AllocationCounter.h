#pragma once

#include <cstdint>

namespace test_support
{
// Counts heap allocations made by the current thread while an instance is alive, through a global
// operator new hook that exists only in the test program. Audio-thread code is checked with it:
//
//     AllocationCounter counter;
//     stage.process (buffer);
//     EXPECT_EQ (counter.count(), 0);
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::int64_t count() const;

private:
    std::int64_t startCount;
    bool wasCounting;
};
} // namespace test_support
