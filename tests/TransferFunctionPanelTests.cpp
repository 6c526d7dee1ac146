/*
 * Tests the transfer-function panel over a real processor through the PanelTest fixture. The
 * fixture supplies the panel, its controller, animation stepping, handle drags, named buttons,
 * clicks and the undo step names. Selecting a lane animates the tool row open in twelve steps, and
 * clearing the selection animates it shut. A drag on the handle splits height between the lane
 * mixer and the tool row within clamped bounds. The browser layouts take over that split and put
 * the kept heights back when they close. The later tests check the tool and option buttons, the
 * undo steps they record, the display settings, the status line, what stays usable after the panel
 * is destroyed, and the drawing.
 */
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/TransferFunctionPanelFixture.h"
#include "ui/curve_editor/BiasIndicatorDot.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

#include <vector>

// The transfer-function panel over a real processor: its section animation and resize drag, the
// tool and option buttons, the display settings, the status line, its lifetime and what it draws.
using transfer_function_editor::EditingTool;
using GridStrength = transfer_function_editor::TransferFunctionPanel::GridStrength;

namespace
{
using PanelTest = test_support::TransferFunctionPanelTest;

// With the default style: inset 3, collapsed lane mixer 66, tool row 3 + 4 + 56.
constexpr int collapsedMixer = 66;
// 63 = 3 inset + 4 gap + 56 of row content.
constexpr int defaultToolRow = 63;

// Pairs the mixer and tool row heights, so a single EXPECT_EQ compares both and a failure prints
// them through the operator<< below.
struct Heights
{
    int mixer, row;
    bool operator== (const Heights&) const = default;
};

std::ostream& operator<< (std::ostream& out, const Heights& h)
{
    return out << "mixer " << h.mixer << ", row " << h.row;
}
} // namespace

TEST_F (PanelTest, FirstSelectionGivesTheToolRowTheMixersHeightInTwelveStepsUntilTheSelectionIsCleared)
{
    struct Case
    {
        int expandedMixer;
        int mixerWithRow; // the mixer shrinks by the row's height, but not below its collapsed height
    };
    // With 120 the shrunken mixer would be 120 - 63 = 57, below 66, so it stops at 66. With 180 it
    // becomes 117.
    for (const auto& c : { Case { 120, collapsedMixer }, Case { 180, 180 - defaultToolRow } })
    {
        SCOPED_TRACE (c.expandedMixer);
        ui_core::TransferFunctionPanelStyle style;
        style.laneMixerExpandedHeight = c.expandedMixer;
        // Each case starts from a known state: the theme is applied, no lane is selected, no
        // animation is pending and the default heights are set.
        panel->applyTheme (style);
        controller().setSelectedLane (-1);
        finishAnimation();
        panel->applyDefaultSectionHeights();
        const auto heights = [this] {
            return Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() };
        };
        ASSERT_EQ (heights(), (Heights { c.expandedMixer, 0 }));
        EXPECT_FALSE (panel->getToolRow()->isVisible());

        controller().setSelectedLane (0);
        std::vector<Heights> steps;
        // The cap of 50 ends the loop if the animation never stops.
        while (panel->isAnimating() && steps.size() < 50)
        {
            stepAnimation();
            steps.push_back (heights());
        }
        ASSERT_EQ (steps.size(), 12u);
        for (size_t i = 1; i < steps.size(); ++i)
        {
            // Every step moves the row up and the mixer down, and the mixer never goes below its
            // collapsed height.
            EXPECT_GE (steps[i].row, steps[i - 1].row);
            EXPECT_LE (steps[i].mixer, steps[i - 1].mixer);
            EXPECT_GE (steps[i].mixer, collapsedMixer);
        }
        EXPECT_EQ (steps.back(), (Heights { c.mixerWithRow, defaultToolRow }));
        // The row keeps the inset and the gap above it for itself.
        EXPECT_TRUE (panel->getToolRow()->isVisible());
        // The row component itself is 63 - 3 - 4 = 56 px high.
        EXPECT_EQ (panel->getToolRow()->getHeight(), defaultToolRow - 3 - 4);

        // Moving between two selected lanes keeps the row, so no animation starts.
        controller().setSelectedLane (1);
        EXPECT_FALSE (panel->isAnimating());
        EXPECT_EQ (heights(), steps.back());

        controller().setSelectedLane (-1);
        // finishAnimation returns the number of steps it ran; closing takes the same twelve steps
        // as opening.
        EXPECT_EQ (finishAnimation(), 12);
        EXPECT_EQ (heights(), (Heights { c.expandedMixer, 0 }));
        EXPECT_FALSE (panel->getToolRow()->isVisible());
    }
}

