/*
 * Builds each menu from the panel's current state and flattens it to one comparable line, or sends
 * menu ids straight into the panel's result handlers and checks the lanes, grid, brush and view
 * settings and the undo step list afterwards. PanelMenuTest adds helpers over the shared panel
 * fixture: a drawn lane that every magic command alters, a three-anchor spline lane carrying a
 * gesture, and a recursive describe for menu entries. PanelMenuWindowTest opens real pop-up
 * windows and tells them apart by counting desktop components above a baseline taken in SetUp.
 * That baseline only holds if TearDown has closed every menu before the next test starts.
 */
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/TransferFunctionPanelFixture.h"
#include "ui/curve_editor/ToolbarMenuBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

// The panel's pop-up menus over a real processor: what each menu offers in each state, and what a
// pick does to the lanes, the view settings and the undo history.
using test_support::entriesOf;
using test_support::MenuEntry;
using ContentType = dsp_core::LaneMixer::ContentType;
namespace Menus = transfer_function_editor::UI::ToolbarMenuBuilder;

namespace
{
// Helpers shared by the menu tests; every test reaches the lanes, controller and undo history
// through the inherited panel fixture.
class PanelMenuTest : public test_support::TransferFunctionPanelTest
{
protected:
    dsp_core::LaneMixer& lanes() { return fixture.lanes(); }

    // A drawn lane that every magic command changes: off-centre, below full scale, curved.
    void drawLopsidedCurve (int lane)
    {
        controller().setSelectedLane (lane);
        // One value per table entry, so the drawn curve spans the lane's whole table.
        std::vector<double> curve ((size_t) dsp_core::kCurveTableSize);
        for (size_t i = 0; i < curve.size(); ++i)
        {
            // Maps index i to x in [-1, 1]: the first entry gets -1, the last gets 1, the middle
            // about 0.
            const double x = 2.0 * (double) i / (double) (curve.size() - 1) - 1.0;
            // Gives 0.2 at x = 0, about 0.797 at x = 1 and about -0.397 at x = -1. The offset
            // gives Remove DC something to remove, the peak below 1 leaves Normalize room, the
            // tanh bend gives Smooth and Linearize work, and the unequal ends make a horizontal
            // mirror differ.
            curve[i] = 0.6 * std::tanh (3.0 * x) + 0.2;
        }
        lanes().setLaneCurve (lane, curve);
        // Marks the lane Drawn, the content type each magic command must leave it in.
        lanes().lanes[(size_t) lane].contentType = ContentType::Drawn;
    }

    // "text id ticked enabled" per item; a submenu lists its items in brackets, a separator is "-".
    static juce::String describe (const std::vector<MenuEntry>& entries)
    {
        juce::StringArray parts;
        for (const auto& entry : entries)
        {
            // Separators are checked first, so their text, id and flags never reach the output.
            if (entry.separator)
                parts.add ("-");
            else if (!entry.subMenu.empty())
                parts.add (entry.text + " [" + describe (entry.subMenu) + "]");
            else
                parts.add (entry.text + " " + juce::String (entry.id) + (entry.ticked ? " ticked" : "")
                           + (entry.enabled ? "" : " disabled"));
        }
        // Items are joined with ", ", the form the expected strings are written in.
        return parts.joinIntoString (", ");
    }

    // Lane 1 as a spline lane through (-1, -1), (0, 0.2) and (1, 1), at rest, the given anchor carrying
    // a recorded gesture.
    void splineWithGestureOn (int gestureAnchor)
    {
        controller().setSelectedLane (1);
        // A reference, so the writes below change the processor's own lane rather than a copy.
        auto& lane = lanes().lanes[1];
        lane.contentType = ContentType::Spline;
        // Cleared first so the lane holds exactly these three anchors, whatever it held before.
        lane.anchors.clear();
        for (const auto& [x, y] :
             { std::pair { -1.0, -1.0 }, std::pair { 0.0, 0.2 }, std::pair { 1.0, 1.0 } })
        {
            dsp_core::SplineAnchorPoint anchor;
            // Setting the current position equal to the home position is what leaves each anchor
            // unmoved.
            anchor.x = anchor.homeX = x;
            anchor.y = anchor.homeY = y;
            lane.anchors.push_back (anchor);
        }
        // gestureAnchor indexes the three anchors with no bounds check, so it must be 0, 1 or 2.
        lane.anchors[(size_t) gestureAnchor].morphGesture = { { 0.0, 0.0 }, { 0.1, 0.3 }, { 0.0, 0.5 } };
    }

