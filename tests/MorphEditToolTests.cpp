/*
 * Tests drive the morph edit tool with a simulated mouse over a real processor's curve display.
 * They check what a drag leaves behind: the lane's anchors and table, the samples captured during
 * the drag, the 64-point gesture stored on release, the undo steps, and the reports sent to the
 * tool coordinator. MorphEditToolTest records every tool callback in a vector before forwarding
 * it, so tests can assert both the order of reports and the coordinator's resulting highlights.
 * Each test calls splineLane first, which sets up the lane and empties the undo history so step
 * counts start at zero. MorphEditPanelTest repeats the checks through the real panel, with the
 * display's scale applied to the mouse positions.
 */
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/SplineFitConfig.h"
#include "editing/CurveEditorController.h"
#include "support/ComponentImages.h"
#include "support/FakeClock.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ToolCoordinatorFixture.h"
#include "support/TransferFunctionPanelFixture.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/MorphEditTool.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using dsp_core::SplineAnchorPoint;
using transfer_function_editor::MorphEditTool;

namespace
{
using Anchors = std::vector<SplineAnchorPoint>;

// Keeps the pairs in the given order without sorting, and leaves every other field of each anchor
// at its default.
Anchors anchorsAt (std::initializer_list<std::pair<double, double>> points)
{
    Anchors anchors;
    for (const auto& [x, y] : points)
    {
        SplineAnchorPoint anchor;
        anchor.x = x;
        anchor.y = y;
        anchors.push_back (anchor);
    }
    return anchors;
}

// The morph edit tool over the curve display of a real processor, as the panel places and wires it:
// the display's bounds and plot, the callbacks into the tool coordinator's highlights (and recorded
// here), and a hand-driven clock for the capture limit.
class MorphEditToolTest : public test_support::ToolCoordinatorTest
{
protected:
    // The base SetUp runs first so the display, controller and coordinator exist before the tool
    // copies the display's bounds and plot.
    void SetUp() override
    {
        ToolCoordinatorTest::SetUp();
        tool.setBounds (display.getBounds());
        // The two false flags give the linear mapping on both axes that pixelOf below assumes.
        tool.setPlot (display.getPlotBounds(), false, false);
        tool.onMorphTargetChanged = [this] (int lane, int anchor, int partner)
        {
            // Each report is appended before it is forwarded, so a plain click on anchor 1 with
            // symmetry off records (0, 1, -1) and then (-1, -1, -1) when the target clears.
            targets.emplace_back (lane, anchor, partner);
            coordinator->setMorphEditTarget (lane, anchor, partner);
        };
        tool.onHoveredAnchorChanged = [this] (int anchor)
        {
            hovered.push_back (anchor);
            coordinator->setHoveredAnchor (anchor);
        };
        tool.onRecordingAnchorChanged = [this] (int anchor)
        {
            recording.push_back (anchor);
            coordinator->setFocusedAnchor (anchor);
        };
        // Right clicks are only recorded and never reach the coordinator.
        tool.onRightClick = [this] (const juce::MouseEvent&, int anchor) { rightClicks.push_back (anchor); };
    }

    // Makes lane 0 a spline lane with these anchors and selects it, which makes the spline tool
    // active, as it is whenever the morph edit tool is shown; no undo step.
    void splineLane (const Anchors& anchors, bool oddSymmetry, int laneIndex = 0)
    {
        // The index is not checked, so laneIndex must name an existing lane.
        auto& lane = lanes().lanes[(size_t) laneIndex];
        lane.contentType = dsp_core::LaneMixer::ContentType::Spline;
        controller().setSelectedLane (laneIndex);
        // Selecting a lane reads its symmetry from its curve; the flag is the test's.
        lane.oddSymmetryEnabled = oddSymmetry;
        // The loop below checks that setting and fitting the anchors with a default config leaves
        // their positions exactly as given.
        controller().setSplineAnchors (anchors, dsp_core::SplineFitConfig {});
        ASSERT_EQ (coordinator->getActiveTool(), transfer_function_editor::EditingTool::Spline);
        ASSERT_EQ (laneAnchors().size(), anchors.size());
        for (size_t i = 0; i < anchors.size(); ++i)
            ASSERT_EQ (juce::Point<double> (laneAnchors()[i].x, laneAnchors()[i].y),
                       juce::Point<double> (anchors[i].x, anchors[i].y));
        // Clearing here drops the step made by setSplineAnchors, so tests can expect an empty
        // history or exactly their own steps.
        undo().clearUndoHistory();
    }

