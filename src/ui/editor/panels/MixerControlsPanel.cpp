/*
 * Builds and lays out the mixer panel: three dials in equal columns, each under its label,
 * standing on the bottom padding. The owner may hand in a link button and a normalize button;
 * replaceSlot adds or removes them as children without owning them and lays the panel out again.
 * getKnobSize sizes the dials from the room left after the buttons and labels, and resized places
 * the dials, labels and buttons from that size. paint draws the body and, while a link button is
 * set, two connector lines whose colour follows setGainLinked.
 */
#include "ui/editor/panels/MixerControlsPanel.h"

#include "ui/kit/Styles.h"

#include <algorithm>

namespace ui_panels
{
namespace
{
// The gap between the three columns. getKnobSize uses the style's knobSpacing instead when it
// limits the dials by width.
constexpr int columnGap = 4;
// Between the normalize button and the link button when both are there.
constexpr int buttonGap = 2;
// Between a connector's end and the label it points at.
constexpr float connectorLabelClearance = 2.0f;

// An empty slot counts as zero height, so it takes no room in the layout.
int heightOf (const juce::Component* c)
{
    return c != nullptr ? c->getHeight() : 0;
}
} // namespace

MixerControlsPanel::MixerControlsPanel()
{
    // One table entry per dial, so the same loop sets up all three.
    struct Dial
    {
        ui_core::Rotary3DKnob& knob;
        double minimum, maximum, interval;
        const char* tooltip;
    };
    const Dial dials[] = {
        { inputGainKnob, -24.0, 24.0, 0.01,
          "Input gain applied before the transfer function.\nUse to drive the distortion harder or softer." },
        { outputGainKnob, -24.0, 24.0, 0.01,
          "Output gain applied after the transfer function.\nUse to compensate for volume changes from "
          "distortion." },
        { mixKnob, 0.0, 100.0, 1.0,
          "Dry/wet mix balance.\n0% = fully dry (original signal)\n100% = fully wet (processed signal)" },
    };
    for (const auto& dial : dials)
    {
        dial.knob.setStyle (ui_core::styles::knob());
        // Only the dial looks come back from setStyle later; this text-entry style is set only
        // here.
        dial.knob.textEntry.style = ui_core::styles::sliderTextEntry();
        dial.knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        dial.knob.setRange (dial.minimum, dial.maximum, dial.interval);
        dial.knob.setTooltip (dial.tooltip);
    }
    for (auto* label : { &inLabel, &outLabel, &mixLabel })
        label->setStyle (ui_core::styles::textLabel());
    for (auto* child : std::initializer_list<juce::Component*> { &inputGainKnob, &outputGainKnob, &mixKnob,
                                                                 &inLabel, &outLabel, &mixLabel })
        addAndMakeVisible (child);
    // A starting size that, with the default padding of 12, leaves 258 by 76 inside.
    setSize (282, 100);
}

void MixerControlsPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    for (auto* knob : { &inputGainKnob, &outputGainKnob, &mixKnob })
        knob->setStyle (ui_core::styles::knob());
    for (auto* label : { &inLabel, &outLabel, &mixLabel })
        label->setStyle (ui_core::styles::textLabel());
    repaint();
}

// Example with the default 282 by 100, padding 12, knobSpacing 8 and a 14-pixel label: by width,
// (258 - 16) / 3 = 80; by height with no buttons, 76 - 3 - 14 = 59, so the result is 59. A
// 20-pixel link button takes another 7 (half a label) and its own 20, giving 32, which is raised
// to minimumKnobSize.
int MixerControlsPanel::getKnobSize() const
{
    const auto innerWidth = std::max (0, getWidth() - 2 * style.padding);
    const auto innerHeight = std::max (0, getHeight() - 2 * style.padding);
    const auto labelHeight = inLabel.getPreferredHeight();
    const auto linkHeight = heightOf (linkButton);
    const auto normalizeHeight = heightOf (normalizeButton);
    // The gap between the buttons counts only when both slots hold a component with height.
    const auto extra = linkHeight > 0 && normalizeHeight > 0 ? buttonGap : 0;
    const auto halfLabel = linkHeight > 0 ? labelHeight / 2 : 0;

    const auto byHeight =
        innerHeight - halfLabel - style.labelGap - extra - linkHeight - normalizeHeight - labelHeight;
    const auto byWidth = (innerWidth - 2 * style.knobSpacing) / 3;
    return std::max (minimumKnobSize, std::min (byHeight, byWidth));
}

juce::String MixerControlsPanel::getPressedControlTooltip()
{
    // Returns the first dial, in input, output, mix order, whose effective tooltip is not empty.
    for (auto* knob : { &inputGainKnob, &outputGainKnob, &mixKnob })
        if (auto text = knob->getEffectiveTooltip(); text.isNotEmpty())
            return text;
    return {};
}

void MixerControlsPanel::replaceSlot (juce::Component*& slot, juce::Component* replacement)
{
    // Setting the same component again does nothing, not even a layout.
    if (replacement == slot)
        return;
    // The old component is only removed as a child; the owner keeps it.
    if (slot != nullptr)
        removeChildComponent (slot);
    slot = replacement;
    if (slot != nullptr)
        addAndMakeVisible (slot);
    resized();
}

