/*
 * Draws and drives a vertical fader. paint pads the bounds, insets a fill area by fillInset plus
 * the outline width, and fills it from the bottom in proportion to the value or the fill override.
 * It can add a value line, an outline, a focus frame and a label. State colours go in the order
 * disabled, dragging, hovered, normal, and a transparent hover or drag colour falls back to the
 * normal one. mouseDown saves the value, mouseDrag sets it from that value plus the vertical
 * distance, and mouseUp clears the drag flag. While the typed-value entry is open, presses and
 * drags are ignored, and its backdrop is painted last.
 */
#include "ui/kit/VerticalSlider.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// The stated colour for a hover or drag state, unless it was left fully transparent.
juce::Colour stateOr (juce::Colour stateColour, juce::Colour normal)
{
    return stateColour.getAlpha() != 0 ? stateColour : normal;
}

juce::uint8 alphaByte (float alpha)
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

// Linear blend from `from` toward `to`; jlimit keeps the result in 0..255 even when `amount` lies
// outside 0..1. From 128 to 211 at 0.15 gives 128 + 83 * 0.15 = 140.45, so 140.
juce::uint8 mixChannel (juce::uint8 from, juce::uint8 to, float amount)
{
    return (juce::uint8) juce::jlimit (
        0, 255, juce::roundToInt ((float) from + ((float) to - (float) from) * amount));
}
} // namespace

// The framework's text box is turned off and snapping to the pointer is disabled. The default
// style has thumbHeight 0 and showFocusOutline false, so neither the value line nor the focus
// frame is drawn until a style asks for them.
VerticalSlider::VerticalSlider()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (true);
    setSliderSnapsToMousePosition (false);

    style.outlineColour = juce::Colour (0xff808080);
    style.outlineHoverColour = juce::Colour (0xffd3d3d3);
    style.outlineDragColour = juce::Colours::white;
    style.outlineDisabledColour = juce::Colour (0xff555555);
    style.fillColour = juce::Colour (0xffd3d3d3);
    style.fillHoverColour = juce::Colours::white;
    style.fillDragColour = juce::Colours::white;
    style.fillDisabledColour = juce::Colour (0xff808080);
    style.trackBackgroundColour = juce::Colours::transparentBlack;
    style.focusOutlineColour = juce::Colours::transparentBlack;
    style.outlineWidth = 1.0f;
    style.padding = 2;
    style.cornerRadius = 0.0f;
    style.fillInset = 3.0f;
    style.thumbHeight = 0.0f;
    style.thumbMix = 0.15f;
    style.thumbAlphaScale = 1.2f;
    style.fillGradientAmount = 0.1f;
    style.showFocusOutline = false;
    style.label = {};
    style.labelColour = juce::Colour (0x40d3d3d3);
    style.labelHoverColour = juce::Colour (0xb2d3d3d3);
    style.labelDragColour = juce::Colour (0xe6d3d3d3);
    style.labelTopOffset = 3;
}

VerticalSlider::~VerticalSlider() = default;

// Relies on the style's memberwise equality; the track area is recomputed because padding may have
// changed.
void VerticalSlider::setStyle (const VerticalSliderStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    updateTrackArea();
    repaint();
}

// The comparison is an exact double match, so only a different level triggers a repaint.
void VerticalSlider::setFillOverride (double level)
{
    if (fillOverride.has_value() && *fillOverride == level)
        return;
    fillOverride = level;
    repaint();
}

void VerticalSlider::clearFillOverride()
{
    if (!fillOverride.has_value())
        return;
    fillOverride.reset();
    repaint();
}

// The bounds shrunk by the padding on every side, never negative: a 40 by 200 fader with padding 2
// gives {2, 2, 36, 196}. paint works these numbers out itself; this rectangle is only returned by
// getTrackArea.
void VerticalSlider::updateTrackArea()
{
    const auto p = (float) style.padding;
    trackArea = { p, p, std::max (0.0f, (float) getWidth() - 2.0f * p),
                  std::max (0.0f, (float) getHeight() - 2.0f * p) };
}

