/*
 * Builds the floating panel over a tone chip with up to two dials and their labels. setDialMode
 * asks tone::dialModeFor how the stage's type uses the dials. It then sets the first dial's range
 * and label, shows or hides the second dial and configures it, lays out, and refreshes both
 * tooltips. The dials are centred at the bottom of the panel, alone or side by side, and setActive
 * switches them between bright and muted.
 */
#include "ui/editor/tone/ToneControlsPanel.h"

#include "ui/editor/panels/DialStyles.h"
#include "ui/editor/tone/ToneStageTexts.h"
#include "ui/kit/Styles.h"

namespace ui_panels
{
namespace
{
// The gap between the two dials' columns.
constexpr int dialGap = 12;
} // namespace

// A dial may have no depth ring, so a null ring counts as not pressed.
bool isDialPressed (const ui_core::Rotary3DKnob& dial)
{
    const auto* ring = dial.getDepthRing();
    return dial.isMouseButtonDown() || (ring != nullptr && ring->isMouseButtonDown());
}

// The dial mode is still -1 here, so the first tooltips come from that mode until the owner calls
// setDialMode.
ToneControlsPanel::ToneControlsPanel()
{
    for (auto* knob : { &cutoffKnob, &resonanceKnob })
    {
        knob->setStyle (toneKnobStyle());
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
    cutoffKnob.setNormalisableRange (tone::makeCutoffRange());
    resonanceKnob.setRange (0.0, 1.0, 0.0);
    // The tooltips follow each value change, so they show the current value.
    cutoffKnob.onValueChange = [this] { updateCutoffTooltip(); };
    resonanceKnob.onValueChange = [this] { updateResonanceTooltip(); };

    for (auto* label : { &cutoffLabel, &resonanceLabel })
        label->setStyle (ui_core::styles::textLabel());

    addAndMakeVisible (cutoffLabel);
    addAndMakeVisible (cutoffKnob);
    addAndMakeVisible (resonanceLabel);
    addAndMakeVisible (resonanceKnob);
    updateCutoffTooltip();
    updateResonanceTooltip();
}

ToneControlsPanel::~ToneControlsPanel() = default;

void ToneControlsPanel::setDialMode (int toneType)
{
    // Stored first, because the tooltip updates at the end read it.
    dialMode = toneType;
    const auto mode = tone::dialModeFor (toneType);
    // A cutoff mode gets the cutoff range; any other mode makes the first dial a plain continuous
    // 0..1 dial.
    if (mode.firstIsCutoff)
        cutoffKnob.setNormalisableRange (tone::makeCutoffRange());
    else
        cutoffKnob.setRange (0.0, 1.0, 0.0);
    cutoffLabel.setText (mode.firstLabel);

    resonanceKnob.setVisible (mode.secondShown);
    resonanceLabel.setVisible (mode.secondShown);
    // Only a shown second dial is reconfigured, to -24..24 for a gain mode or 0..1 otherwise. A
    // hidden one keeps its last range and label.
    if (mode.secondShown)
    {
        if (mode.secondIsGain)
            resonanceKnob.setRange (-24.0, 24.0, 0.0);
        else
            resonanceKnob.setRange (0.0, 1.0, 0.0);
        resonanceLabel.setText (mode.secondLabel);
    }

    // Layout runs first because it depends on the second dial's visibility just set. The tooltips
    // are then rebuilt for the new mode and ranges.
    resized();
    updateCutoffTooltip();
    updateResonanceTooltip();
    repaint();
}

bool ToneControlsPanel::showsSecondDial() const
{
    // The second dial's own visibility is the only record of whether it is shown, so layout and
    // owner read the same state.
    return resonanceKnob.isVisible();
}

void ToneControlsPanel::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;
    active = shouldBeActive;
    applyKnobStyles();
}

void ToneControlsPanel::applyKnobStyles()
{
    // Both dials share one style: bright while active, the muted tone style otherwise.
    const auto knobStyle = active ? brightKnobStyle() : toneKnobStyle();
    cutoffKnob.setStyle (knobStyle);
    resonanceKnob.setStyle (knobStyle);
}

void ToneControlsPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    applyKnobStyles();
    cutoffLabel.setStyle (ui_core::styles::textLabel());
    resonanceLabel.setStyle (ui_core::styles::textLabel());
    // Layout runs again because the padding and label gap come from the style.
    resized();
    repaint();
}

void ToneControlsPanel::setDialSize (int size)
{
    if (dialSize == size)
        return;
    dialSize = size;
    resized();
}

bool ToneControlsPanel::isDialDragging() const
{
    return isDialPressed (cutoffKnob) || isDialPressed (resonanceKnob);
}

void ToneControlsPanel::updateCutoffTooltip()
{
    cutoffKnob.setTooltip (tone::firstDialTooltip (dialMode, cutoffKnob.getValue()));
}

void ToneControlsPanel::updateResonanceTooltip()
{
    resonanceKnob.setTooltip (tone::secondDialTooltip (dialMode, resonanceKnob.getValue()));
}

juce::String ToneControlsPanel::getPressedControlTooltip()
{
    const auto text = cutoffKnob.getEffectiveTooltip();
    // The first dial is asked first, so its text wins when both have some.
    return text.isNotEmpty() ? text : resonanceKnob.getEffectiveTooltip();
}

void ToneControlsPanel::paint (juce::Graphics& g)
{
    paintFloatingPanelBody (g, getLocalBounds().toFloat(), style);
}

void ToneControlsPanel::resized()
{
    const auto padding = style.padding;
    const auto labelHeight = cutoffLabel.getPreferredHeight();
    // The dials sit on the bottom of the padded area: height 100, padding 8 and dial 56 give 36.
    // The labels sit labelGap plus their own height above that.
    const auto dialTop = padding + std::max (0, getHeight() - 2 * padding) - dialSize;
    const auto labelTop = dialTop - style.labelGap - labelHeight;
    const auto innerWidth = std::max (0, getWidth() - 2 * padding);

    auto place = [&] (ui_core::TextLabel& label, ui_core::Rotary3DKnob& knob, int x)
    {
        // Each label is exactly as wide as its dial and sits directly above it.
        label.setBounds (x, labelTop, dialSize, labelHeight);
        knob.setBounds (x, dialTop, dialSize, dialSize);
    };
    if (showsSecondDial())
    {
        // Two dials and the gap are centred: width 172 and padding 8 give an inner width of 156,
        // so x = 8 + (156 - 124) / 2 = 24. The second dial goes at 24 + 68 = 92.
        const auto x = padding + (innerWidth - 2 * dialSize - dialGap) / 2;
        place (cutoffLabel, cutoffKnob, x);
        place (resonanceLabel, resonanceKnob, x + dialSize + dialGap);
    }
    else
    {
        // A single dial is centred on its own: 8 + (156 - 56) / 2 = 58.
        place (cutoffLabel, cutoffKnob, padding + (innerWidth - dialSize) / 2);
    }
}
} // namespace ui_panels