    const Anchors& laneAnchors (int laneIndex = 0) { return lanes().lanes[(size_t) laneIndex].anchors; }

    // The tool's pixel for a curve point on the linear plot.
    juce::Point<float> pixelOf (double x, double y) const
    {
        const auto plot = display.getPlotBounds();
        // Curve x and y in -1..1 become fractions 0..1 of the plot, with y flipped because screen
        // y grows downward; (0, 0) lands at the plot's centre and (-1, 1) at its top-left corner.
        return { plot.getX() + (float) ((x + 1.0) / 2.0) * plot.getWidth(),
                 plot.getY() + (float) (1.0 - (y + 1.0) / 2.0) * plot.getHeight() };
    }
    juce::Point<float> pixelOfAnchor (int index)
    {
        return pixelOf (laneAnchors()[(size_t) index].x, laneAnchors()[(size_t) index].y);
    }

    // Members are built in declaration order, so the clock exists before the tool that is given
    // it.
    test_support::FakeClock clock;
    MorphEditTool tool { controller(), clock };
    // Drives the tool in its own coordinates, which match the display's because the tool was given
    // the display's bounds.
    test_support::MouseDriver toolMouse { tool };
    // Each tuple is (lane, anchor, partner), with -1 for none.
    std::vector<std::tuple<int, int, int>> targets;
    std::vector<int> hovered, recording, rightClicks;
};

// Anchor 1 of four, away from the others; odd symmetry off.
const Anchors plainAnchors = anchorsAt ({ { -1.0, -1.0 }, { -0.4, -0.2 }, { 0.3, 0.5 }, { 1.0, 1.0 } });
// Mirror pairs 0-4 and 1-3 around an anchor at the origin.
const Anchors mirroredAnchors =
    anchorsAt ({ { -1.0, -1.0 }, { -0.5, -0.3 }, { 0.0, 0.0 }, { 0.5, 0.3 }, { 1.0, 1.0 } });
// Anchors 1 and 2 are each other's mirror and neighbours.
const Anchors neighbouringPair = anchorsAt ({ { -1.0, -1.0 }, { -0.1, -0.2 }, { 0.1, 0.2 }, { 1.0, 1.0 } });

// Needs strictly increasing x, so two anchors meeting at the same x count as unsorted; an empty or
// one-anchor lane counts as sorted.
bool sortedByX (const Anchors& anchors)
{
    for (size_t i = 1; i < anchors.size(); ++i)
        if (!(anchors[i - 1].x < anchors[i].x))
            return false;
    return true;
}
} // namespace

// A press on an anchor opens a recording and an edit, but a release without movement must change
// nothing. The first target is lane 0, anchor 1 and no partner because odd symmetry is off.
TEST_F (MorphEditToolTest, AClickOnAnAnchorWithoutMovementLeavesTheLaneAndTheHistoryAlone)
{
    splineLane (plainAnchors, false);
    const auto anchorsBefore = laneAnchors();
    const auto tableBefore = lanes().lanes[0].table;

    toolMouse.press (pixelOfAnchor (1));
    EXPECT_TRUE (tool.isRecordingGesture());
    EXPECT_TRUE (controller().isEditInProgress());
    toolMouse.release (pixelOfAnchor (1));

    EXPECT_FALSE (tool.isRecordingGesture());
    EXPECT_FALSE (controller().isEditInProgress());
    EXPECT_EQ (laneAnchors(), anchorsBefore);
    EXPECT_EQ (lanes().lanes[0].table, tableBefore);
    EXPECT_TRUE (undoSteps().isEmpty());
    const std::vector<std::tuple<int, int, int>> expectedTargets { { 0, 1, -1 }, { -1, -1, -1 } };
    EXPECT_EQ (targets, expectedTargets);
    EXPECT_EQ (recording, (std::vector<int> { 1, -1 }));
    // Released over the anchor: it is hovered again.
    EXPECT_EQ (hovered, (std::vector<int> { 1 }));
}

