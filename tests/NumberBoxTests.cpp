/*
 * Tests for NumberBox, a value box that changes its value when dragged vertically and opens a text
 * editor when clicked, together with the colours of CustomScrollBarLookAndFeel. The fixture
 * records each value change, drag start and drag end. The tests check the 3 px drag threshold,
 * Shift fine dragging that re-anchors without a jump, how typed text is snapped, clamped or
 * refused, the decimals shown in the value text, that a disabled box ignores input, and rendering
 * at two scales. The scroll bar test renders the bar in resting, hovered and pressed states and
 * samples pixels on the track and the thumb.
 */
#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/kit/CustomScrollBarLookAndFeel.h"
#include "ui/kit/NumberBox.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

using namespace ui_core;
using test_support::MouseDriver;

// An 80 x 40 box over 0..1024 in steps of 1, the default drag sensitivity of 4 (400 pixels per range).
class NumberBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.onValueChange = [this] (int value) { values.push_back (value); };
        box.onDragStart = [this] { ++starts; };
        box.onDragEnd = [this] { ++ends; };
    }

    // Replaces the editor's selected text as typing would, then presses `key`.
    void typeAndPress (const juce::String& text, int key)
    {
        auto* editor = box.getTextEditor();
        ASSERT_NE (editor, nullptr);
        // Replaces the selected text, as a keystroke would.
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (key));
        // Pumps messages until the box reports that it has left editing after the key was handled.
        EXPECT_TRUE (test_support::pumpUntil ([this] { return !box.isEditing(); }));
    }

    NumberBox box { "Harmonics" };
    std::vector<int> values;
    int starts = 0, ends = 0;
};

TEST_F (NumberBoxTest, WobbleBelowThreePixelsChangesNothing)
{
    box.setValue (100.0, juce::dontSendNotification);
    MouseDriver mouse (box);
    // Every move stays within 3 px of the press, so no drag starts. The moved press is still not
    // taken as a click.
    mouse.press ({ 40.0f, 20.0f });
    mouse.drag ({ 40.0f, 19.0f });
    mouse.drag ({ 40.0f, 18.0f });
    mouse.drag ({ 41.0f, 21.0f });
    mouse.release ({ 41.0f, 21.0f });
    EXPECT_DOUBLE_EQ (box.getValue(), 100.0);
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (ends, 0);
    EXPECT_FALSE (box.isEditing()) << "a moved press is no click";
}

