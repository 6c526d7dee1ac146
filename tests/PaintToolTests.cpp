/*
 * PaintToolTest extends the tool-coordinator fixture with helpers that pick a brush and read a
 * lane's table or content type. Each test picks a lane with paintOnLane and drives the display
 * with the fixture's mouse, or in one case real peer events through a desktop window. It then
 * checks the lane tables, undo step names, edit and stroke state, the structure version and the
 * Roller's repeat timer.
 */
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/PeerEvents.h"
#include "support/ToolCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Painting on the curve display through the tool coordinator: one undo step per stroke, the lane
// turned Drawn, the held Roller repeating, and right or middle buttons writing nothing.
using test_support::ToolCoordinatorTest;
using transfer_function_editor::Services::BrushType;

namespace
{
class PaintToolTest : public ToolCoordinatorTest
{
protected:
    void useBrush (BrushType type)
    {
        auto& brush = controller().getBrushSettings();
        // updateStrategy must follow the type change so the active strategy matches the chosen
        // brush.
        brush.brushType = (std::uint8_t) type;
        brush.updateStrategy();
    }

    // Returns a copy so before-and-after comparisons see the old values.
    std::vector<double> table (int lane) { return lanes().lanes[(size_t) lane].table; }
    dsp_core::LaneMixer::ContentType contentType (int lane)
    {
        return lanes().lanes[(size_t) lane].contentType;
    }
};
} // namespace

TEST_F (PaintToolTest, AStrokeIsOneUndoStepAndTurnsTheLaneDrawn)
{
    paintOnLane (1);
    const auto before = table (1);
    const auto stepsBefore = undoSteps().size();
    const auto versionBefore = lanes().structureVersion.load();
    int callbacks = 0;
    auto previous = lanes().changeCallback;
    // Chains the previous callback so the fixture's own handling still runs; it is restored
    // further down.
    lanes().changeCallback = [&]
    {
        ++callbacks;
        if (previous)
            previous();
    };

    mouse.dragAlong (onPlot (0.2f, 0.3f), onPlot (0.6f, 0.1f));

    EXPECT_NE (table (1), before);
    EXPECT_EQ (contentType (1), dsp_core::LaneMixer::ContentType::Drawn);
    EXPECT_GT (lanes().structureVersion.load(), versionBefore);
    EXPECT_GT (callbacks, 0);
    ASSERT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (undoSteps()[undoSteps().size() - 1], "Paint Stroke");
    EXPECT_FALSE (controller().isEditInProgress());
    EXPECT_FALSE (controller().isStrokeActive());
    lanes().changeCallback = previous;

    // Undo brings the table back to its pre-stroke values.
    controller().undo();
    EXPECT_EQ (table (1), before);
}

TEST_F (PaintToolTest, AStrokeThatChangesNothingRecordsNothing)
{
    // A drawn lane that already holds, everywhere, the value the pointer's height paints.
    const auto at = onPlot (0.4f, 0.25f);
    // Reproduces the tool's mapping: the rounded screen y becomes a curve value in [-1, 1], then a
    // [0, 1] height. For example a curve value of 0 gives height 0.5.
    const double cy = display.screenToCurveY ((double) juce::roundToInt (at.y));
    const double y = juce::jlimit (0.0, 1.0, (cy + 1.0) * 0.5);
    auto& lane = lanes().lanes[2];
    // Filling the lane with -1 + 2y means a horizontal drag at that height writes values equal to
    // those already there.
    std::fill (lane.table.begin(), lane.table.end(), -1.0 + 2.0 * y);
    lane.contentType = dsp_core::LaneMixer::ContentType::Drawn;
    paintOnLane (2);
    const auto stepsBefore = undoSteps().size();

    mouse.dragAlong (at, at + juce::Point<float> (60.0f, 0.0f));

    // A stroke that changes no sample leaves no undo step and no open edit.
    EXPECT_EQ (undoSteps().size(), stepsBefore);
    EXPECT_FALSE (controller().isEditInProgress());
}

TEST_F (PaintToolTest, TheHeldRollerKeepsWorkingAndTheStandardBrushDoesNot)
{
    struct Case
    {
        BrushType brush;
        bool repeats;
    };
    for (const auto c : { Case { BrushType::Standard, false }, Case { BrushType::Roller, true } })
    {
        // The lane is already Drawn before each case, so only the brush differs between them.
        lanes().lanes[5].contentType = dsp_core::LaneMixer::ContentType::Drawn;
        paintOnLane (5);
        useBrush (c.brush);
        auto& tool = *coordinator->getPaintTool();

        mouse.press (onPlot (0.5f, 0.2f));
        EXPECT_EQ (tool.isTimerRunning(), c.repeats);
        if (c.repeats)
        {
            EXPECT_EQ (tool.getTimerInterval(), 50);
        }
        for (int tick = 0; tick < 3; ++tick)
        {
            const auto before = table (5);
            // Calls the timer callback directly rather than waiting, so each tick is counted
            // exactly.
            tool.timerCallback();
            EXPECT_EQ (table (5) != before, c.repeats) << (int) c.brush << " tick " << tick;
        }
        mouse.release (onPlot (0.5f, 0.2f));
        // Releasing stops the timer for both brushes.
        EXPECT_FALSE (tool.isTimerRunning());
    }
}