TEST_F (MorphEditToolTest, CaptureStopsAfterFiveSecondsOrTwoHundredFiftySixSamplesWhileTheAnchorFollows)
{
    splineLane (plainAnchors, false);
    const auto start = pixelOfAnchor (1);

    // Moves below one pixel of the linear x range are no sample.
    toolMouse.press (start);
    // Both moves stay under one pixel from the press point, so only the sample taken at the press
    // is kept.
    toolMouse.drag (start + juce::Point<float> (0.4f, 0.0f));
    toolMouse.drag (start + juce::Point<float> (0.0f, 0.3f));
    EXPECT_EQ (tool.getCapturedSamples().size(), 1u);
    toolMouse.drag (start + juce::Point<float> (1.0f, 0.0f));
    EXPECT_EQ (tool.getCapturedSamples().size(), 2u);

    // Held past 5 s: the samples of the first 5 s only.
    int moves = 0;
    // The k-th move comes at 50k ms, so the 99th move, at 4950 ms, is the last one inside the
    // limit. Every move is at least one pixel from the previous one: x steps by 1 px and wraps
    // every 40 moves, while y jumps by 3 px.
    for (; moves < 200; ++moves)
    {
        clock.advance (50.0);
        toolMouse.drag (start
                        + juce::Point<float> (2.0f + (float) (moves % 40), (float) (moves / 40) * 3.0f));
    }
    // The 99 moves before 5000 ms were captured; from the 100th on the time was up.
    EXPECT_EQ (tool.getCapturedSamples().size(), 2u + 99u);
    // The anchor still follows the mouse.
    const auto last = start + juce::Point<float> (2.0f + 199 % 40, 4 * 3.0f);
    EXPECT_NEAR (laneAnchors()[1].x, display.screenToCurveX (last.x), 1e-9);
    EXPECT_NEAR (laneAnchors()[1].y, display.screenToCurveY (last.y), 1e-9);
    toolMouse.release (last);
    // The 101 captured samples are resampled to the fixed 64 points on release.
    EXPECT_EQ (laneAnchors()[1].morphGesture.size(), 64u);
    EXPECT_EQ (undoSteps(), juce::StringArray ("Record Morph Gesture"));

    // Moving on and on within 5 s: 256 samples at most.
    toolMouse.press (pixelOfAnchor (1));
    const auto from = pixelOfAnchor (1);
    // 400 moves 1 ms apart take 400 ms, well inside 5 s, and alternate between 0 and 3 px so each
    // one counts as a sample; the capture still stops at 256.
    for (int i = 0; i < 400; ++i)
    {
        clock.advance (1.0);
        toolMouse.drag (from + juce::Point<float> ((float) (i % 2) * 3.0f, 0.0f));
    }
    EXPECT_EQ (tool.getCapturedSamples().size(), 256u);
    toolMouse.release (from);
    EXPECT_EQ (laneAnchors()[1].morphGesture.size(), 64u);
    // The second gesture adds its own undo step.
    EXPECT_EQ (undoSteps().size(), 2);
}

