/*
 * Implements the knob's drawing and its optional depth ring. paint computes the geometry and
 * re-renders the cached body images when the size, pixel scale or style has changed. It then blits
 * the normal or highlighted image and draws the live value arc, the pointer, hover or drag tints,
 * the focus ring and the text entry's backdrop. The mouse handlers only track hover and drag state
 * around the slider's own handling. Once created, the depth ring is a child sized to the knob's
 * width; its base follows the knob's normalised value and its tooltip follows its own depth.
 */
#include "ui/kit/Rotary3DKnob.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
constexpr float halfPi = juce::MathConstants<float>::halfPi;

// The ring's band lies outside a square inset by this much on every side.
constexpr int ringInset = 7;
// Knobs up to this size use a narrower pointer and rim.
constexpr float smallKnobSize = 60.0f;
// Scale changes smaller than this reuse the cached body.
constexpr float scaleTolerance = 0.01f;

// Rim gradient strengths baked into the normal and the highlighted cached body.
constexpr float normalRimAlpha = 0.12f;
constexpr float highlightRimAlpha = 0.2f;

juce::Path circle (juce::Rectangle<float> bounds)
{
    juce::Path path;
    path.addEllipse (bounds);
    return path;
}
} // namespace

Rotary3DKnob::Rotary3DKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (true);
}

Rotary3DKnob::~Rotary3DKnob() = default;

void Rotary3DKnob::setStyle (const Rotary3DKnobStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    cacheValid = false;
    repaint();
}

double Rotary3DKnob::getNormalisedValue()
{
    // An empty or inverted range reads as 0 instead of going through the proportion mapping.
    if (getMaximum() <= getMinimum())
        return 0.0;
    return std::clamp (valueToProportionOfLength (getValue()), 0.0, 1.0);
}

void Rotary3DKnob::ensureDepthRing()
{
    if (depthRing != nullptr)
        return;

    depthRing = std::make_unique<ModDepthRing>();
    // The radius starts at -1 and is set from the knob's width once the knob has a size, either
    // here or in resized.
    depthRing->setRadius (-1.0f);
    // Depth is continuous from -1 to 1; it starts at 0 and a double-click returns it to 0.
    depthRing->setRange (-1.0, 1.0, 0.0);
    depthRing->setValue (0.0, juce::dontSendNotification);
    depthRing->setDoubleClickReturnValue (true, 0.0);
    addChildComponent (*depthRing);

    // The ring is a square at the knob's full width, so it surrounds the inset knob square, which
    // is the width less two insets.
    if (getWidth() > 0 && getHeight() > 0)
    {
        depthRing->setBounds (0, 0, getWidth(), getWidth());
        updateDepthRingRadius();
    }
    updateDepthRingBase();
    updateDepthRingTooltip();
    depthRing->onValueChange = [this] { updateDepthRingTooltip(); };

    // Having a ring changes geometry, because the knob shrinks inside the band, so the cached body
    // must be rendered again.
    cacheValid = false;
    repaint();
}

void Rotary3DKnob::setDepthRingStyle (const ModDepthRingStyle& ringStyle)
{
    ensureDepthRing();
    depthRing->setStyle (ringStyle);
    updateDepthRingRadius();
}

void Rotary3DKnob::updateDepthRingRadius()
{
    if (depthRing == nullptr)
        return;
    // A knob 100 wide gives (100 - 14) / 2 = 43, plus half the ring's track width. That puts the
    // track's inner edge on the inset square.
    depthRing->setRadius ((float) (getWidth() - 2 * ringInset) / 2.0f
                          + depthRing->getStyle().trackWidth / 2.0f);
}

void Rotary3DKnob::updateDepthRingTooltip()
{
    if (depthRing == nullptr)
        return;
    // For example, -0.456 shows as -46%. The onValueChange set in ensureDepthRing refreshes this
    // on every ring change.
    const auto percent = juce::roundToInt (depthRing->getValue() * 100.0);
    depthRing->setTooltip (juce::String::formatted ("Modulation Depth: %d%%", percent));
}

