/*
 * A click-through component, sized to the glow display's content plus spill margins within the
 * parent, that draws a quarter-resolution blurred copy of the display's curves outside the
 * display's rounded frame. It follows one visualizer through component-listener calls and two
 * callbacks the visualizer invokes: bounds changes re-fit it, and display repaints mark the image
 * dirty and repaint the surrounding strips, at most once per repaintInterval. paint rebuilds the
 * image only when dirty or after a size or position change, then draws it stretched at the style's
 * opacity, clipped to everything outside the display.
 */
#include "ui/curve_editor/GlowSpillOverlay.h"

#include "ui/curve_editor/GlowSpillImage.h"
#include "ui/curve_editor/RoundStroke.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
GlowSpillOverlay::GlowSpillOverlay (const dsp_core::MillisecondClock& clockToUse)
    : clock (clockToUse)
{
    // Clicks pass through to the components beneath.
    setInterceptsMouseClicks (false, false);
}

GlowSpillOverlay::~GlowSpillOverlay()
{
    // Clears the callbacks held by the visualizer so it never calls into a destroyed overlay.
    detachVisualizer();
}

void GlowSpillOverlay::setVisualizer (WaveformVisualizer* v)
{
    if (v == visualizer)
        return;
    // Detaching first removes the listener and callbacks from any earlier visualizer.
    detachVisualizer();
    visualizer = v;
    if (visualizer != nullptr)
    {
        visualizer->addComponentListener (this);
        visualizer->onGlowBoundsChanged = [this] { updateBounds(); };
        visualizer->onRepainted = [this] { displayRepainted(); };
    }
    updateBounds();
    repaint();
}

void GlowSpillOverlay::detachVisualizer()
{
    if (visualizer == nullptr)
        return;
    visualizer->removeComponentListener (this);
    visualizer->onGlowBoundsChanged = nullptr;
    visualizer->onRepainted = nullptr;
    visualizer = nullptr;
}

juce::Rectangle<float> GlowSpillOverlay::displayContent() const
{
    // Needs a visualizer; callers check for it first.
    return getLocalArea (visualizer, visualizer->getContentBounds());
}

void GlowSpillOverlay::updateBounds()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || visualizer == nullptr)
        return;
    const auto content = visualizer->getContentBounds();
    // A display with no content hides the spill by giving the overlay empty bounds.
    if (content.getWidth() <= 0.0f || content.getHeight() <= 0.0f)
    {
        setBounds ({});
        return;
    }
    const auto& style = visualizer->getStyle();
    const auto r = parent->getLocalArea (visualizer, content);
    // The same margin on both sides, separate top and bottom margins, each clipped to the parent's
    // area.
    const auto left = std::max (r.getX() - style.spillMarginSide, 0.0f);
    const auto right = std::min ((float) parent->getWidth(), r.getRight() + style.spillMarginSide);
    const auto top = std::max (r.getY() - style.spillMarginTop, 0.0f);
    const auto bottom = std::min ((float) parent->getHeight(), r.getBottom() + style.spillMarginBottom);
    if (right - left >= 0.0f && bottom - top >= 0.0f)
        setBounds (
            juce::Rectangle<float> (left, top, right - left, bottom - top).getSmallestIntegerContainer());
    else
        setBounds ({});
}

void GlowSpillOverlay::displayRepainted()
{
    if (!isVisible() || getWidth() <= 0 || getHeight() <= 0 || visualizer == nullptr)
        return;
    const auto now = clock.nowMs();
    // Display repaints arriving within repaintInterval of the last accepted one are ignored, which
    // bounds how often the image is rebuilt.
    if (now - lastRepaintMs < repaintInterval)
        return;
    lastRepaintMs = now;
    dirty = true;

    const auto c = displayContent().getSmallestIntegerContainer();
    const auto w = getWidth(), h = getHeight();
    const auto l0 = std::max (c.getX(), 0), r0 = std::min (w, c.getRight());
    const auto t0 = std::max (c.getY(), 0), b0 = std::min (h, c.getBottom());
    // When the display does not overlap the overlay there is no hole to leave out, so all of it is
    // repainted.
    if (r0 - l0 <= 0 || b0 - t0 <= 0)
    {
        repaint();
        return;
    }
    // Only the strips around the display: the spill never shows over it.
    repaint (0, 0, w, t0);
    repaint (0, b0, w, h - b0);
    repaint (0, t0, l0, b0 - t0);
    repaint (r0, t0, w - r0, b0 - t0);
}

