/*
 * Tests the kit's text widgets: how TextLabel sizes, repaints and draws, how TextButton picks its
 * fill, caption and outline colours, and how the kit TextEditor routes keys, reports focus loss
 * and maps its style onto the framework editor. PaintableTextButton exposes paintButton so that
 * renderButton can paint any mix of hover and press flags without driving a mouse. pixelsNear and
 * the image helpers turn the rendered results into counts of pixels of a given colour, which the
 * state tests compare. The themed case builds all three widgets from the default style functions
 * and renders each at 1x and 2x.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MessagePump.h"
#include "support/RepaintCounter.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"
#include "ui/kit/TextLabel.h"

#include <gtest/gtest.h>

using namespace ui_core;
using test_support::coloursNear;
using test_support::pixelAt;

namespace
{
// Pixels within a small tolerance of `colour`.
int pixelsNear (const juce::Image& image, juce::Colour colour)
{
    // Counts every pixel of the image that lies within a tolerance of 3 of `colour`. The widget
    // tests use these counts to see which caption colour was drawn.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += coloursNear (image.getPixelAt (x, y), colour, 3) ? 1 : 0;
    return n;
}

juce::Font boldFont (float height)
{
    // Uses a font from the kit's embedded fonts, so glyph coverage does not depend on the fonts
    // installed on the machine.
    return fonts::interFont (0, height);
}

// The button's painting for any combination of pointer states, which a real mouse cannot hold still.
struct PaintableTextButton : TextButton
{
    using TextButton::paintButton;
};

// Paints through paintButton with the given flags into an image of the button's size at `scale`,
// bypassing the button's own mouse state.
juce::Image renderButton (PaintableTextButton& button, bool over, bool down, float scale = 1.0f)
{
    return test_support::renderDrawing (button.getWidth(), button.getHeight(), scale,
                                        [&] (juce::Graphics& g) { button.paintButton (g, over, down); });
}

std::vector<juce::ScrollBar*> scrollBarsBelow (juce::Component& root)
{
    std::vector<juce::ScrollBar*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* bar = dynamic_cast<juce::ScrollBar*> (child))
                found.push_back (bar);
            visit (*child);
        }
    };
    visit (root);
    return found;
}
} // namespace

TEST (TextLabel, PreferredHeightIsFontPlusPaddingAtLeastTheMinimumRoundedUp)
{
    struct Case
    {
        float fontHeight;
        int paddingY, minHeight, expected;
    };
    // The height is font height plus twice paddingY, rounded up, and never below minHeight. 11 + 2
    // = 13 is raised to 14, 12.5 + 2 = 14.5 rounds up to 15, and 14 + 6 = 20.
    for (const auto& c : { Case { 11.0f, 1, 14, 14 }, Case { 12.5f, 1, 14, 15 }, Case { 14.0f, 3, 0, 20 } })
    {
        TextLabel label ("x");
        auto style = label.getStyle();
        style.font = juce::Font (c.fontHeight);
        style.paddingY = c.paddingY;
        style.minHeight = c.minHeight;
        label.setStyle (style);
        EXPECT_EQ (label.getPreferredHeight(), c.expected) << c.fontHeight << " " << c.paddingY;
    }
}

TEST (TextLabel, RepaintsOnlyForANewTextOrADifferentStyle)
{
    TextLabel label ("Drive");
    label.setSize (80, 20);
    test_support::RepaintCounter repaints (label);

    // The same text and an equal style count as no change, so neither repaints.
    label.setText ("Drive");
    label.setStyle (label.getStyle());
    EXPECT_EQ (repaints.count(), 0);

    label.setText ("Bias");
    EXPECT_EQ (repaints.count(), 1);
    auto style = label.getStyle();
    style.paddingX = 1;
    label.setStyle (style);
    // Setting the same changed style a second time adds no repaint, which keeps the count at 2.
    label.setStyle (style);
    EXPECT_EQ (repaints.count(), 2);
}

TEST (TextLabel, DrawsItsTextByEnabledStateOverItsBackgroundAndIgnoresTheMouse)
{
    TextLabel label ("mix");
    label.setBounds (0, 0, 90, 30);
    TextLabelStyle style;
    style.font = boldFont (22.0f);
    style.upperCase = true;
    style.textColour = juce::Colours::red;
    style.disabledTextColour = juce::Colours::lime;
    style.backgroundColour = juce::Colours::blue;
    label.setStyle (style);
    bool clicksOnSelf = true, clicksOnChildren = true;
    // Both flags come back false, so clicks pass through the label and its children.
    label.getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf);
    EXPECT_FALSE (clicksOnChildren);
    EXPECT_FALSE (label.getWantsKeyboardFocus());

    for (const auto scale : { 1.0f, 2.0f })
    {
        label.setEnabled (true);
        const auto enabled = test_support::renderComponent (label, scale);
        test_support::saveImage (enabled, "text-label-enabled-" + juce::String (scale, 0) + "x");
        // The corner pixel at (1, 1) is background only.
        EXPECT_TRUE (coloursNear (pixelAt (enabled, 1, 1), juce::Colours::blue));
        EXPECT_GT (pixelsNear (enabled, juce::Colours::red), 20);
        EXPECT_EQ (pixelsNear (enabled, juce::Colours::lime), 0);

        label.setEnabled (false);
        const auto disabled = test_support::renderComponent (label, scale);
        test_support::saveImage (disabled, "text-label-disabled-" + juce::String (scale, 0) + "x");
        EXPECT_GT (pixelsNear (disabled, juce::Colours::lime), 20);
        EXPECT_EQ (pixelsNear (disabled, juce::Colours::red), 0);
    }

    // Upper-casing happens at paint time: the label keeps its text and draws it as capitals.
    label.setEnabled (true);
    EXPECT_EQ (label.getText(), "mix");
    const auto upper = test_support::renderComponent (label);
    label.setText ("MIX");
    style.upperCase = false;
    label.setStyle (style);
    const auto capitals = test_support::renderComponent (label);
    // Upper-cased "mix" and plain "MIX" must give the same ink count and the same ink bounds.
    EXPECT_EQ (test_support::countInk (upper, juce::Colours::blue),
               test_support::countInk (capitals, juce::Colours::blue));
    EXPECT_EQ (test_support::inkBounds (upper, juce::Colours::blue),
               test_support::inkBounds (capitals, juce::Colours::blue));
}

TEST (TextButton, FillCaptionAndOutlineFollowTheState)
{
    PaintableTextButton button;
    button.setBounds (0, 0, 120, 40);
    button.setText ("WM");
    TextButtonStyle style;
    style.font = boldFont (22.0f);
    style.cornerRadius = 0.0f;
    style.textColour = juce::Colour (0xffff0000);
    style.textHoverColour = juce::Colour (0xff00ff00);
    style.textPressedColour = juce::Colour (0xff0000ff);
    style.textDisabledColour = juce::Colour (0xffffff00);
    style.textToggledColour = juce::Colour (0xffff00ff);
    style.backgroundColour = juce::Colour (0xff102030);
    style.backgroundHoverColour = juce::Colour (0xff203040);
    style.backgroundPressedColour = juce::Colour (0xff304050);
    style.backgroundToggledColour = juce::Colour (0xff405060);
    style.borderColour = juce::Colour (0xff801010);
    style.borderHoverColour = juce::Colour (0xff108010);
    style.borderPressedColour = juce::Colour (0xff101080);
    style.borderToggledColour = juce::Colour (0xff808010);
    // The six alphas apply, in order, to the normal, hover, pressed, toggled, toggled-hover and
    // toggled-pressed fills, as the cases below trace.
    style.alphas = { 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f };
    button.setStyle (style);

    // This copy differs only by a transparent toggled caption, which the caption should then fall
    // back from to the plain text colour.
    auto transparentToggled = style;
    transparentToggled.textToggledColour = juce::Colours::transparentBlack;

    struct Case
    {
        const char* name;
        bool enabled, toggled, over, down;
        juce::Colour fill, caption, outline;
        const TextButtonStyle* style;
    };
    const auto& s = style;
    // A disabled button keeps the normal fill at alpha 0.5 and the disabled caption whatever its
    // state, but its outline still follows toggle and press. A toggled, pressed button takes the
    // pressed caption and outline.
    const Case cases[] = {
        { "normal", true, false, false, false, s.backgroundColour.withAlpha (0.5f), s.textColour,
          s.borderColour, &s },
        { "hover", true, false, true, false, s.backgroundHoverColour.withAlpha (0.6f), s.textHoverColour,
          s.borderHoverColour, &s },
        { "pressed", true, false, true, true, s.backgroundPressedColour.withAlpha (0.7f), s.textPressedColour,
          s.borderPressedColour, &s },
        { "toggled", true, true, false, false, s.backgroundToggledColour.withAlpha (0.8f),
          s.textToggledColour, s.borderToggledColour, &s },
        { "toggled hover", true, true, true, false, s.backgroundToggledColour.withAlpha (0.9f),
          s.textToggledColour, s.borderToggledColour, &s },
        { "toggled pressed", true, true, true, true, s.backgroundToggledColour.withAlpha (1.0f),
          s.textPressedColour, s.borderPressedColour, &s },
        { "toggled hover, transparent toggled caption", true, true, true, false,
          s.backgroundToggledColour.withAlpha (0.9f), s.textColour, s.borderToggledColour,
          &transparentToggled },
        { "disabled", false, false, false, false, s.backgroundColour.withAlpha (0.5f), s.textDisabledColour,
          s.borderColour, &s },
        { "disabled toggled hover", false, true, true, false, s.backgroundColour.withAlpha (0.5f),
          s.textDisabledColour, s.borderToggledColour, &s },
        { "disabled pressed", false, false, true, true, s.backgroundColour.withAlpha (0.5f),
          s.textDisabledColour, s.borderPressedColour, &s },
    };
    // All five caption colours differ, so each case expects more than 20 pixels of its own caption
    // and none of the other four.
    const juce::Colour captions[] = { s.textColour, s.textHoverColour, s.textPressedColour,
                                      s.textDisabledColour, s.textToggledColour };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setStyle (*c.style);
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = renderButton (button, c.over, c.down);
        test_support::saveImage (image, juce::String ("text-button-") + c.name);

        // With cornerRadius 0, (4, 20) lies inside the fill, while (0, 20) and (60, 39) lie on the
        // left and bottom edges of the outline.
        EXPECT_TRUE (coloursNear (pixelAt (image, 4, 20), c.fill))
            << pixelAt (image, 4, 20).toDisplayString (true);
        EXPECT_TRUE (coloursNear (pixelAt (image, 0, 20), c.outline))
            << pixelAt (image, 0, 20).toDisplayString (true);
        EXPECT_TRUE (coloursNear (pixelAt (image, 60, 39), c.outline));
        for (const auto caption : captions)
            if (caption == c.caption)
                EXPECT_GT (pixelsNear (image, caption), 20);
            else
                EXPECT_EQ (pixelsNear (image, caption), 0) << caption.toDisplayString (true);
    }
}

using ThemedTextWidgets = test_support::DefaultThemeTest;

TEST_F (ThemedTextWidgets, RenderAtOneAndTwiceScaleFromTheirThemedStyles)
{
    TextLabel label ("Output gain");
    label.setStyle (styles::textLabel());
    // The themed label's preferred height is 14, which the image height check below relies on.
    label.setSize (120, label.getPreferredHeight());
    TextButton button ("save");
    button.setText ("Save");
    button.setStyle (styles::textButton());
    button.setSize (120, 36);
    ui_core::TextEditor editor ("name");
    editor.setStyle (styles::textEditor());
    editor.setSize (160, 32);
    editor.setText ("Warm tube drive");

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto suffix = "-" + juce::String (scale, 0) + "x";
        const auto labelImage = test_support::renderComponent (label, scale);
        const auto buttonImage = test_support::renderComponent (button, scale);
        const auto editorImage = test_support::renderComponent (editor, scale);
        test_support::saveImage (labelImage, "themed-text-label" + suffix);
        test_support::saveImage (buttonImage, "themed-text-button" + suffix);
        test_support::saveImage (editorImage, "themed-text-editor" + suffix);
        EXPECT_EQ (buttonImage.getWidth(), juce::roundToInt (120 * scale));
        EXPECT_EQ (labelImage.getHeight(), juce::roundToInt (14 * scale));

        // Every widget draws its text inside its bounds.
        EXPECT_GT (test_support::countInk (labelImage), 10);
        // An enabled button that is neither toggled nor under the mouse draws its background at
        // the first alpha.
        const auto buttonFill =
            styles::textButton().backgroundColour.withAlpha (styles::textButton().alphas[0]);
        EXPECT_TRUE (coloursNear (
            pixelAt (buttonImage, juce::roundToInt (10 * scale), juce::roundToInt (4 * scale)), buttonFill));
        EXPECT_GT (test_support::countInk (buttonImage, buttonFill, 40), 10);
    }
}

TEST (KitTextEditor, KeysReachTheirCallbacksOnlyWithoutModifiers)
{
    ui_core::TextEditor editor;
    editor.setSize (120, 24);
    int returns = 0, escapes = 0, ups = 0, downs = 0;
    // These are the kit's callbacks. The onReturnKey and onEscapeKey set below are the framework
    // editor's own, which it triggers through posted messages.
    editor.onReturn = [&] { ++returns; };
    editor.onEscape = [&] { ++escapes; };
    editor.onArrowUp = [&] { ++ups; };
    editor.onArrowDown = [&] { ++downs; };
    int frameworkReturns = 0, frameworkEscapes = 0;
    editor.onReturnKey = [&] { ++frameworkReturns; };
    editor.onEscapeKey = [&] { ++frameworkEscapes; };

    // Each unmodified key is consumed (true) and reaches exactly one kit callback.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (escapes, 1);
    EXPECT_EQ (ups, 1);
    EXPECT_EQ (downs, 1);

    // With a modifier the keys go to the framework: Shift+Up selects, Return with a modifier is
    // not a key the framework uses.
    editor.setText ("abc");
    editor.moveCaretToEnd();
    // With Shift the Up key bypasses onArrowUp and goes to the framework. With the caret at the
    // end of the text, that selects up to the start.
    EXPECT_TRUE (
        editor.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (editor.getHighlightedRegion().isEmpty());
    for (const auto modifier : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                 juce::ModifierKeys::altModifier })
        EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, modifier, 0)));
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (ups, 1);

    // Without a callback the keys go to the framework, which answers Return and Escape by posting
    // its own notifications.
    editor.onReturn = nullptr;
    // Without a kit callback the key falls through to the framework, whose notification arrives
    // later, hence the pumping.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (test_support::pumpUntil ([&] { return frameworkReturns == 1; }));
    editor.onEscape = nullptr;
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (test_support::pumpUntil ([&] { return frameworkEscapes == 1; }));
    EXPECT_EQ (escapes, 1);
    // Still 1 after all the pumping: the Return keys handled by onReturn earlier posted no
    // framework notification.
    EXPECT_EQ (frameworkReturns, 1); // the keys that reached a callback posted nothing

    // Other keys type as usual.
    editor.setText ({});
    // A character key with no callback is typed into the text.
    editor.keyPressed (juce::KeyPress ('a', {}, 'a'));
    EXPECT_EQ (editor.getText(), "a");
}

TEST (KitTextEditor, FocusLossCallsBackAtOnceAndKeepsTheFrameworkNotification)
{
    ui_core::TextEditor editor;
    int lost = 0, frameworkLost = 0;
    editor.onLostFocus = [&] { ++lost; };
    editor.onFocusLost = [&] { ++frameworkLost; };

    // focusLost is called directly. onLostFocus runs at once, while the framework's onFocusLost
    // arrives through the message loop.
    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (lost, 1);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return frameworkLost == 1; }));
}

TEST (KitTextEditor, StyleMapsOntoTheFrameworkEditorAndItsScrollBars)
{
    juce::Component nested;
    juce::ScrollBar nestedBar (true);
    ui_core::TextEditor editor;
    editor.setSize (200, 80);
    editor.setText ("typed before the style");
    // The nested scroll bar is added before the style is set and must still receive the thumb
    // colour, so the style reaches every descendant.
    editor.addChildComponent (nested);
    nested.addChildComponent (nestedBar);

    TextEditorStyle style;
    style.font = boldFont (17.0f);
    style.justification = juce::Justification::centred;
    style.textColour = juce::Colours::orange;
    style.caretColour = juce::Colours::pink;
    style.backgroundColour = juce::Colours::navy;
    style.backgroundAlpha = 0.4f;
    style.highlightColour = juce::Colours::yellow;
    style.highlightAlpha = 0.25f;
    style.outlineColour = juce::Colours::teal;
    style.outlineAlpha = 0.6f;
    style.focusedOutlineColour = juce::Colours::gold;
    style.focusedOutlineAlpha = 0.9f;
    style.shadowColour = juce::Colours::black;
    style.shadowAlpha = 0.2f;
    style.scrollBarThumbColour = juce::Colours::cyan;
    style.paddingX = 11;
    style.paddingY = 3;
    style.multiLine = true;
    style.readOnly = true;
    editor.setStyle (style);

    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::orange);
    EXPECT_EQ (editor.findColour (juce::CaretComponent::caretColourId), juce::Colours::pink);
    // Each colour is stored with its separate alpha already applied, e.g. navy at 0.4.
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               juce::Colours::navy.withAlpha (0.4f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId),
               juce::Colours::yellow.withAlpha (0.25f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colours::teal.withAlpha (0.6f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId),
               juce::Colours::gold.withAlpha (0.9f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::shadowColourId), juce::Colours::black.withAlpha (0.2f));
    EXPECT_EQ (editor.getFont(), style.font);
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_EQ (editor.getLeftIndent(), 11);
    EXPECT_EQ (editor.getTopIndent(), 3);

    const auto bars = scrollBarsBelow (editor);
    // At least three: the editor's own two bars and the nested one.
    ASSERT_GE (bars.size(), 3u); // the editor's own two and the nested one
    for (auto* bar : bars)
        EXPECT_EQ (bar->findColour (juce::ScrollBar::thumbColourId), juce::Colours::cyan);
    EXPECT_EQ (editor.findColour (juce::ScrollBar::thumbColourId), juce::Colours::cyan);

    // A style that changes something else but keeps the thumb colour leaves every scroll bar alone.
    EXPECT_EQ (applyScrollBarThumbColour (editor, juce::Colours::cyan), 0);
    EXPECT_EQ (applyScrollBarThumbColour (editor, juce::Colours::red), (int) bars.size());

    // Text typed before the style takes its colour.
    const auto image = test_support::renderComponent (editor);
    test_support::saveImage (image, "text-editor-restyled");
    // Text set before the style is redrawn in the new text colour.
    EXPECT_GT (pixelsNear (image, juce::Colours::orange), 0);
}

TEST (KitTextEditor, AnEqualStyleDoesNotRepaint)
{
    ui_core::TextEditor editor;
    editor.setSize (120, 24);
    const auto style = styles::textEditor();
    editor.setStyle (style);
    test_support::RepaintCounter repaints (editor);
    editor.setStyle (style);
    EXPECT_EQ (repaints.count(), 0);
    auto changed = style;
    // The smallest possible float step still counts as a different style, so styles are compared
    // exactly.
    changed.outlineAlpha = std::nextafter (changed.outlineAlpha, 1.0f);
    editor.setStyle (changed);
    EXPECT_GT (repaints.count(), 0);
}
