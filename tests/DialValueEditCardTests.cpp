/*
 * Checks the card that edits a dial's value and its two modulation depths: where it places itself
 * beside the dial, how its three text fields filter, parse, clamp and revert typed text, and when
 * it commits and closes. A fixture adds the card as a hidden child of a 600 x 400 window and
 * records every commit and close callback as a string, in order. Each test then compares that
 * whole list. Most tests open the card through openWith, change a field's text, then cause a
 * commit by commitField, a click, Return or Escape.
 */
#include "support/CardFieldEntry.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/DialValueEditCard.h"

#include <gtest/gtest.h>

using ui_components::DialValueEditCard;

namespace
{
// An editor window with the card over it, and a record of what the card reported, in order.
struct CardFixture : test_support::DefaultThemeTest
{
    // Runs the theme setup first, then sizes the window to 600 x 400, the size from which the
    // expected card and field rectangles in the tests are worked out.
    void SetUp() override
    {
        test_support::DefaultThemeTest::SetUp();
        window.setBounds (100, 100, 600, 400);
        // Added as a hidden child, so the card stays invisible until it is opened, as the first
        // test checks.
        window.addChildComponent (card);
        // Each callback appends a string, so one comparison covers both which reports came and
        // their order; juce::String prints -500.0 as "-500" and 0.25 as "0.25", as the expected
        // strings show.
        card.onValueCommitted = [this] (double value) { events.push_back ("value " + juce::String (value)); };
        card.onModDepthCommitted = [this] (int slot, double depth)
        { events.push_back ("slot " + juce::String (slot) + " " + juce::String (depth)); };
        card.onClosed = [this] { events.push_back ("closed"); };
    }

    // A dial whose value is shown in dB with one decimal; text without a digit is no value.
    static DialValueEditCard::ValueDefinition decibels (double value)
    {
        DialValueEditCard::ValueDefinition definition;
        definition.value = value;
        definition.formatter = [] (double v) { return juce::String (v, 1) + " dB"; };
        // Text with no digit yields no value, so "dB" makes the card revert; any text with a digit
        // is read by getDoubleValue, so "-500" becomes -500.
        definition.parser = [] (const juce::String& text) -> std::optional<double>
        {
            if (!text.containsAnyOf ("0123456789"))
                return std::nullopt;
            return text.getDoubleValue();
        };
        return definition;
    }

    // Both default slots are assigned, with depths 0.5 and -0.25, which the fields show as "0.500"
    // and "-0.250".
    void openWith (DialValueEditCard::ValueDefinition definition,
                   DialValueEditCard::SlotInfo slot1 = { true, 0.5 },
                   DialValueEditCard::SlotInfo slot2 = { true, -0.25 })
    {
        card.open (dial, "Input Gain", definition, slot1, slot2);
    }

    // Sends the key straight to the field's keyPressed, so it reaches the field whether or not
    // that field has keyboard focus.
    static void press (juce::TextEditor& field, int keyCode) { field.keyPressed (juce::KeyPress (keyCode)); }

    juce::Component window;
    DialValueEditCard card;
    // Dial rectangle in window coordinates. Centred above it, the 220 x 168 card lands at (170,
    // 76): 280 - 110 across and 250 - 6 - 168 down.
    juce::Rectangle<int> dial { 250, 250, 60, 60 };
    std::vector<juce::String> events;
};
} // namespace

