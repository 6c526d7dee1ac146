/*
 * Shows a modal-style box of colour controls over its owner and forwards every edit to the owner's
 * callbacks. Each slider's onValueChange copies its value into the matching field of `values`,
 * repaints and reports through onPreview. The toggle and the Reset button do the same for their
 * fields. The JUCE sliders and toggle only take input: their own colours are transparent, and
 * paint draws their tracks, thumbs and tick box from `values`. resized and paint both take their
 * rows from layoutRows, so the controls sit on the rows that are painted.
 */
#include "ui/kit/ThemeOverlayPanel.h"

#include <algorithm>

namespace ui_core
{
namespace
{
// The hue track is split into this many flat blocks, each covering 1/36 of the hue circle (10
// degrees).
constexpr int hueSegments = 36;
constexpr int sliderInset = 4; // the usable length of a slider leaves this much at each end
constexpr float thumbDiameter = 10.0f;
// Caps the width of a row's caption text so that the swatch or value at the row's right end keeps
// its room.
constexpr int labelMaxWidth = 100;
// 76 of 255, about 30 percent opacity, used for the Glow Amount caption while glow is off.
constexpr juce::uint8 dimmedAlpha = 76;
} // namespace

ThemeOverlayPanel::ThemeOverlayPanel()
{
    // A default-constructed Values gives the start positions, so the sliders agree with the member
    // `values` before any setValues call.
    const Values defaults;
    // These ranges are the same limits that applyThemeSettings clamps to.
    setupSlider (primaryHue, 0.0, 1.0, defaults.primaryHue);
    setupSlider (secondaryHue, 0.0, 1.0, defaults.secondaryHue);
    setupSlider (primarySaturation, 0.25, 2.0, defaults.primarySaturation);
    setupSlider (secondarySaturation, 0.25, 2.0, defaults.secondarySaturation);
    setupSlider (glowIntensity, 0.0, 1.0, defaults.glowIntensity);

    // Binds one slider to one Values field through a pointer to member. Capturing the slider by
    // reference holds up because every slider is a member of this panel.
    auto follow = [this] (juce::Slider& slider, float Values::*member)
    {
        slider.onValueChange = [this, &slider, member]
        {
            values.*member = (float) slider.getValue();
            repaint();
            report (onPreview);
        };
    };
    follow (primaryHue, &Values::primaryHue);
    follow (secondaryHue, &Values::secondaryHue);
    follow (primarySaturation, &Values::primarySaturation);
    follow (secondarySaturation, &Values::secondarySaturation);
    follow (glowIntensity, &Values::glowIntensity);

    // With no text and transparent ticks, the toggle is an invisible click area. paint draws its
    // box in the glow row.
    glowToggle.setButtonText ({});
    glowToggle.setToggleState (defaults.glowEnabled, juce::dontSendNotification);
    glowToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::transparentBlack);
    glowToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::transparentBlack);
    glowToggle.onClick = [this]
    {
        values.glowEnabled = glowToggle.getToggleState();
        // The intensity slider stops taking input while glow is off. paint also skips drawing it.
        glowIntensity.setEnabled (values.glowEnabled);
        repaint();
        report (onPreview);
    };

    okButton.setText ("OK");
    cancelButton.setText ("Cancel");
    resetButton.setText ("Reset");
    // Reports the values and leaves the panel open; closing it is up to the owner.
    okButton.onClick = [this] { report (onApply); };
    // Leaves `values` untouched; undoing the live preview is the owner's work.
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    resetButton.onClick = [this]
    {
        // Restores the member defaults and moves the controls silently, so onPreview fires once
        // rather than once per control.
        values = Values {};
        moveControlsToValues();
        repaint();
        report (onPreview);
    };

    for (auto* child : std::initializer_list<juce::Component*> {
             &primaryHue, &secondaryHue, &primarySaturation, &secondarySaturation, &glowToggle,
             &glowIntensity, &resetButton, &cancelButton, &okButton })
        addAndMakeVisible (child);

    // Lets the panel receive clicks that hit none of its children, which is how mouseDown sees
    // clicks outside the box.
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
}

ThemeOverlayPanel::~ThemeOverlayPanel() = default;

