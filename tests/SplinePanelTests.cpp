/*
 * Drives the transfer-function panel fixture into Spline mode on one lane and checks the tool
 * through the panel's own layout and event paths. Every test first calls enterSplineOnLane, so
 * tool(), display() and anchorOnPanel() have a tool and anchors to read. Drags go either through
 * MouseDriver on the panel or, with a real window, through PeerEvents. Results are read back from
 * the lane data, the display's handles and lastSteps over the undo history.
 */
#include "support/Display.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "support/TransferFunctionPanelFixture.h"
#include "ui/curve_editor/DisplayScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The spline tool inside the transfer-function panel: laid over the display with its plot, scale and
// pick radius, and editing the lane from the mouse that reaches it through the panel.
using transfer_function_editor::EditingTool;
using transfer_function_editor::SplineTool;

namespace
{
class SplinePanelTest : public test_support::TransferFunctionPanelTest
{
protected:
    static constexpr int lane = 1;

    // Enters Spline mode on the lane as a user does, then gives the lane five known anchors.
    void enterSplineOnLane()
    {
        controller().setSelectedLane (lane);
        click (button ("splineEditor"));
        // A fatal assertion here only returns from this helper, so the calling test goes on after
        // a failure.
        ASSERT_EQ (panel->getToolCoordinator()->getActiveTool(), EditingTool::Spline);
        // The fit may have found the lane odd; these anchors are edited one at a time.
        controller().setOddSymmetry (false);
        // The anchors lie on y = x·|x|: index 2 is the origin, and 1 and 3 mirror each other, e.g.
        // (-0.5, -0.25) and (0.5, 0.25).
        std::vector<dsp_core::SplineAnchorPoint> anchors;
        for (const auto& [x, y] :
             { std::pair { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } })
        {
            dsp_core::SplineAnchorPoint anchor;
            anchor.x = x;
            anchor.y = y;
            anchors.push_back (anchor);
        }
        controller().setSplineAnchors (anchors, {});
        updateDisplay();
    }

    // Dereferenced without a check, so it is only used after enterSplineOnLane has put the panel
    // in Spline mode.
    SplineTool& tool() { return *panel->getToolCoordinator()->getSplineTool(); }
    ui_core::WaveformVisualizer& display() { return *panel->getVisualizer(); }

    // Where the user sees an anchor, in the panel's coordinates.
    juce::Point<float> anchorOnPanel (int index)
    {
        const auto& anchor = tool().getAnchors()[(size_t) index];
        // curveToScreen answers in the tool's own pixels; adding the tool's position moves that
        // into the panel's space, where the mouse and peer events are aimed.
        return tool().curveToScreen (anchor.x, anchor.y) + tool().getPosition().toFloat();
    }

    // Returns the newest count undo names in the order they were made. undoSteps lists newest
    // first, so with all = {"Enable Odd Symmetry", "Nudge Anchors", ...} and count 2 the loop
    // visits 1 then 0 and yields {"Nudge Anchors", "Enable Odd Symmetry"}. A count above the
    // history length is cut to that length.
    std::vector<std::string> lastSteps (int count)
    {
        std::vector<std::string> steps;
        const auto all = undoSteps();
        for (int i = std::min (count, all.size()) - 1; i >= 0; --i)
            steps.push_back (all[i].toStdString());
        return steps;
    }
};
} // namespace

TEST_F (SplinePanelTest, TheToolLiesOverTheDisplayWithItsPlotScaleAndRadius)
{
    enterSplineOnLane();
    ASSERT_EQ (tool().getParentComponent(), panel.get());
    EXPECT_TRUE (tool().isVisible());
    EXPECT_EQ (tool().getBounds(), display().getBounds());
    // The last child is painted over the others and is hit first, so the tool gets the mouse
    // before the display.
    EXPECT_EQ (panel->getIndexOfChildComponent (&tool()), panel->getNumChildComponents() - 1) << "on top";

    // Both scales: a point the tool maps is the point the display maps back.
    for (const int scale : { 0, 1 })
    {
        panel->setDisplayScale (scale);
        for (const auto& [x, y] : { std::pair { -0.7, 0.3 }, { 0.1, -0.05 }, { 0.9, 0.6 } })
        {
            const auto pixel = tool().curveToScreen (x, y);
            EXPECT_NEAR (display().screenToCurveX (pixel.x), x, 1e-5) << "scale " << scale;
            EXPECT_NEAR (display().screenToCurveY (pixel.y), y, 1e-5) << "scale " << scale;
        }
    }
    panel->setDisplayScale (0);

    // The pick radius is 8 px on a screen of scale 1.
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const float radius = 8.0f * (screen != nullptr ? (float) screen->scale : 1.0f);
    const auto middle = tool().curveToScreen (0.0, 0.0);
    // Half a pixel inside the radius finds anchor 2; half a pixel outside finds none (-1). On a
    // scale-1 screen that is 7.5 px against 8.5 px.
    EXPECT_EQ (tool().findAnchorAt (middle + juce::Point<float> (radius - 0.5f, 0.0f)), 2);
    EXPECT_EQ (tool().findAnchorAt (middle + juce::Point<float> (radius + 0.5f, 0.0f)), -1);
}