// Each expected origin follows from a 6-pixel gap to the dial and a 2-pixel margin to the window
// edges. The first case gives x = 330 - 110 = 220 and y = 300 - 6 - 168 = 126. With the dial at y
// 175 the top would be 1, inside the margin, so the card goes below at 241.
TEST (DialValueEditCardLayout, SitsAboveTheDialWhenThereIsRoomElseBelowAndKeepsInside)
{
    struct Case
    {
        juce::Rectangle<int> dial;
        int width, height;
        juce::Point<int> expected;
    };
    // In the 400 x 300 case neither side fits: above would be -24 and below would end at 384. So y
    // is pulled up to 300 - 2 - 168 = 130. A window smaller than the card pins it at (2, 2).
    const Case cases[] = {
        { { 300, 300, 60, 60 }, 800, 600, { 220, 126 } }, // centred above
        { { 300, 176, 60, 60 }, 800, 600, { 220, 2 } },   // just room above
        { { 300, 175, 60, 60 }, 800, 600, { 220, 241 } }, // below: 175 + 60 + 6
        { { 300, 20, 60, 60 }, 800, 600, { 220, 86 } },
        { { 0, 300, 100, 60 }, 800, 600, { 2, 126 } },    // x would be -60
        { { 700, 300, 60, 60 }, 800, 600, { 578, 126 } }, // kept 2 from the right edge
        { { 100, 150, 60, 60 }, 400, 300, { 20, 130 } },  // below would leave the window
        { { 40, 40, 20, 20 }, 100, 100, { 2, 2 } },       // a window smaller than the card
    };
    for (const auto& c : cases)
        EXPECT_EQ (DialValueEditCard::cardBoundsFor (c.dial, c.width, c.height),
                   juce::Rectangle<int> (c.expected.x, c.expected.y, 220, 168))
            << c.dial.toString() << " in " << c.width << " x " << c.height;
}

using DialCard = CardFixture;

TEST_F (DialCard, OpensOverItsParentWithTheFieldsFilledAndPlacedInTheCard)
{
    EXPECT_FALSE (card.isVisible());
    openWith (decibels (-6.0));
    EXPECT_TRUE (card.isOpen());
    EXPECT_TRUE (card.isVisible());
    // The card covers its whole parent, which lets a click outside the drawn box reach it; the
    // drawn box is what getCardBounds returns.
    EXPECT_EQ (card.getBounds(), window.getLocalBounds());
    const auto box = card.getCardBounds();
    EXPECT_EQ (box, juce::Rectangle<int> (170, 76, 220, 168));
    // The close box sits 12 in from the card's right and top edges: 390 - 12 - 14 = 364 and 76 +
    // 12 = 88.
    EXPECT_EQ (card.getCloseBoxBounds(), juce::Rectangle<int> (364, 88, 14, 14));

    const char* names[] = { "DialCardValue", "DialCardMod1", "DialCardMod2" };
    // Fields are inset 12 from the card edges. The value field spans the card width less 24, and
    // the two depth fields split that 196 as 94 + 8 + 94.
    const juce::Rectangle<int> bounds[] = { { 182, 124, 196, 28 },
                                            { 182, 176, 94, 28 },
                                            { 284, 176, 94, 28 } };
    const char* texts[] = { "-6.0 dB", "0.500", "-0.250" };
    for (int k = 0; k < 3; ++k)
    {
        auto& field = card.getField (k);
        EXPECT_EQ (field.getName(), names[k]);
        EXPECT_EQ (field.getBounds(), bounds[k]);
        EXPECT_EQ (field.getText(), texts[k]);
        EXPECT_TRUE (field.isVisible());
    }

    // Without a formatter the value shows with three decimals.
    DialValueEditCard::ValueDefinition plain;
    plain.value = 0.5;
    openWith (plain);
    EXPECT_EQ (card.getField (0).getText(), "0.500");
}

TEST_F (DialCard, FieldsAcceptOnlyNumberCharactersUpToSixteen)
{
    openWith (decibels (0.0));
    auto& field = card.getField (1);
    field.setText ({}, false);
    // The filter drops x, q and !, keeping the sign, the digits and the point.
    field.insertTextAtCaret ("x-0.5q!");
    EXPECT_EQ (field.getText(), "-0.5");
    field.setText ({}, false);
    // Every character of this string is kept, spaces, letters and % included; only the
    // 16-character limit trims it.
    field.insertTextAtCaret ("12 kHz dB 5% +e3 ms");
    EXPECT_EQ (field.getText(), juce::String ("12 kHz dB 5% +e3 ms").substring (0, 16));
}