void MixerControlsPanel::setLinkButton (juce::Component* button)
{
    replaceSlot (linkButton, button);
}

void MixerControlsPanel::setNormalizeButton (juce::Component* button)
{
    replaceSlot (normalizeButton, button);
}

void MixerControlsPanel::setGainLinked (bool linked)
{
    if (linked == gainLinked)
        return;
    gainLinked = linked;
    // A repaint is enough: the link state shows only in the connector colour, which paint draws.
    repaint();
}

void MixerControlsPanel::resized()
{
    const auto knob = getKnobSize();
    const auto innerHeight = std::max (0, getHeight() - 2 * style.padding);
    const auto labelHeight = inLabel.getPreferredHeight();
    const auto linkHeight = heightOf (linkButton);
    const auto extra =
        linkHeight > 0 && normalizeButton != nullptr && normalizeButton->getHeight() > 0 ? buttonGap : 0;
    const auto halfLabel = linkHeight > 0 ? labelHeight / 2 : 0;

    // The dials stand on the bottom padding, their labels right above them.
    const auto dialTop = style.padding + innerHeight - knob;
    const auto labelTop = dialTop - style.labelGap - labelHeight;
    // Column width: a panel 282 wide gives (258 - 8) / 3 = 83, with columns at x 12, 99 and 186.
    const auto column = (std::max (0, getWidth() - 2 * style.padding) - 2 * columnGap) / 3;

    ui_core::TextLabel* const labels[] = { &inLabel, &outLabel, &mixLabel };
    ui_core::Rotary3DKnob* const dials[] = { &inputGainKnob, &outputGainKnob, &mixKnob };
    for (int i = 0; i < 3; ++i)
    {
        const auto columnX = style.padding + i * (column + columnGap);
        labels[i]->setBounds (columnX, labelTop, column, labelHeight);
        // Each dial is centred in its column: a 59 dial in the first column sits at 12 + 41 - 29 =
        // 24.
        dials[i]->setBounds (columnX + column / 2 - knob / 2, dialTop, knob, knob);
    }

    // The buttons sit between the two gain dials, the link button just above the labels.
    const auto betweenGains = (inputGainKnob.getRight() + outputGainKnob.getX()) / 2;
    // The link button's bottom sits half a label height above the label tops.
    if (linkButton != nullptr)
        linkButton->setTopLeftPosition (betweenGains - linkButton->getWidth() / 2,
                                        labelTop - halfLabel - linkButton->getHeight());
    // The normalize button is stacked above the link button, with buttonGap between them only when
    // both have height. Without a link button it takes the link button's place.
    if (normalizeButton != nullptr)
        normalizeButton->setTopLeftPosition (betweenGains - normalizeButton->getWidth() / 2,
                                             labelTop - halfLabel - linkHeight - extra
                                                 - normalizeButton->getHeight());
}

void MixerControlsPanel::paint (juce::Graphics& g)
{
    paintFloatingPanelBody (g, getLocalBounds().toFloat(), style);
    // Connectors are drawn only while a link button is set, because they start beside it.
    if (linkButton != nullptr)
        paintConnectors (g);
}

void MixerControlsPanel::paintConnectors (juce::Graphics& g) const
{
    const auto colour = gainLinked ? style.linkedConnectorColour.withAlpha (style.linkedConnectorAlpha)
                                   : style.unlinkedConnectorColour.withAlpha (style.unlinkedConnectorAlpha);
    g.setColour (colour);
    const juce::PathStrokeType stroke (style.connectorWidth, juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);

    const auto link = linkButton->getBounds().toFloat();
    // Connectors run along the link button's vertical middle and end 2 pixels short of the labels:
    // above the labels when they lie below that middle, below them otherwise. e gives the
    // direction of the vertical leg.
    const auto a = link.getY() + link.getHeight() / 2.0f;
    const auto labelTop = (float) inLabel.getY();
    const auto b = labelTop > a ? labelTop - connectorLabelClearance
                                : (float) inLabel.getBottom() + connectorLabelClearance;
    const auto e = b > a ? 1.0f : -1.0f;
    const auto r = style.connectorCornerRadius;
    const auto gap = style.connectorGap;

    // From beside the link button along its middle, round the corner, down to the dial's label.
    auto connector = [&] (float startX, float centreX, float towards)
    {
        juce::Path path;
        path.startNewSubPath (startX, a);
        // The horizontal leg stops one corner radius short of the dial's centre, on the side it
        // comes from, so the quadratic turn lands on the centre line.
        path.lineTo (centreX - towards * r, a);
        path.quadraticTo (centreX, a, centreX, a + e * r);
        path.lineTo (centreX, b);
        g.strokePath (path, stroke);
    };
    // Example: for an input dial centred at 53 with radius 6, the line runs left from 3 pixels
    // beside the button to 59, turns to (53, a + 6) and goes on to the label.
    connector (link.getX() - gap, (float) inputGainKnob.getBounds().getCentreX(), -1.0f);
    connector (link.getRight() + gap, (float) outputGainKnob.getBounds().getCentreX(), 1.0f);
}
} // namespace ui_panels