TEST_F (PanelTest, ResizeDragStopsAtItsBoundsAndFinishesARunningAnimationFirst)
{
    // A lane is selected from the start: mixer 120 over a 63 px tool row in a 600 px panel. The
    // mixer may take 395 px there: three quarters of what lies beyond its expanded height.
    ASSERT_EQ (controller().selectedLaneIndex(), 1);
    struct Case
    {
        const char* name;
        int dy;
        Heights expected;
    };
    // -200 stops at the collapsed 66, +30 gives 120 + 30 = 150, and +1000 stops at 395. The tool
    // row stays 63 in every case.
    for (const auto& c : { Case { "up past the collapsed height", -200, { collapsedMixer, defaultToolRow } },
                           Case { "down a little", 30, { 150, defaultToolRow } },
                           Case { "down past the display's share", 1000, { 395, defaultToolRow } } })
    {
        SCOPED_TRACE (c.name);
        // The heights are reset before each case so the drags do not add up.
        panel->applyDefaultSectionHeights();
        dragHandle (c.dy);
        EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }), c.expected);
    }

    // Clearing the selection animates towards mixer 120 + 63 and row 0; a drag begun three steps
    // in starts from those targets.
    panel->applyDefaultSectionHeights();
    controller().setSelectedLane (-1);
    for (int i = 0; i < 3; ++i)
        stepAnimation();
    ASSERT_TRUE (panel->isAnimating());
    // The drag first jumps the animation to its targets of 183 and 0, then adds its 10 px: 183 +
    // 10 = 193.
    dragHandle (10);
    EXPECT_FALSE (panel->isAnimating());
    // The animation timer must stop too, or a later tick would overwrite the dragged height.
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }), (Heights { 193, 0 }));
}

TEST_F (PanelTest, LaneBrowserLayoutGivesTheDragToTheToolRowBetweenItsBounds)
{
    juce::Component browser;
    // The browser becomes the tool row's content; the drag now sizes the row, and the mixer stays
    // collapsed.
    panel->showLaneBrowserLayout (&browser);
    finishAnimation();
    // The tallest row that leaves the collapsed mixer and the display's 146 px: 594 - 3 - 32 - 66 - 146.
    const int tallest = 347;
    EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }),
               (Heights { collapsedMixer, tallest }));
    EXPECT_EQ (panel->getToolRow()->getContent(), &browser);
    EXPECT_TRUE (browser.isVisible());

    dragHandle (-1000);
    // Dragging up stops the row at 223 = 3 + 4 + 216 px.
    EXPECT_EQ (panel->getToolRowHeight(), 3 + 4 + 216);
    dragHandle (1000);
    EXPECT_EQ (panel->getToolRowHeight(), tallest);
    EXPECT_EQ (panel->getLaneMixerHeight(), collapsedMixer);

    // Closing puts the kept mixer height back; the drag dropped the kept row, so the row takes its
    // default height.
    panel->hideLaneBrowserLayout (false);
    EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }),
               (Heights { 120, defaultToolRow }));
    EXPECT_EQ (panel->getToolRow()->getContent(), nullptr);
    // Closing detaches the browser from the panel entirely.
    EXPECT_EQ (browser.getParentComponent(), nullptr);
}