void GlowSpillOverlay::paint (juce::Graphics& g)
{
    if (visualizer == nullptr || !visualizer->isVisible())
        return;
    const auto& style = visualizer->getStyle();
    // Example intensity 0.5 and spill strength 0.6 give opacity 0.3.
    const auto opacity = std::clamp (style.glowIntensity, 0.0f, 1.0f) * style.spillStrength;
    if (!style.glowEnabled || opacity <= 0.0f)
        return;
    const auto laneSpill = visualizer->isLanePreviewShown() && !visualizer->getLanePath().isEmpty();
    if (visualizer->getSumPath().isEmpty() && !laneSpill)
        return;

    const auto c = displayContent();
    const auto hasContent = c.getWidth() > 0.0f && c.getHeight() > 0.0f;
    if (hasContent)
    {
        // A repaint behind the plot has nothing of the spill to show.
        const auto inner = c.reduced (style.cornerRadius);
        if (inner.getWidth() >= 0.0f && inner.getHeight() >= 0.0f
            && inner.contains (g.getClipBounds().toFloat()))
            return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Example width 301: iw = ceil(75.25) = 76 and the placement is 304 wide, so the stretched
    // image always covers the overlay.
    const auto iw = std::max (1, (int) std::ceil ((float) getWidth() * spillImageScale));
    const auto ih = std::max (1, (int) std::ceil ((float) getHeight() * spillImageScale));
    const juce::Rectangle<float> placement (0.0f, 0.0f, 4.0f * (float) iw, 4.0f * (float) ih);
    if (!image.isValid() || image.getWidth() != iw || image.getHeight() != ih || imagePlacement != placement)
    {
        image = juce::Image (juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
        imagePlacement = placement;
        needsRebuild = true;
    }
    // needsRebuild covers a new size or position, dirty a new display frame.
    if (needsRebuild || dirty)
    {
        renderImage (laneSpill);
        needsRebuild = false;
        dirty = false;
    }

    juce::Path outside;
    outside.addRectangle (getLocalBounds().toFloat());
    if (hasContent)
        outside.addRoundedRectangle (c, style.cornerRadius);
    // Even-odd winding turns the rectangle and the rounded content frame into a frame-shaped
    // region with the display cut out.
    outside.setUsingNonZeroWinding (false);
    g.reduceClipRegion (outside);
    if (g.getClipBounds().isEmpty())
        return;
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (imagePlacement.getWidth() / (float) iw,
                                                                 imagePlacement.getHeight() / (float) ih)
                                       .translated (imagePlacement.getX(), imagePlacement.getY()));
}

void GlowSpillOverlay::renderImage (bool laneSpill)
{
    const auto& style = visualizer->getStyle();
    image.clear (image.getBounds());
    const auto numbers = spillNumbers (style.curveWidth, style.glowIntensity, style.spillBlurScale);
    {
        // A display point p lands at (p + d - placement origin) / 4.
        juce::Graphics ig (image);
        // d is the visualizer's origin in overlay coordinates, so paths in the visualizer's
        // coordinates land at their place in the image.
        const auto d = getLocalPoint (visualizer, juce::Point<float>());
        ig.addTransform (
            juce::AffineTransform::translation (d - imagePlacement.getPosition()).scaled (spillImageScale));
        if (!visualizer->getSumPath().isEmpty())
        {
            ig.setColour (style.curveColour);
            ig.strokePath (visualizer->getSumPath(), roundStroke (numbers.strokeWidth));
        }
        if (laneSpill)
        {
            // The lane stroke follows the same width rule as spillNumbers, applied to the lane
            // width.
            const auto k = std::max (style.glowIntensity, 0.01f);
            ig.setColour (style.laneColour.withAlpha (style.laneAlpha));
            ig.strokePath (visualizer->getLanePath(),
                           roundStroke (std::max (4.0f, (0.8f * k + 0.8f) * style.laneWidth)));
        }
    }
    // The blur is remade only when the radius changes.
    if (blur == nullptr || blurRadius != numbers.blurRadius)
    {
        blur = makeStackBlur (numbers.blurRadius);
        blurRadius = numbers.blurRadius;
    }
    blur->blur (image);
    // The gain restores the blurred stroke's strength; the fade then tapers the result to zero at
    // the border.
    amplifyBytes (image, numbers.gain);
    fadeEdges (image, style.spillEdgeFade);
    ++renderCount;
}

void GlowSpillOverlay::resized()
{
    // The image's mapping depends on the overlay's size and its position relative to the
    // visualizer, so either change forces a rebuild.
    needsRebuild = true;
}

void GlowSpillOverlay::moved()
{
    needsRebuild = true;
}

void GlowSpillOverlay::componentMovedOrResized (juce::Component&, bool, bool)
{
    // The visualizer moved or resized, so the overlay re-fits around it.
    updateBounds();
}

void GlowSpillOverlay::componentVisibilityChanged (juce::Component&)
{
    repaint();
}

void GlowSpillOverlay::componentBeingDeleted (juce::Component& component)
{
    if (&component != visualizer)
        return;
    // The visualizer's callbacks go with it; only the listener and the pointer need dropping.
    visualizer->removeComponentListener (this);
    visualizer = nullptr;
}
} // namespace ui_core
