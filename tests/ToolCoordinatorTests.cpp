/*
 * Drives the transfer-function editor's ToolCoordinator through a shared fixture that provides the
 * coordinator, a display, a mouse, the controller and its lanes. The controller and the
 * coordinator are wired together: selecting a lane or entering the spline tool through the
 * controller changes the coordinator's tool. The tests cover the starting state, which switches
 * announce through onToolChanged or re-activate, the busy guard that drops nested switches, and
 * CallbackGuard's handling of lent std::function slots. They also check how display drags become
 * morph deltas, the hover crosshair and brush circle, and how anchor markers are placed and
 * flagged.
 */
#include "support/ComponentImages.h"
#include "support/ToolCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The view's tool coordinator: switching tools, lending callbacks, routing display drags into the
// "morph" control, the hover crosshair and brush circle, and the anchor markers.
using test_support::displayEvent;
using test_support::ToolCoordinatorTest;
using transfer_function_editor::EditingTool;
using transfer_function_editor::ToolCoordinator;

TEST_F (ToolCoordinatorTest, StartsOnPaintWithoutAnnouncingItAndWithoutAnchors)
{
    // Paint is active from the start, with display anchor mode 0 and no announcement.
    EXPECT_EQ (coordinator->getActiveTool(), EditingTool::Paint);
    EXPECT_EQ (display.anchorMode, 0);
    EXPECT_EQ (coordinator->getActiveToolComponent(), coordinator->getPaintTool());
    EXPECT_TRUE (coordinator->getPaintTool()->isVisible());
    EXPECT_EQ (coordinator->getTool (EditingTool::Spline), coordinator->getSplineTool());
    // The other tools wait hidden.
    for (const auto tool : { EditingTool::Spline, EditingTool::Harmonic, EditingTool::Equation, EditingTool::Preset })
    {
        ASSERT_NE (coordinator->getTool (tool), nullptr);
        EXPECT_FALSE (coordinator->getTool (tool)->isVisible());
    }
    // An index past the five tools yields nullptr rather than a component.
    EXPECT_EQ (coordinator->getTool ((EditingTool) 7), nullptr);
}

TEST_F (ToolCoordinatorTest, SwitchingAnnouncesOnlyRealChangesAndRefreshReactivates)
{
    std::vector<int> announced;
    // Tools are recorded as int so that out-of-range values such as 9 can be compared as well.
    coordinator->onToolChanged = [&] (EditingTool tool) { announced.push_back ((int) tool); };
    // Activation of the paint tool makes the selected lane's symmetry flag follow its curve; a
    // listener counts activations.
    struct Counter : transfer_function_editor::Controllers::CurveEditorController::SymmetrySettingsListener
    {
        void symmetrySettingsChanged() override { ++calls; }
        int calls = 0;
    } activations;
    controller().addSymmetrySettingsListener (&activations);
    controller().setSelectedLane (0);
    coordinator->setActiveTool (EditingTool::Paint);
    // Cleared so that only announcements made after this setup are checked.
    announced.clear();

    // An odd lane whose flag says otherwise: each activation of Paint sets the flag and tells.
    auto markNotOdd = [&] { lanes().lanes[0].oddSymmetryEnabled = false; };
    markNotOdd();
    activations.calls = 0;
    // Switching to the already active tool returns early, so the flag cleared at 315 is neither
    // reset nor reported.
    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_TRUE (announced.empty()) << "switching to the active tool fires nothing";
    EXPECT_EQ (activations.calls, 0) << "and activates nothing";

    // A refresh activates Paint again without announcing it, which counts one listener call.
    coordinator->refreshActiveTool();
    EXPECT_TRUE (announced.empty());
    EXPECT_EQ (activations.calls, 1) << "a refresh re-activates";
    EXPECT_TRUE (coordinator->getPaintTool()->isVisible());

    // A value outside the five tools is stored and reported; the paint tool is left and hidden.
    coordinator->setActiveTool (9);
    EXPECT_EQ (coordinator->activeToolIndex, 9);
    EXPECT_EQ (announced, std::vector<int> ({ 9 }));
    EXPECT_FALSE (coordinator->getPaintTool()->isVisible());
    EXPECT_EQ (coordinator->getActiveToolComponent(), nullptr);

    // Removed before activations goes out of scope at the end of the test.
    controller().removeSymmetrySettingsListener (&activations);
}