    juce::String visualizerMenu()
    {
        // Rebuilt from the panel's state on every call, so a check made after a handler call sees
        // the new ticks.
        return describe (entriesOf (Menus::buildVisualizerContextMenu (panel->getVisualizerMenuState())));
    }
};
} // namespace

TEST_F (PanelMenuTest, TheDisplayMenuTicksTheCurrentSettings)
{
    // A reference, so the direct writes to gridSize in the loop reach the controller's settings.
    auto& grid = controller().getGridSettings();
    const struct
    {
        const char* state;
        int lane;
        double gridSize;
        std::function<void()> arrange;
        const char* expected;
    } cases[] = {
        { "no lane", -1, grid.coarseGridSize, [] {},
          "Grid Size [No Grid 4, Coarse 1 ticked, Fine 2, Ultrafine 3], "
          "Grid Strength [Faint 101 ticked, Medium 102, Strong 103], Display Scale [Linear 200 ticked, Log "
          "201], "
          "-, Show Sum Curve 100 ticked disabled" },
        { "fine grid", 0, grid.fineGridSize, [] {},
          "Grid Size [No Grid 4, Coarse 1, Fine 2 ticked, Ultrafine 3], "
          "Grid Strength [Faint 101 ticked, Medium 102, Strong 103], Display Scale [Linear 200 ticked, Log "
          "201], "
          "-, Show Sum Curve 100 ticked" },
        { "unlisted grid", 0, grid.fineGridSize + 1e-12, [] {},
          "Grid Size [No Grid 4, Coarse 1, Fine 2, Ultrafine 3], "
          "Grid Strength [Faint 101 ticked, Medium 102, Strong 103], Display Scale [Linear 200 ticked, Log "
          "201], "
          "-, Show Sum Curve 100 ticked" },
        { "log, strong, no grid, sum hidden", 0, 0.0,
          [this]
          {
              // Each pick flips one setting: log scale on, strength to Strong and the sum curve
              // off.
              panel->handleVisualizerMenuResult (Menus::logScaleId);
              panel->handleVisualizerMenuResult (Menus::gridStrongId);
              panel->handleVisualizerMenuResult (Menus::showSumCurveId);
          },
          "Grid Size [No Grid 4 ticked, Coarse 1, Fine 2, Ultrafine 3], "
          "Grid Strength [Faint 101, Medium 102, Strong 103 ticked], Display Scale [Linear 200, Log 201 "
          "ticked], "
          "-, Show Sum Curve 100" },
    };
    // All cases share one panel and run in order; only the last case's arrange step changes view
    // settings, so the earlier cases see the defaults.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        controller().setSelectedLane (c.lane);
        // Written directly rather than through the menu, so no undo step is recorded. A size 1e-12
        // away from Fine ticks no entry, so the tick needs an exact match, and 0.0 ticks No Grid.
        grid.gridSize = c.gridSize;
        c.arrange();
        EXPECT_EQ (visualizerMenu(), c.expected);
    }
}