TEST_F (SplinePanelTest, ADragOnThePanelEditsTheLaneAsOneStep)
{
    enterSplineOnLane();
    test_support::MouseDriver mouse (*panel);
    const auto from = anchorOnPanel (2);
    const auto to = from + juce::Point<float> (30.0f, -20.0f);
    mouse.press (from);
    // Moving the clock past the drag throttle lets the next drag event be applied rather than
    // dropped.
    clock.advance (SplineTool::dragStepMs + 1.0);
    mouse.drag (to);
    EXPECT_EQ (panel->getStatusText(), juce::String::formatted ("X: %.2f  Y: %.2f", tool().getAnchors()[2].x,
                                                                tool().getAnchors()[2].y));
    mouse.release (to);

    EXPECT_EQ (lastSteps (1), std::vector<std::string> ({ "Drag Anchor" }));
    const auto& moved = fixture.lanes().lanes[(size_t) lane].anchors[2];
    // From the origin, 30 px right and 20 px up puts both coordinates clearly above zero.
    EXPECT_GT (moved.x, 0.05);
    EXPECT_GT (moved.y, 0.05);
}

TEST_F (SplinePanelTest, ADragThroughTheWindowMovesTheDisplaysHandle)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    enterSplineOnLane();
    test_support::ScopedDesktopWindow window (*panel);
    test_support::PeerEvents peer (*panel);
    auto& handles = display().getAnchorCollection()->getHandles();
    ASSERT_EQ (handles.size(), 5u);
    // Handle 3 is read against anchor 3, which the drag below moves.
    const auto before = handles[3]->getBounds().getCentre();

    const auto from = anchorOnPanel (3);
    const auto to = from + juce::Point<float> (-24.0f, 16.0f);
    peer.move (from);
    peer.press (from);
    // Three drag steps, each past the throttle, with the display refreshed after each so its
    // handles follow the lane.
    for (int step = 1; step <= 3; ++step)
    {
        clock.advance (SplineTool::dragStepMs + 1.0);
        peer.drag (from + (to - from) * (float) step / 3.0f);
        updateDisplay(); // as the renderer's display update does
    }
    peer.release (to);

    EXPECT_EQ (lastSteps (1), std::vector<std::string> ({ "Drag Anchor" }));
    const auto after = handles[3]->getBounds().getCentre();
    EXPECT_NEAR (after.x - before.x, -24, 2);
    EXPECT_NEAR (after.y - before.y, 16, 2);
}

TEST_F (SplinePanelTest, ANudgeBeforeTheSymmetryButtonStaysItsOwnStep)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    enterSplineOnLane();
    const auto original = fixture.lanes().lanes[(size_t) lane].anchors;
    test_support::ScopedDesktopWindow window (*panel);
    test_support::PeerEvents peer (*panel);

    peer.press (anchorOnPanel (3));
    peer.release (anchorOnPanel (3));
    // The press and release on anchor 3 select it and must leave the tool with keyboard focus, or
    // the key below would go elsewhere.
    ASSERT_TRUE (tool().hasKeyboardFocus (false));
    EXPECT_TRUE (peer.key (juce::KeyPress (juce::KeyPress::upKey)));
    const auto nudged = fixture.lanes().lanes[(size_t) lane].anchors;
    ASSERT_NE (nudged, original);

    // Within the 500 ms, the user turns odd symmetry on.
    auto& symmetry = button ("oddSymmetry");
    // The button's centre is converted into panel coordinates because the peer events are aimed at
    // the panel.
    const auto centre = panel->getLocalPoint (&symmetry, symmetry.getLocalBounds().getCentre()).toFloat();
    peer.press (centre);
    peer.release (centre);
    ASSERT_TRUE (controller().isOddSymmetryEnabled());
    // The pending nudge is closed as its own step before the toggle records, and no edit is left
    // open.
    EXPECT_EQ (lastSteps (2), std::vector<std::string> ({ "Nudge Anchors", "Enable Odd Symmetry" }));
    EXPECT_FALSE (controller().isEditInProgress());

    controller().undo();
    EXPECT_EQ (fixture.lanes().lanes[(size_t) lane].anchors, nudged);
    controller().undo();
    EXPECT_EQ (fixture.lanes().lanes[(size_t) lane].anchors, original);
}