TEST_F (ToolCoordinatorTest, ALaneSelectedThroughTheControllerSwitchesToItsTool)
{
    // The default lanes are harmonics: selecting one switches the view to the Harmonic tool.
    std::vector<int> announced;
    coordinator->onToolChanged = [&] (EditingTool tool) { announced.push_back ((int) tool); };
    // Starting from no selected lane, selecting lane 2 yields exactly one announcement, for
    // Harmonic.
    controller().setSelectedLane (-1);
    controller().setSelectedLane (2);
    EXPECT_EQ (coordinator->getActiveTool(), EditingTool::Harmonic);
    EXPECT_EQ (announced, std::vector<int> ({ (int) EditingTool::Harmonic }));

    // A drawn lane brings the Paint tool back.
    lanes().lanes[3].contentType = dsp_core::LaneMixer::ContentType::Drawn;
    controller().setSelectedLane (3);
    EXPECT_EQ (coordinator->getActiveTool(), EditingTool::Paint);
    EXPECT_TRUE (coordinator->getPaintTool()->isVisible());
}

TEST_F (ToolCoordinatorTest, SwitchesAreIgnoredWhileOneIsInProgress)
{
    std::vector<int> announced;
    coordinator->onToolChanged = [&] (EditingTool tool)
    {
        announced.push_back ((int) tool);
        // An event emitted during the switch asks for another one: it returns at once.
        coordinator->switchToolForUser (EditingTool::Equation);
        coordinator->refreshActiveTool();
    };
    coordinator->switchToolForUser (EditingTool::Harmonic);
    EXPECT_EQ (announced, std::vector<int> ({ (int) EditingTool::Harmonic }));
    EXPECT_EQ (coordinator->getActiveTool(), EditingTool::Harmonic);
    // The busy flag is cleared once the outer switch returns.
    EXPECT_FALSE (coordinator->isBusy());
}