TEST_F (PanelMenuTest, TheToolbarMenusListTheirItemsInOrder)
{
    // The argument is a zero-based index while item ids start at 1, so index 2 ticks "Spray 3".
    EXPECT_EQ (describe (entriesOf (Menus::buildBrushMenu (2))),
               "Brush 1, Roller 2, Spray 3 ticked, Smudge 4, Texture 5");
    EXPECT_EQ (describe (entriesOf (Menus::buildBrushSizeMenu (0))), "Small 1 ticked, Medium 2, Large 3");
    // The menu lists the commands in a different order from their ids and puts Render Mix after
    // the last separator.
    EXPECT_EQ (describe (entriesOf (Menus::buildMagicCommandsMenu())),
               "Invert (Vertical) 1, Invert (Horizontal) 7, Remove DC (Instantaneous) 2, "
               "Remove DC (Steady State) 3, Normalize 4, Smooth 5, Smoother 6, Linearize 8, -, "
               "Shift Left 5% 10, Shift Right 5% 11, Shift to Zero Crossing 12, -, Render Mix 9");
}

TEST_F (PanelMenuTest, GridPicksAreStepsOnlyWhenTheSizeChangesAndViewSettingsAreNone)
{
    auto& grid = controller().getGridSettings();
    controller().setSelectedLane (0);
    grid.gridSize = grid.fineGridSize;
    // Baseline, because the fixture may already hold steps.
    const auto steps = undoSteps().size();

    // Fine is already the grid size, so picking it again adds no step.
    panel->handleVisualizerMenuResult (Menus::gridFineId);
    EXPECT_EQ (undoSteps().size(), steps);

    panel->handleVisualizerMenuResult (Menus::gridCoarseId);
    EXPECT_EQ (grid.gridSize, grid.coarseGridSize);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Set Grid: Coarse");
    // Each real change adds one step named after the new size; the run ends back on Fine.
    for (const auto& [id, name] : { std::pair { Menus::gridUltrafineId, "Set Grid: Ultrafine" },
                                    std::pair { Menus::gridNoneId, "Set Grid: None" },
                                    std::pair { Menus::gridFineId, "Set Grid: Fine" } })
    {
        panel->handleVisualizerMenuResult (id);
        EXPECT_EQ (undo().getUndoDescription(), name);
    }
    EXPECT_EQ (grid.gridSize, grid.fineGridSize);

    // Collects each strength the panel announces, to show that only the strength pick reports one.
    std::vector<Menus::GridStrength> announced;
    panel->onGridStrengthChanged = [&] (Menus::GridStrength strength) { announced.push_back (strength); };
    const auto settingsSteps = undoSteps().size();
    // View settings and the unknown ids 0, -1 and 999 all pass through the same handler; none of
    // them may add an undo step.
    for (const int id :
         { (int) Menus::showSumCurveId, (int) Menus::gridMediumId, (int) Menus::logScaleId, 0, -1, 999 })
        panel->handleVisualizerMenuResult (id);
    // The sum curve starts shown, as the first test's menu ticks it, so one pick hides it.
    EXPECT_FALSE (panel->isSumCurveShown());
    EXPECT_EQ (panel->getGridStrength(), Menus::GridStrength::Medium);
    EXPECT_EQ (announced, std::vector<Menus::GridStrength> ({ Menus::GridStrength::Medium }));
    EXPECT_TRUE (panel->isLogDisplayScale());
    // The log pick reaches the visualizer's own style as well as the panel's flag.
    EXPECT_TRUE (panel->getVisualizer()->getStyle().logScaleX);
    EXPECT_EQ (undoSteps().size(), settingsSteps);
}

