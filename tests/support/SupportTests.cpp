#include "support/AllocationCounter.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
std::vector<double>* volatile keepAlive = nullptr;
}

TEST (AllocationCounter, CountsOnlyThisThreadsAllocationsInItsScope)
{
    std::atomic<bool> go { false };
    std::thread other (
        [&]
        {
            while (!go.load())
                std::this_thread::yield();
            std::vector<int> elsewhere (100);
            elsewhere[0] = 1;
        });

    test_support::AllocationCounter counter;
    go.store (true);
    other.join();
    EXPECT_EQ (counter.count(), 0);

    auto mine = std::make_unique<std::vector<double>> (64);
    keepAlive = mine.get();
    EXPECT_EQ (counter.count(), 2);
    keepAlive = nullptr;
}

TEST (FakeClock, MovesOnlyWhenAdvanced)
{
    test_support::FakeClock clock (5.0);
    EXPECT_EQ (clock.nowMs(), 5.0);
    clock.advance (8.33);
    EXPECT_DOUBLE_EQ (clock.nowMs(), 13.33);
}
