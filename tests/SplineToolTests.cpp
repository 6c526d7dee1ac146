/*
 * Runs the spline tool over a real controller through the SplineToolTest fixture. startOn loads a
 * lane, toolMouse and key presses act on the tool, and positions, lanePositions and newSteps read
 * back the tool's anchors, the lane and the recorded undo names. Table-driven tests call startOn
 * at the top of each case and switch the coordinator to Paint at its end, so each case leaves
 * Spline mode before the next begins. atAnchor gives an anchor's pixel and at gives a curve
 * point's pixel, so cases can aim at either.
 */
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/PeerEvents.h"
#include "support/SplineToolFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The spline tool over a real controller: selection, drags, adds and removals under odd symmetry,
// nudges and their undo steps, keys, and the coordinator's lending of the display to it.
using test_support::SplineToolTest;
using transfer_function_editor::EditingTool;
using transfer_function_editor::SplineTool;

namespace
{
const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys ctrl = juce::ModifierKeys::ctrlModifier;
const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
const juce::ModifierKeys alt = juce::ModifierKeys::altModifier;

// A click's modifiers carry the pressed button, so Ctrl or Shift flags are merged onto the
// left-button flag rather than sent alone.
juce::ModifierKeys leftWith (juce::ModifierKeys keys)
{
    return left.withFlags (keys.getRawFlags());
}
} // namespace

TEST_F (SplineToolTest, SelectsByClickToggleRangeAndMarquee)
{
    // Anchors at pixels (10, 210), (110, 135), (210, 110), (310, 85), (410, 10).
    struct Case
    {
        std::string name;
        std::function<void (SplineToolTest&)> act;
        std::set<int> selection;
        int primary;
    };
    // Each helper returns a closure that captures its arguments by value, so the case table is
    // built once and run later on each fresh start.
    const auto click = [] (int index, juce::ModifierKeys keys = {})
    { return [=] (SplineToolTest& t) { t.toolMouse().click (t.atAnchor (index), leftWith (keys)); }; };
    const auto marquee = [] (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {})
    {
        return [=] (SplineToolTest& t)
        {
            t.toolMouse().press (from, leftWith (keys));
            t.toolMouse().drag (to, keys);
            t.toolMouse().release (to);
        };
    };
    // Runs two actions in order; nesting gives three, as in the toggle-off case.
    const auto both = [] (auto first, auto second)
    {
        return [=] (SplineToolTest& t)
        {
            first (t);
            second (t);
        };
    };

    // A marquee box from x 110 to 310 takes anchor 1 on its left edge but not anchor 3 on its
    // right edge. A top edge at y 110 takes anchor 2, a bottom edge at y 135 drops anchor 1, and a
    // box drawn backwards is normalised. In these cases the primary is the lowest index taken
    // unless Ctrl keeps the earlier one. Shift from primary 1 to 3 selects the whole range and
    // keeps 1 as primary.
    const std::vector<Case> cases {
        { "click", click (1), { 1 }, 1 },
        { "click near an anchor",
          [] (SplineToolTest& t) {
              // (115, 140) is 5 px right of and below anchor 1 at (110, 135), close enough to pick
              // it.
              t.toolMouse().click ({ 115.0f, 140.0f });
          },
          { 1 },
          1 },
        { "click on empty space clears",
          both (click (1),
                [] (SplineToolTest& t) {
                    // (60, 20) is far from every anchor, so the click lands on empty space.
                    t.toolMouse().click ({ 60.0f, 20.0f });
                }),
          {},
          -1 },
        { "ctrl adds", both (click (1), click (3, ctrl)), { 1, 3 }, 3 },
        { "ctrl toggles the only one off", both (click (1), click (1, ctrl)), {}, -1 },
        { "ctrl toggles one of two off",
          both (both (click (1), click (3, ctrl)), click (3, ctrl)),
          { 1 },
          1 },
        { "shift takes the range", both (click (1), click (3, shift)), { 1, 2, 3 }, 1 },
        { "marquee left edge in, right edge out",
          marquee ({ 110.0f, 80.0f }, { 310.0f, 140.0f }),
          { 1, 2 },
          1 },
        { "marquee top edge in", marquee ({ 100.0f, 110.0f }, { 300.0f, 200.0f }), { 1, 2 }, 1 },
        { "marquee bottom edge out", marquee ({ 100.0f, 50.0f }, { 300.0f, 135.0f }), { 2 }, 2 },
        { "marquee drawn backwards", marquee ({ 300.0f, 140.0f }, { 100.0f, 100.0f }), { 1, 2 }, 1 },
        { "ctrl marquee adds",
          both (click (0), marquee ({ 300.0f, 70.0f }, { 320.0f, 100.0f }, ctrl)),
          { 0, 3 },
          0 },
        { "plain marquee replaces",
          both (click (0), marquee ({ 300.0f, 70.0f }, { 320.0f, 100.0f })),
          { 3 },
          3 },
    };

    for (const auto& c : cases)
    {
        startOn (fiveAnchors());
        c.act (*this);
        EXPECT_EQ (tool().getSelection(), c.selection) << c.name;
        EXPECT_EQ (tool().getPrimaryIndex(), c.primary) << c.name;
        // Selection alone must leave the undo history and the anchor positions untouched.
        EXPECT_TRUE (newSteps().empty()) << c.name << ": selecting records nothing";
        EXPECT_EQ (positions(), fiveAnchors()) << c.name;

        // The display's handles show the same selection, by id.
        std::set<int> ids;
        for (const int index : c.selection)
            ids.insert (tool().getAnchorIds()[(size_t) index]);
        EXPECT_EQ (display.getAnchorCollection()->getSelectedAnchors(), ids) << c.name;
        EXPECT_FALSE (display.isMarqueeVisible()) << c.name << ": the marquee ends with the release";
        coordinator->setActiveTool (EditingTool::Paint);
    }
}

