#pragma once

#include "support/FakeCommunityService.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace test_support
{
// Test suites that talk to the fake community service: one server per test process (started with
// the suite, stopped after it), reset before every test, and ZARVEL_BASE_URL pointing at it.
class FakeCommunityTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempFolder> ("kxd-fake-community");
        service = std::make_unique<FakeCommunityService> (folder->folder);
    }

    static void TearDownTestSuite()
    {
        service.reset();
        folder.reset();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE (service->isRunning()) << service->getLog();
        service->reset();
        ::setenv ("ZARVEL_BASE_URL", service->getBaseUrl().toRawUTF8(), 1);
    }

    static inline std::unique_ptr<TempFolder> folder;
    static inline std::unique_ptr<FakeCommunityService> service;
};

// Destroys `object` on a thread of its own and tells whether that ended within `timeoutMs`: far
// less than a slow exchange would take, when the destructor cancels it rather than waits it out.
// The calling thread delivers no messages meanwhile.
template <typename Object>
bool destroyedPromptly (std::unique_ptr<Object>& object, int timeoutMs = 30000)
{
    std::atomic<bool> destroyed { false };
    std::thread destroyer (
        [&]
        {
            object.reset();
            destroyed = true;
        });
    const bool endedEarly = waitFor ([&] { return destroyed.load(); }, timeoutMs);
    destroyer.join();
    return endedEarly;
}

// Collects the results delivered to completions on the message thread.
template <typename Result>
struct Deliveries
{
    std::vector<Result> results;

    std::function<void (Result)> completion()
    {
        return [this] (Result result) { results.push_back (std::move (result)); };
    }

    // Pumps messages until `count` results have arrived (generous: CI machines are loaded).
    bool waitForCount (size_t count, int timeoutMs = 30000)
    {
        return pumpUntil ([&] { return results.size() >= count; }, timeoutMs);
    }
};
} // namespace test_support
