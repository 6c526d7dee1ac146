/*
 * Drives the harmonic tool inside a tool coordinator over a real controller. editLane selects a
 * lane, makes the harmonic tool active and refreshes it so that its boxes reread that lane. Clicks
 * on the chevrons and text typed into the boxes then go through the controller to the lanes. The
 * tests read back the boxes, the lane's harmonicNumber, harmonicStrength, table and content type,
 * and the size and top description of the undo history. One test checks how the chevrons and boxes
 * are laid out for a given width.
 */
#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "support/ToolCoordinatorFixture.h"
#include "ui/curve_editor/HarmonicTool.h"

#include <gtest/gtest.h>

// The harmonic tool over a real processor's controller: its boxes mirror the selected lane, and
// each change of number or strength is one undo step on a harmonic lane.
using test_support::ToolCoordinatorTest;
using transfer_function_editor::EditingTool;
using transfer_function_editor::HarmonicTool;
using ContentType = dsp_core::LaneMixer::ContentType;

namespace
{
class HarmonicToolTest : public ToolCoordinatorTest
{
protected:
    // Gives the tool a 400 x 40 size so its buttons have bounds a click can hit.
    void SetUp() override
    {
        ToolCoordinatorTest::SetUp();
        tool().setSize (400, 40);
    }

    void click (juce::Component& button)
    {
        // Clicks at the centre of the button's bounds, which are relative to the tool the driver
        // works on.
        test_support::MouseDriver (tool()).click (button.getBounds().getCentre().toFloat());
    }

    HarmonicTool& tool() { return *coordinator->getHarmonicTool(); }

    void editLane (int lane)
    {
        controller().setSelectedLane (lane);
        // Refreshing after activating makes the tool read the newly selected lane into its boxes.
        coordinator->setActiveTool (EditingTool::Harmonic);
        coordinator->refreshActiveTool();
    }

    // Turns a lane into drawn content with harmonic number 0, so it no longer counts as a harmonic
    // lane.
    void makeDrawn (int lane)
    {
        lanes().lanes[(size_t) lane].contentType = ContentType::Drawn;
        lanes().lanes[(size_t) lane].harmonicNumber = 0;
    }

    // Click, type, Return: the box's editor reports Return on a later turn.
    void type (ui_core::NumberBox& box, const juce::String& text)
    {
        box.startTextEditing();
        ASSERT_NE (box.getTextEditor(), nullptr);
        box.getTextEditor()->setText (text, true);
        box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (test_support::pumpUntil ([&] { return !box.isEditing(); }));
    }
};
} // namespace

TEST_F (HarmonicToolTest, TheBoxesMirrorTheSelectedLane)
{
    tool().setVisible (true);

    // A harmonic lane at strength -0.5 shows -50 %.
    controller().setSelectedLane (2);
    controller().setSelectedLaneHarmonic (7);
    controller().setSelectedLaneHarmonicStrength (-0.5);
    editLane (2);
    EXPECT_EQ (tool().getHarmonicNumber(), 7);
    EXPECT_EQ (tool().getHarmonicBox().getValue(), 7.0);
    EXPECT_DOUBLE_EQ (tool().getStrengthPercent(), -50.0);
    EXPECT_DOUBLE_EQ (tool().getStrengthBox().getValue(), -50.0);
    EXPECT_TRUE (tool().getStrengthBox().getValueText().endsWith ("%"));
    // Renders the tool at 1x and 2x and saves both images under these names.
    test_support::saveImage (test_support::renderComponent (tool(), 1.0f), "harmonic-tool-1x");
    test_support::saveImage (test_support::renderComponent (tool(), 2.0f), "harmonic-tool-2x");

    // A lane of another kind shows the first harmonic at full strength.
    makeDrawn (3);
    editLane (3);
    EXPECT_EQ (tool().getHarmonicNumber(), 1);
    EXPECT_EQ (tool().getHarmonicBox().getValue(), 1.0);
    EXPECT_DOUBLE_EQ (tool().getStrengthBox().getValue(), 100.0);
}

