#include "RenderTestSupport.h"
#include "dsp/EventDrivenRenderer.h"
#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "support/FakeClock.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

using namespace dsp_core;
using render_test::mixOf;
using render_test::pumpMessages;
using render_test::takeInAndFinishFade;
using render_test::waitFor;

namespace
{
class SeamlessTransferFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SeamlessTransferFunction> (clock);
        engine->startSeamlessUpdates();
    }

    LaneMixer& mixer() { return engine->getLaneMixer(); }
    LookupTableSet& tables() { return engine->getLookupTables(); }
    std::uint64_t dispatches() const { return engine->getDisplayVersion()->load(); }
    std::vector<double> display() const
    {
        return std::vector<double> (engine->getDisplayTable(), engine->getDisplayTable() + kCurveTableSize);
    }
    std::int64_t rendered()
    {
        const std::lock_guard<std::mutex> lock (engine->getRenderer()->renderMutex);
        return engine->getRenderer()->lastRenderedStructureVersion;
    }

    test_support::FakeClock clock;
    std::unique_ptr<SeamlessTransferFunction> engine;
};
} // namespace

TEST_F (SeamlessTransferFunctionTest, StartUpPublishesATableAndDispatchesOnce)
{
    EXPECT_TRUE (tables().isPending());
    EXPECT_EQ (dispatches(), 1u);
    EXPECT_EQ (display(), mixOf (mixer()));
    EXPECT_NE (engine->getRenderTrigger(), nullptr);

    // A callback set after start-up runs on the next dispatch, which an edit on the message thread
    // triggers.
    int callbacks = 0;
    engine->setVisualizerCallback ([&] { ++callbacks; });
    clock.advance (20.0);
    mixer().setLaneAmplitude (1, 0.5);
    ASSERT_TRUE (waitFor (
        [&]
        {
            clock.advance (1.0);
            pumpMessages (1);
            return callbacks > 0 && display() == mixOf (mixer());
        }));
    EXPECT_EQ (mixer().structureVersion.load(), engine->getDispatcher()->getLastStructureVersion());
}

TEST_F (SeamlessTransferFunctionTest, RenderNowPublishesOnlyWhenTheAudioSideCanTakeATable)
{
    int callbacks = 0;
    engine->setVisualizerCallback ([&] { ++callbacks; });

    // The start-up table still waits: renderNow must not write the write table under it.
    const auto waiting = tables().table (tables().getWriteIndex()).samples;
    mixer().setLaneAmplitude (1, 0.5);
    engine->renderNow();
    EXPECT_EQ (tables().table (tables().getWriteIndex()).samples, waiting);
    EXPECT_EQ (dispatches(), 2u);
    EXPECT_EQ (callbacks, 1);
    EXPECT_EQ (display(), mixOf (mixer()));
    // No lane selected: the preview stays as it was (zero).
    EXPECT_EQ (engine->getLanePreview()[0], 0.0);
    EXPECT_EQ (engine->getLanePreview()[1023], 0.0);

    // Once the audio side has taken it in and faded, the render thread publishes the new state.
    clock.advance (20.0);
    takeInAndFinishFade (tables());
    ASSERT_TRUE (
        waitFor ([&] { return rendered() == mixer().structureVersion.load() && tables().isPending(); }));
    EXPECT_TRUE (
        render_test::sameCurve (tables().table (tables().getWriteIndex()).samples.data(), mixOf (mixer())));

    // With the set free, renderNow publishes itself, and fills the preview of a selected lane.
    takeInAndFinishFade (tables());
    engine->setSelectedLane (2);
    clock.advance (20.0);
    mixer().setLaneAmplitude (3, 0.5);
    ASSERT_TRUE (waitFor ([&] { return tables().isPending(); })); // the render thread was quicker
    takeInAndFinishFade (tables());
    engine->renderNow();
    EXPECT_TRUE (tables().isPending());
    EXPECT_TRUE (
        render_test::sameCurve (tables().table (tables().getWriteIndex()).samples.data(), mixOf (mixer())));
    EXPECT_EQ (engine->getLanePreview()[1023], mixer().lanes[2].table[16383]);
}

TEST_F (SeamlessTransferFunctionTest, SelectingTheSameLaneTwiceDispatchesOnce)
{
    clock.advance (20.0);
    const auto before = dispatches();
    engine->setSelectedLane (3);
    engine->setSelectedLane (3);
    pumpMessages (20);
    EXPECT_EQ (dispatches(), before + 1);
    EXPECT_EQ (engine->getLanePreview()[0], mixer().lanes[3].table[0]);
}

