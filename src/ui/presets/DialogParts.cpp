/*
 * Shared building blocks of the preset dialogs: captioned buttons added to a parent, title and
 * caption fonts at fixed heights, the card background, centring, glyph-height measurement and
 * wrapped message text. The parent only displays a button made here, while the caller owns it
 * through the returned pointer and must keep it alive while the parent shows it.
 */
#include "ui/presets/DialogParts.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WrappedText.h"

#include <cmath>

namespace Gui::dialog_parts
{
namespace
{
constexpr float messageLineSpacing = 1.2f;
// 19.26 is 18 × 1.07 and 14.98 is 14 × 1.07, the same heights DeleteConfirmDialog works out for
// its title and message.
constexpr float titleFontHeight = 19.26f;
constexpr float captionFontHeight = 14.98f;

// Palette entries: surface (N1) and border (N2).
constexpr std::size_t fillEntry = 1;
constexpr std::size_t outlineEntry = 17;
} // namespace

std::unique_ptr<ui_core::TextButton> makeButton (juce::Component& parent, const juce::String& name,
                                                 const juce::String& caption)
{
    // The tooltip repeats the caption, so a caption cut short by a narrow button can still be read
    // in full.
    auto button = std::make_unique<ui_core::TextButton> (name);
    button->setStyle (ui_core::styles::textButton());
    button->setText (caption);
    button->setTooltip (caption);
    parent.addAndMakeVisible (*button);
    return button;
}

juce::Font titleFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (titleFontHeight);
}

juce::Font captionFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText)
        .font.withHeight (captionFontHeight);
}

void paintCard (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& palette = ui_core::tokens::colors();
    const auto radius = ui_core::tokens::spacing().values[7];
    const auto thickness = ui_core::tokens::strokes().values[1];
    g.setColour (palette[fillEntry]);
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (palette[outlineEntry]);
    // Reduced by half the thickness so the stroke lies wholly inside bounds.
    g.drawRoundedRectangle (bounds.reduced (thickness / 2.0f), radius, thickness);
}

void centreDialog (juce::Component& dialog, juce::Rectangle<int> area, int fallbackWidth, int fallbackHeight)
{
    // A zero width or height falls back to the given size. The dialog is centred on the area's
    // centre even when it is larger than the area.
    const bool sized = dialog.getWidth() > 0 && dialog.getHeight() > 0;
    dialog.setBounds (area.withSizeKeepingCentre (sized ? dialog.getWidth() : fallbackWidth,
                                                  sized ? dialog.getHeight() : fallbackHeight));
}

int glyphHeight (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Whitespace is included in the box and the height is rounded up to whole pixels. An empty
    // string gives 0.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getHeight());
}

juce::TextLayout wrappedText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                              float width)
{
    // Every dialog message wraps at 1.2 times line spacing.
    return ui_core::layoutWrappedText (text, font, colour, width, messageLineSpacing);
}
} // namespace Gui::dialog_parts
