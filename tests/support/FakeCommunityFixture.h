#pragma once

#include "support/FakeCommunityService.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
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