TEST_F (SplineToolTest, DragsKeepEndsAndGapsAndRecordOneNamedStep)
{
    struct Case
    {
        std::string name;
        std::vector<int> selectFirst; // Ctrl-clicked before the drag
        int pressed;
        juce::Point<float> to;
        Points expected;
        Steps steps;
    };
    // Ends are pinned: dragging anchor 0 or 4 moves only y. An inner anchor stops 0.001 short of
    // its neighbour's x, so anchor 1 pulled to 0.5 halts at -0.001. With 1 and 3 selected,
    // dragging 3 from (0.5, 0.25) to (0.5, 0.5) adds 0.25 to both y values, so anchor 1 goes from
    // -0.25 to 0.0, and the step name turns plural.
    const std::vector<Case> cases {
        { "first anchor keeps x = -1",
          {},
          0,
          at (-0.6, -0.5),
          { { -1.0, -0.5 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } },
          { "Drag Anchor" } },
        { "last anchor keeps x = +1",
          {},
          4,
          at (0.6, 0.5),
          { { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 0.5 } },
          { "Drag Anchor" } },
        { "stops 0.001 before its right neighbour",
          {},
          1,
          at (0.5, -0.25),
          { { -1.0, -1.0 }, { -0.001, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } },
          { "Drag Anchor" } },
        { "stops 0.001 after its left neighbour",
          {},
          3,
          at (-0.5, 0.25),
          { { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.001, 0.25 }, { 1.0, 1.0 } },
          { "Drag Anchor" } },
        { "two selected move together",
          { 1, 3 },
          3,
          at (0.5, 0.5),
          { { -1.0, -1.0 }, { -0.5, 0.0 }, { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } },
          { "Drag Anchors" } },
    };

    for (const auto& c : cases)
    {
        startOn (fiveAnchors());
        for (const int index : c.selectFirst)
            toolMouse().click (atAnchor (index), leftWith (ctrl));
        toolMouse().press (atAnchor (c.pressed));
        dragTo (c.to);
        toolMouse().release (c.to);

        const auto result = positions();
        ASSERT_EQ (result.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_NEAR (result[i].first, c.expected[i].first, 1e-9) << c.name << " anchor " << i;
            EXPECT_NEAR (result[i].second, c.expected[i].second, 1e-9) << c.name << " anchor " << i;
        }
        EXPECT_EQ (lanePositions(), result) << c.name << ": the lane holds what the tool shows";
        EXPECT_EQ (newSteps(), c.steps) << c.name;
        coordinator->setActiveTool (EditingTool::Paint);
    }
}

