/*
 * Provides the shared resting look of the browser's small buttons. restingBrowserButtonColours
 * picks fill, outline and caption colours from the theme tokens by hover state;
 * paintBrowserButtonFrame draws them as a rounded fill and an inset outline;
 * browserButtonCaptionArea and browserButtonFont place the caption. BrowserCaptionButton combines
 * these pieces and repaints on enter and exit so the hover colours follow the mouse.
 */
#include "ui/presets/BrowserButtonLook.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/TextStyle.h"

namespace Gui
{
namespace
{
// Palette entries: the outline while hovered (N3), the caption (N8) and the hovered caption (P9).
constexpr std::size_t hoveredOutlineEntry = 16;
constexpr std::size_t textEntry = 8;
constexpr std::size_t hoveredTextEntry = 9;
// An index into the spacing token values, used as the corner radius, not a pixel size.
constexpr std::size_t cornerSpacing = 3;
// Indices into the opacity token values: the input fill's alpha at rest and while hovered.
constexpr std::size_t restingOpacity = 0;
constexpr std::size_t hoveredOpacity = 1;
constexpr int captionInset = 8;
} // namespace

BrowserButtonColours restingBrowserButtonColours (bool hovered)
{
    const auto& palette = ui_core::tokens::colors();
    const auto& input = ui_core::tokens::input();
    const auto& opacity = ui_core::tokens::opacity().values;
    return { input.background.withAlpha (opacity[hovered ? hoveredOpacity : restingOpacity]),
             hovered ? palette[hoveredOutlineEntry] : input.border,
             palette[hovered ? hoveredTextEntry : textEntry] };
}

void paintBrowserButtonFrame (juce::Graphics& g, juce::Rectangle<int> size, juce::Colour fill,
                              juce::Colour outline)
{
    const auto radius = ui_core::tokens::spacing().values[cornerSpacing];
    const auto w = (float) size.getWidth();
    const auto h = (float) size.getHeight();
    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);
    g.setColour (outline);
    // Offsetting by half a pixel and shrinking by one keeps the one-pixel stroke inside the
    // bounds; jmax stops a width or height under one from going negative.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), radius,
                            1.0f);
}

juce::Font browserButtonFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
}

juce::Rectangle<int> browserButtonCaptionArea (juce::Rectangle<int> size, int rightReserve)
{
    // For a 100-pixel-wide button with rightReserve 20: inner is 84, the caption area is x 8,
    // width 64, full height.
    const auto inner = juce::jmax (0, size.getWidth() - 2 * captionInset);
    return { captionInset, 0, juce::jmax (0, inner - rightReserve), juce::jmax (0, size.getHeight()) };
}

BrowserCaptionButton::BrowserCaptionButton (juce::String captionText)
    : caption (std::move (captionText))
{
}

void BrowserCaptionButton::paint (juce::Graphics& g)
{
    // Passing false ignores the mouse being over child components, so only the button's own area
    // counts as hover.
    const auto colours = restingBrowserButtonColours (isMouseOver (false));
    paintBrowserButtonFrame (g, getLocalBounds(), colours.fill, colours.outline);
    g.setColour (colours.text);
    g.setFont (browserButtonFont());
    g.drawText (caption, browserButtonCaptionArea (getLocalBounds()), juce::Justification::centred, true);
}

void BrowserCaptionButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void BrowserCaptionButton::mouseEnter (const juce::MouseEvent&)
{
    // Enter and exit only trigger a repaint; paint reads the hover state itself.
    repaint();
}

void BrowserCaptionButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}
} // namespace Gui