TEST_F (DialCard, ADepthIsANumberByTheRuleLimitedToPlusMinusOneAndOtherTextReverts)
{
    // Each entry holds the typed text, the expected report (null for none) and the text shown
    // afterwards. Accepted depths clamp to -1..1, and rejected text brings back the stored 0.5.
    const test_support::CardFieldEntry cases[] = {
        { "-2", "slot 0 -1", "-1.000" },
        { "0", "slot 0 0", "0.000" },
        { " 0.25 ", "slot 0 0.25", "0.250" },
        { "1e9", "slot 0 1", "1.000" },
        { "+", "slot 0 0", "0.000" }, // starts like a number: it is one, 0
        { "dB", nullptr, "0.500" },   // letters only: the stored depth comes back
        { "e5", nullptr, "0.500" },
        { "0.5", nullptr, "0.500" }, // the stored depth: nothing to report
        // Exponents past an int's digits saturate rather than wrap around.
        { "1e4294967295", "slot 0 1", "1.000" },
        { "-1e9999999999", "slot 0 -1", "-1.000" },
        { "-1e400", "slot 0 -1", "-1.000" },
        { "1e-4294967295", nullptr, "0.500" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        events.clear();
        // Reopened for each case, because the Return commit closes the card, and so that slot 0
        // holds 0.5 again.
        openWith (decibels (0.0));
        test_support::expectReturnCommits (card, card.getField (1), c,
                                           events); // commits this field, then closes
    }
}

TEST_F (DialCard, TheValueGoesThroughTheOpenersParserAndRejectedTextReverts)
{
    openWith (decibels (-6.0));
    auto& field = card.getField (0);
    field.setText ("-500", false); // the card applies no range of its own
    card.commitField (0);
    EXPECT_EQ (events, (std::vector<juce::String> { "value -500" }));
    // After a commit the field is rewritten through the formatter, so -500 shows as "-500.0 dB".
    EXPECT_EQ (field.getText(), "-500.0 dB");
    EXPECT_EQ (card.getValue(), -500.0);

    // No digit, so the parser returns nothing: no report is made, and the field shows the last
    // committed value again.
    field.setText ("dB", false);
    card.commitField (0);
    EXPECT_EQ (events.size(), 1u);
    EXPECT_EQ (field.getText(), "-500.0 dB");

    // Without a parser the value field commits nothing.
    DialValueEditCard::ValueDefinition readOnly;
    readOnly.value = 2.0;
    openWith (readOnly);
    card.getField (0).setText ("3", false);
    card.commitField (0);
    EXPECT_EQ (events.size(), 1u);
    EXPECT_EQ (card.getValue(), 2.0);
}

TEST_F (DialCard, UntouchedTextCommitsNothingEvenWhenItRoundsTheValue)
{
    // The field shows 1.23 for 1.23456: a focus change without typing must not store 1.23.
    auto definition = decibels (1.23456);
    definition.formatter = [] (double v) { return juce::String (v, 2); };
    openWith (definition, { true, 0.12345 });
    // Nothing was typed, so commitAllFields reports nothing. Both stored values keep their full
    // precision, even though the shown texts would parse to 1.23 and 0.123.
    card.commitAllFields();
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (card.getValue(), 1.23456);
    EXPECT_EQ (card.getDepth (0), 0.12345);
}

TEST_F (DialCard, AnUnassignedSlotIsReadOnlyHalfTransparentCaptionedEmptyAndCommitsNothing)
{
    openWith (decibels (0.0), { true, 0.5 }, { false, 0.75 });
    auto& empty = card.getField (2);
    EXPECT_TRUE (empty.isReadOnly());
    EXPECT_FALSE (empty.isEnabled());
    EXPECT_NEAR (empty.getAlpha(), 0.5f, 0.01f);
    // The unassigned slot still shows its stored depth of 0.75, but edits to it neither report nor
    // change getDepth (1).
    EXPECT_EQ (empty.getText(), "0.750");
    empty.setText ("0.1", false);
    card.commitField (2);
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (card.getDepth (1), 0.75);

    auto& assigned = card.getField (1);
    EXPECT_FALSE (assigned.isReadOnly());
    EXPECT_NEAR (assigned.getAlpha(), 1.0f, 0.01f);

    // The caption of the empty slot is longer (" (empty)") and drawn in the disabled text colour.
    const auto image = test_support::renderComponent (card);
    const auto box = card.getCardBounds();
    // The caption rectangles sit 84 below the card top, just above the depth fields at 100, and
    // each is 94 wide like the field beneath it.
    const juce::Rectangle<int> caption1 (box.getX() + 12, box.getY() + 84, 94, 14),
        caption2 (box.getX() + 114, box.getY() + 84, 94, 14);
    const auto background = ui_core::tokens::colors().backdrop;
    const auto ink1 = test_support::inkBounds (image.getClippedImage (caption1).createCopy(), background, 30);
    const auto ink2 = test_support::inkBounds (image.getClippedImage (caption2).createCopy(), background, 30);
    EXPECT_GT (ink2.getWidth(), ink1.getWidth() + 20);
    // Saves renders of the whole window at 1x and 2x; no check is made on them here.
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (window, scale),
                                 "dial-card-" + juce::String (scale, 0) + "x");
}

