/*
 * Tests the lane value edit card: the parser for its typed numbers, where the card is placed
 * beside a fader, and how its base and depth fields are filled, limited and committed. It also
 * checks what the card draws. The fixture puts the card, hidden, over a 600 x 400 window painted a
 * fixed colour, and turns each callback into a line such as "base 3 0.75" in an ordered list. A
 * test can then compare exactly which values were reported and in what order. open() shows the
 * card for lane 3 over a fixed fader rectangle.
 */
#include "support/CardFieldEntry.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "ui/curve_editor/LaneValueEditCard.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

#include <limits>

using transfer_function_editor::LaneValueEditCard;

namespace
{
// The editor's top-level component (600 x 400, painted in the backdrop colour) with the card
// over it, and a record of what the card reported, in order.
struct LaneCard : test_support::DefaultThemeTest
{
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (background); }
        juce::Colour background { 0xff406080 };
    };

    void SetUp() override
    {
        test_support::DefaultThemeTest::SetUp();
        window.setBounds (100, 100, 600, 400);
        // The card stays hidden until showFor; the first layout test checks this.
        window.addChildComponent (card);
        // Each callback appends one line, kind then lane then value, so the order of commits and
        // the close is kept.
        card.onBaseCommitted = [this] (int lane, double value)
        { events.push_back ("base " + juce::String (lane) + " " + juce::String (value)); };
        card.onDepthCommitted = [this] (int lane, double value)
        { events.push_back ("depth " + juce::String (lane) + " " + juce::String (value)); };
        card.onClosed = [this] { events.push_back ("closed"); };
    }

    // Opens for lane 3, titled 3, over the fixture's fader; focusDepth chooses which field asks
    // for the focus first.
    void open (double base = 0.5, double depth = -0.25, bool depthEnabled = true, bool focusDepth = false)
    {
        card.showFor (3, focusDepth, fader, "3", base, depth, depthEnabled);
    }

    // Delivers the key straight to the field's keyPressed, bypassing focus and the window peer.
    static void press (juce::TextEditor& field, int keyCode) { field.keyPressed (juce::KeyPress (keyCode)); }

    Window window;
    LaneValueEditCard card;
    juce::Rectangle<int> fader { 250, 200, 30, 150 };
    std::vector<juce::String> events;
};
} // namespace

TEST (LaneCardNumber, ZeroCountsOnlyWhenTheTextLooksLikeANumber)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        bool valid;
        double value;
    };
    // A lone sign, a leading dot or a zero mantissa with an exponent all parse as a valid 0. A
    // lone exponent marker, blank text and empty text are invalid with value 0. Values are
    // compared exactly, which also works for the infinities.
    const Case cases[] = {
        { "2", true, 2.0 },
        { " -0.25 ", true, -0.25 },
        { "1e-1", true, 0.1 },
        { "0", true, 0.0 },
        { "-", true, 0.0 },
        { ".0", true, 0.0 },
        { "0e5", true, 0.0 },
        { "+", true, 0.0 },
        { "-0", true, 0.0 },
        { "e", false, 0.0 },
        { "E5", false, 0.0 },
        { "   ", false, 0.0 },
        { "", false, 0.0 },
        // Exponents past an int's digits saturate: infinite, or a 0 that counts only as zeros do.
        { "1e4294967295", true, inf },
        { "-1e9999999999", true, -inf },
        { "1e309", true, inf },
        { "0e-4294967295", true, 0.0 },
        { "1e-4294967295", false, 0.0 },
        { "1e-99999", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto parsed = transfer_function_editor::parseCardNumber (c.text);
        EXPECT_EQ (parsed.valid, c.valid) << "'" << c.text << "'";
        EXPECT_EQ (parsed.value, c.value) << "'" << c.text << "'";
    }
}