TEST_F (HarmonicToolTest, TheChevronsStopAtTheEndsOfTheRange)
{
    struct Case
    {
        int start;
        bool up;
        int expected;
        size_t newSteps;
    };
    // The range runs from 1 to 200. Up at 200 and down at 1 stay put and add no step, while 5
    // moves one either way and adds one step.
    const Case cases[] = { { 200, true, 200, 0 }, { 1, false, 1, 0 }, { 5, true, 6, 1 }, { 5, false, 4, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.up ? " up" : " down"));
        // Clearing the selection first means lane 1 is selected anew in every case.
        controller().setSelectedLane (-1);
        controller().setSelectedLane (1);
        controller().setSelectedLaneHarmonic (c.start);
        editLane (1);
        const auto steps = undoSteps().size();

        click (c.up ? tool().getUpButton() : tool().getDownButton());
        EXPECT_EQ (tool().getHarmonicNumber(), c.expected);
        EXPECT_EQ (lanes().lanes[1].harmonicNumber, c.expected);
        EXPECT_EQ (undoSteps().size(), steps + c.newSteps);
        if (c.newSteps > 0)
        {
            EXPECT_EQ (undo().getUndoDescription(), "Set Lane Harmonic");
        }
    }
}

TEST_F (HarmonicToolTest, ATypedNumberBeyondTheRangeAppliesTheLastHarmonic)
{
    editLane (1);
    const auto steps = undoSteps().size();
    // 250 is above the last harmonic, 200, so the box and the lane take 200 in a single step.
    type (tool().getHarmonicBox(), "250");
    EXPECT_EQ (tool().getHarmonicBox().getValue(), 200.0);
    EXPECT_EQ (lanes().lanes[1].harmonicNumber, 200);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Set Lane Harmonic");
}

TEST_F (HarmonicToolTest, StrengthRegeneratesOnlyHarmonicLanes)
{
    editLane (1);
    const auto steps = undoSteps().size();
    // The lane stores the typed percent divided by 100, so -25 becomes -0.25.
    type (tool().getStrengthBox(), "-25");
    EXPECT_DOUBLE_EQ (lanes().lanes[1].harmonicStrength, -0.25);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Set Harmonic Strength");

    // An empty typed strength commits 0 %.
    type (tool().getStrengthBox(), "");
    EXPECT_DOUBLE_EQ (tool().getStrengthPercent(), 0.0);
    EXPECT_DOUBLE_EQ (lanes().lanes[1].harmonicStrength, 0.0);

    // On a drawn lane the box changes alone.
    makeDrawn (2);
    editLane (2);
    const auto drawn = lanes().lanes[2].table;
    const auto stepsOnDrawn = undoSteps().size();
    // 40 % on a drawn lane updates the box but leaves the table, the content type and the history
    // as they were.
    type (tool().getStrengthBox(), "40");
    EXPECT_DOUBLE_EQ (tool().getStrengthPercent(), 40.0);
    EXPECT_EQ (lanes().lanes[2].table, drawn);
    EXPECT_EQ (lanes().lanes[2].contentType, ContentType::Drawn);
    EXPECT_EQ (undoSteps().size(), stepsOnDrawn);

    // Choosing a harmonic turns it into a harmonic lane with the strength it held.
    const double heldStrength = lanes().lanes[2].harmonicStrength;
    // A non-harmonic lane shows harmonic 1 in the box, so one click up sets harmonic 2.
    click (tool().getUpButton());
    EXPECT_EQ (lanes().lanes[2].contentType, ContentType::Harmonic);
    EXPECT_EQ (lanes().lanes[2].harmonicNumber, 2);
    EXPECT_DOUBLE_EQ (lanes().lanes[2].harmonicStrength, heldStrength);
    EXPECT_EQ (undo().getUndoDescription(), "Set Lane Harmonic");
}

TEST_F (HarmonicToolTest, TheGroupIsCentredAndClampedToTheWidth)
{
    // The group is 25 + 2 + 80 + 6 + 80 = 193 wide, so at width 393 it starts at (393 - 193) / 2 =
    // 100, with the chevrons stacked at y 7 and 22.
    tool().setSize (393, 40);
    EXPECT_EQ (tool().getUpButton().getBounds(), juce::Rectangle<int> (100, 7, 25, 10));
    EXPECT_EQ (tool().getDownButton().getBounds(), juce::Rectangle<int> (100, 22, 25, 10));
    EXPECT_EQ (tool().getHarmonicBox().getBounds(), juce::Rectangle<int> (127, 0, 80, 40));
    EXPECT_EQ (tool().getStrengthBox().getBounds(), juce::Rectangle<int> (213, 0, 80, 40));

    // At width 150 the 193-wide group does not fit, so it starts at 0 and the strength box, placed
    // at 113, is cut to the remaining 37.
    tool().setSize (150, 40);
    EXPECT_EQ (tool().getUpButton().getX(), 0);
    EXPECT_EQ (tool().getHarmonicBox().getBounds(), juce::Rectangle<int> (27, 0, 80, 40));
    EXPECT_EQ (tool().getStrengthBox().getBounds(), juce::Rectangle<int> (113, 0, 37, 40));
}