TEST_F (DialCard, ClicksOutsideOrOnTheCloseBoxCommitAllFieldsBeforeClosingAndInsideNothing)
{
    test_support::MouseDriver mouse (window);
    for (const bool onCloseBox : { false, true })
    {
        SCOPED_TRACE (onCloseBox ? "close box" : "outside");
        events.clear();
        openWith (decibels (-6.0));
        const auto box = card.getCardBounds();

        // The card centre is at y 160, so 70 lower is 230: inside the card (76 to 244) but below
        // the depth fields, which end at 204.
        mouse.click (box.getCentre().toFloat().translated (0.0f, 70.0f)); // inside, below the fields
        EXPECT_TRUE (card.isOpen());

        card.getField (0).setText ("3", false);
        card.getField (1).setText ("0.1", false);
        card.getField (2).setText ("-0.2", false);
        mouse.click (onCloseBox ? card.getCloseBoxBounds().getCentre().toFloat()
                                : juce::Point<float> (20.0f, 20.0f));
        // Both ways of closing commit the three fields in the order value, slot 0, slot 1, and
        // only then report the close.
        EXPECT_EQ (events, (std::vector<juce::String> { "value 3", "slot 0 0.1", "slot 1 -0.2", "closed" }));
        EXPECT_FALSE (card.isVisible());
        EXPECT_FALSE (card.getField (0).isVisible());
    }

    // Closed: a commit does nothing, and closing again reports nothing.
    events.clear();
    card.getField (1).setText ("0.9", false);
    card.commitField (1);
    card.close();
    EXPECT_TRUE (events.empty());
}

TEST_F (DialCard, EscapeOnTheCardClosesItWithoutModifiersOnly)
{
    openWith (decibels (0.0));
    // Escape with Shift and an ordinary key are not consumed, and the card stays open.
    EXPECT_FALSE (
        card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (card.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (card.isOpen());
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (events, (std::vector<juce::String> { "closed" }));
}

TEST_F (DialCard, EscapeInAFocusedFieldStillCommitsThatFieldAndNoOther)
{
    // Keyboard focus needs a window on the desktop, so the test is skipped without a display, and
    // also if focus does not arrive within the 2000 limit given to pumpUntil.
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedDesktopWindow desktop (window);
    openWith (decibels (-6.0));
    auto& value = card.getField (0);
    auto& slot1 = card.getField (1);
    if (!test_support::pumpUntil ([&] { return value.hasKeyboardFocus (false); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";
    EXPECT_EQ (value.getHighlightedRegion().getLength(), value.getText().length()) << "opened fully selected";

    value.setText ("9", false);
    slot1.grabKeyboardFocus(); // the value field commits as it loses the focus
    ASSERT_TRUE (test_support::pumpUntil ([&] { return slot1.hasKeyboardFocus (false); }));
    EXPECT_EQ (events, (std::vector<juce::String> { "value 9" }));
    events.clear();
    slot1.setText ("0.25", false);
    // The value field gets new text but not the focus, so the Escape below must leave it
    // uncommitted and getValue stays at 9.
    value.setText ("7", false);
    press (slot1, juce::KeyPress::escapeKey);
    EXPECT_EQ (events, (std::vector<juce::String> { "slot 0 0.25", "closed" }));
    EXPECT_EQ (card.getDepth (0), 0.25);
    EXPECT_EQ (card.getValue(), 9.0);
}
