/*
 * Builds and drives the envelope follower's settings row: a detector-input combo and four number
 * boxes for high-pass, gain, rise and fall. The constructor fills the combo, sets each box's
 * range, start value, text and tooltip, then builds the looks and adds the controls. setInputMode
 * enables or disables the four boxes by the chosen input. applyStyles runs from buildStyles and
 * from SourceRow when the highlight flips, and picks the normal or highlighted look. resized packs
 * the five controls into one centred row, at widths measured from the largest values they show.
 */
#include "ui/editor/modulators/ModSourcePanel.h"

#include "ui/editor/panels/ValueTexts.h"

namespace ui_panels
{
namespace
{
// Every box steps in whole units. The start value is set without notification, so nothing bound to
// the box hears it. The gain box passes no formatter and gets its " dB" from gainStyles instead.
void setUpBox (ui_core::NumberBox& box, double minimum, double maximum, double initial,
               std::function<juce::String (double)> formatter, const juce::String& tooltip)
{
    box.setRange (minimum, maximum, 1.0);
    box.setValue (initial, juce::dontSendNotification);
    box.valueFormatter = std::move (formatter);
    box.setTooltip (tooltip);
}
} // namespace

ModSourcePanel::ModSourcePanel()
{
    // IDs run 1 to 3 in the same order as the modes 0 Off, 1 Main and 2 Sidechain that
    // setInputMode takes.
    inputCombo.addItem ("Off", 1);
    inputCombo.addItem ("Main", 2);
    inputCombo.addItem ("Sidechain", 3, "SC");
    inputCombo.setTooltip ("Detector input bus. Off disables the envelope follower; Main listens to the "
                           "plugin's audio input (post-input-gain); Sidechain listens to the host's "
                           "sidechain bus.");
    setUpBox (hpfBox, 0.0, 500.0, 0.0, formatHighPassFrequency,
              "Sidechain HPF cutoff. 0 disables the filter; values around 80-150 Hz remove the kick/bass "
              "band so it doesn't dominate the modulation.");
    setUpBox (gainBox, -36.0, 36.0, 0.0, {},
              "Modulation source gain in dB. 0 dB = unity; positive boosts, negative attenuates.");
    setUpBox (
        riseBox, 0.0, 10000.0, 5.0, formatEnvelopeTime,
        "Envelope rise time. Sets how quickly the envelope climbs to peak input level. 0 ms = instant.");
    setUpBox (fallBox, 0.0, 10000.0, 150.0, formatEnvelopeTime,
              "Envelope fall time. Sets how quickly the envelope decays after peaks. 0 ms = instant.");

    // The looks are built first, so each control already has its row look when it is added.
    buildStyles();
    for (auto* control :
         std::initializer_list<juce::Component*> { &inputCombo, &hpfBox, &gainBox, &riseBox, &fallBox })
        addAndMakeVisible (control);
}

ModSourcePanel::~ModSourcePanel() = default;

void ModSourcePanel::setInputMode (int mode)
{
    // The starting -1 matches no mode, so the first call always applies. Any mode other than 0
    // counts as listening.
    if (mode == inputMode)
        return;
    inputMode = mode;
    const auto listening = mode != 0;
    for (auto* box : { &hpfBox, &gainBox, &riseBox, &fallBox })
        box->setEnabled (listening);
}

void ModSourcePanel::buildStyles()
{
    gainStyles = makeOptionRowStyles (" dB");
    plainStyles = makeOptionRowStyles();
    applyStyles();
}

void ModSourcePanel::applyStyles()
{
    // Only the gain box takes the " dB" look; the combo and the other three boxes share the plain
    // one.
    inputCombo.setStyle (isHighlighted() ? plainStyles.highlightedCombo : plainStyles.combo);
    gainBox.setStyle (isHighlighted() ? gainStyles.highlightedNumberBox : gainStyles.numberBox);
    for (auto* box : { &hpfBox, &riseBox, &fallBox })
        box->setStyle (isHighlighted() ? plainStyles.highlightedNumberBox : plainStyles.numberBox);
}

// Widths come from the widest values the controls show (500 Hz, -36 dB and 10000 ms), so the row
// keeps its layout as the values change.
void ModSourcePanel::resized()
{
    // Measured as drawn: the controls show their labels in capitals.
    const auto& combo = plainStyles.combo;
    const auto& box = plainStyles.numberBox;
    packOptionRow ({ { &inputCombo, measureComboWidth ("INPUT", "Main", combo) },
                     { &hpfBox, measureNumberBoxWidth ("HPF", "500 Hz", box) },
                     { &gainBox, measureNumberBoxWidth ("GAIN", "-36 dB", gainStyles.numberBox) },
                     { &riseBox, measureNumberBoxWidth ("RISE", "10000 ms", box) },
                     { &fallBox, measureNumberBoxWidth ("FALL", "10000 ms", box) } },
                   getWidth(), getHeight());
}
} // namespace ui_panels