TEST_F (SplineToolTest, APressWithoutMovementRecordsNothingAndKeepsTheSelection)
{
    startOn (fiveAnchors());
    toolMouse().click (atAnchor (2));
    EXPECT_TRUE (newSteps().empty());
    EXPECT_EQ (positions(), fiveAnchors());
    EXPECT_EQ (tool().getSelection(), std::set<int> ({ 2 }));
    EXPECT_FALSE (controller().isEditInProgress());
}

TEST_F (SplineToolTest, DragStepsCloserThanTheThrottleAreDropped)
{
    startOn (fiveAnchors());
    toolMouse().press (atAnchor (2));
    dragTo (at (0.2, 0.2));
    // Only 5 ms after the last applied step, inside the throttle, so this event is dropped and the
    // anchor stays at (0.2, 0.2).
    clock.advance (5.0);
    toolMouse().drag (at (0.3, 0.6));
    // Pixel positions are floats, so a position is exact to about 1e-7.
    EXPECT_NEAR (positions()[2].first, 0.2, 1e-6) << "the second event came 5 ms after a step";
    EXPECT_EQ (tool().getStatusText(), "X: 0.20  Y: 0.20");
    // The release at (0.3, 0.6) does not apply the dropped position either, and it clears the
    // status text.
    toolMouse().release (at (0.3, 0.6));

    EXPECT_NEAR (positions()[2].first, 0.2, 1e-6);
    EXPECT_NEAR (positions()[2].second, 0.2, 1e-6);
    EXPECT_EQ (newSteps(), Steps ({ "Drag Anchor" }));
    EXPECT_EQ (tool().getStatusText(), "");
}

TEST_F (SplineToolTest, AltDragsFinelyAndInvertsSnapping)
{
    // The middle anchor from (0, 0) towards (0.3, 0.7) on a 0.0625 grid.
    struct Case
    {
        bool snap;
        bool withAlt;
        double x, y;
    };
    // Alt inverts snapping and scales the move to a tenth. Without snap, Alt gives (0.03, 0.07),
    // which snaps on the 0.0625 grid to (0, 0.0625) since 0.03/0.0625 = 0.48 and 0.07/0.0625 =
    // 1.12. With snap and no Alt, 0.3/0.0625 = 4.8 and 0.7/0.0625 = 11.2 round to (0.3125,
    // 0.6875). With both, the fine move stays unsnapped.
    const Case cases[] = {
        { false, false, 0.3, 0.7 },
        { false, true, 0.0, 0.0625 }, // a tenth of the way, then snapped
        { true, false, 0.3125, 0.6875 },
        { true, true, 0.03, 0.07 }, // a tenth of the way, not snapped
    };

    for (const auto& c : cases)
    {
        startOn (fiveAnchors());
        auto& grid = controller().getGridSettings();
        grid.snapToGrid = c.snap;
        grid.gridSize = 0.0625;
        toolMouse().press (atAnchor (2));
        dragTo (at (0.3, 0.7), c.withAlt ? alt : juce::ModifierKeys());
        toolMouse().release (at (0.3, 0.7));

        EXPECT_NEAR (positions()[2].first, c.x, 1e-6) << "snap " << c.snap << " alt " << c.withAlt;
        EXPECT_NEAR (positions()[2].second, c.y, 1e-6) << "snap " << c.snap << " alt " << c.withAlt;
        coordinator->setActiveTool (EditingTool::Paint);
    }
}