TEST_F (PanelMenuTest, EachMagicCommandIsOneNamedStepThatLeavesTheLaneDrawn)
{
    const struct
    {
        int id;
        const char* step;
    } cases[] = {
        { Menus::invertVerticalId, "Invert" },
        { Menus::invertHorizontalId, "Invert Horizontal" },
        { Menus::removeDcInstantaneousId, "Remove DC (Instantaneous)" },
        { Menus::removeDcSteadyStateId, "Remove DC (Steady State)" },
        { Menus::normalizeId, "Normalize" },
        { Menus::smoothId, "Smooth" },
        { Menus::smootherId, "Smoother" },
        { Menus::linearizeId, "Linearize" },
        { Menus::shiftLeftId, "Shift Left" },
        { Menus::shiftRightId, "Shift Right" },
        { Menus::shiftToZeroCrossingId, "Shift to Zero Crossing" },
        { Menus::renderMixId, "Render Mix" },
    };
    drawLopsidedCurve (2);
    // A copy, taken before any command runs, to compare each result against.
    const auto before = lanes().lanes[2].table;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        const auto steps = undoSteps().size();
        panel->handleMagicCommand (c.id);
        ASSERT_EQ (undoSteps().size(), steps + 1);
        EXPECT_EQ (undo().getUndoDescription(), c.step);
        // Every command must change this lopsided curve, which is why drawLopsidedCurve shapes it
        // as it does.
        EXPECT_NE (lanes().lanes[2].table, before);
        EXPECT_EQ (lanes().lanes[2].contentType, ContentType::Drawn);
        // Undoing restores the curve before the next case, so every command starts from the same
        // table.
        controller().undo();
        EXPECT_EQ (lanes().lanes[2].table, before);
    }
}

TEST_F (PanelMenuTest, InvertingHorizontallyTwiceRestoresTheCurveInTwoSteps)
{
    drawLopsidedCurve (2);
    const auto before = lanes().lanes[2].table;
    const auto steps = undoSteps().size();
    panel->handleMagicCommand (Menus::invertHorizontalId);
    // Mirroring moves the last entry to the front unchanged.
    EXPECT_DOUBLE_EQ (lanes().lanes[2].table.front(), before.back());
    panel->handleMagicCommand (Menus::invertHorizontalId);
    // Exact equality: mirroring twice returns each value to its own index.
    EXPECT_EQ (lanes().lanes[2].table, before);
    EXPECT_EQ (undoSteps().size(), steps + 2);
    EXPECT_EQ (undoSteps()[0], "Invert Horizontal");
    EXPECT_EQ (undoSteps()[1], "Invert Horizontal");
}

TEST_F (PanelMenuTest, AMagicPickThatFindsNoLaneSelectedChangesNothing)
{
    drawLopsidedCurve (2);
    // The selection is cleared while the menu is open.
    controller().setSelectedLane (-1);
    const auto content = test_support::laneContent (lanes());
    const auto steps = undoSteps().size();
    // Sweeps the ids from Invert (Vertical) up to Shift to Zero Crossing, which by the menu's ids
    // covers 1 to 12, Render Mix included.
    for (int id = Menus::invertVerticalId; id <= Menus::shiftToZeroCrossingId; ++id)
        panel->handleMagicCommand (id);
    EXPECT_EQ (test_support::laneContent (lanes()), content);
    EXPECT_EQ (undoSteps().size(), steps);
    // A command that finds no lane must also leave no edit open.
    EXPECT_FALSE (controller().isEditInProgress());
}

TEST_F (PanelMenuTest, BrushPicksRestartTheBrushAtItsSizesSettings)
{
    auto& brush = controller().getBrushSettings();
    const auto steps = undoSteps().size();
    // Item id 2 gives brushType 1: menu ids start at 1, types at 0.
    panel->handleBrushMenuResult (2);
    EXPECT_EQ (brush.brushType, 1);
    EXPECT_EQ (button ("brush_selector").getTooltip(), "Brush: Roller (smoothing)");
    EXPECT_EQ (brush.parameters.radius, 200); // the Roller at Medium

    // The same brush again: a fresh strategy and the size's preset, whatever was changed since.
    const auto* strategy = brush.strategy.get();
    brush.parameters.radius = 7;
    panel->handleBrushMenuResult (2);
    // Each pick, even of the current brush, builds a new strategy object.
    EXPECT_NE (brush.strategy.get(), strategy);
    EXPECT_EQ (brush.parameters.radius, 200);

    // Size id 3 gives brushSize 2, and the Roller's Large preset sets radius 400.
    panel->handleBrushSizeMenuResult (3);
    EXPECT_EQ (brush.brushSize, 2);
    EXPECT_EQ (brush.parameters.radius, 400);
    EXPECT_EQ (button ("brush_size").getTooltip(), "Size: Large");

    const struct
    {
        int id;
        const char* tooltip;
    } types[] = { { 1, "Brush: Standard" },
                  { 3, "Brush: Spray (Perlin waves)" },
                  { 4, "Brush: Smudge (uniform noise)" },
                  { 5, "Brush: Texture (Perlin noise)" },
                  { 9, "Brush: Texture (Perlin noise)" }, // unknown ids keep the type
                  { 0, "Brush: Texture (Perlin noise)" } };
    // Ids 9 and 0 fall outside the menu, so the tooltip keeps the Texture it showed last.
    for (const auto& t : types)
    {
        panel->handleBrushMenuResult (t.id);
        EXPECT_EQ (button ("brush_selector").getTooltip(), t.tooltip);
    }
    panel->handleBrushSizeMenuResult (1);
    EXPECT_EQ (button ("brush_size").getTooltip(), "Size: Small");
    // Brush and size picks change tool settings only and record no undo step.
    EXPECT_EQ (undoSteps().size(), steps);
}