void Rotary3DKnob::updateDepthRingBase()
{
    // This runs on each knob value change, so the ring's base tracks the knob's current position.
    if (depthRing != nullptr)
        depthRing->setBaseValue ((float) getNormalisedValue());
}

juce::String Rotary3DKnob::getEffectiveTooltip()
{
    // A pressed ring takes precedence over a dragged knob.
    if (depthRing != nullptr && depthRing->isPressed())
        return depthRing->getTooltip();
    if (dragging)
        return getTooltip();
    return {};
}

void Rotary3DKnob::setDisplayValueOverride (std::optional<double> value)
{
    if (value == displayOverride)
        return;
    displayOverride = value;
    repaint();
}

double Rotary3DKnob::getDisplayValue() const
{
    return displayOverride.value_or (getValue());
}

void Rotary3DKnob::setExternalHighlight (bool shouldHighlight)
{
    if (shouldHighlight == externalHighlight)
        return;
    externalHighlight = shouldHighlight;
    repaint();
}

bool Rotary3DKnob::textEntryOpen() const
{
    return textEntry.isActive();
}

void Rotary3DKnob::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::Slider::mouseEnter (e);
    repaint();
}

void Rotary3DKnob::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Slider::mouseExit (e);
    repaint();
}

void Rotary3DKnob::mouseDown (const juce::MouseEvent& e)
{
    if (textEntryOpen())
        return;
    // The flag is set before the slider sees the press, so the highlight shows for the whole drag.
    // While the text entry is open, presses never reach the slider.
    dragging = true;
    juce::Slider::mouseDown (e);
    repaint();
}

void Rotary3DKnob::mouseUp (const juce::MouseEvent& e)
{
    // This clears unconditionally, even when the matching press was ignored.
    dragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}

void Rotary3DKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
    else
        textEntry.tryStart();
}

void Rotary3DKnob::valueChanged()
{
    updateDepthRingBase();
}

void Rotary3DKnob::resized()
{
    // A new size invalidates the cached body and moves the text entry and the ring.
    cacheValid = false;
    textEntry.updateBounds();
    if (depthRing != nullptr)
    {
        depthRing->setBounds (0, 0, getWidth(), getWidth());
        updateDepthRingRadius();
    }
}

Rotary3DKnob::Geometry Rotary3DKnob::geometry() const
{
    // With a ring (shown or not) the knob keeps clear of the ring's band.
    const auto inset = depthRing != nullptr;
    // With a ring, a knob 100 wide uses an 86 x 86 square offset by 7, so its centre stays at (50,
    // 50) and the height is ignored. Without a ring, a 100 x 80 knob uses m = 80, which gives a
    // body of 57.6 and an arc radius of 40 less half the arc thickness.
    const auto w = inset ? (float) (getWidth() - 2 * ringInset) : (float) getWidth();
    const auto h = inset ? w : (float) getHeight();
    const auto offset = inset ? (float) ringInset : 0.0f;
    const auto m = std::min (w, h);

    Geometry geo;
    geo.cx = w / 2.0f + offset;
    geo.cy = h / 2.0f + offset;
    geo.bodyDiameter = 0.72f * m;
    geo.bodyRadius = geo.bodyDiameter / 2.0f;
    geo.arcRadius = m / 2.0f - style.arcThickness / 2.0f;
    // Knobs of 60 or less use narrower pointer and rim widths.
    geo.small = m <= smallKnobSize;
    return geo;
}