bool VerticalSlider::textEntryOpen() const
{
    return textEntry.isActive();
}

// Disabled wins over dragging, and dragging wins over hovered.
juce::Colour VerticalSlider::outlineColourForState() const
{
    if (!isEnabled())
        return style.outlineDisabledColour;
    if (dragging)
        return stateOr (style.outlineDragColour, style.outlineColour);
    if (hovered)
        return stateOr (style.outlineHoverColour, style.outlineColour);
    return style.outlineColour;
}

juce::Colour VerticalSlider::fillColourForState() const
{
    if (!isEnabled())
        return style.fillDisabledColour;
    if (dragging)
        return stateOr (style.fillDragColour, style.fillColour);
    if (hovered)
        return stateOr (style.fillHoverColour, style.fillColour);
    return style.fillColour;
}

void VerticalSlider::paint (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState saved (g);

        const auto width = (float) getWidth();
        const auto height = (float) getHeight();
        const auto p = (float) style.padding;
        const auto tw = std::max (0.0f, width - 2.0f * p);
        const auto th = std::max (0.0f, height - 2.0f * p);

        const auto outline = outlineColourForState();
        const auto fill = fillColourForState();

        // With the defaults (fillInset 3, outline 1, padding 2), a 40 by 200 fader gets an inner
        // area of {6, 6, 28, 188}. The inner corner radius shrinks by the same inset and stops at
        // 0.
        const auto inset = std::max (0.0f, style.fillInset) + style.outlineWidth;
        const juce::Rectangle<float> inner (p + inset, p + inset, std::max (0.0f, tw - 2.0f * inset),
                                            std::max (0.0f, th - 2.0f * inset));
        const auto innerRadius = std::max (0.0f, std::max (0.0f, style.cornerRadius) - inset);

        if (style.trackBackgroundColour.getAlpha() != 0)
        {
            g.setColour (style.trackBackgroundColour);
            g.fillRoundedRectangle (inner, innerRadius);
        }

        // hi is raised to lo when the range is inverted, and the 1e-12 floor avoids a division by
        // zero on an empty range. For 0..1 at 0.25 with inner height 188, the fill is 47 pixels
        // tall and its top is at 194 - 47 = 147.
        const auto lo = getMinimum();
        const auto hi = std::max (getMaximum(), lo);
        const auto shown = fillOverride.value_or (getValue());
        const auto ratio = (shown - lo) / std::max (hi - lo, 1e-12);
        const auto proportion = ratio > 0.0 ? std::min (ratio, 1.0) : 0.0; // NaN shows an empty fill
        const auto fillHeight = (float) proportion * inner.getHeight();
        const auto fillTop = inner.getBottom() - fillHeight;

        if (fill.getAlpha() != 0 && fillHeight > 0.0f)
        {
            // The gradient runs from a brightened fill at the fill's top edge down to the plain
            // fill at the bottom, so it moves with the level.
            if (style.fillGradientAmount > 0.0f)
                g.setGradientFill (juce::ColourGradient (fill.brighter (style.fillGradientAmount),
                                                         inner.getX(), fillTop, fill, inner.getX(),
                                                         fillTop + fillHeight, false));
            else
                g.setColour (fill);
            g.fillRoundedRectangle ({ inner.getX(), fillTop, inner.getWidth(), fillHeight }, innerRadius);
        }

        // The value line is centred on the fill's top edge but kept wholly inside the inner area.
        if (style.thumbHeight > 0.0f)
        {
            const auto half = style.thumbHeight / 2.0f;
            // std::clamp would need lo <= hi; a line taller than the track rests at the lower bound.
            const auto centre = std::max (inner.getY() + half, std::min (fillTop, inner.getBottom() - half));
            const auto mix = std::clamp (style.thumbMix, 0.0f, 1.0f);
            // The alpha scale may reach 2 and alphaByte caps the result at 255. With the default
            // outline, 1.0 * 1.2 gives 255, and with thumbMix 0.15 the red goes from 128 toward
            // 211, giving 140.
            const auto alpha = outline.getFloatAlpha() * std::clamp (style.thumbAlphaScale, 0.0f, 2.0f);
            g.setColour (juce::Colour (mixChannel (outline.getRed(), fill.getRed(), mix),
                                       mixChannel (outline.getGreen(), fill.getGreen(), mix),
                                       mixChannel (outline.getBlue(), fill.getBlue(), mix),
                                       alphaByte (alpha)));
            g.fillRect (
                juce::Rectangle<float> (inner.getX(), centre - half, inner.getWidth(), style.thumbHeight));
        }

        // The stroke is centred half its width inside the padded box so it never crosses the
        // padding, and its corner radius shrinks by half the width.
        if (outline.getAlpha() != 0)
        {
            const auto w = style.outlineWidth;
            g.setColour (outline);
            g.drawRoundedRectangle (
                { p + w / 2.0f, p + w / 2.0f, std::max (0.0f, tw - w), std::max (0.0f, th - w) },
                std::max (0.0f, std::max (0.0f, style.cornerRadius) - w / 2.0f), w);
        }

        // Framed around the whole component, padding included, not just the track.
        if (style.showFocusOutline && hasKeyboardFocus (true))
        {
            g.setColour (style.focusOutlineColour);
            g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, width, height), 1.0f);
        }

        // The label colour follows hover and drag only; a disabled fader keeps labelColour.
        if (style.label.isNotEmpty())
        {
            g.setColour (dragging ? style.labelDragColour
                                  : (hovered ? style.labelHoverColour : style.labelColour));
            g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain));
            g.drawText (style.label, juce::Rectangle<float> (p, p + (float) style.labelTopOffset, tw, 14.0f),
                        juce::Justification::centredTop, false);
        }
    }

    // Drawn after the saved state is restored, so the typed-value backdrop sits above everything
    // painted before it.
    textEntry.paintBackdrop (g);
}