TEST_F (PanelMenuTest, TheMorphGestureMenuActsOnlyOnAGestureThatIsStillThere)
{
    splineWithGestureOn (1);
    const auto steps = undoSteps().size();

    // Removes the gesture on lane 1, anchor 1, as one named undo step.
    panel->handleMorphGestureMenuResult (1, 1, 1);
    EXPECT_TRUE (lanes().lanes[1].anchors[1].morphGesture.empty());
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Remove Morph Gesture");

    // Cleared elsewhere, or never there: a late pick does nothing.
    for (const auto& [laneIndex, anchor] :
         { std::pair { 1, 1 }, std::pair { 1, 0 }, std::pair { 1, 7 }, std::pair { 50, 1 } })
        panel->handleMorphGestureMenuResult (1, laneIndex, anchor);
    EXPECT_EQ (undoSteps().size(), steps + 1);
}

// Under a display: the menus open as real pop-up windows.
class PanelMenuWindowTest : public PanelMenuTest
{
protected:
    void SetUp() override
    {
        PanelMenuTest::SetUp();
        // Without a display no window is made; each test then skips through
        // KXD_SKIP_WITHOUT_DISPLAY.
        if (!test_support::hasDisplay())
            return;
        panel->setTopLeftPosition (860, 40);
        // Puts the panel in a desktop window so pop-up menus have a place to open from.
        desktop = std::make_unique<test_support::ScopedDesktopWindow> (*panel);
        // Counted after the panel's own window exists, so only windows opened later, the menus,
        // exceed it.
        windowsBefore = juce::Desktop::getInstance().getNumComponents();
    }

    void TearDown() override
    {
        // Menu windows close on a later message: wait, or the next test counts this one's as its own.
        juce::PopupMenu::dismissAllActiveMenus();
        test_support::pumpUntil ([&] { return !menuOpen(); });
        // The window is released before the base teardown, the reverse of the order SetUp built
        // them in.
        desktop.reset();
        PanelMenuTest::TearDown();
    }

    juce::MouseEvent rightClickOnDisplay()
    {
        auto& display = *panel->getVisualizer();
        // The display's centre, in its own coordinates, which lie inside its bounds.
        const auto at = display.getLocalBounds().getCentre().toFloat();
        // A right-button event whose event component and originator are both the display, at the
        // same point.
        return juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::rightButtonModifier,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &display, &display, juce::Time::getCurrentTime(), at,
            juce::Time::getCurrentTime(), 1, false);
    }

    // The texts of the open menu's items, read through their accessibility titles.
    juce::StringArray openMenuItems()
    {
        juce::StringArray texts;
        auto& desktopInstance = juce::Desktop::getInstance();
        // Reads only the windows above the baseline, that is, the open menu windows.
        for (int i = windowsBefore; i < desktopInstance.getNumComponents(); ++i)
            for (auto* item : desktopInstance.getComponent (i)->getChildren())
                if (auto* handler = item->getAccessibilityHandler())
                    texts.add (handler->getTitle());
        return texts;
    }

    // Any extra desktop component counts as an open menu.
    bool menuOpen() { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }

    std::unique_ptr<test_support::ScopedDesktopWindow> desktop;
    int windowsBefore = 0;
};