void Rotary3DKnob::ensureCachedImages (float scale)
{
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f)
        return;
    const auto pw = juce::roundToInt ((float) getWidth() * scale);
    const auto ph = juce::roundToInt ((float) getHeight() * scale);
    // The images are kept only when their size in physical pixels matches and the scale moved by
    // less than 0.01. Otherwise both are rendered again, and getCacheRenderCount counts each
    // rebuild.
    if (cacheValid && normalImage.isValid() && normalImage.getWidth() == pw && normalImage.getHeight() == ph
        && std::abs (scale - cachedScale) < scaleTolerance)
        return;

    const auto geo = geometry();
    const auto render = [&] (float rimAlpha)
    {
        // Each image is at least 1 x 1 and starts transparent. The scale transform lets
        // paintStaticBody draw in component coordinates.
        juce::Image image (juce::Image::ARGB, std::max (1, pw), std::max (1, ph), true,
                           juce::NativeImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintStaticBody (g, geo, rimAlpha);
        return image;
    };
    normalImage = render (normalRimAlpha);
    highlightImage = render (highlightRimAlpha);
    cachedScale = scale;
    cacheValid = true;
    ++cacheRenderCount;
}

void Rotary3DKnob::strokeArc (juce::Graphics& g, const Geometry& geo, float from, float to,
                              juce::Colour colour) const
{
    juce::Path arc;
    // Callers add the quarter turn to their angles, so the track, the value arc and the pointer
    // all share one reference direction.
    arc.addCentredArc (geo.cx, geo.cy, geo.arcRadius, geo.arcRadius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (style.arcThickness, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

void Rotary3DKnob::paintStaticBase (juce::Graphics& g, const Geometry& geo) const
{
    // A fully transparent track colour falls back to a darkened mid grey.
    const auto trackColour =
        style.trackColour.getAlpha() != 0 ? style.trackColour : juce::Colour (0xff808080).darker (0.3f);
    strokeArc (g, geo, style.startAngle + halfPi, style.endAngle + halfPi, trackColour);

    const auto body = geo.body();
    const auto r = geo.bodyRadius;
    g.setColour (style.bodyColour);
    g.fillEllipse (body);

    // The saved state confines the two shading gradients to the body circle and lifts the clip
    // when this function returns, so the rim drawn afterwards in paintStaticBody is not clipped.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (circle (body));
    // A faint dark gradient rising from below the centre, then a faint light one falling from near
    // the top, shade the body.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x14), geo.cx,
                                             geo.cy + 0.6f * r, juce::Colours::transparentBlack, geo.cx,
                                             geo.cy - 0.3f * r, false));
    g.fillEllipse (body);
    g.setGradientFill (juce::ColourGradient (
        juce::Colours::white.withAlpha ((juce::uint8) 0x0f), geo.cx, geo.cy - 0.7f * r,
        juce::Colours::white.withAlpha ((juce::uint8) 0), geo.cx, geo.cy + 0.2f * r, false));
    g.fillEllipse (body);
}

void Rotary3DKnob::paintStaticBody (juce::Graphics& g, const Geometry& geo, float rimAlpha) const
{
    paintStaticBase (g, geo);

    // Small knobs get a 0.8 px rim instead of 1 px. The ellipse is inset by half the stroke so the
    // rim stays inside the body.
    const auto e = geo.small ? 0.8f : 1.0f;
    const auto r = geo.bodyRadius;
    const auto d = geo.bodyDiameter;
    // The rim is brightest at the upper left, at rimAlpha, and fades to transparent towards the
    // lower right.
    g.setGradientFill (juce::ColourGradient (
        juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (rimAlpha * 255.0f)),
        geo.cx - 0.5f * r, geo.cy - 0.6f * r, juce::Colours::white.withAlpha ((juce::uint8) 0),
        geo.cx + 0.6f * r, geo.cy + 0.5f * r, false));
    juce::Path rim;
    rim.addEllipse (geo.cx - r + e / 2.0f, geo.cy - r + e / 2.0f, d - e, d - e);
    g.strokePath (rim, juce::PathStrokeType (e, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Rotary3DKnob::paintValueArc (juce::Graphics& g, const Geometry& geo)
{
    auto f = getNormalisedValue();
    // The override applies only when the range is non-empty. Otherwise the arc uses
    // getNormalisedValue, which gives 0.
    if (displayOverride.has_value() && getMaximum() > getMinimum())
        f = std::clamp (valueToProportionOfLength (*displayOverride), 0.0, 1.0);
    const auto from = style.startAngle + halfPi;
    // The fraction maps linearly from the start angle to the end angle, so 0.5 reaches halfway
    // round the sweep.
    const auto to = (style.endAngle - style.startAngle) * (float) f + style.startAngle + halfPi;
    strokeArc (g, geo, from, to,
               style.valueArcColour.getAlpha() != 0 ? style.valueArcColour : style.accentColour);
}

void Rotary3DKnob::paintPointer (juce::Graphics& g, const Geometry& geo)
{
    const auto r = geo.bodyRadius;
    // The pointer is 2 × pointerWidth wide (1.5 × on small knobs). Below 2 it becomes 2; otherwise
    // it is capped at half the body radius. For example, a pointerWidth of 1.5 on a small knob
    // gives 2.25.
    const auto q = (geo.small ? 1.5f : 2.0f) * style.pointerWidth;
    const auto width = q < 2.0f ? 2.0f : std::min (r / 2.0f, q);
    const auto angle =
        (style.endAngle - style.startAngle) * (float) getNormalisedValue() + style.startAngle + halfPi;

    juce::Path pointer;
    // A rounded bar reaching from 0.92 r to 0.30 r above the centre, so it points up, is rotated
    // about the centre to the value angle.
    pointer.addRoundedRectangle (geo.cx - width / 2.0f, geo.cy - 0.92f * r, width, 0.62f * r, width / 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle, geo.cx, geo.cy));

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (circle (geo.body()));
    // A dark copy offset down and right, the accent bar, then a light copy offset up and left give
    // the pointer depth. All three are clipped to the body.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
    g.fillPath (pointer, juce::AffineTransform::translation (0.5f, 0.8f));
    g.setColour (style.accentColour);
    g.fillPath (pointer);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 38));
    g.fillPath (pointer, juce::AffineTransform::translation (-0.3f, -0.5f));
}