// Anchors 3 and 1 mirror each other at (0.5, 0.3) and (-0.5, -0.3). Each step moves anchor 3 by 4
// px right and 3 px up.
TEST_F (MorphEditToolTest, UnderOddSymmetryThePartnerGetsTheNegatedHomeAndGesture)
{
    splineLane (mirroredAnchors, true);
    const auto start = pixelOfAnchor (3);
    toolMouse.press (start);
    for (int i = 1; i <= 10; ++i)
    {
        clock.advance (20.0);
        toolMouse.drag (start + juce::Point<float> ((float) i * 4.0f, (float) i * -3.0f));
        // The partner mirrors the anchor live.
        ASSERT_DOUBLE_EQ (laneAnchors()[1].x, -laneAnchors()[3].x);
        ASSERT_DOUBLE_EQ (laneAnchors()[1].y, -laneAnchors()[3].y);
    }
    toolMouse.release (start + juce::Point<float> (40.0f, -30.0f));

    // The first target names anchor 3 with anchor 1 as its partner.
    ASSERT_EQ (targets.front(), std::make_tuple (0, 3, 1));
    const auto& anchor = laneAnchors()[3];
    const auto& partner = laneAnchors()[1];
    // The home positions are where the anchors stood before the drag.
    EXPECT_DOUBLE_EQ (anchor.homeX, 0.5);
    EXPECT_DOUBLE_EQ (anchor.homeY, 0.3);
    EXPECT_DOUBLE_EQ (partner.homeX, -0.5);
    EXPECT_DOUBLE_EQ (partner.homeY, -0.3);
    ASSERT_EQ (anchor.morphGesture.size(), 64u);
    ASSERT_EQ (partner.morphGesture.size(), 64u);
    for (size_t i = 0; i < 64; ++i)
    {
        // Exact equality: each partner sample is the negation of the anchor's sample, not an
        // approximation of it.
        EXPECT_EQ (partner.morphGesture[i].first, -anchor.morphGesture[i].first) << i;
        EXPECT_EQ (partner.morphGesture[i].second, -anchor.morphGesture[i].second) << i;
    }
    // The other anchors carry no gesture.
    for (const int i : { 0, 2, 4 })
        EXPECT_TRUE (laneAnchors()[(size_t) i].morphGesture.empty()) << i;
}

TEST_F (MorphEditToolTest, AfterTheCommitTheAnchorStandsWhereTheMorphPositionPutsIt)
{
    // At morph 0 the gesture's first point (home), at morph 1 its last (the end of the path).
    for (const double morph : { 0.0, 1.0 })
    {
        SCOPED_TRACE (morph);
        // splineLane resets the lane on each pass, so the second morph value starts from the same
        // anchors.
        splineLane (plainAnchors, false);
        controller().applyMorphPosition (morph);
        const auto start = pixelOfAnchor (1);
        const auto end = start + juce::Point<float> (30.0f, -40.0f);
        toolMouse.press (start);
        for (int i = 1; i <= 6; ++i)
            toolMouse.drag (start + (end - start) * ((float) i / 6.0f));
        toolMouse.release (end);

        const auto& anchor = laneAnchors()[1];
        ASSERT_EQ (anchor.morphGesture.size(), 64u);
        // The gesture is stored as offsets from home, so home plus the last offset must land on
        // the release point in curve coordinates.
        const double endX = display.screenToCurveX (end.x), endY = display.screenToCurveY (end.y);
        EXPECT_NEAR (anchor.homeX + anchor.morphGesture.back().first, endX, 1e-6);
        EXPECT_NEAR (anchor.homeY + anchor.morphGesture.back().second, endY, 1e-6);
        // At morph 0 the anchor returns to its home (-0.4, -0.2); at morph 1 it stays at the end
        // of the path.
        EXPECT_NEAR (anchor.x, morph == 0.0 ? -0.4 : endX, 1e-6);
        EXPECT_NEAR (anchor.y, morph == 0.0 ? -0.2 : endY, 1e-6);

        // Moving the morph position afterwards moves the anchor along the path.
        controller().applyMorphPosition (1.0 - morph);
        EXPECT_NEAR (laneAnchors()[1].x, morph == 0.0 ? endX : -0.4, 1e-6);
        EXPECT_NEAR (laneAnchors()[1].y, morph == 0.0 ? endY : -0.2, 1e-6);
    }
}