TEST_F (SplineToolTest, OddSymmetryAddsAndRemovesMirroredPairsWithinTheLimits)
{
    struct Case
    {
        std::string name;
        Points lane;
        juce::Point<float> doubleClickAt;
        size_t expectedCount;
        Steps steps;
        juce::String message;
    };
    const Points withoutOrigin { { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.5, 0.25 }, { 1.0, 1.0 } };
    Points crowded; // 63 anchors, odd-symmetric: 31 pairs and the origin
    // Each pass puts -x at the front and +x at the back, giving -1 … -1/31 then 1/31 … 1; the
    // origin then goes between them at index 31.
    for (int i = 1; i <= 31; ++i)
    {
        const double x = i / 31.0;
        crowded.insert (crowded.begin(), { -x, -x * 0.5 });
        crowded.push_back ({ x, x * 0.5 });
    }
    crowded.insert (crowded.begin() + 31, { 0.0, 0.0 });
    const Points three { { -1.0, -1.0 }, { 0.0, 0.0 }, { 1.0, 1.0 } };

    // A double-click on empty space adds and on an anchor removes. With symmetry on, an add off
    // the origin also adds the mirror (5 to 7), and a removal takes the partner (5 to 3). A new
    // pair on the 63-anchor lane would make 65, over the limit. Removing the ends of the
    // three-anchor lane would leave 1, under it. Both are refused with a message and no step.
    const std::vector<Case> cases {
        { "off the origin adds a pair", fiveAnchors(), at (0.25, 0.5), 7, { "Add Anchors" }, {} },
        { "at the origin adds one", withoutOrigin, at (0.0, 0.0), 5, { "Add Anchor" }, {} },
        { "a pair past 64 is refused", crowded, at (0.01, 0.9), 63, {}, "Maximum 64 control points" },
        { "a pair below 2 is refused", three, at (1.0, 1.0), 3, {}, "Minimum 2 control points required" },
        { "an anchor with its partner goes", fiveAnchors(), at (0.5, 0.25), 3, { "Remove Anchors" }, {} },
    };

    for (const auto& c : cases)
    {
        // The second argument starts the case with odd symmetry on.
        startOn (c.lane, true);
        juce::String message;
        // Captures the refusal text; it stays empty when nothing is refused.
        tool().onMessage = [&] (const juce::String& text) { message = text; };
        toolMouse().doubleClick (c.doubleClickAt);

        EXPECT_EQ (positions().size(), c.expectedCount) << c.name;
        EXPECT_EQ (newSteps(), c.steps) << c.name;
        EXPECT_EQ (message, c.message) << c.name;
        const auto result = positions();
        for (size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_EQ (result[i].first, -result[result.size() - 1 - i].first) << c.name << " stays odd";
            EXPECT_EQ (result[i].second, -result[result.size() - 1 - i].second) << c.name << " stays odd";
        }
        EXPECT_FALSE (controller().isEditInProgress()) << c.name;
        coordinator->setActiveTool (EditingTool::Paint);
    }
}

TEST_F (SplineToolTest, DraggedPairsStayExactlyAntisymmetric)
{
    startOn (fiveAnchors(), true);
    toolMouse().press (atAnchor (1));
    EXPECT_EQ (tool().getSelection(), std::set<int> ({ 1, 3 })) << "the partner is selected with it";
    // Targets with uneven digits, so any rounding between an anchor and its partner would show;
    // the check is exact equality after each drag.
    for (const auto& to : { at (-0.37, -0.113), at (-0.2117, 0.4431), at (-0.61, 0.0773) })
    {
        dragTo (to);
        const auto result = positions();
        EXPECT_EQ (result[1].first, -result[3].first);
        EXPECT_EQ (result[1].second, -result[3].second);
    }
    toolMouse().release (at (-0.61, 0.0773));

    EXPECT_NEAR (positions()[1].first, -0.61, 1e-6);
    EXPECT_EQ (lanePositions()[3].first, -lanePositions()[1].first);
    EXPECT_EQ (newSteps(), Steps ({ "Drag Anchors" }));
}