TEST_F (PanelMenuWindowTest, AnAnchorWithoutAGestureOpensTheDisplayMenu)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    // Only anchor 2 carries a gesture; anchor 1 has none.
    splineWithGestureOn (2);

    // Anchor 1 has no gesture, so the display's own menu opens instead.
    panel->showMorphEditContextMenu (rightClickOnDisplay(), 1);
    // Waits for items too, because the window can be counted before its children are readable.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return menuOpen() && !openMenuItems().isEmpty(); }));
    EXPECT_TRUE (openMenuItems().contains ("Show Sum Curve")) << openMenuItems().joinIntoString (", ");
    juce::PopupMenu::dismissAllActiveMenus();
    // Waiting for the close keeps the next menu's item list from mixing with this one's.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !menuOpen(); }));

    // The anchor with a gesture gets a menu holding that single item.
    panel->showMorphEditContextMenu (rightClickOnDisplay(), 2);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return menuOpen() && !openMenuItems().isEmpty(); }));
    EXPECT_EQ (openMenuItems(), juce::StringArray ({ "Remove morph gesture" }));
}

// A right press on the tool lying over the display opens the display's menu (off an anchor the morph
// edit tool has no gesture to offer).
TEST_F (PanelMenuWindowTest, ARightPressOnTheSplineOrMorphEditToolOpensTheDisplayMenu)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    splineWithGestureOn (2);
    // Both tools lie over the display; each must pass a right press through to the display's menu.
    for (auto* tool : { (juce::Component*) panel->getToolCoordinator()->getSplineTool(),
                        (juce::Component*) panel->getMorphEditTool() })
    {
        ASSERT_NE (tool, nullptr);
        SCOPED_TRACE (tool == panel->getMorphEditTool() ? "morph edit tool" : "spline tool");
        // Bounds large enough that the click at (100, 50) lands inside the tool.
        tool->setBounds (0, 0, 200, 100);
        test_support::MouseDriver (*tool).click ({ 100.0f, 50.0f }, juce::ModifierKeys::rightButtonModifier);
        ASSERT_TRUE (test_support::pumpUntil ([&] { return menuOpen() && !openMenuItems().isEmpty(); }));
        EXPECT_TRUE (openMenuItems().contains ("Show Sum Curve")) << openMenuItems().joinIntoString (", ");
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (test_support::pumpUntil ([&] { return !menuOpen(); }));
        test_support::pumpMessages (5);
    }
}

TEST_F (PanelMenuWindowTest, AMenuOutlivingThePanelDoesNothing)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    controller().setSelectedLane (0);
    // A right-button press on the display opens its context menu.
    auto& display = *panel->getVisualizer();
    // The display must have a handler set, or the call below would have nothing to run.
    ASSERT_TRUE (display.onMouseEvent);
    // Calls the handler directly, standing in for a right-button press on the display.
    display.onMouseEvent (rightClickOnDisplay(), "mouseDown");
    ASSERT_TRUE (test_support::pumpUntil ([&] { return menuOpen(); }));
    const auto steps = undoSteps().size();

    // The window and the panel go while the menu is still open.
    desktop.reset();
    panel.reset();
    // Dismissing after the panel is gone delivers the menu's result with no panel left to act on
    // it.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !menuOpen(); }));
    test_support::pumpMessages (20);
    // The late result records no step.
    EXPECT_EQ (undoSteps().size(), steps);
    // Once the panel is destroyed, the controller holds no tool coordinator.
    EXPECT_EQ (controller().getToolCoordinator(), nullptr);
}