TEST_F (MorphEditToolTest, AnAnchorAndItsNeighbouringPartnerNeverCrossAtZero)
{
    // Each of the pair dragged well past x = 0 toward the other's side.
    for (const int dragged : { 1, 2 })
    {
        SCOPED_TRACE (dragged);
        splineLane (neighbouringPair, true);
        // Anchors 1 and 2 form the pair, so 3 - dragged gives the other one.
        const int partner = 3 - dragged;
        // side is the sign of x on the dragged anchor's own half: -1 for anchor 1 at -0.1, +1 for
        // anchor 2 at 0.1.
        const double side = dragged == 1 ? -1.0 : 1.0;
        const auto start = pixelOfAnchor (dragged);
        toolMouse.press (start);
        for (int i = 1; i <= 20; ++i)
        {
            // Moves 6 px per step toward the other half, 120 px in total, far past x = 0.
            toolMouse.drag (start + juce::Point<float> ((float) (-side * i * 6.0), 0.0f));
            const auto& anchors = laneAnchors();
            ASSERT_TRUE (sortedByX (anchors)) << "step " << i;
            // The dragged anchor must stay at least 0.0005 from zero on its own half while the
            // partner mirrors it exactly.
            ASSERT_GE (anchors[(size_t) dragged].x * side, 0.0005) << "step " << i;
            ASSERT_DOUBLE_EQ (anchors[(size_t) partner].x, -anchors[(size_t) dragged].x);
        }
        toolMouse.release (start + juce::Point<float> ((float) (-side * 120.0), 0.0f));
        EXPECT_EQ (undoSteps().size(), 1);
        EXPECT_TRUE (sortedByX (laneAnchors()));
        // The stored gestures must keep the anchors ordered at the start, middle and end of the
        // morph.
        for (const double morph : { 0.0, 0.5, 1.0 })
        {
            controller().applyMorphPosition (morph);
            EXPECT_TRUE (sortedByX (laneAnchors())) << "morph " << morph;
        }
    }
}

TEST_F (MorphEditToolTest, PressesThatHitNoAnchorOfTheSelectedSplineLaneDoNothing)
{
    splineLane (plainAnchors, false);
    const auto onAnchor = pixelOfAnchor (1);
    // Same x as anchor 1 at (-0.4, -0.2), but 0.8 higher in curve units.
    const auto offAnchor = pixelOf (-0.4, 0.6);

    struct Case
    {
        const char* name;
        int selectedLane;
        bool splineContent;
        juce::Point<float> at;
    };
    const Case cases[] = { { "off an anchor", 0, true, offAnchor },
                           { "on a lane that is no spline", 0, false, onAnchor },
                           { "without a selected lane", -1, true, onAnchor } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case sets both the content type and the selection, because earlier cases change
        // them.
        lanes().lanes[0].contentType = c.splineContent ? dsp_core::LaneMixer::ContentType::Spline
                                                       : dsp_core::LaneMixer::ContentType::Drawn;
        controller().setSelectedLane (c.selectedLane);
        const auto before = laneAnchors();
        targets.clear();
        toolMouse.press (c.at);
        EXPECT_FALSE (tool.isRecordingGesture());
        EXPECT_FALSE (controller().isEditInProgress());
        toolMouse.drag (c.at + juce::Point<float> (20.0f, 10.0f));
        toolMouse.release (c.at + juce::Point<float> (20.0f, 10.0f));
        EXPECT_EQ (laneAnchors(), before);
        EXPECT_TRUE (targets.empty());
        EXPECT_TRUE (undoSteps().isEmpty());
    }

    // The right button only reports the anchor under the mouse, for the panel's menu.
    lanes().lanes[0].contentType = dsp_core::LaneMixer::ContentType::Spline;
    controller().setSelectedLane (0);
    // A right press on anchor 2 reports 2; a right press off every anchor reports -1. Neither
    // starts a recording.
    toolMouse.press (pixelOfAnchor (2), juce::ModifierKeys::rightButtonModifier);
    toolMouse.release (pixelOfAnchor (2));
    toolMouse.press (offAnchor, juce::ModifierKeys::rightButtonModifier);
    toolMouse.release (offAnchor);
    EXPECT_EQ (rightClicks, (std::vector<int> { 2, -1 }));
    EXPECT_FALSE (tool.isRecordingGesture());
    EXPECT_TRUE (undoSteps().isEmpty());
}