TEST_F (PanelTest, FullPatchBrowserLayoutKeepsATallMixerAndPutsTheHeightsBack)
{
    panel->showFullPatchBrowserLayout();
    finishAnimation();
    // The mixer grows to 320 and the tool row is gone in this layout.
    EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }), (Heights { 320, 0 }));
    // A drag cannot take the mixer below the browser's minimum.
    dragHandle (-500);
    EXPECT_EQ (panel->getLaneMixerHeight(), 320);
    panel->hideFullPatchBrowserLayout();
    finishAnimation();
    EXPECT_EQ ((Heights { panel->getLaneMixerHeight(), panel->getToolRowHeight() }),
               (Heights { 120, defaultToolRow }));
}

TEST_F (PanelTest, OptionButtonsFollowTheActiveTool)
{
    struct Expected
    {
        bool brushes, snapShown, snapEnabled, oddShown, morphShown, morphEnabled;
    };
    struct Case
    {
        const char* toolButton; // clicked to get there; null clears the selection
        Expected expected;
    };
    // Each row of the table gives the button to click and which option buttons must then be shown
    // or enabled.
    const Case cases[] = {
        { "drawEditor", { true, false, false, true, false, false } },
        { "splineEditor", { false, true, true, true, true, true } },
        { "equationEditor", { false, false, false, false, false, false } },
        { "presetEditor", { false, false, false, false, false, false } },
        { "harmonicEditor", { false, false, false, false, false, false } },
        { nullptr, { false, false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toolButton != nullptr ? c.toolButton : "no lane");
        // The null entry clears the selection through the controller, since there is no button for
        // that.
        if (c.toolButton != nullptr)
            click (button (c.toolButton));
        else
            controller().setSelectedLane (-1);
        const auto& e = c.expected;
        for (auto* name : { "brush_selector", "brush_size", "magic_commands" })
            EXPECT_EQ (button (name).isVisible(), e.brushes) << name;
        EXPECT_EQ (button ("snap").isVisible(), e.snapShown);
        EXPECT_EQ (button ("snap").isEnabled(), e.snapEnabled);
        EXPECT_EQ (button ("oddSymmetry").isVisible(), e.oddShown);
        EXPECT_EQ (button ("morphEditor").isVisible(), e.morphShown);
        EXPECT_EQ (button ("morphEditor").isEnabled(), e.morphEnabled);
        // Switching tools never turns morph editing on by itself.
        EXPECT_FALSE (button ("morphEditor").getToggleState());
        EXPECT_FALSE (panel->isMorphEditActive());
        if (e.snapShown)
        {
            // A shown snap button must also have been given space in the layout.
            EXPECT_GT (button ("snap").getWidth(), 0);
        }
    }
}

// Morph editing belongs to the spline tool: leaving that tool switches it off and disables its
// button.
TEST_F (PanelTest, MorphEditIsSwitchedOffWhenTheSplineToolIsLeft)
{
    click (button ("splineEditor"));
    ASSERT_EQ (panel->getToolCoordinator()->getActiveTool(), EditingTool::Spline);
    click (button ("morphEditor"));
    EXPECT_TRUE (panel->isMorphEditActive());
    EXPECT_TRUE (button ("morphEditor").getToggleState());

    click (button ("drawEditor"));
    EXPECT_FALSE (panel->isMorphEditActive());
    EXPECT_FALSE (button ("morphEditor").getToggleState());
    EXPECT_FALSE (button ("morphEditor").isEnabled());
}

// A real switch records one undo step with a readable name; clicking the active tool records
// nothing and leaves it toggled on.
TEST_F (PanelTest, ToolButtonsRecordOneSwitchAndNothingForTheActiveTool)
{
    const auto before = undoSteps().size();
    click (button ("equationEditor"));
    EXPECT_EQ (panel->getToolCoordinator()->getActiveTool(), EditingTool::Equation);
    ASSERT_EQ (undoSteps().size(), before + 1);
    EXPECT_EQ (undoSteps()[before], "Switch to Equation Mode");
    EXPECT_TRUE (button ("equationEditor").getToggleState());
    EXPECT_FALSE (button ("drawEditor").getToggleState());

    click (button ("equationEditor"));
    EXPECT_EQ (undoSteps().size(), before + 1);
    EXPECT_TRUE (button ("equationEditor").getToggleState());
}

TEST_F (PanelTest, AToolClickWithoutALaneSelectsLaneZeroAndItsOwnTool)
{
    // The tool row is still on screen for the first steps after the selection is cleared.
    controller().setSelectedLane (-1);
    stepAnimation();
    // One step into closing, the row is still showing, so its buttons can be clicked while no lane
    // is selected.
    ASSERT_TRUE (panel->getToolRow()->isVisible());
    for (auto* name : { "drawEditor", "splineEditor", "equationEditor", "presetEditor", "harmonicEditor" })
        EXPECT_FALSE (button (name).getToggleState()) << name;
    // Lane 0 holds the one content type the Harmonic tool does not fit.
    auto& lane0 = fixture.lanes().lanes[0];
    // Drawn content makes the clicked Harmonic tool unfit for lane 0, so the click should end on
    // another tool.
    lane0.contentType = dsp_core::LaneMixer::ContentType::Drawn;
    const auto before = undoSteps().size();

    // The click selects lane 0 and falls back to the Paint tool. It records no undo step.
    click (button ("harmonicEditor"));
    EXPECT_EQ (controller().selectedLaneIndex(), 0);
    EXPECT_EQ (panel->getToolCoordinator()->getActiveTool(), EditingTool::Paint);
    EXPECT_TRUE (button ("drawEditor").getToggleState());
    EXPECT_FALSE (button ("harmonicEditor").getToggleState());
    EXPECT_EQ (undoSteps().size(), before);
}

TEST_F (PanelTest, BrushCircleRadiusFollowsTheBrushRadius)
{
    auto* display = panel->getVisualizer();
    panel->selectBrushType (1); // Roller at Medium: radius 200
    EXPECT_EQ (controller().getBrushSettings().parameters.radius, 200);
    EXPECT_TRUE (display->isBrushCircleVisible());
    EXPECT_EQ (display->getBrushCircleRadius(), 25);

    struct Case
    {
        int radius, pixels;
    };
    // Brush radius maps to circle pixels in bands: 400, 200 and 100 give 35, 25 and 15. 99 and 32
    // both give 12, and 31 drops to 8.
    for (const auto& c : { Case { 400, 35 }, Case { 200, 25 }, Case { 100, 15 }, Case { 99, 12 },
                           Case { 32, 12 }, Case { 31, 8 } })
    {
        SCOPED_TRACE (c.radius);
        controller().getBrushSettings().parameters.radius = c.radius;
        // The display only takes up the changed radius when the tool buttons are refreshed.
        panel->refreshEditingToolButtons();
        EXPECT_EQ (display->getBrushCircleRadius(), c.pixels);
    }

    // Brush type 0 shows no circle and type 2 shows one again; leaving for the spline tool hides
    // it.
    panel->selectBrushType (0);
    EXPECT_FALSE (display->isBrushCircleVisible());
    panel->selectBrushType (2);
    EXPECT_TRUE (display->isBrushCircleVisible());
    EXPECT_EQ (button ("brush_selector").getTooltip(), "Brush: Spray (Perlin waves)");
    click (button ("splineEditor"));
    EXPECT_FALSE (display->isBrushCircleVisible());
}

TEST_F (PanelTest, GridSizeRecordsOnlyAChange)
{
    auto& grid = controller().getGridSettings();
    // Starting from the fine grid makes the switch to coarse a real change.
    grid.gridSize = grid.fineGridSize;
    const auto before = undoSteps().size();
    panel->setGridSize (grid.coarseGridSize, "Set Grid: Coarse");
    EXPECT_EQ (grid.gridSize, grid.coarseGridSize);
    ASSERT_EQ (undoSteps().size(), before + 1);
    EXPECT_EQ (undoSteps()[before], "Set Grid: Coarse");
    // Setting the grid size it already has records no second step.
    panel->setGridSize (grid.coarseGridSize, "Set Grid: Coarse");
    EXPECT_EQ (undoSteps().size(), before + 1);
}

TEST_F (PanelTest, GridStrengthRedrawsTheGridAndReportsOnlyChanges)
{
    std::vector<GridStrength> reported;
    panel->onGridStrengthChanged = [&] (GridStrength s) { reported.push_back (s); };
    auto& display = *panel->getVisualizer();
    // Rendering once first means the counted background renders start from a display that has
    // already drawn.
    test_support::renderComponent (display);
    // Renders the display and returns how many times it has rebuilt its background.
    const auto renders = [&]
    {
        test_support::renderComponent (display);
        return display.getBackgroundRenderCount();
    };
    const int start = renders();

    panel->setGridStrength (GridStrength::Medium);
    EXPECT_EQ (renders(), start + 1);
    // Repeating the same strength neither rebuilds the background nor reports a change, so the
    // callback sees only Medium and Strong.
    panel->setGridStrength (GridStrength::Medium);
    EXPECT_EQ (renders(), start + 1);
    panel->setGridStrength (GridStrength::Strong);
    EXPECT_EQ (renders(), start + 2);
    EXPECT_EQ (reported, (std::vector<GridStrength> { GridStrength::Medium, GridStrength::Strong }));
    EXPECT_EQ (panel->getGridStrength(), GridStrength::Strong);
}

TEST_F (PanelTest, LogDisplayScaleSurvivesATheme)
{
    // Scale 1 turns on log scaling for both axes, and applying a default theme must not reset it;
    // scale 0 goes back to linear.
    panel->setDisplayScale (1);
    panel->applyTheme ({});
    EXPECT_TRUE (panel->getVisualizer()->getStyle().logScaleX);
    EXPECT_TRUE (panel->getVisualizer()->getStyle().logScaleY);
    panel->setDisplayScale (0);
    EXPECT_FALSE (panel->getVisualizer()->getStyle().logScaleX);
}

TEST_F (PanelTest, StatusShowsTheHoveredBias)
{
    auto& display = *panel->getVisualizer();
    // 0.1234 should show in the status line rounded to whole percent, with its sign.
    display.setBiasValue (0.1234);
    test_support::renderComponent (*panel); // places the dot on the curve
    auto& dot = *display.getBiasDot();
    ASSERT_GT (dot.getOpacity(), 0.0f);
    // The dot's centre is converted into panel coordinates, which is where the mouse driver moves
    // the pointer.
    const auto centre = panel->getLocalPoint (&dot, dot.getCentre());
    test_support::MouseDriver mouse (*panel);
    mouse.move (centre);
    EXPECT_EQ (panel->getStatusText(), "DC Bias: +12 %");
    // Leaving the panel must replace the bias text.
    mouse.exit();
    EXPECT_NE (panel->getStatusText(), "DC Bias: +12 %");
}

TEST_F (PanelTest, StatusShowsTheCurvePointUnderThePointer)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    panel->setTopLeftPosition (60, 60);
    test_support::ScopedDesktopWindow window (*panel);
    auto& display = *panel->getVisualizer();
    const auto plot = display.getPlotBounds();
    // Curve point (0.5, -0.25) in a linear display.
    const juce::Point<float> local (plot.getX() + 0.75f * plot.getWidth(),
                                    plot.getY() + 0.625f * plot.getHeight());
    const auto onScreen = display.localPointToGlobal (local).roundToInt();
    // Tests beside this one may move the pointer: every try puts it back.
    EXPECT_TRUE (test_support::pumpUntil (
        [&]
        {
            juce::Desktop::setMousePosition (onScreen);
            return panel->getStatusText() == "X: 0.50  Y: -0.25";
        }))
        << panel->getStatusText();
    EXPECT_TRUE (test_support::pumpUntil (
        [&]
        {
            // A point near the top of the panel, away from that curve point, must leave the status
            // empty.
            juce::Desktop::setMousePosition (panel->getScreenPosition() + juce::Point<int> (450, 10));
            return panel->getStatusText().isEmpty();
        }));
}

