/*
 * Shows one centred label that names the hovered lane fader, switching to the accent colour while
 * any lane is hovered and returning to the idle title otherwise.
 */
#include "ui/kit/HarmonicBalanceDisplay.h"

#include "ui/kit/ColorTokens.h"

namespace ui_components
{
namespace
{
const juce::String idleText { "Harmonic Balance" };
} // namespace

HarmonicBalanceDisplay::HarmonicBalanceDisplay()
{
    const auto& palette = ui_core::tokens::colors();
    label.setStyle (palette.textPrimary, palette.textAccent, juce::Font (14.0f),
                    juce::Justification::centred);
    label.setText (idleText);
    addAndMakeVisible (label);
}

HarmonicBalanceDisplay::~HarmonicBalanceDisplay() = default;

void HarmonicBalanceDisplay::setHoveredLane (int index)
{
    // Index 0 is the wavetable lane, and index 3 reads "Harmonic 3 Mix"; any negative index
    // restores the idle text.
    label.setUseAlternateColour (index >= 0);
    if (index < 0)
        label.setText (idleText);
    else if (index == 0)
        label.setText ("Wavetable Mix");
    else
        label.setText ("Harmonic " + juce::String (index) + " Mix");
}

void HarmonicBalanceDisplay::resized()
{
    label.setBounds (getLocalBounds());
}
} // namespace ui_components