TEST (ToolCoordinatorCallbackGuard, PutsTheOriginalFunctionBack)
{
    using Slot = std::function<int()>;
    // The return values 1, 2 and 3 identify which function a slot holds at any point.
    const auto original = [] { return 1; };
    const auto lentOut = [] { return 2; };

    struct Case
    {
        const char* label;
        std::function<void (Slot&)> run; // lends the slot and ends the lending somehow
    };
    const Case cases[] = {
        { "restore",
          [&] (Slot& slot)
          {
              // The constructor records the slot's current function, which restore or destruction
              // puts back.
              ToolCoordinator::CallbackGuard guard (slot);
              slot = lentOut;
              guard.restore();
              EXPECT_FALSE (guard.isLending());
          } },
        { "destruction",
          [&] (Slot& slot)
          {
              ToolCoordinator::CallbackGuard guard (slot);
              slot = lentOut;
          } },
        { "lending twice into one guard",
          [&] (Slot& slot)
          {
              // A default-constructed guard holds nothing until lend records the original and
              // installs the replacement. Because the slot returns 1 after destruction, the second
              // lend must keep the first recorded original rather than the lent function.
              ToolCoordinator::CallbackGuard guard;
              guard.lend (slot, Slot (lentOut));
              guard.lend (slot, Slot (lentOut));
              EXPECT_EQ (slot(), 2) << "still lent while the guard lives";
          } },
        { "move-assigning over a lending guard",
          [&] (Slot& slot)
          {
              Slot other = [] { return 3; };
              ToolCoordinator::CallbackGuard guard (slot);
              slot = lentOut;
              ToolCoordinator::CallbackGuard otherGuard (other);
              // Move-assignment first restores the guard's own slot, then takes over otherGuard's
              // slot, which restore at 412 puts back.
              guard = std::move (otherGuard);
              EXPECT_EQ (slot(), 1) << "the first slot is restored before the guard takes the other";
              guard.restore();
              EXPECT_EQ (other(), 3);
          } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh slot; once run returns, every guard in it has been
        // destroyed, so the slot must be non-empty and return 1.
        Slot slot = original;
        c.run (slot);
        ASSERT_TRUE (slot) << c.label;
        EXPECT_EQ (slot(), 1) << c.label;
    }
}

TEST_F (ToolCoordinatorTest, DragsWithoutALaneMoveTheMorphControlByTheDisplayHeight)
{
    controller().setSelectedLane (-1);
    // With no lane selected, display drags go to the morph control even though Paint is active.
    ASSERT_EQ (coordinator->getActiveTool(), EditingTool::Paint) << "the morph route is taken even in Paint";

    std::vector<juce::String> calls;
    std::vector<float> deltas;
    coordinator->onMorphDragStarted = [&] { calls.push_back ("start"); };
    coordinator->onMorphDragged = [&] (float d)
    {
        calls.push_back ("drag");
        deltas.push_back (d);
    };
    coordinator->onMorphDragEnded = [&] { calls.push_back ("end"); };

    struct Case
    {
        const char* label;
        int height, dx, dy;
        float expected;
    };
    // The expected values fit delta = (dx − dy) / height: 100 / 200 = 0.5 for both right and up,
    // (100 − 100) / 200 = 0, and a 0 px height divides by 1, giving 3.
    const Case cases[] = {
        { "100 px right on 200 px", 200, 100, 0, 0.5f },
        { "100 px up on 200 px", 200, 0, -100, 0.5f },
        { "100 px right and 100 px down", 200, 100, 100, 0.0f },
        { "a display 0 px high divides by 1", 0, 3, 0, 3.0f },
    };
    for (const auto& c : cases)
    {
        display.setSize (400, c.height);
        calls.clear();
        deltas.clear();
        // The press at (150, 120) fixes the origin for both drags that follow.
        coordinator->handleVisualizerMouseEvent (displayEvent (display, 150, 120), "mouseDown");
        // An intermediate drag does not move the origin: the delta is measured from the press.
        coordinator->handleVisualizerMouseEvent (displayEvent (display, 150 + 7, 120 - 9), "mouseDrag");
        coordinator->handleVisualizerMouseEvent (displayEvent (display, 150 + c.dx, 120 + c.dy), "mouseDrag");
        coordinator->handleVisualizerMouseEvent (displayEvent (display, 150 + c.dx, 120 + c.dy), "mouseUp");
        EXPECT_EQ (calls, std::vector<juce::String> ({ "start", "drag", "drag", "end" })) << c.label;
        // Two drags give two deltas; only the second is checked against the case.
        ASSERT_EQ (deltas.size(), 2u) << c.label;
        EXPECT_FLOAT_EQ (deltas[1], c.expected) << c.label;
    }

    // A drag and a release without a press report nothing.
    calls.clear();
    coordinator->handleVisualizerMouseEvent (displayEvent (display, 10, 10), "mouseDrag");
    coordinator->handleVisualizerMouseEvent (displayEvent (display, 10, 10), "mouseUp");
    coordinator->handleVisualizerMouseEvent (displayEvent (display, 10, 10), "mouseMove");
    // Without a press, drag, release and move events invoke none of the morph callbacks.
    EXPECT_TRUE (calls.empty());
}

TEST_F (ToolCoordinatorTest, HoverShowsTheCrosshairAtTheLaneAndTheCircleOnlyForBrushes)
{
    auto& brush = controller().getBrushSettings();
    // The radius is set directly, so only the circle's visibility depends on the brush type.
    display.setBrushCircleRadius (20); // set by the panel from the brush size; drawn only when shown
    const float fx = 0.75f;
    struct Case
    {
        const char* label;
        std::uint8_t brushType;
        bool circleWhileHovering;
    };
    const Case cases[] = {
        { "Standard", (std::uint8_t) transfer_function_editor::Services::BrushType::Standard, false },
        { "Roller", (std::uint8_t) transfer_function_editor::Services::BrushType::Roller, true },
    };
    for (const auto& c : cases)
    {
        // Marked Drawn on each round, so that selecting the lane leads to the Paint tool, as at
        // 349.
        lanes().lanes[4].contentType = dsp_core::LaneMixer::ContentType::Drawn;
        paintOnLane (4);
        brush.brushType = c.brushType;
        brush.updateStrategy();

        mouse.move (onPlot (fx, 0.5f));
        ASSERT_TRUE (display.isHoverCrosshairVisible()) << c.label;
        const auto hover = display.getHoverCrosshair();
        // Maps hover x from 0..1 onto table indices 0 to 16383, clamped at both ends; 0.75 gives
        // 12287.
        const auto index = (size_t) juce::jlimit (0, 16383, (int) (hover.x * 16383));
        EXPECT_NEAR (hover.x, 0.75, 0.01) << c.label;
        // The lane's value in −1..1 is mapped to display y by (v + 1) × 0.5, so a value of 0 gives
        // 0.5.
        EXPECT_DOUBLE_EQ (hover.y, (lanes().lanes[4].table[index] + 1.0) * 0.5)
            << c.label << ": the crosshair sits on the selected lane, not at the pointer";
        EXPECT_EQ (display.isBrushCircleVisible(), c.circleWhileHovering) << c.label;
        // Saves a rendering at scale 2 for viewing; it asserts nothing.
        test_support::saveImage (test_support::renderComponent (display, 2.0f),
                                 juce::String ("tool-coordinator-hover-") + c.label);

        mouse.exit();
        // Moving the mouse out hides both the crosshair and the circle.
        EXPECT_FALSE (display.isHoverCrosshairVisible()) << c.label;
        EXPECT_FALSE (display.isBrushCircleVisible()) << c.label;
    }
}

TEST (ToolCoordinatorAnchorMarkers, PlacesAndMarksEachAnchor)
{
    auto anchorAt = [] (double x, double y, size_t gesturePoints = 0)
    {
        dsp_core::SplineAnchorPoint a;
        a.x = x;
        a.y = y;
        // The gesture holds gesturePoints copies of the point (0.1, 0.1).
        a.morphGesture.assign (gesturePoints, { 0.1, 0.1 });
        return a;
    };
    const std::vector<dsp_core::SplineAnchorPoint> anchors = {
        anchorAt (-0.9995, -1.0),
        anchorAt (-0.998, 0.0, 1),
        anchorAt (0.0, 0.5, 2),
        anchorAt (1.0, 1.0),
    };
    // The three ids cover only the first three anchors, and the 2 picks anchor 2 as the morph edit
    // target, as the expectations show.
    const auto markers = ToolCoordinator::makeAnchorMarkers (anchors, { 11, 12, 13 }, 2, -1);
    ASSERT_EQ (markers.size(), anchors.size());

    struct Expected
    {
        int id;
        double x, y;
        bool endpoint, gesture, target;
    };
    // Coordinates map from −1..1 to 0..1 by (v + 1) / 2: −0.9995 gives 0.00025 and 0.5 gives 0.75.
    // Only the first and last anchors are endpoints, and only the two-point gesture counts as a
    // gesture.
    const Expected expected[] = {
        { 11, 0.00025, 0.0, true, false, false },
        { 12, 0.001, 0.5, false, false, false }, // one recorded point is no gesture
        { 13, 0.5, 0.75, false, true, true },
        { -1, 1.0, 1.0, true, false, false }, // past the end of the ids
    };
    for (size_t i = 0; i < markers.size(); ++i)
    {
        const auto& m = markers[i];
        const auto& e = expected[i];
        EXPECT_EQ (m.anchorId, e.id) << i;
        EXPECT_NEAR (m.x, e.x, 1e-12) << i;
        EXPECT_NEAR (m.y, e.y, 1e-12) << i;
        EXPECT_EQ (m.endpoint, e.endpoint) << i;
        EXPECT_EQ (m.hasMorphGesture, e.gesture) << i;
        EXPECT_EQ (m.morphEditTarget, e.target) << i;
    }
}

TEST_F (ToolCoordinatorTest, NoAnchorMarkersOutsideTheSplineTool)
{
    coordinator->setMorphEditTarget (0, 1, 2);
    // Setting a morph edit target still yields no markers outside the spline tool.
    EXPECT_TRUE (coordinator->collectAnchorMarkers().empty());
    // Without a spline tool no anchor index has a handle id, so nothing is highlighted.
    coordinator->setHoveredAnchor (0);
    coordinator->setFocusedAnchor (0);
    EXPECT_EQ (coordinator->getHoveredAnchorId(), -1);
    EXPECT_EQ (coordinator->getFocusedAnchorId(), -1);
}

TEST_F (ToolCoordinatorTest, LeavingSplineForTheUserEndsTheSplineToolFirst)
{
    controller().setSelectedLane (1);
    std::vector<juce::String> order;
    // Each SplineChanged event is recorded in order with the tool announcements, including whether
    // the spline tool was active.
    auto token = controller().subscribeToSplineChanged (
        [&] (const tfe::events::SplineChanged& e)
        { order.push_back (e.splineToolActive ? "spline changed, active" : "spline changed, inactive"); });
    std::vector<bool> busyDuringSwitch;
    coordinator->onToolChanged = [&] (EditingTool tool)
    {
        order.push_back ("tool " + juce::String ((int) tool));
        busyDuringSwitch.push_back (coordinator->isBusy());
    };

    // The controller's own switch, as "Enter Spline Mode" makes it, holds the same guard as the
    // view's switches, so nothing it announces can start another switch.
    controller().enterSplineTool ("Enter Spline Mode");
    ASSERT_EQ (coordinator->getActiveTool(), EditingTool::Spline);
    // The busy guard is already held when enterSplineTool's switch announces the new tool.
    EXPECT_EQ (busyDuringSwitch, std::vector<bool> ({ true }));
    EXPECT_FALSE (coordinator->isBusy());

    // A programmatic switch away leaves the lane's spline state alone.
    order.clear();
    coordinator->setActiveTool (EditingTool::Paint);
    // A programmatic switch emits only the tool announcement, with no SplineChanged event.
    EXPECT_EQ (order, std::vector<juce::String> ({ "tool 0" }));

    // The user's switch away announces the spline tool's end before the switch.
    coordinator->setActiveTool (EditingTool::Spline);
    order.clear();
    coordinator->switchToolForUser (EditingTool::Paint);
    // A user switch away emits the inactive spline event first and then the tool announcement, and
    // the lane's content stays Spline.
    EXPECT_EQ (order, std::vector<juce::String> ({ "spline changed, inactive", "tool 0" }));
    EXPECT_EQ (lanes().lanes[1].contentType, dsp_core::LaneMixer::ContentType::Spline);
}