TEST_F (MorphEditToolTest, HoverReportsTheAnchorUnderTheMouseOnceAndFindsTheNearest)
{
    splineLane (plainAnchors, false);
    // The hover reports below are 2 at the first move, nothing at the second because the anchor is
    // unchanged, -1 away from all anchors, 1 when 5 px left of anchor 1, and -1 on exit.
    toolMouse.move (pixelOfAnchor (2) + juce::Point<float> (3.0f, 3.0f));
    toolMouse.move (pixelOfAnchor (2));
    toolMouse.move (pixelOf (0.0, 0.9));
    toolMouse.move (pixelOfAnchor (1) + juce::Point<float> (-5.0f, 0.0f));
    toolMouse.exit();
    EXPECT_EQ (hovered, (std::vector<int> { 2, -1, 1, -1 }));
    EXPECT_EQ (coordinator->getHoveredAnchorId(), -1);

    // Within the radius the nearer one wins; beyond it none.
    tool.setHitRadius (200.0f);
    // A point 40% of the way from anchor 1 to anchor 2 lies inside both radii but nearer anchor 1.
    const auto between = pixelOfAnchor (1) + (pixelOfAnchor (2) - pixelOfAnchor (1)) * 0.4f;
    EXPECT_EQ (tool.findAnchorAt (between), 1);
    tool.setHitRadius (8.0f);
    // With an 8 px radius, 8.5 px misses and 7.5 px hits.
    EXPECT_EQ (tool.findAnchorAt (pixelOfAnchor (2) + juce::Point<float> (8.5f, 0.0f)), -1);
    EXPECT_EQ (tool.findAnchorAt (pixelOfAnchor (2) + juce::Point<float> (7.5f, 0.0f)), 2);
}

namespace
{
// The morph edit tool as the panel owns, places and wires it, over a real processor.
class MorphEditPanelTest : public test_support::TransferFunctionPanelTest
{
protected:
    // Unlike pixelOf, this applies the display's log-scale flags before placing the point on the
    // plot and converts it to panel coordinates, so it stays correct after the scale changes.
    juce::Point<float> onPanel (const SplineAnchorPoint& anchor) const
    {
        auto* display = panel->getVisualizer();
        const auto plot = display->getPlotBounds();
        const auto style = display->getStyle();
        const juce::Point<float> onDisplay (
            plot.getX()
                + (float) ui_core::applyDisplayScale ((anchor.x + 1.0) / 2.0, style.logScaleX)
                      * plot.getWidth(),
            plot.getY()
                + (float) (1.0 - ui_core::applyDisplayScale ((anchor.y + 1.0) / 2.0, style.logScaleY))
                      * plot.getHeight());
        return panel->getLocalPoint (display, onDisplay);
    }

    // Collects the indices of the coordinator's markers flagged as the morph edit target.
    std::vector<int> targetMarkers() const
    {
        std::vector<int> indices;
        const auto markers = panel->getToolCoordinator()->collectAnchorMarkers();
        for (size_t i = 0; i < markers.size(); ++i)
            if (markers[i].morphEditTarget)
                indices.push_back ((int) i);
        return indices;
    }
};
} // namespace