TEST_F (PaintToolTest, OtherButtonsWriteNothingAndALeftStrokeAfterwardsIsOneStep)
{
    // A Harmonic lane shows whether the other buttons wrongly turn it Drawn.
    lanes().lanes[6].contentType = dsp_core::LaneMixer::ContentType::Harmonic;
    paintOnLane (6);
    ASSERT_EQ (coordinator->getActiveTool(), transfer_function_editor::EditingTool::Paint);

    for (const auto button :
         { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        const auto before = table (6);
        const auto stepsBefore = undoSteps().size();
        mouse.press (onPlot (0.3f, 0.2f), button);
        mouse.drag (onPlot (0.5f, 0.1f));
        mouse.drag (onPlot (0.7f, 0.9f));
        mouse.release (onPlot (0.7f, 0.9f));
        EXPECT_EQ (table (6), before) << button;
        EXPECT_EQ (contentType (6), dsp_core::LaneMixer::ContentType::Harmonic) << button;
        EXPECT_EQ (undoSteps().size(), stepsBefore) << button;
        EXPECT_FALSE (controller().isEditInProgress()) << button;
    }

    const auto stepsBefore = undoSteps().size();
    // A left stroke afterwards still records exactly one step, so the other buttons left no edit
    // open.
    mouse.dragAlong (onPlot (0.3f, 0.2f), onPlot (0.7f, 0.4f));
    ASSERT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (undoSteps()[undoSteps().size() - 1], "Paint Stroke");
}

TEST_F (PaintToolTest, DestroyingTheCoordinatorWhileTheRollerRepeatsStopsIt)
{
    lanes().lanes[1].contentType = dsp_core::LaneMixer::ContentType::Drawn;
    paintOnLane (1);
    useBrush (BrushType::Roller);
    mouse.press (onPlot (0.5f, 0.5f));
    ASSERT_TRUE (coordinator->getPaintTool()->isTimerRunning());

    // The coordinator is detached from the controller before it is destroyed.
    controller().setToolCoordinator (nullptr);
    coordinator.reset();
    const auto after = table (1);
    // A later timer that fires only after a repeat would have: a timer left behind would run
    // first and touch the freed tool (the sanitizer build sees it) or change the lane.
    struct Later : juce::Timer
    {
        void timerCallback() override
        {
            fired = true;
            stopTimer();
        }
        bool fired = false;
    } later;
    later.startTimer (3 * transfer_function_editor::PaintTool::repeatIntervalMs);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return later.fired; }));
    EXPECT_EQ (table (1), after);
}

TEST_F (PaintToolTest, AStrokeThroughTheWindowIsOnePaintStroke)
{
    // A real desktop window is opened here, so X errors are handled leniently.
    test_support::installLenientXErrorHandler();
    paintOnLane (0);
    test_support::ScopedDesktopWindow window (display);
    test_support::PeerEvents peer (display);
    const auto stepsBefore = undoSteps().size();
    const auto before = table (0);

    // A move before the press gives the peer a hover position first.
    peer.move (onPlot (0.2f, 0.5f));
    peer.press (onPlot (0.2f, 0.5f));
    peer.drag (onPlot (0.4f, 0.2f));
    peer.drag (onPlot (0.6f, 0.3f));
    peer.release (onPlot (0.6f, 0.3f));

    EXPECT_NE (table (0), before);
    ASSERT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (undoSteps()[undoSteps().size() - 1], "Paint Stroke");
}

TEST_F (PaintToolTest, TheReleaseAnnouncesTheDrawnLaneUnlessABatchIsOpen)
{
    // Every stroke step reaches the renderer, batch or not; the release's own announcement of the
    // lane turned Drawn is left to an open batch.
    for (const bool batched : { false, true })
    {
        lanes().lanes[3].contentType = dsp_core::LaneMixer::ContentType::Harmonic;
        paintOnLane (3);
        // The optional batch lives until the end of the iteration, so the release happens inside
        // it.
        std::optional<dsp_core::LaneMixer::BatchScope> batch;
        if (batched)
            batch.emplace (lanes());

        mouse.press (onPlot (0.2f, 0.3f));
        mouse.drag (onPlot (0.4f, 0.6f));
        const auto beforeRelease = lanes().structureVersion.load();
        mouse.release (onPlot (0.4f, 0.6f));
        // Without a batch the release bumps the version once; with one it adds nothing.
        EXPECT_EQ (lanes().structureVersion.load() - beforeRelease, batched ? 0 : 1) << batched;
        EXPECT_EQ (contentType (3), dsp_core::LaneMixer::ContentType::Drawn) << batched;
    }
}