void ThemeOverlayPanel::setupSlider (juce::Slider& slider, double minimum, double maximum, double initial)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    // The step snaps values to thousandths, so 0.7164 becomes 0.716.
    slider.setRange (minimum, maximum, 0.001);
    slider.setValue (initial, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The panel paints the tracks and thumbs itself.
    for (const auto id :
         { juce::Slider::backgroundColourId, juce::Slider::trackColourId, juce::Slider::thumbColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
}

void ThemeOverlayPanel::setStyle (const ThemeOverlayStyle& newStyle)
{
    style = newStyle;
    for (auto* button : { &okButton, &cancelButton, &resetButton })
        button->setStyle (style.buttons);
    // Called directly because the box size comes from the style and must update even when the
    // component's own size does not change.
    resized();
    repaint();
}

void ThemeOverlayPanel::setValues (float newPrimaryHue, float newSecondaryHue, float newPrimarySaturation,
                                   float newSecondarySaturation, bool newGlowEnabled, float newGlowIntensity)
{
    values = { newPrimaryHue,          newSecondaryHue, newPrimarySaturation,
               newSecondarySaturation, newGlowEnabled,  newGlowIntensity };
    moveControlsToValues();
    repaint();
}

void ThemeOverlayPanel::moveControlsToValues()
{
    // Without dontSendNotification, each setValue would run its onValueChange and send a separate
    // preview.
    primaryHue.setValue (values.primaryHue, juce::dontSendNotification);
    secondaryHue.setValue (values.secondaryHue, juce::dontSendNotification);
    primarySaturation.setValue (values.primarySaturation, juce::dontSendNotification);
    secondarySaturation.setValue (values.secondarySaturation, juce::dontSendNotification);
    glowToggle.setToggleState (values.glowEnabled, juce::dontSendNotification);
    glowIntensity.setValue (values.glowIntensity, juce::dontSendNotification);
    glowIntensity.setEnabled (values.glowEnabled);
}

void ThemeOverlayPanel::report (const ValuesCallback& callback) const
{
    if (callback)
        callback (values.primaryHue, values.secondaryHue, values.primarySaturation,
                  values.secondarySaturation, values.glowEnabled, values.glowIntensity);
}

ThemeOverlayPanel::Rows ThemeOverlayPanel::layoutRows() const
{
    // Row heights from the top: title g+20; five captioned sliders at (r+2)+r+g each; glow r; two
    // gaps g; buttons. That sums to 11r+8g+30 plus buttonHeight, which resized uses for the box.
    const auto r = style.rowHeight, g = style.rowGap;
    auto inner = box.reduced (style.boxPadding);
    Rows rows;
    // removeFromTop clips each row to what is left.
    // A caption row a little taller than the slider row under it, then a gap.
    const auto labelledSlider = [&] (juce::Rectangle<int>& label, juce::Rectangle<int>& slider)
    {
        label = inner.removeFromTop (r + 2);
        slider = inner.removeFromTop (r);
        inner.removeFromTop (g);
    };
    // The title row is g+20 tall; paint draws the title only in its top 20 pixels.
    rows.title = inner.removeFromTop (g + 20);
    labelledSlider (rows.primaryHueLabel, rows.primaryHueSlider);
    labelledSlider (rows.secondaryHueLabel, rows.secondaryHueSlider);
    labelledSlider (rows.primarySatLabel, rows.primarySatSlider);
    labelledSlider (rows.secondarySatLabel, rows.secondarySatSlider);
    rows.glow = inner.removeFromTop (r);
    inner.removeFromTop (g);
    labelledSlider (rows.glowAmountLabel, rows.glowIntensitySlider);
    inner.removeFromTop (g);
    rows.buttons = inner.removeFromTop (style.buttonHeight);
    return rows;
}

void ThemeOverlayPanel::resized()
{
    const auto r = style.rowHeight, g = style.rowGap, p = style.boxPadding;
    const auto boxWidth = style.panelWidth;
    // For example, rowHeight 20, rowGap 8, padding 12 and buttonHeight 28 give 28+220+64+24+30 =
    // 366 pixels.
    const auto boxHeight = style.buttonHeight + 11 * r + 8 * g + 2 * p + 30;
    // Centred even in a smaller panel, where it overhangs on both sides.
    box = { (getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight };

    // Uses the same rows as paint, so each slider lands exactly on its painted track.
    const auto rows = layoutRows();
    primaryHue.setBounds (rows.primaryHueSlider);
    secondaryHue.setBounds (rows.secondaryHueSlider);
    primarySaturation.setBounds (rows.primarySatSlider);
    secondarySaturation.setBounds (rows.secondarySatSlider);
    glowIntensity.setBounds (rows.glowIntensitySlider);
    const auto innerWidth = box.reduced (p).getWidth();
    // The toggle covers the same right-hand cell where paint draws the tick box, but never more
    // than the inner width.
    const auto toggleWidth = std::min (innerWidth, style.swatchSize);
    glowToggle.setBounds (rows.glow.getRight() - toggleWidth, rows.glow.getY(), toggleWidth, r);
    glowIntensity.setEnabled (values.glowEnabled);

    auto buttons = rows.buttons;
    // Any remainder of the division goes to OK. For a 200-pixel row with 8-pixel gaps, Reset and
    // Cancel get 61 each and OK gets 62.
    const auto buttonWidth = (buttons.getWidth() - 2 * style.buttonGap) / 3;
    resetButton.setBounds (buttons.removeFromLeft (buttonWidth));
    buttons.removeFromLeft (style.buttonGap);
    cancelButton.setBounds (buttons.removeFromLeft (buttonWidth));
    buttons.removeFromLeft (style.buttonGap);
    okButton.setBounds (buttons);
}

void ThemeOverlayPanel::mouseDown (const juce::MouseEvent& event)
{
    // A click inside the box that misses every control does nothing.
    if (!box.contains (event.getPosition()) && onCancel)
        onCancel();
}

void ThemeOverlayPanel::paint (juce::Graphics& g)
{
    const auto boxArea = box.toFloat();
    g.setColour (style.panelColour);
    g.fillRoundedRectangle (boxArea, style.cornerRadius);
    g.setColour (style.borderColour);
    // Drawing the border half its width inside the edge keeps the whole stroke within the filled
    // shape.
    g.drawRoundedRectangle (boxArea.reduced (style.borderWidth / 2.0f), style.cornerRadius,
                            style.borderWidth);

    const auto rows = layoutRows();
    g.setColour (style.titleColour);
    g.setFont (style.titleFont);
    g.drawText ("Customize Colors", rows.title.withHeight (std::min (20, rows.title.getHeight())),
                juce::Justification::centredLeft, true);

    paintHueLabel (g, rows.primaryHueLabel, "Primary Hue", values.primaryHue);
    paintHueLabel (g, rows.secondaryHueLabel, "Secondary Hue", values.secondaryHue);
    paintValueLabel (g, rows.primarySatLabel, "Primary Sat", values.primarySaturation, false);
    paintValueLabel (g, rows.secondarySatLabel, "Secondary Sat", values.secondarySaturation, false);

    // The glow row: its label and the box of the toggle.
    {
        const auto row = rows.glow;
        const auto labelWidth = std::min (row.getWidth(), labelMaxWidth);
        g.setColour (style.labelColour);
        g.setFont (style.labelFont);
        g.drawText ("Glow", row.withWidth (labelWidth), juce::Justification::centredLeft, true);
        // The tick box takes the right-hand cell, the same width as the hue swatches, inset by 2
        // pixels. When glow is on, a square 3 pixels smaller is filled inside it.
        const auto cellWidth = std::min (row.getWidth() - labelWidth, style.swatchSize);
        const auto tickBox = row.withTrimmedLeft (row.getWidth() - cellWidth).reduced (2).toFloat();
        g.setColour (style.trackColour);
        g.fillRoundedRectangle (tickBox, style.controlCornerRadius);
        if (values.glowEnabled)
        {
            g.setColour (style.thumbColour);
            g.fillRoundedRectangle (tickBox.reduced (3.0f), 2.0f);
        }
    }
    paintValueLabel (g, rows.glowAmountLabel, "Glow Amount", values.glowIntensity, !values.glowEnabled);

    paintSlider (g, primaryHue, true, true);
    paintSlider (g, secondaryHue, true, true);
    paintSlider (g, primarySaturation, false, true);
    paintSlider (g, secondarySaturation, false, true);
    // Passing drawn=false hides the glow intensity track and thumb while glow is off.
    paintSlider (g, glowIntensity, false, values.glowEnabled);
}

void ThemeOverlayPanel::paintHueLabel (juce::Graphics& g, juce::Rectangle<int> row, const juce::String& text,
                                       float hue) const
{
    // The text line is the row's first rowHeight pixels; the rest stays empty.
    const auto line = row.withHeight (std::min (style.rowHeight, row.getHeight()));
    // For a 250-pixel line and swatchSize 24, the swatch fills x+226 to x+250 and the caption gets
    // min(100, 250-24-4) = 100 pixels. On a 20-pixel line the caption width clamps to 0.
    const auto cellWidth = std::min (line.getWidth(), style.swatchSize);
    const auto cell = line.withTrimmedLeft (line.getWidth() - cellWidth);
    g.setColour (juce::Colour::fromHSV (hue, 0.6f, 0.9f, 1.0f));
    g.fillRoundedRectangle (cell.reduced (1).toFloat(), style.controlCornerRadius);

    const auto labelWidth = std::max (0, std::min (labelMaxWidth, line.getWidth() - cellWidth - 4));
    g.setColour (style.labelColour);
    g.setFont (style.labelFont);
    g.drawText (text, line.withWidth (labelWidth), juce::Justification::centredLeft, true);
}

void ThemeOverlayPanel::paintValueLabel (juce::Graphics& g, juce::Rectangle<int> row,
                                         const juce::String& text, float value, bool dimmed) const
{
    const auto line = row.withHeight (std::min (style.rowHeight, row.getHeight()));
    const auto labelWidth = std::min (line.getWidth(), labelMaxWidth);
    auto withAlpha = [dimmed] (juce::Colour colour)
    { return dimmed ? colour.withAlpha (dimmedAlpha) : colour; };
    g.setColour (withAlpha (style.labelColour));
    g.setFont (style.labelFont);
    g.drawText (text, line.withWidth (labelWidth), juce::Justification::centredLeft, true);

    // The value is right-aligned in up to swatchSize+10 pixels, shown with two decimals, so 0.716
    // appears as 0.72.
    const auto valueWidth = std::min (line.getWidth() - labelWidth, style.swatchSize + 10);
    g.setColour (withAlpha (style.valueColour));
    g.setFont (style.valueFont);
    g.drawText (juce::String (value, 2), line.withTrimmedLeft (line.getWidth() - valueWidth),
                juce::Justification::centredRight, true);
}

void ThemeOverlayPanel::paintSlider (juce::Graphics& g, const juce::Slider& slider, bool hueTrack,
                                     bool drawn) const
{
    if (!drawn)
        return;
    const auto bounds = slider.getBounds().toFloat();
    const auto x = bounds.getX(), width = bounds.getWidth();
    const auto centre = bounds.getCentreY();
    // A 200-pixel slider gives a track 192 pixels long, starting 4 pixels in.
    const auto length = width - 2.0f * sliderInset;

    if (hueTrack)
    {
        const auto segment = length / (float) hueSegments;
        for (int i = 0; i < hueSegments; ++i)
        {
            g.setColour (juce::Colour::fromHSV ((float) i / (float) hueSegments, 0.7f, 0.85f, 1.0f));
            // Each block is drawn one pixel wider than its share so that neighbouring blocks
            // overlap and no gap shows between them.
            g.fillRect (x + sliderInset + (float) i * segment, centre - 3.0f, segment + 1.0f, 6.0f);
        }
    }
    else
    {
        g.setColour (style.trackColour);
        g.fillRoundedRectangle (x + sliderInset, centre - 2.0f, length, 4.0f, 2.0f);
    }

    const auto range = slider.getMaximum() - slider.getMinimum();
    // An empty range puts the thumb at the left end rather than dividing by zero. A saturation of
    // 1.0 gives (1.0-0.25)/1.75, about 0.43.
    const auto proportion = range > 0.0 ? (slider.getValue() - slider.getMinimum()) / range : 0.0;
    // Centres the thumb on the value's point: on a 192-pixel track at proportion 0.5, the centre
    // is x+100 and the left edge is x+95.
    const juce::Rectangle<float> thumb (x + sliderInset + (float) proportion * length - thumbDiameter / 2.0f,
                                        centre - thumbDiameter / 2.0f, thumbDiameter, thumbDiameter);
    g.setColour (style.thumbColour);
    g.fillEllipse (thumb);
    g.setColour (style.borderColour);
    g.drawEllipse (thumb, 1.0f);
}
} // namespace ui_core