// The track area and the entry's bounds are updated before the base class lays itself out.
void VerticalSlider::resized()
{
    updateTrackArea();
    textEntry.updateBounds();
    juce::Slider::resized();
}

void VerticalSlider::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void VerticalSlider::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// A right-button press or an open entry starts no drag. valueAtPress is the value that mouseDrag
// measures from.
void VerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    if (textEntryOpen() || e.mods.isRightButtonDown())
        return;
    dragging = true;
    valueAtPress = getValue();
    // The framework's press starts the drag notification that attachments turn into a host gesture;
    // with snapping to the pointer off it leaves the value where it is.
    juce::Slider::mouseDown (e);
    repaint();
}

void VerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (textEntryOpen() || e.mods.isRightButtonDown())
        return;
    const auto lo = getMinimum();
    const auto hi = std::max (getMaximum(), lo);
    const auto dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    const auto trackHeight = std::max (1.0, std::max (0.0, (double) getHeight() - 2.0 * style.padding));
    const auto scale = e.mods.isCommandDown() ? 0.1 : 1.0;
    const auto value = valueAtPress - (double) dy / trackHeight * scale * (hi - lo);
    setValue (std::clamp (value, lo, hi), juce::sendNotificationSync);
    repaint();
}

// Runs even when the press was ignored, so the drag flag always ends cleared and the base class
// still sees the release.
void VerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}

// The base class is not called, so its own double-click handling does not run here.
void VerticalSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
    else
        textEntry.tryStart();
}

// setStyle runs even if the record equals the constructor's defaults; it then returns early
// without a repaint.
std::unique_ptr<VerticalSlider> makeVerticalSlider (const VerticalSliderStyle& style)
{
    auto slider = std::make_unique<VerticalSlider>();
    slider->setStyle (style);
    return slider;
}
} // namespace ui_core