TEST (LaneCardLayout, SitsAboveTheFaderWhenThereIsRoomElseBelowAndKeepsTwoPixelsInside)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> fader;
        juce::Point<int> expected;
    };
    // The card is 188 x 104, centred on the fader, 6 px away from it and kept 2 px inside the 600
    // x 400 window. Centre 265 - 94 = 171. Above means 6 + 104 = 110 over the fader's top, so top
    // 300 gives 190, and top 112 leaves exactly the 2 px margin. Top 50 has no room, so the card
    // goes below at 50 + 100 + 6 = 156. Below a fader ending at 400 clamps to 400 - 104 - 2 = 294,
    // and x clamps between 2 and 600 - 188 - 2 = 410.
    const Case cases[] = {
        { "top 50: below the fader", { 250, 50, 30, 100 }, { 171, 156 } },
        { "top 112: just room above", { 250, 112, 30, 100 }, { 171, 2 } },
        { "top 300: 110 above", { 250, 300, 30, 100 }, { 171, 190 } },
        { "below would leave the window", { 250, 100, 30, 300 }, { 171, 294 } },
        { "at the right edge", { 580, 300, 20, 100 }, { 410, 190 } },
        { "x 0", { 0, 300, 30, 100 }, { 2, 190 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LaneValueEditCard::cardBoundsFor (c.fader, 600, 400),
                   juce::Rectangle<int> (c.expected.x, c.expected.y, 188, 104))
            << c.name;
}

TEST_F (LaneCard, CoversItsParentWithTheFieldsFilledWithThreeDecimalsAndPlacedInTheCard)
{
    EXPECT_FALSE (card.isVisible());
    open (0.5, -0.25);
    EXPECT_TRUE (card.isOpen());
    EXPECT_EQ (card.getLaneIndex(), 3);
    // While open the card covers the whole window, and its drawn box comes from cardBoundsFor: 200
    // - 110 = 90. The close box sits 12 px inside the box's top-right corner: 171 + 188 - 12 - 14
    // = 333 and 90 + 12 = 102.
    EXPECT_EQ (card.getBounds(), window.getLocalBounds());
    EXPECT_EQ (card.getCardBounds(), juce::Rectangle<int> (171, 90, 188, 104));
    EXPECT_EQ (card.getCloseBounds(), juce::Rectangle<int> (333, 102, 14, 14));

    auto& base = card.getBaseField();
    auto& depth = card.getDepthField();
    EXPECT_EQ (base.getName(), "LaneCardBase");
    EXPECT_EQ (depth.getName(), "LaneCardDepth");
    // Fields are 78 x 28, 48 px below the box's top and 12 px from its left, with an 8 px gap: 171
    // + 12 = 183 and 183 + 78 + 8 = 269.
    EXPECT_EQ (base.getBounds(), juce::Rectangle<int> (183, 138, 78, 28));
    EXPECT_EQ (depth.getBounds(), juce::Rectangle<int> (269, 138, 78, 28));
    EXPECT_EQ (base.getText(), "0.500");
    EXPECT_EQ (depth.getText(), "-0.250");
    EXPECT_TRUE (base.isVisible() && depth.isVisible());
    EXPECT_EQ (base.getHighlightedRegion(), juce::Range<int> (0, 5))
        << "the focused field's text is selected";

    // At most 12 characters of a number.
    depth.setText ({}, false);
    // Characters other than digits, signs, a dot and e or E are dropped, leaving
    // -0.51e3+E99999999, which is then cut to its first 12 characters. No commit is reported.
    depth.insertTextAtCaret ("x-0.5q! 1e3+E99999999");
    EXPECT_EQ (depth.getText(), "-0.51e3+E999");
    EXPECT_TRUE (events.empty());
}

TEST_F (LaneCard, TypedValuesAreLimitedReportedOnlyWhenChangedAndInvalidTextShowsTheLastValue)
{
    struct Case
    {
        const char* field;
        test_support::CardFieldEntry entry;
    };
    // Each case reopens the card at base 0.5 and depth -0.25. A value is reported only when it
    // differs from these after clamping the base to 0..1 and the depth to -1..1. Invalid or blank
    // text reports nothing and shows the last value again. Reports keep full precision, as with
    // 0.12345, while the field shows three decimals.
    const Case cases[] = {
        { "base", { "2", "base 3 1", "1.000" } },
        { "base", { "-0.5", "base 3 0", "0.000" } },
        { "base", { "0.25", "base 3 0.25", "0.250" } },
        { "base", { "0.5", nullptr, "0.500" } }, // unchanged
        { "base", { "e", nullptr, "0.500" } },
        { "depth", { "-", "depth 3 0", "0.000" } },
        { "depth", { "-3", "depth 3 -1", "-1.000" } },
        { "depth", { ".0", "depth 3 0", "0.000" } },
        { "depth", { "-0.250", nullptr, "-0.250" } },
        { "depth", { "   ", nullptr, "-0.250" } },
        { "depth", { "0.12345", "depth 3 0.12345", "0.123" } },
        // Huge exponents reach the ends of the ranges (or a refused 0) rather than wrapping around.
        { "base", { "1e4294967295", "base 3 1", "1.000" } },
        { "base", { "-1e400", "base 3 0", "0.000" } },
        { "depth", { "-1e4294967295", "depth 3 -1", "-1.000" } },
        { "depth", { "1e309", "depth 3 1", "1.000" } },
        { "depth", { "1e-4294967295", nullptr, "-0.250" } },
        { "depth", { "1e-99999", nullptr, "-0.250" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.field) + " '" + c.entry.typed + "'");
        events.clear();
        open (0.5, -0.25);
        // Return commits this field only, then closes
        test_support::expectReturnCommits (
            card, juce::String (c.field) == "base" ? card.getBaseField() : card.getDepthField(), c.entry,
            events);
    }
}

TEST_F (LaneCard, ReturnCommitsItsOwnFieldWhileTheCloseBoxAndAClickOutsideCommitBoth)
{
    test_support::MouseDriver mouse (window);
    struct Case
    {
        const char* name;
        std::function<void()> finish;
        std::vector<juce::String> expected;
    };
    // Return commits only its own field. The close box and a click outside commit base and then
    // depth. Escape in the base field still commits the base value before closing.
    const Case cases[] = {
        { "Return in the base field",
          [&] { press (card.getBaseField(), juce::KeyPress::returnKey); },
          { "base 3 0.75", "closed" } },
        { "Return in the depth field",
          [&] { press (card.getDepthField(), juce::KeyPress::returnKey); },
          { "depth 3 0.1", "closed" } },
        { "the close box",
          [&] { mouse.click (card.getCloseBounds().getCentre().toFloat()); },
          { "base 3 0.75", "depth 3 0.1", "closed" } },
        { "a click outside",
          [&] {
              mouse.click ({ 20.0f, 20.0f });
          },
          { "base 3 0.75", "depth 3 0.1", "closed" } },
        { "Escape in the base field",
          [&] { press (card.getBaseField(), juce::KeyPress::escapeKey); },
          { "base 3 0.75", "closed" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        events.clear();
        open (0.5, -0.25);
        // A click inside the card, away from the fields and the close box, closes nothing.
        mouse.click (card.getCardBounds().getCentre().toFloat().translated (0.0f, 40.0f));
        EXPECT_TRUE (card.isOpen());
        card.getBaseField().setText ("0.75", false);
        card.getDepthField().setText ("0.1", false);
        c.finish();
        EXPECT_EQ (events, c.expected);
        // Closing hides the card and its fields and resets the lane index to -1.
        EXPECT_FALSE (card.isVisible());
        EXPECT_FALSE (card.getBaseField().isVisible());
        EXPECT_EQ (card.getLaneIndex(), -1);
    }

    // Closed: commits do nothing, and closing again reports nothing.
    events.clear();
    card.getBaseField().setText ("0.9", false);
    card.commitFields (true, true);
    card.close();
    EXPECT_TRUE (events.empty());
}

TEST_F (LaneCard, UntouchedFieldsCommitNothingThoughTheyShowTheValueRounded)
{
    test_support::MouseDriver mouse (window);
    for (const auto onCloseBox : { true, false })
    {
        SCOPED_TRACE (onCloseBox ? "close box" : "outside");
        events.clear();
        // The fields show 0.123 and -0.988. With nothing typed, closing by either route reports
        // only closed, and the card keeps the unrounded values.
        open (0.12345, -0.98765);
        EXPECT_EQ (card.getBaseField().getText(), "0.123");
        mouse.click (onCloseBox ? card.getCloseBounds().getCentre().toFloat()
                                : juce::Point<float> (5.0f, 5.0f));
        EXPECT_EQ (events, std::vector<juce::String> { "closed" });
        EXPECT_EQ (card.getBaseValue(), 0.12345);
        EXPECT_EQ (card.getDepthValue(), -0.98765);
    }
}

TEST_F (LaneCard, ADisabledDepthIsReadOnlyHalfTransparentCaptionedDisabledAndNeverReported)
{
    // Depth is disabled yet asked to take the focus; the base field gets it instead.
    open (0.5, 0.75, false, true);
    auto& depth = card.getDepthField();
    EXPECT_FALSE (depth.isEnabled());
    EXPECT_TRUE (depth.isReadOnly());
    EXPECT_NEAR (depth.getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (card.getBaseField().getHighlightedRegion(), juce::Range<int> (0, 5))
        << "the base field is focused";
    depth.setText ("0.1", false);
    // Neither field reports: base is unchanged at 0.5, and the 0.1 set on the disabled depth is
    // never committed, so depth keeps 0.75.
    card.commitFields (true, true);
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (card.getDepthValue(), 0.75);

    // The depth caption is drawn in the disabled text colour, the base caption in the secondary one.
    const auto& colours = ui_core::tokens::colors();
    const auto box = card.getCardBounds();
    const auto image = test_support::renderComponent (card);
    // Picks the pixel farthest from the backdrop by summed RGB difference and treats it as the
    // caption's full-strength ink, so anti-aliased edges do not skew the colour.
    const auto inkColour = [&] (juce::Rectangle<int> caption)
    {
        // The caption's darkest-to-backdrop pixel is its ink at full strength.
        const auto area = image.getClippedImage (caption).createCopy();
        juce::Colour strongest = colours.backdrop;
        int best = -1;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = area.getPixelAt (x, y);
                const auto distance = std::abs (p.getRed() - colours.backdrop.getRed())
                                      + std::abs (p.getGreen() - colours.backdrop.getGreen())
                                      + std::abs (p.getBlue() - colours.backdrop.getBlue());
                if (distance > best)
                {
                    best = distance;
                    strongest = p;
                }
            }
        return strongest;
    };
    // Captions sit 32 px below the box's top in the two 78 px field columns, 12 and 12 + 78 + 8 =
    // 98 px in; the tolerance of 24 allows for text rendering.
    const auto baseInk = inkColour ({ box.getX() + 12, box.getY() + 32, 78, 14 });
    const auto depthInk = inkColour ({ box.getX() + 98, box.getY() + 32, 78, 14 });
    EXPECT_TRUE (test_support::coloursNear (baseInk, colours.textSecondary, 24))
        << baseInk.toDisplayString (true);
    EXPECT_TRUE (test_support::coloursNear (depthInk, colours.textDisabled, 24))
        << depthInk.toDisplayString (true);
}

TEST_F (LaneCard, EscapeOnTheCardClosesItWithoutModifiersOnlyAndAnEmptyTitleReadsLane)
{
    open();
    // Shift+Escape and a plain letter are not consumed and leave the card open; only an unmodified
    // Escape returns true and closes it.
    EXPECT_FALSE (
        card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (card.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (card.isOpen());
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (events, std::vector<juce::String> { "closed" });

    // An empty title renders identically to Lane, while Lane 3 renders differently, so an empty
    // title is drawn as Lane.
    card.showFor (3, false, fader, {}, 0.5, 0.0, true);
    const auto untitled = test_support::renderComponent (card);
    card.showFor (3, false, fader, "Lane", 0.5, 0.0, true);
    EXPECT_TRUE (test_support::sameImages (untitled, test_support::renderComponent (card)));
    card.showFor (3, false, fader, "Lane 3", 0.5, 0.0, true);
    EXPECT_FALSE (test_support::sameImages (untitled, test_support::renderComponent (card)));
}

TEST_F (LaneCard, DimsTheWindowOutsideTheCard)
{
    open (0.5, -0.25);
    const auto& colours = ui_core::tokens::colors();
    const auto box = card.getCardBounds();
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The window is rendered with the card over it. Outside the box, every probe must show the
        // window colour darkened by black at alpha 0x59: at two far corners and 3 px outside the
        // box's top-left corner.
        const auto image = test_support::renderComponent (window, scale);
        test_support::saveImage (image, "lane-card-" + juce::String (scale, 0) + "x");
        const auto at = [&] (juce::Point<int> p)
        { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)); };
        const auto dimmed =
            window.background.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        for (const auto outside : { juce::Point<int> (10, 10), juce::Point<int> (590, 390),
                                    box.getTopLeft() - juce::Point<int> (3, 3) })
            EXPECT_TRUE (test_support::coloursNear (at (outside), dimmed, 2))
                << outside.toString() << " " << at (outside).toDisplayString (true);
        // Inside the card, below the fields: the card's fill.
        const auto inside = box.getTopLeft() + juce::Point<int> (94, 92);
        // At 94 px right and 92 px down, below the fields, the fill is the backdrop token colour
        // rather than the window's own colour.
        EXPECT_TRUE (test_support::coloursNear (at (inside), colours.backdrop, 2))
            << at (inside).toDisplayString (true);
    }
}

TEST_F (LaneCard, OnAWindowFocusChangesCommitTypedTextOnlyAndEscapeKeepsTheFocusedFieldsValue)
{
    // Needs real keyboard focus, so it runs on a desktop window and skips if the display never
    // focuses it.
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedDesktopWindow desktop (window);
    open (0.12345, -0.98765, true, true);
    auto& base = card.getBaseField();
    auto& depth = card.getDepthField();
    if (!test_support::pumpUntil ([&] { return depth.hasKeyboardFocus (false); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";
    // -0.98765 shows as -0.988, six characters, all selected.
    EXPECT_EQ (depth.getHighlightedRegion(), juce::Range<int> (0, 6))
        << "opened on the depth, fully selected";

    // Untouched: moving the focus about rewrites nothing with the rounded text.
    base.grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return base.hasKeyboardFocus (false); }));
    card.grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return card.hasKeyboardFocus (false); }));
    EXPECT_TRUE (events.empty());

    // Typed: the field commits as it loses the focus.
    base.grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return base.hasKeyboardFocus (false); }));
    // Typing 0.6 and then focusing depth commits base once, and nothing else.
    base.setText ("0.6", false);
    depth.grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return depth.hasKeyboardFocus (false); }));
    EXPECT_EQ (events, std::vector<juce::String> { "base 3 0.6" });

    // Escape keeps the focused field's typed value and nothing typed elsewhere.
    events.clear();
    // Escape, sent through the window's peer with depth focused, commits depth's 0.3 and closes.
    // The 0.9 typed into base is dropped, so base keeps 0.6.
    depth.setText ("0.3", false);
    base.setText ("0.9", false);
    test_support::PeerEvents keys (window);
    EXPECT_TRUE (keys.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (events, (std::vector<juce::String> { "depth 3 0.3", "closed" }));
    EXPECT_EQ (card.getBaseValue(), 0.6);
}