TEST_F (SeamlessTransferFunctionTest, TeardownIsPromptAndNothingIsCalledAfterwards)
{
    std::atomic<int> callbacks { 0 };
    engine->setVisualizerCallback ([&] { ++callbacks; });
    for (int i = 0; i < 20; ++i)
    {
        clock.advance (1.0);
        mixer().setLaneAmplitude (1, 0.05 * i);
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (2));

    const auto start = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start,
               std::chrono::milliseconds (1500)); // not the 2 s stop

    const int after = callbacks.load();
    pumpMessages (30); // updates posted by the render thread before it stopped
    EXPECT_EQ (callbacks.load(), after);
}

TEST_F (SeamlessTransferFunctionTest, AudioThreadChangesNeitherLockNorAllocate)
{
    test_support::RealtimeViolations violations;
    violations.allocations = -1;
    std::thread audio (
        [&]
        {
            std::vector<double> block (512, 0.3);
            double* channels[] = { block.data() };
            test_support::RealtimeGuard guard;
            for (int n = 0; n < 200; ++n)
            {
                mixer().setBlendAmount ((n % 7) / 7.0); // notifies: wakes the renderer
                tables().processBlock (channels, 1, 512);
            }
            violations = guard.counts();
        });
    audio.join();
    EXPECT_TRUE (test_support::isRealtimeSafe (violations));
}

// The host may restart the engine's updates while audio runs: the audio thread keeps notifying
// through the lane model's callback while the renderer behind it is replaced (ThreadSanitizer
// watches the callback and the renderer's lifetime).
TEST_F (SeamlessTransferFunctionTest, RestartingUpdatesWhileTheAudioThreadNotifies)
{
    std::atomic<bool> stop { false };
    std::atomic<int> audioBlocks { 0 };
    std::thread audio (
        [&]
        {
            std::vector<double> block (64, 0.3);
            double* channels[] = { block.data() };
            for (int n = 0; !stop.load(); ++n)
            {
                mixer().setBlendAmount ((n % 5) / 5.0);
                tables().processBlock (channels, 1, 64);
                audioBlocks.fetch_add (1);
            }
        });

    for (int restart = 0; restart < 20; ++restart)
    {
        const int before = audioBlocks.load();
        ASSERT_TRUE (waitFor ([&] { return audioBlocks.load() > before + 2; }));
        engine->startSeamlessUpdates();
        pumpMessages (1);
    }
    stop.store (true);
    audio.join();

    // The last renderer still follows the model (this thread now plays the audio side, taking in
    // the tables it publishes).
    mixer().setLaneAmplitude (1, 0.25);
    clock.advance (50.0);
    std::vector<double> block (64, 0.3);
    double* channels[] = { block.data() };
    ASSERT_TRUE (waitFor (
        [&]
        {
            clock.advance (1.0);
            pumpMessages (1);
            tables().processBlock (channels, 1, 64);
            return rendered() == mixer().structureVersion.load();
        }));
}

// Everything at once on real threads, for ThreadSanitizer: the audio thread shapes blocks and moves
// the blend amount, the message thread edits lane parameters and delivers updates, the render
// thread renders. Outputs stay bounded and the last state reaches the audio table.
TEST (SeamlessTransferFunctionStress, AudioRenderAndMessageThreadsTogether)
{
    auto engine = std::make_unique<SeamlessTransferFunction>();
    engine->startSeamlessUpdates();
    auto& mixer = engine->getLaneMixer();
    auto& tables = engine->getLookupTables();
    tables.setSampleRate (48000.0);

    std::atomic<bool> stop { false };
    std::atomic<int> badSamples { 0 };
    std::thread audio (
        [&]
        {
            std::vector<double> left (256), right (256);
            double* channels[] = { left.data(), right.data() };
            for (int n = 0; !stop.load(); ++n)
            {
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = std::sin (0.01 * (double) (n * 256 + (int) i));
                    right[i] = -left[i];
                }
                mixer.setBlendAmount ((n % 50) / 50.0);
                tables.processBlock (channels, 2, 256);
                for (size_t i = 0; i < left.size(); ++i)
                    if (!(std::abs (left[i]) <= 1.5 && std::abs (right[i]) <= 1.5))
                        ++badSamples;
                std::this_thread::yield();
            }
        });

    for (int i = 0; i < 60; ++i)
    {
        mixer.setLaneAmplitude (1 + i % 5, (i % 10) / 10.0);
        engine->setSelectedLane (i % 4);
        pumpMessages (3);
    }
    stop.store (true);
    audio.join();
    EXPECT_EQ (badSamples.load(), 0);

    // Quiet now: the newest state reaches the audio side.
    const auto target = mixer.structureVersion.load();
    engine->getRenderTrigger()->requestRender();
    ASSERT_TRUE (waitFor (
        [&]
        {
            takeInAndFinishFade (tables);
            const std::lock_guard<std::mutex> lock (engine->getRenderer()->renderMutex);
            return engine->getRenderer()->lastRenderedStructureVersion == target && !tables.isPending();
        }));
    const auto expected = mixOf (mixer);
    EXPECT_NEAR (engine->evaluate (0.5), lookupTableLinear (expected, 0.5), 1e-5);
}