// After the panel is destroyed, the controller holds no tool coordinator, and its setters still
// run and still record the selection.
TEST_F (PanelTest, AfterThePanelGoesTheControllerReachesNothingOfIt)
{
    panel.reset();
    EXPECT_EQ (controller().getToolCoordinator(), nullptr);
    controller().setSelectedLane (0);
    controller().setSnapToGrid (true);
    controller().enterSplineTool ("Enter Spline Mode");
    controller().setOddSymmetry (true);
    EXPECT_EQ (controller().selectedLaneIndex(), 0);
}

TEST_F (PanelTest, DrawsItsRoundedBackgroundAtBothScales)
{
    ui_core::TransferFunctionPanelStyle style;
    style.backgroundColour = ui_core::tokens::colors().background;
    style.cornerRadius = 8.0f;
    style.inset = 2;
    style.visualizerGap = 0;
    style.laneMixerExpandedHeight = 115;
    style.laneMixerCollapsedHeight = 70;
    // This style changes the inset, gap, corner radius and both mixer heights, so the drawing
    // differs from the default layout.
    panel->applyTheme (style);
    panel->applyDefaultSectionHeights();
    ASSERT_GE (controller().selectedLaneIndex(), 0);
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = test_support::renderComponent (*panel, scale);
        test_support::saveImage (image, "TransferFunctionPanel@" + juce::String ((int) scale) + "x");
        // The fixture's panel is 900 px wide, so the image width scales with it.
        EXPECT_EQ (image.getWidth(), (int) (900 * scale));
        // In the inset beside the lane mixer the panel's own fill shows.
        EXPECT_TRUE (test_support::coloursNear (image.getPixelAt ((int) (1 * scale), (int) (100 * scale)),
                                                style.backgroundColour));
        // The top-left pixel lies outside the 8 px rounded corner and stays transparent.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST_F (PanelTest, LaysOutItsLaneMixerAndAnimatesItToTheCollapsedHeightInScan)
{
    auto* mixer = panel->getLaneMixerPanel();
    ASSERT_NE (mixer, nullptr);
    EXPECT_TRUE (mixer->isVisible());
    EXPECT_EQ (mixer->getParentComponent(), panel.get());
    EXPECT_EQ (mixer->getLaneCount(), fixture.lanes().numLanes.load());
    EXPECT_EQ (mixer->getHeight(), panel->getLaneMixerHeight());
    EXPECT_GT (mixer->getWidth(), 0);

    const ui_core::TransferFunctionPanelStyle style;
    // Picks Scan from the mode box by running that menu entry's action, as choosing it would.
    for (const auto& entry : test_support::entriesOf (mixer->getModeBox().buildPopupMenu()))
        if (entry.text == "Scan")
            entry.action();
    ASSERT_TRUE (mixer->isCollapsed());
    // The collapse runs on the panel's own timer, so the test pumps messages until the height
    // reaches the collapsed value.
    ASSERT_TRUE (test_support::pumpUntil (
        [&] { return panel->getLaneMixerHeight() == style.laneMixerCollapsedHeight; }));
    EXPECT_EQ (mixer->getHeight(), style.laneMixerCollapsedHeight);
}
