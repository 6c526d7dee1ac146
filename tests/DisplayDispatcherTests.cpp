#include "RenderTestSupport.h"
#include "dsp/EventDrivenRenderer.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>

using namespace dsp_core;
using render_test::mixOf;
using render_test::waitFor;

namespace
{
// The test thread is the message thread: the asynchronous update and the timer are called directly.
class DisplayDispatcher : public ::testing::Test
{
protected:
    std::uint64_t dispatches() const { return dispatcher->displayVersion.load(); }

    test_support::FakeClock clock;
    std::unique_ptr<LaneMixer> mixer = std::make_unique<LaneMixer>();
    std::unique_ptr<VisualizerUpdateDispatcher> dispatcher =
        std::make_unique<VisualizerUpdateDispatcher> (*mixer, clock);
};
} // namespace

TEST_F (DisplayDispatcher, TriggersWithin16msCollapseIntoOneLaterDispatchOfTheLastState)
{
    EXPECT_EQ (dispatcher->getTimerInterval(), VisualizerUpdateDispatcher::fallbackIntervalMs);
    int callbacks = 0;
    dispatcher->setDisplayCallback ([&] { ++callbacks; });

    mixer->setLaneAmplitude (1, 0.1);
    dispatcher->handleAsyncUpdate();
    EXPECT_EQ (dispatches(), 1u);
    EXPECT_EQ (callbacks, 1);
    // No renderer: the dispatcher mixes the model itself.
    EXPECT_EQ (std::vector<double> (dispatcher->displayTable.begin(), dispatcher->displayTable.end()),
               mixOf (*mixer));

    for (int i = 1; i <= 9; ++i)
    {
        clock.advance (1.0);
        mixer->setLaneAmplitude (1, 0.1 + 0.05 * i);
        dispatcher->handleAsyncUpdate();
    }
    EXPECT_EQ (dispatches(), 1u);
    EXPECT_EQ (dispatcher->getTimerInterval(), static_cast<int> (16.67 - 9.0) + 1);

    clock.advance (8.0);
    dispatcher->timerCallback();
    EXPECT_EQ (dispatches(), 2u);
    EXPECT_EQ (callbacks, 2);
    EXPECT_EQ (std::vector<double> (dispatcher->displayTable.begin(), dispatcher->displayTable.end()),
               mixOf (*mixer));
    EXPECT_EQ (dispatcher->getTimerInterval(), VisualizerUpdateDispatcher::fallbackIntervalMs);

    // Nothing changed: neither the update nor the timer dispatches.
    clock.advance (300.0);
    dispatcher->handleAsyncUpdate();
    dispatcher->timerCallback();
    EXPECT_EQ (dispatches(), 2u);
}

TEST_F (DisplayDispatcher, ThePreviewFollowsTheSelectionAndIgnoresLanesOutOfRange)
{
    std::array<double, VisualizerUpdateDispatcher::previewSize> preview;
    preview.fill (7.0);
    int selected = 2;
    dispatcher->setLanePreview (preview.data());
    dispatcher->setSelectedLane (&selected);

    dispatcher->handleAsyncUpdate(); // only the selection differs from what was shown
    EXPECT_EQ (dispatches(), 1u);
    const auto& lane = mixer->lanes[2].table;
    EXPECT_EQ (preview[0], lane[0]);
    EXPECT_EQ (preview[1023], lane[16383]);
    const double pos = 511.0 / 1023.0 * 16383.0;
    const int k = static_cast<int> (pos);
    EXPECT_NEAR (preview[511], lane[(size_t) k] + (pos - k) * (lane[(size_t) k + 1] - lane[(size_t) k]),
                 1e-12);

    for (int outOfRange : { 10, 99, -1 })
    {
        preview.fill (7.0);
        selected = outOfRange;
        clock.advance (20.0);
        const auto before = dispatches();
        dispatcher->handleAsyncUpdate();
        EXPECT_EQ (dispatches(), before + 1) << outOfRange;
        EXPECT_EQ (preview[0], 7.0) << outOfRange;
        EXPECT_EQ (preview[700], 7.0) << outOfRange;
    }
}

// The dispatcher can show the renderer's previous curve for a new model version (a trigger from
// the model arrives before the render). The renderer's own signal must still publish the new one.
TEST_F (DisplayDispatcher, TheDisplayEndsOnTheLatestRenderedCurveAfterABurst)
{
    auto tables = std::make_unique<LookupTableSet>();
    auto renderer = std::make_unique<EventDrivenRenderer> (*mixer, *tables, clock);
    renderer->setDispatcher (dispatcher.get());
    dispatcher->setRenderer (renderer.get());
    {
        const std::lock_guard<std::mutex> lock (renderer->renderMutex);
        renderer->renderFull();
    }
    dispatcher->refreshNow();
    EXPECT_EQ (dispatches(), 1u);

    for (int i = 1; i <= 6; ++i)
    {
        clock.advance (3.0);
        mixer->setLaneAmplitude (2, 0.1 * i);
        dispatcher->handleAsyncUpdate(); // from the model, before the renderer has run
    }
    clock.advance (20.0);
    dispatcher->timerCallback();
    EXPECT_EQ (dispatches(), 2u); // what it shows depends on whether the render thread ran yet

    // The renderer catches up with the model (display only: a table is still pending).
    clock.advance (20.0);
    renderer->requestRender();
    ASSERT_TRUE (waitFor (
        [&]
        {
            const std::lock_guard<std::mutex> lock (renderer->renderMutex);
            return renderer->lastDisplayedStructureVersion == mixer->structureVersion.load();
        }));

    // The renderer's asynchronous update (or the short timer) arrives.
    clock.advance (20.0);
    dispatcher->handleAsyncUpdate();
    EXPECT_EQ (dispatches(), 3u);
    EXPECT_EQ (std::vector<double> (dispatcher->displayTable.begin(), dispatcher->displayTable.end()),
               mixOf (*mixer));

    renderer->setDispatcher (nullptr);
    renderer.reset();
}