TEST_F (SplineToolTest, ARunOfNudgesIsOneStepCommittedByTheTimerOrByLeaving)
{
    const juce::KeyPress right (juce::KeyPress::rightKey);
    const juce::KeyPress up (juce::KeyPress::upKey);

    startOn (fiveAnchors());
    toolMouse().click (atAnchor (0));
    // Three right steps of 0.01 and one Shift-up step of 0.001 take anchor 0 from (-1, -1) to
    // (-0.97, -0.999).
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (tool().keyPressed (right));
    EXPECT_TRUE (tool().keyPressed (juce::KeyPress (juce::KeyPress::upKey, shift, 0)));
    EXPECT_TRUE (newSteps().empty()) << "nothing before the timer fires";
    // timerCallback is called directly in place of the timer, committing the pending run as one
    // step.
    tool().timerCallback();
    EXPECT_EQ (newSteps(), Steps ({ "Nudge Anchors" }));
    // Nudges do not pin the ends: the first anchor left x = -1.
    EXPECT_NEAR (positions()[0].first, -0.97, 1e-9);
    EXPECT_NEAR (positions()[0].second, -0.999, 1e-9);

    startOn (fiveAnchors());
    toolMouse().click (atAnchor (2));
    tool().keyPressed (up);
    // Leaving Spline mode before the timer fires commits the single up nudge of 0.01 on anchor 2.
    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_EQ (newSteps(), Steps ({ "Nudge Anchors" })) << "leaving the tool commits the run";
    EXPECT_NEAR (lanePositions()[2].second, 0.01, 1e-9);
}

TEST_F (SplineToolTest, ANudgeFollowedByADragIsTwoStepsThatUndoAndRedoExactly)
{
    startOn (fiveAnchors());
    const auto original = lanePositions();
    toolMouse().click (atAnchor (2));
    tool().keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // The nudge is already in the lane although its step is not yet recorded.
    const auto nudged = lanePositions();

    // Within the 500 ms: the drag's edit must not swallow the pending nudge.
    toolMouse().press (atAnchor (2));
    dragTo (at (0.2, 0.3));
    toolMouse().release (at (0.2, 0.3));
    const auto dragged = lanePositions();
    tool().timerCallback(); // a late timer finds nothing left to commit
    ASSERT_EQ (newSteps(), Steps ({ "Nudge Anchors", "Drag Anchor" }));

    // Undo and redo walk the two steps in order: dragged to nudged to original, then forward
    // again.
    controller().undo();
    EXPECT_EQ (lanePositions(), nudged);
    controller().undo();
    EXPECT_EQ (lanePositions(), original);
    controller().redo();
    EXPECT_EQ (lanePositions(), nudged);
    controller().redo();
    EXPECT_EQ (lanePositions(), dragged);
}

