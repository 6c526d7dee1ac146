/*
 * Draws the shared parts of a typed-value card and supplies its field style and close-key test.
 * paintValueCardFrame dims everything outside the card, then fills and borders the card and draws
 * the title and the close box's "x". All colours come from the current colour tokens at each call,
 * so a token change shows on the next paint. The close box's position comes from the caller; this
 * code only draws its glyph.
 */
#include "ui/kit/ValueCardFrame.h"

#include "ui/kit/ColorTokens.h"

#include <algorithm>

namespace ui_components
{
namespace
{
// Alpha byte of the black layer laid over everything outside the card.
constexpr juce::uint8 dimAlpha = 0x59;
constexpr float cornerRadius = 8.0f;
constexpr int inset = 12;
constexpr int titleHeight = 16;
// The title box is the card's width minus this, so its right end stops short of the close box.
constexpr int titleRightSpace = 42; // room for the close box
} // namespace

void paintValueCardFrame (juce::Graphics& g, juce::Rectangle<int> cardBounds,
                          juce::Rectangle<int> closeBounds, const juce::String& title,
                          const juce::String& fallbackTitle)
{
    const auto& colours = ui_core::tokens::colors();
    {
        // The saved state is restored at the closing brace, so the excluded clip affects only the
        // dim fill and not the card drawn after it.
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (cardBounds);
        g.fillAll (juce::Colours::black.withAlpha (dimAlpha));
    }

    const auto card = cardBounds.toFloat();
    g.setColour (colours.backdrop);
    g.fillRoundedRectangle (card, cornerRadius);
    g.setColour (colours.borderStrong);
    // Inset by half a pixel so the 1-pixel stroke falls wholly inside the card; std::max keeps a
    // card narrower than a pixel from giving a negative size.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, std::max (card.getWidth() - 1.0f, 0.0f),
                            std::max (card.getHeight() - 1.0f, 0.0f), cornerRadius, 1.0f);

    g.setFont (juce::Font (12.0f));
    g.setColour (colours.textPrimary);
    // The title box starts `inset` in from the card's top-left corner and is titleHeight tall; for
    // a card at x 0 and 200 wide it spans x 12 to 170. A title too long for it is shortened with
    // an ellipsis.
    g.drawText (title.isEmpty() ? fallbackTitle : title,
                juce::Rectangle<int> (cardBounds.getX() + inset, cardBounds.getY() + inset,
                                      cardBounds.getWidth() - titleRightSpace, titleHeight),
                juce::Justification::centredLeft, true);

    g.setFont (juce::Font (14.0f));
    g.setColour (colours.textSecondary);
    g.drawText ("x", closeBounds, juce::Justification::centred, false);
}

// Builds a fresh record on each call from the current tokens, with every alpha set to 1.
ui_core::TextEditorStyle valueCardFieldStyle()
{
    const auto& colours = ui_core::tokens::colors();
    ui_core::TextEditorStyle s;
    s.font = juce::Font (13.0f);
    s.justification = juce::Justification::centred;
    s.textColour = colours.inputText;
    s.highlightColour = colours.inputSelection;
    s.caretColour = colours.textAccent;
    s.backgroundColour = colours.inputBackground;
    s.backgroundAlpha = 1.0f;
    s.outlineColour = colours.inputBorder;
    s.outlineAlpha = 1.0f;
    s.focusedOutlineColour = colours.inputFocusBorder;
    s.focusedOutlineAlpha = 1.0f;
    s.paddingX = 6;
    s.paddingY = 4;
    return s;
}

// Only Shift, Ctrl and Alt are checked; any other modifier still counts as a plain Escape.
bool isPlainEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return key.isKeyCode (juce::KeyPress::escapeKey) && !mods.isShiftDown() && !mods.isCtrlDown()
           && !mods.isAltDown();
}
} // namespace ui_components
