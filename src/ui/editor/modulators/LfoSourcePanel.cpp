/*
 * Sets up the LFO option row, with ranges, defaults and tooltips for the shape, rate, units,
 * division and phase controls. The cached shape and units indices decide which controls are
 * enabled. The row is laid out at widths measured from each control's widest text, and its styles
 * are built once and chosen by highlight state.
 */
#include "ui/editor/modulators/LfoSourcePanel.h"

#include "ui/editor/panels/ValueTexts.h"

namespace ui_panels
{
namespace
{
// These are indices, counted from 0, while the combo item ids start at 1: index 0 is "Off" and
// units index 1 is "BPM".
constexpr int shapeOff = 0;
constexpr int unitsBpm = 1;
} // namespace

LfoSourcePanel::LfoSourcePanel()
{
    int id = 1;
    // Ids 1..5 go to Off..Sq; Random gets id 6, with "Rnd" as its short text.
    for (const auto* shape : { "Off", "Sin", "Tri", "Saw", "Sq" })
        shapeCombo.addItem (shape, id++);
    shapeCombo.addItem ("Random", id, "Rnd");
    shapeCombo.setTooltip (
        "Waveform shape. Off disables the LFO. Random uses 1-D Perlin noise smoothed over the cycle.");

    rateBox.setRange (0.01, 20.0);
    rateBox.setValue (1.0, juce::dontSendNotification);
    rateBox.valueFormatter = formatLfoRate;
    rateBox.setTooltip ("LFO rate in Hz (free-running).");

    unitsCombo.addItem ("Hz", 1);
    unitsCombo.addItem ("BPM", 2);
    unitsCombo.setTooltip (
        "Hz: free-running at Rate. BPM: locks LFO phase to host transport using Division + Flavor.");

    divisionCombo.setDivision (3);
    divisionCombo.setFlavor (1);
    divisionCombo.setTooltip ("Period of one LFO cycle in beats (BPM mode only). Use the Flavor submenu to "
                              "switch between Straight, Triplet, and Dotted.");

    // Phase is stepped in whole degrees.
    phaseBox.setRange (-180.0, 180.0, 1.0);
    phaseBox.setValue (0.0, juce::dontSendNotification);
    phaseBox.valueFormatter = formatLfoPhase;
    phaseBox.setTooltip (
        "Cycle start offset in degrees (BPM mode only). Shifts where the LFO begins relative to the beat.");

    buildStyles();
    for (auto* control : std::initializer_list<juce::Component*> { &shapeCombo, &rateBox, &unitsCombo,
                                                                   &divisionCombo, &phaseBox })
        addAndMakeVisible (control);
}

LfoSourcePanel::~LfoSourcePanel() = default;

void LfoSourcePanel::setShapeIndex (int shape)
{
    // Enablement is recomputed only when a value actually changes.
    if (shape == shapeIndex)
        return;
    shapeIndex = shape;
    updateControlEnablement();
}

void LfoSourcePanel::setUnitsIndex (int units)
{
    if (units == unitsIndex)
        return;
    unitsIndex = units;
    updateControlEnablement();
}

void LfoSourcePanel::updateControlEnablement()
{
    // "Off" disables everything but the shape. Hz enables only the rate, and BPM enables division
    // and phase: for example, Sin in BPM disables the rate and enables division and phase.
    const auto running = shapeIndex != shapeOff;
    const auto locked = unitsIndex == unitsBpm;
    shapeCombo.setEnabled (true);
    unitsCombo.setEnabled (running);
    rateBox.setEnabled (running && !locked);
    divisionCombo.setEnabled (running && locked);
    phaseBox.setEnabled (running && locked);
}

void LfoSourcePanel::buildStyles()
{
    styles = makeOptionRowStyles();
    applyStyles();
}

void LfoSourcePanel::applyStyles()
{
    // The highlighted styles are chosen while isHighlighted() is true.
    const auto& combo = isHighlighted() ? styles.highlightedCombo : styles.combo;
    const auto& box = isHighlighted() ? styles.highlightedNumberBox : styles.numberBox;
    shapeCombo.setStyle (combo);
    unitsCombo.setStyle (combo);
    divisionCombo.setStyle (combo);
    rateBox.setStyle (box);
    phaseBox.setStyle (box);
}

void LfoSourcePanel::resized()
{
    // Widths are always measured with the plain styles, so they do not depend on the highlight.
    // Each control is measured with its widest text: the rate's top value, the longest division
    // text, and "-180°".
    const auto& combo = styles.combo;
    const auto& box = styles.numberBox;
    // Measured as drawn, labels in capitals; disabled controls keep their place.
    packOptionRow (
        { { &shapeCombo, measureComboWidth ("SHAPE", "Random", combo) },
          { &rateBox, measureNumberBoxWidth ("RATE", "20.00 Hz", box) },
          { &unitsCombo, measureComboWidth ("UNITS", "BPM", combo) },
          { &divisionCombo, measureComboWidth ("DIV", "4 Bar.", combo) },
          { &phaseBox, measureNumberBoxWidth ("PHASE", juce::String::fromUTF8 ("-180\xc2\xb0"), box) } },
        getWidth(), getHeight());
}
} // namespace ui_panels