TEST_F (SplineToolTest, AnAddInAnOccupiedColumnAddsNothing)
{
    struct Case
    {
        std::string name;
        bool oddSymmetric;
        bool snap;
        juce::Point<float> doubleClickAt;
    };
    // With a 0.25 grid, x 0.45 snaps to 0.5, anchor 3's column. With symmetry on, 0.0004 puts the
    // new anchor and its mirror 0.0008 apart. 0.5003 puts the anchor 0.0003 from anchor 3's x and
    // its mirror 0.0003 from anchor 1's. Each add is dropped without a step, an open edit or a
    // non-finite table.
    const std::vector<Case> cases {
        // Snapped to x = 0.5, the column of anchor 3.
        { "snapped into an anchor's column", false, true, at (0.45, -0.6) },
        { "mirrored twin on top of the new anchor", true, false, at (0.0004, 0.5) },
        { "mirrored twin in an anchor's column", true, false, at (0.5003, 0.8) },
    };

    for (const auto& c : cases)
    {
        startOn (fiveAnchors(), c.oddSymmetric);
        auto& grid = controller().getGridSettings();
        grid.snapToGrid = c.snap;
        grid.gridSize = 0.25;
        toolMouse().doubleClick (c.doubleClickAt);

        EXPECT_EQ (positions(), fiveAnchors()) << c.name;
        EXPECT_TRUE (newSteps().empty()) << c.name;
        EXPECT_FALSE (controller().isEditInProgress()) << c.name;
        EXPECT_TRUE (tableIsFinite()) << c.name;
        coordinator->setActiveTool (EditingTool::Paint);
    }
}