TEST_F (NumberBoxTest, DragCrossesTheRangeInFourHundredPixelsAndShiftContinuesFinerWithoutAJump)
{
    MouseDriver mouse (box);
    mouse.press ({ 40.0f, 300.0f });
    // 100 px up at 400 px per range of 1024 gives 256.
    mouse.drag ({ 40.0f, 200.0f });
    EXPECT_DOUBLE_EQ (box.getValue(), 256.0);
    EXPECT_EQ (starts, 1);

    // The first Shift move re-anchors, so the 10 px it covers change nothing.
    mouse.drag ({ 40.0f, 190.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_DOUBLE_EQ (box.getValue(), 256.0) << "pressing Shift re-anchors where the value is";
    // 40 px at 4000 px per range is 10.24, which snaps to 10, giving 266.
    mouse.drag ({ 40.0f, 150.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_DOUBLE_EQ (box.getValue(), 266.0) << "40 px at 4000 px per range";
    mouse.drag ({ 40.0f, 140.0f });
    EXPECT_DOUBLE_EQ (box.getValue(), 266.0) << "releasing Shift re-anchors too";
    // 100 px at the normal rate adds 256, giving 522; the next move overshoots and clamps at 1024.
    mouse.drag ({ 40.0f, 40.0f });
    EXPECT_DOUBLE_EQ (box.getValue(), 522.0);
    mouse.drag ({ 40.0f, -1000.0f });
    EXPECT_DOUBLE_EQ (box.getValue(), 1024.0);
    mouse.release ({ 40.0f, -1000.0f });

    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (box.isEditing());
    EXPECT_EQ (values.back(), 1024);
}

TEST_F (NumberBoxTest, ClickOpensTheEditorAndTypedValuesAreSnappedAndClamped)
{
    struct Case
    {
        const char* typed;
        int key;
        double expected;
    };
    // 12.7 snaps to 13 and 2000 clamps to 1024. Empty text gives 0, and "-5" loses its sign and
    // becomes 5. Escape keeps the starting 7.
    const Case cases[] = {
        { "12.7", juce::KeyPress::returnKey, 13.0 },
        { "2000", juce::KeyPress::returnKey, 1024.0 },
        { "", juce::KeyPress::returnKey, 0.0 },
        { "-5", juce::KeyPress::returnKey, 5.0 }, // the minus sign is refused for a range without negatives
        { "300", juce::KeyPress::escapeKey, 7.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        box.setValue (7.0, juce::dontSendNotification);
        MouseDriver (box).click ({ 40.0f, 20.0f });
        ASSERT_TRUE (box.isEditing());
        EXPECT_EQ (box.getTextEditor()->getText(), "7");
        typeAndPress (c.typed, c.key);
        EXPECT_DOUBLE_EQ (box.getValue(), c.expected);
        EXPECT_EQ (box.getTextEditor(), nullptr);
    }
}

TEST_F (NumberBoxTest, FractionalEditorStartsWithTwoDecimalsAndTakesANegativeSign)
{
    // A step of 0.01 gives two decimals in the editor and snaps -0.333 to -0.33.
    box.setRange (-1.0, 1.0, 0.01);
    box.setValue (0.5, juce::dontSendNotification);
    box.startTextEditing();
    EXPECT_EQ (box.getTextEditor()->getText(), "0.50");
    typeAndPress ("-0.333", juce::KeyPress::returnKey);
    EXPECT_NEAR (box.getValue(), -0.33, 1e-9);
}

TEST_F (NumberBoxTest, ValueTextDecimals)
{
    auto style = box.getStyle();
    style.unitSuffix = " Hz";
    box.setStyle (style);
    box.setRange (0.0, 10.0, 0.001);
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 0.05, "0.050 Hz" }, { 0.5, "0.50 Hz" }, { 2.5, "2.5 Hz" }, { 0.0, "0.0 Hz" }, { 0.002, "0.0020 Hz" }
    };
    for (const auto& c : cases)
    {
        box.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (box.getValueText(), c.text) << c.value;
    }

    box.setRange (0.0, 1024.0, 1.0);
    box.setValue (12.0, juce::dontSendNotification);
    EXPECT_EQ (box.getValueText(), "12 Hz");
    // The formatter replaces the whole text, suffix included.
    box.valueFormatter = [] (double v) { return "x" + juce::String (v); };
    EXPECT_EQ (box.getValueText(), "x12");
}

TEST_F (NumberBoxTest, DisabledBoxIgnoresPresses)
{
    box.setEnabled (false);
    MouseDriver mouse (box);
    mouse.click ({ 40.0f, 20.0f });
    // Neither a click nor a drag reaches the box, so the value stays at the default 0.
    mouse.dragAlong ({ 40.0f, 200.0f }, { 40.0f, 100.0f });
    EXPECT_FALSE (box.isEditing());
    EXPECT_DOUBLE_EQ (box.getValue(), 0.0);
}

TEST_F (NumberBoxTest, RendersWithItsThemedStyleAtBothScales)
{
    box.setStyle (styles::numberBox());
    box.setValue (64.0, juce::dontSendNotification);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (box, scale);
        // The 40 px height scales with the render scale.
        EXPECT_EQ (image.getHeight(), juce::roundToInt (40 * scale));
        EXPECT_GT (test_support::countInk (image), 0);
        test_support::saveImage (image, "NumberBox-" + juce::String (scale, 0) + "x");
    }
    box.setEnabled (false);
    test_support::saveImage (test_support::renderComponent (box, 2.0f), "NumberBox-disabled-2x");
}

TEST (ScrollBarLookTest, ColoursFollowTheMouseState)
{
    CustomScrollBarLookAndFeel look;
    // A transparent resting track lets the test tell the track state apart from the background.
    look.style.trackColour = juce::Colours::transparentBlack;
    look.style.trackHoverColour = juce::Colours::blue;
    look.style.thumbColour = juce::Colours::red;
    look.style.thumbHoverColour = juce::Colours::green;
    look.style.thumbPressedColour = juce::Colours::white;
    look.style.thumbCornerRadius = 0.0f;
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 8);

    juce::ScrollBar bar (true);
    struct Case
    {
        const char* name;
        bool over, down;
        juce::Colour track, thumb;
    };
    const Case cases[] = {
        { "resting: no track", false, false, juce::Colours::transparentBlack, juce::Colours::red },
        { "hovered", true, false, juce::Colours::blue, juce::Colours::green },
        { "pressed", true, true, juce::Colours::blue, juce::Colours::white },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A vertical bar 8 x 100 with its thumb from 20 to 60.
        const auto image = test_support::renderDrawing (
            8, 100, 1.0f,
            [&] (juce::Graphics& g)
            { look.drawScrollbar (g, bar, 0, 0, 8, 100, true, 20, 40, c.over, c.down); });
        EXPECT_TRUE (test_support::coloursNear (image.getPixelAt (4, 5), c.track));
        EXPECT_TRUE (test_support::coloursNear (image.getPixelAt (4, 40), c.thumb));
    }

    juce::ScrollBar horizontal (false);
    const auto image = test_support::renderDrawing (
        100, 8, 1.0f,
        [&] (juce::Graphics& g)
        { look.drawScrollbar (g, horizontal, 0, 0, 100, 8, false, 20, 40, false, false); });
    EXPECT_TRUE (test_support::coloursNear (image.getPixelAt (40, 4), juce::Colours::red));
    // On the horizontal bar the thumb covers x 20 to 60; x 5 is resting track, which is
    // transparent.
    EXPECT_EQ (image.getPixelAt (5, 4).getAlpha(), 0);
}