TEST_F (MorphEditPanelTest, ShownOverTheDisplayWithSplineAndMorphEditOnAndItsReportsReachTheHandles)
{
    auto& lane = fixture.lanes().lanes[0];
    lane.contentType = dsp_core::LaneMixer::ContentType::Spline;
    controller().setSelectedLane (0);
    // Symmetry is set after selecting the lane, because selecting reads it from the curve.
    lane.oddSymmetryEnabled = true;
    controller().setSplineAnchors (mirroredAnchors, dsp_core::SplineFitConfig {});
    undo().clearUndoHistory();
    auto* coordinator = panel->getToolCoordinator();
    ASSERT_EQ (coordinator->getActiveTool(), transfer_function_editor::EditingTool::Spline);
    auto* tool = panel->getMorphEditTool();
    ASSERT_NE (tool, nullptr);
    // The tool stays hidden while the spline tool is active until the morph editor button is
    // clicked.
    EXPECT_FALSE (tool->isVisible());

    test_support::MouseDriver mouse (*panel);
    auto& morphButton = button ("morphEditor");
    // Clicks the centre of the button, converted into panel coordinates for the driver.
    mouse.click (panel->getLocalPoint (&morphButton, morphButton.getLocalBounds().getCentre().toFloat()));
    ASSERT_TRUE (panel->isMorphEditActive());
    ASSERT_TRUE (tool->isVisible());
    EXPECT_EQ (tool->getBounds(), panel->getVisualizer()->getBounds());

    // Hover and recording reach the coordinator's highlights; the target marks the anchor and its partner.
    mouse.move (onPanel (lane.anchors[3]));
    EXPECT_NE (coordinator->getHoveredAnchorId(), -1);
    const auto start = onPanel (lane.anchors[3]);
    mouse.press (start);
    ASSERT_TRUE (tool->isRecordingGesture());
    // A press clears the hover highlight and focuses the recorded anchor instead.
    EXPECT_EQ (coordinator->getHoveredAnchorId(), -1);
    EXPECT_NE (coordinator->getFocusedAnchorId(), -1);
    for (int i = 1; i <= 8; ++i)
        mouse.drag (start + juce::Point<float> ((float) i * 5.0f, (float) i * -4.0f));
    // Anchor 3 and its mirror, anchor 1, are both marked as the target.
    EXPECT_EQ (targetMarkers(), (std::vector<int> { 1, 3 }));
    // The picture shows the previewed lane once the renderer has published it.
    // (a dispatch may first publish the renderer's previous copy, the identity).
    const auto* displayCurve = fixture.processor.getTransferFunction().getDisplayTable();
    // Checks one sample a quarter of the way into the table, against the lane's previewed table.
    const auto quarter = (size_t) dsp_core::kCurveTableSize / 4;
    EXPECT_TRUE (
        test_support::pumpUntil ([&] { return displayCurve[quarter] == lane.table[quarter]; }, 10000));
    updateDisplay();
    for (const float scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (*panel->getVisualizer(), scale),
                                 "morph-edit-recording-" + juce::String (scale, 0) + "x");
    mouse.release (start + juce::Point<float> (40.0f, -32.0f));
    // Release clears the target markers and the focus, and records one undo step with gestures on
    // both anchors.
    EXPECT_TRUE (targetMarkers().empty());
    EXPECT_EQ (coordinator->getFocusedAnchorId(), -1);
    EXPECT_EQ (undoSteps(), juce::StringArray ("Record Morph Gesture"));
    EXPECT_EQ (lane.anchors[3].morphGesture.size(), 64u);
    EXPECT_EQ (lane.anchors[1].morphGesture.size(), 64u);

    // The tool maps the mouse with the display's scale when that changes while it is shown.
    panel->setDisplayScale (1);
    const auto& anchorAtOrigin = lane.anchors[2];
    // The same anchors must still be found after the display scale changes, because onPanel maps
    // them with the new scale.
    EXPECT_EQ (tool->findAnchorAt (tool->getLocalPoint (panel.get(), onPanel (anchorAtOrigin))), 2);
    EXPECT_EQ (tool->findAnchorAt (tool->getLocalPoint (panel.get(), onPanel (lane.anchors[0]))), 0);

    // Another tool hides it.
    coordinator->setActiveTool (transfer_function_editor::EditingTool::Paint);
    // Hiding takes effect once the tool buttons are refreshed after the active tool changes.
    panel->refreshEditingToolButtons();
    EXPECT_FALSE (tool->isVisible());
}