TEST_F (SplineToolTest, KeysAreUsedOnlyWhenTheyDoSomething)
{
    startOn (fiveAnchors());
    // With nothing selected and no primary, Escape, the arrows and Delete report themselves unused
    // by returning false.
    EXPECT_FALSE (tool().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "empty selection";
    for (const int key : { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey,
                           juce::KeyPress::downKey, juce::KeyPress::deleteKey })
        EXPECT_FALSE (tool().keyPressed (juce::KeyPress (key))) << "no primary: " << key;

    toolMouse().click (atAnchor (1));
    toolMouse().click (atAnchor (3), leftWith (ctrl));
    // Shift-Escape with a selection is not used, unlike plain Escape below.
    EXPECT_FALSE (tool().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, shift, 0)));
    // Backspace deletes both selected anchors, 1 and 3, as one step and clears the selection.
    EXPECT_TRUE (tool().keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (positions(), Points ({ { -1.0, -1.0 }, { 0.0, 0.0 }, { 1.0, 1.0 } }));
    EXPECT_EQ (newSteps(), Steps ({ "Delete Anchors" }));
    EXPECT_TRUE (tool().getSelection().empty());

    toolMouse().click (atAnchor (1));
    EXPECT_TRUE (tool().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (tool().getSelection().empty());
    EXPECT_EQ (tool().getPrimaryIndex(), -1);

    juce::String message;
    tool().onMessage = [&] (const juce::String& text) { message = text; };
    // The first Delete removes the origin, leaving two anchors. Anchor 1 is then (1, 1), and
    // deleting it would leave one, so it is refused with this message.
    toolMouse().click (atAnchor (1));
    EXPECT_TRUE (tool().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    toolMouse().click (atAnchor (1));
    EXPECT_TRUE (tool().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (message, "Cannot delete: minimum 2 control points required");
    EXPECT_EQ (positions().size(), 2u);
}

TEST_F (SplineToolTest, TurningOddSymmetryOnMirrorsTheAnchorsAsOneStep)
{
    // With symmetry turned on the left half is kept: (0.3, 0.6) is replaced by (0.4, 0.1), the
    // mirror of (-0.4, -0.1), and the end (1.0, 0.9) becomes (1.0, 0.8), the mirror of (-1.0,
    // -0.8).
    startOn ({ { -1.0, -0.8 }, { -0.4, -0.1 }, { 0.3, 0.6 }, { 1.0, 0.9 } });
    controller().setOddSymmetry (true);
    EXPECT_EQ (positions(), Points ({ { -1.0, -0.8 }, { -0.4, -0.1 }, { 0.4, 0.1 }, { 1.0, 0.8 } }));
    EXPECT_EQ (newSteps(), Steps ({ "Enable Odd Symmetry" })) << "the enforcement joins the toggle";
    // Among four anchors index i mirrors to 3 - i, so 1 pairs with 2.
    EXPECT_EQ (tool().getSymmetricPartner (1), 2);
}

TEST_F (SplineToolTest, TheCoordinatorLendsTheDisplayToTheToolAndGivesItBack)
{
    std::vector<juce::String> ownerCalls;
    // Each owner callback logs its name, so the test can see whether the display's anchor drags
    // reach their owner or are held back while the tool is active.
    display.onAnchorDragStarted = [&] (int, juce::Point<double>) { ownerCalls.push_back ("started"); };
    display.onAnchorDragged = [&] (int, juce::Point<double>) { ownerCalls.push_back ("dragged"); };
    display.onAnchorDragEnded = [&] (int, juce::Point<double>) { ownerCalls.push_back ("ended"); };
    const auto fireAll = [&]
    {
        display.onAnchorDragStarted (0, {});
        display.onAnchorDragged (0, {});
        display.onAnchorDragEnded (0, {});
    };
    std::vector<bool> splineToolActive;
    auto token = controller().subscribeToSplineChanged ([&] (const tfe::events::SplineChanged& e)
                                                        { splineToolActive.push_back (e.splineToolActive); });

    startOn (fiveAnchors());
    // anchorMode is 1 while the tool has the display and 0 once it is given back.
    EXPECT_EQ (display.anchorMode, 1);
    fireAll();
    EXPECT_TRUE (ownerCalls.empty()) << "the display's anchor drags report nothing while the tool is active";

    // Markers carry the tool's ids; the morph-edit target marks anchors of its own lane only.
    coordinator->setMorphEditTarget (lane, 1, 3);
    // There is one marker per anchor. Ends 0 and 4 are endpoints, and the target indices 1 and 3
    // are marked only while the target names this lane.
    auto markers = coordinator->collectAnchorMarkers();
    ASSERT_EQ (markers.size(), 5u);
    for (size_t i = 0; i < markers.size(); ++i)
    {
        EXPECT_EQ (markers[i].anchorId, tool().getAnchorIds()[i]);
        EXPECT_EQ (markers[i].endpoint, i == 0 || i == 4);
        EXPECT_EQ (markers[i].morphEditTarget, i == 1 || i == 3);
    }
    coordinator->setMorphEditTarget (lane + 1, 1, 3);
    for (const auto& marker : coordinator->collectAnchorMarkers())
        EXPECT_FALSE (marker.morphEditTarget);
    coordinator->setFocusedAnchor (4);
    EXPECT_EQ (coordinator->getFocusedAnchorId(), tool().getAnchorIds()[4]);
    EXPECT_TRUE (display.getAnchorCollection()->getHandles()[4]->isFocused());
    coordinator->setFocusedAnchor (-1);

    // The tool's records reach the display's handles and marquee.
    toolMouse().move (atAnchor (2));
    EXPECT_EQ (coordinator->getHoveredAnchorId(), tool().getAnchorIds()[2]);
    EXPECT_TRUE (display.getAnchorCollection()->getHandles()[2]->isHovered());
    // A marquee from (60, 20) to (240, 150) covers anchor 1 at (110, 135) and anchor 2 at (210,
    // 110), so two handles show as selected mid-drag.
    toolMouse().press ({ 60.0f, 20.0f });
    toolMouse().drag ({ 240.0f, 150.0f });
    EXPECT_TRUE (display.isMarqueeVisible());
    EXPECT_EQ (display.getAnchorCollection()->getSelectedAnchors().size(), 2u);

    // The user leaves mid-marquee: the spline tool ends and the display is back as it was.
    splineToolActive.clear();
    // A user switch sends exactly one SplineChanged with false, clears the marquee, hover and
    // markers, and restores the owner's drag callbacks.
    coordinator->switchToolForUser (EditingTool::Paint);
    EXPECT_EQ (splineToolActive, std::vector<bool> ({ false })) << "exitSplineTool ran";
    EXPECT_EQ (display.anchorMode, 0);
    EXPECT_FALSE (display.isMarqueeVisible());
    EXPECT_EQ (display.getAnchorCollection(), nullptr);
    EXPECT_EQ (coordinator->getHoveredAnchorId(), -1);
    EXPECT_TRUE (coordinator->collectAnchorMarkers().empty());
    fireAll();
    EXPECT_EQ (ownerCalls, std::vector<juce::String> ({ "started", "dragged", "ended" }));

    // A programmatic switch away does not end the spline tool, and gives the callbacks back too.
    coordinator->setActiveTool (EditingTool::Spline);
    splineToolActive.clear();
    ownerCalls.clear();
    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_TRUE (splineToolActive.empty());
    fireAll();
    EXPECT_EQ (ownerCalls.size(), 3u);
}

TEST_F (SplineToolTest, DrawsTheSelectionWithHalosAndTheMarquee)
{
    startOn (fiveAnchors());
    // The display's own plot, as the panel lays the tool out.
    tool().setBounds (display.getLocalBounds());
    tool().setPlot (display.getPlotBounds(), false, false);
    toolMouse().click (atAnchor (1));
    toolMouse().click (atAnchor (3), leftWith (ctrl));
    toolMouse().move (atAnchor (2));
    // A Ctrl marquee around anchor 3 keeps 1 and 3 selected; anchor 2 is hovered.
    toolMouse().press (atAnchor (2) + juce::Point<float> (30.0f, 20.0f), leftWith (ctrl));
    toolMouse().drag (atAnchor (4) + juce::Point<float> (-10.0f, 40.0f), ctrl);
    showMarkers();
    ASSERT_TRUE (display.isMarqueeVisible());
    ASSERT_EQ (display.getAnchorCollection()->getSelectedAnchors().size(), 2u);
    ASSERT_TRUE (display.getAnchorCollection()->getHandles()[2]->isHovered());

    for (const float scale : { 1.0f, 2.0f })
    {
        // Rendered at 1x and 2x; the image width scales from the 400 px display.
        const auto image = test_support::renderComponent (display, scale);
        EXPECT_EQ (image.getWidth(), (int) (400 * scale));
        test_support::saveImage (image, "spline-tool-selection-" + juce::String ((int) scale) + "x");
    }
}

TEST_F (SplineToolTest, ADragThroughTheWindowMovesTheAnchorAndTheDisplaysHandle)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    startOn (fiveAnchors());
    // Laid over the display as the panel lays it.
    juce::Component host;
    host.setSize (400, 200);
    host.addAndMakeVisible (display);
    host.addAndMakeVisible (tool());
    tool().setBounds (display.getBounds());
    tool().setPlot (display.getPlotBounds(), false, false);
    showMarkers();
    test_support::ScopedDesktopWindow window (host);
    test_support::PeerEvents peer (host);

    const auto handleBefore = display.getAnchorCollection()->getHandles()[2]->getBounds().getCentre();
    const auto from = atAnchor (2);
    const juce::Point<float> to = from + juce::Point<float> (40.0f, -30.0f);
    peer.move (from);
    peer.press (from);
    // Four steps, each past the throttle, refreshing the markers so the display's handles follow.
    for (int step = 1; step <= 4; ++step)
    {
        clock.advance (SplineTool::dragStepMs + 1.0);
        peer.drag (from + (to - from) * (float) step / 4.0f);
        showMarkers();
    }
    peer.release (to);

    EXPECT_EQ (newSteps(), Steps ({ "Drag Anchor" }));
    EXPECT_GT (positions()[2].first, 0.1);
    EXPECT_GT (positions()[2].second, 0.1);
    const auto handleAfter = display.getAnchorCollection()->getHandles()[2]->getBounds().getCentre();
    EXPECT_NEAR (handleAfter.x - handleBefore.x, 40, 2);
    EXPECT_NEAR (handleAfter.y - handleBefore.y, -30, 2);
    // Detaches the fixture's display and tool from the local host before it goes out of scope.
    host.removeAllChildren();
}
