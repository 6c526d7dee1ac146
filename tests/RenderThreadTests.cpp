/*
 * Drives EventDrivenRenderer on its real thread over a LaneMixer and a LookupTableSet, with a fake
 * clock that controls its pacing. Each test changes the lane model, wakes the renderer, and waits
 * until the versions it records under renderMutex catch up. Between steps it takes pending tables
 * in and runs fades, so the set is free again. The tests cover paced bursts, scan-mode changes
 * that only refresh the display, batched changes, changes during a fade or while a table waits,
 * and prompt teardown whether the renderer is pacing or idle.
 */
#include "RenderTestSupport.h"
#include "dsp/EventDrivenRenderer.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace dsp_core;
using render_test::mixOf;
using render_test::takeInAndFinishFade;
using render_test::waitFor;

namespace
{
// The renderer on its own thread, paced by a fake clock. The test thread plays the audio thread
// (take-in and fades) and the message thread. The timer never fires: no message loop runs here.
class RenderThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer keeps references to the mixer, tables and clock, which are declared before
        // it and so outlive it.
        renderer = std::make_unique<EventDrivenRenderer> (*mixer, *tables, clock);
        // Registers the renderer with the table set. The fade test below shows the end of a fade
        // then wakes the renderer without a requestRender.
        tables->setReadyTrigger (renderer.get());
    }

    void TearDown() override
    {
        // Cleared before the renderer it refers to is destroyed.
        tables->setReadyTrigger (nullptr);
        renderer.reset();
    }

    std::int64_t rendered()
    {
        // Read under renderMutex because the value changes on the render thread.
        const std::lock_guard<std::mutex> lock (renderer->renderMutex);
        return renderer->lastRenderedStructureVersion;
    }

    std::int64_t displayed()
    {
        const std::lock_guard<std::mutex> lock (renderer->renderMutex);
        return renderer->lastDisplayedStructureVersion;
    }

    std::int64_t version() const { return mixer->structureVersion.load(); }

    // Wakes the renderer and waits until it has rendered the current model fully.
    bool renderTable()
    {
        renderer->requestRender();
        // Both conditions are needed: a render can update the version without publishing a table,
        // as the scan and fade tests show. Returns false if waitFor gives up first.
        return waitFor ([&] { return rendered() == version() && tables->isPending(); });
    }

    // The table the renderer writes into and that waits for take-in.
    const LookupTable& pendingTable() const { return tables->table (tables->getWriteIndex()); }

    test_support::FakeClock clock;
    // Held by pointer and declared before renderer, so both are destroyed after it.
    std::unique_ptr<LaneMixer> mixer = std::make_unique<LaneMixer>();
    std::unique_ptr<LookupTableSet> tables = std::make_unique<LookupTableSet>();
    std::unique_ptr<EventDrivenRenderer> renderer;
};
} // namespace

TEST_F (RenderThread, ABurstIsPacedAndItsLastChangeRendered)
{
    mixer->setLaneAmplitude (1, 0.5);
    // A first render, taken in below, leaves the set free and sets the time that pacing counts
    // from.
    ASSERT_TRUE (renderTable());
    EXPECT_EQ (pendingTable().structureVersion, version());
    takeInAndFinishFade (*tables);

    const auto copies = renderer->getDisplayCopyVersion();
    const auto wakes = renderer->getWakeCount();
    // Five changes 1 ms apart on the fake clock, each with its own wake-up, all inside one render
    // interval.
    for (int i = 1; i <= 5; ++i)
    {
        clock.advance (1.0);
        mixer->setLaneAmplitude (1, 0.5 + 0.1 * i);
        renderer->requestRender();
    }
    // The thread has taken a wake-up; with the clock held short of the next render time it can
    // only pace, not render.
    ASSERT_TRUE (waitFor ([&] { return renderer->getWakeCount() > wakes; }));
    EXPECT_EQ (renderer->getDisplayCopyVersion(), copies) << "rendered within 8.33 ms of the last render";

    // Puts the clock 0.01 ms past one render interval after 1000.0. The five 1 ms advances alone
    // did not reach the next render time.
    clock.set (1000.0 + EventDrivenRenderer::renderIntervalMs + 0.01);
    ASSERT_TRUE (waitFor ([&] { return rendered() == version(); }));
    EXPECT_TRUE (tables->isPending());
    EXPECT_EQ (pendingTable().structureVersion, version());
    EXPECT_TRUE (render_test::sameCurve (pendingTable().samples.data(), mixOf (*mixer)));
    EXPECT_EQ (renderer->getDisplayCopyVersion(), copies + 1) << "one render for the whole burst";

    // Wake-ups without a model change render nothing.
    takeInAndFinishFade (*tables);
    clock.advance (50.0);
    const auto passesBefore = renderer->getPassCount();
    // Both wake paths are called directly because no message loop runs here. Each only starts a
    // pass, and with no model change the pass publishes nothing.
    renderer->timerCallback();
    renderer->handleAsyncUpdate();
    ASSERT_TRUE (waitFor ([&] { return renderer->getPassCount() > passesBefore; }));
    EXPECT_EQ (renderer->getDisplayCopyVersion(), copies + 1);
    EXPECT_FALSE (tables->isPending());
}

