/*
 * Paints a lane label button by hand. It draws a rounded fill in the toggle state's background
 * colour, skipped when that colour is fully transparent. While the button is hovered and not
 * toggled, it adds a faint white wash. The text is drawn centred on one line in labelFont.
 */
#include "ui/curve_editor/LaneLabelButton.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"

namespace transfer_function_editor
{
namespace
{
constexpr int interMedium = 1;
constexpr float labelFontHeight = 11.0f;
constexpr float labelKerning = 0.1f;
constexpr juce::uint8 hoverWashAlpha = 0x0d;
constexpr int textInset = 2;
} // namespace

LaneLabelButton::LaneLabelButton (const juce::String& text)
    : juce::TextButton (text)
{
}

juce::Font LaneLabelButton::labelFont()
{
    return ui_core::fonts::interFont (interMedium, labelFontHeight).withExtraKerningFactor (labelKerning);
}

void LaneLabelButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto toggled = getToggleState();
    const auto bounds = getLocalBounds().toFloat();
    // The corner radius is the fourth spacing token, the same for fill and wash.
    const auto radius = ui_core::tokens::spacing().values[3];

    const auto background = findColour (toggled ? buttonOnColourId : buttonColourId);
    if (background.getAlpha() != 0)
    {
        g.setColour (background);
        g.fillRoundedRectangle (bounds, radius);
    }
    // Toggled labels get no hover wash, so their colour stays steady.
    if (shouldDrawButtonAsHighlighted && !toggled)
    {
        g.setColour (juce::Colours::white.withAlpha (hoverWashAlpha));
        g.fillRoundedRectangle (bounds, radius);
    }

    g.setColour (findColour (toggled ? textColourOnId : textColourOffId));
    g.setFont (labelFont());
    // One line, with a minimum horizontal scale of 1.0, so long names are never squeezed narrower.
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (textInset), juce::Justification::centred, 1,
                      1.0f);
}
} // namespace transfer_function_editor