void Rotary3DKnob::paintFocusRing (juce::Graphics& g, const Geometry& geo) const
{
    const auto ring = circle (geo.body().expanded (3.0f));
    juce::Path dashed;
    const float dashes[] = { 4.0f, 4.0f };
    juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createDashedStroke (dashed, ring, dashes, 2);
    // A dashed circle 3 px outside the body, with 4 px dashes and 4 px gaps, in the accent colour
    // at alpha 153.
    g.setColour (style.accentColour.withAlpha ((juce::uint8) 153));
    g.strokePath (dashed,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void Rotary3DKnob::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    // The scale is at least 1. Within 0.01 of 1 the image is drawn directly; otherwise it is drawn
    // scaled by 1 / scale so its physical pixels map one to one.
    const auto scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    ensureCachedImages (scale);

    // External highlight shares the hovered image, and dragging does too.
    const auto highlighted = hovered || dragging || externalHighlight;
    const auto& body = highlighted ? highlightImage : normalImage;
    if (body.isValid() && !g.isClipEmpty())
    {
        if (std::abs (scale - 1.0f) < scaleTolerance)
            g.drawImageAt (body, 0, 0);
        else
            g.drawImageTransformed (body, juce::AffineTransform::scale (1.0f / scale));
    }

    paintValueArc (g, geo);
    if (isEnabled())
        paintPointer (g, geo);

    // Dragging gives a stronger white tint (alpha 15) than hovering (alpha 10).
    if (dragging)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
        g.fillEllipse (geo.body());
    }
    else if (hovered || externalHighlight)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 10));
        g.fillEllipse (geo.body());
    }

    if (style.showFocusRing && hasKeyboardFocus (true))
        paintFocusRing (g, geo);

    // This is drawn last so the text entry's backdrop covers everything beneath it.
    textEntry.paintBackdrop (g);
}
} // namespace ui_core