TEST_F (RenderThread, ScanParameterChangesRefreshOnlyTheDisplayUntilTheMorphMoves)
{
    // Switching the mode and notifying counts as a structure change, so the baseline below is
    // rendered in scan mode.
    mixer->mixerMode = LaneMixer::MixerMode::Scan;
    mixer->notifyStructureChanged();
    ASSERT_TRUE (renderTable());
    takeInAndFinishFade (*tables);

    clock.advance (10.0);
    mixer->setLaneAmplitude (3, 0.7);
    const auto copies = renderer->getDisplayCopyVersion();
    renderer->requestRender();
    // The amplitude change in scan mode advances both versions, but the checks below show only one
    // display copy and no new table.
    ASSERT_TRUE (waitFor ([&] { return displayed() == version() && rendered() == version(); }));
    EXPECT_FALSE (tables->isPending());
    EXPECT_EQ (renderer->getDisplayCopyVersion(), copies + 1);

    clock.advance (10.0);
    // Moving the morph is what makes the renderer publish a table again.
    mixer->setMorphPosition (0.5);
    ASSERT_TRUE (renderTable());
    EXPECT_TRUE (render_test::sameCurve (pendingTable().samples.data(), mixOf (*mixer)));
}

// A batch advances each counter by one, exactly like a lone parameter change; its curve, edge
// mode or knee changes must still reach the audio table.
TEST_F (RenderThread, ScanBatchWithAParameterAndACurveChangeReachesTheTable)
{
    mixer->mixerMode = LaneMixer::MixerMode::Scan;
    mixer->notifyStructureChanged();
    ASSERT_TRUE (renderTable());
    takeInAndFinishFade (*tables);

    std::vector<double> curve ((size_t) kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        curve[(size_t) i] = std::sin (2.0 * curveIndexToX (i));

    struct Case
    {
        const char* name;
        std::function<void()> change;
        int edgeMode;
        bool knee;
    };
    // The cases build on each other: Mirror set in the second case is still in force in the third,
    // so the knee case also expects kEdgeMirror.
    const Case cases[] = {
        { "curve", [&] { mixer->setLaneCurve (0, curve); }, kEdgeClamp, false },
        { "edge mode", [&] { mixer->edgeMode = LaneMixer::EdgeMode::Mirror; }, kEdgeMirror, false },
        { "knee", [&] { mixer->softKnee = true; }, kEdgeMirror, true },
    };
    // Rises to 0.3, 0.4 and 0.5, so every batch contains a parameter change alongside its other
    // change.
    double amplitude = 0.2;
    for (const auto& c : cases)
    {
        clock.advance (10.0);
        const auto p = mixer->parameterVersion.load();
        const auto s = version();
        {
            // The batch closes at the end of this inner block; the checks after it expect each
            // version counter to have moved by exactly one.
            LaneMixer::BatchScope batch (*mixer);
            mixer->setLaneAmplitude (0, amplitude += 0.1);
            c.change();
        }
        ASSERT_EQ (mixer->parameterVersion.load(), p + 1) << c.name;
        ASSERT_EQ (version(), s + 1) << c.name;

        ASSERT_TRUE (renderTable()) << c.name;
        EXPECT_TRUE (render_test::sameCurve (pendingTable().samples.data(), mixOf (*mixer))) << c.name;
        EXPECT_EQ (pendingTable().edgeMode, c.edgeMode) << c.name;
        EXPECT_EQ (pendingTable().softKnee, c.knee) << c.name;
        // Frees the set so the next case can publish.
        takeInAndFinishFade (*tables);
    }
}

TEST_F (RenderThread, AChangeDuringAFadeShowsAtOnceAndIsPublishedWhenTheFadeEnds)
{
    mixer->setLaneAmplitude (1, 0.5);
    ASSERT_TRUE (renderTable());
    // Taken in but not faded: the set stays busy until the fade finishes.
    tables->takePendingTable();
    ASSERT_TRUE (tables->isCrossfading());

    clock.advance (10.0);
    mixer->setLaneAmplitude (2, 0.5);
    renderer->requestRender();
    ASSERT_TRUE (waitFor ([&] { return displayed() == version(); }));
    // The display already shows the change, but no table is rendered or pending while the fade
    // runs.
    EXPECT_NE (rendered(), version());
    EXPECT_FALSE (tables->isPending());
    std::vector<double> display ((size_t) kCurveTableSize);
    renderer->copyDisplay (display.data());
    EXPECT_EQ (display, mixOf (*mixer));

    // The end of the fade wakes the renderer itself; no timer is needed.
    clock.advance (10.0);
    // Finished by hand. The checks that follow show the renderer then publishes the waiting change
    // without another requestRender.
    while (tables->isCrossfading())
        tables->advanceCrossfade();
    ASSERT_TRUE (waitFor ([&] { return rendered() == version() && tables->isPending(); }));
    EXPECT_TRUE (render_test::sameCurve (pendingTable().samples.data(), mixOf (*mixer)));
}

TEST_F (RenderThread, AChangeWhileATableWaitsIsPublishedAfterTheTakeIn)
{
    mixer->setLaneAmplitude (1, 0.5);
    ASSERT_TRUE (renderTable());

    clock.advance (10.0);
    mixer->setLaneAmplitude (2, 0.25);
    renderer->requestRender();
    ASSERT_TRUE (waitFor ([&] { return displayed() == version(); }));
    // The waiting table keeps its older version; the newer change has reached only the display.
    EXPECT_NE (pendingTable().structureVersion, version());

    clock.advance (10.0);
    // The take-in and completed fade free the set. The renderer then publishes on its own, as the
    // wait below confirms.
    takeInAndFinishFade (*tables);
    ASSERT_TRUE (waitFor ([&] { return rendered() == version() && tables->isPending(); }));
    EXPECT_EQ (pendingTable().structureVersion, version());
}

TEST_F (RenderThread, TeardownIsPromptWhileIdleOrPacing)
{
    // Pacing: the fake clock never reaches the next render time.
    mixer->setLaneAmplitude (1, 0.5);
    ASSERT_TRUE (renderTable());
    // No clock advance, so this change falls inside the render interval and the renderer can only
    // pace.
    mixer->setLaneAmplitude (1, 0.6);
    renderer->requestRender();
    // Real time, to let the render thread reach its pacing wait before teardown starts.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));

    auto start = std::chrono::steady_clock::now();
    // Cleared before reset, as in TearDown. The second renderer is never registered as the
    // trigger, so TearDown clears an already-cleared trigger.
    tables->setReadyTrigger (nullptr);
    renderer.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start,
               std::chrono::milliseconds (1500)); // not the 2 s stop

    // Idle in the wait for a wake-up.
    renderer = std::make_unique<EventDrivenRenderer> (*mixer, *tables, clock);
    // Gives the new thread time to reach its wait for a wake-up, so teardown is measured from the
    // idle state.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    start = std::chrono::steady_clock::now();
    renderer.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start,
               std::chrono::milliseconds (1500)); // not the 2 s stop
}
