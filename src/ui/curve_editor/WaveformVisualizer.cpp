/*
 * Keeps the display's layout, drawing state and caches in step with what its owners set, and maps
 * between normalised, curve and screen coordinates. Most setters return early when nothing
 * changed; tool visuals, bias and signal range then call repaint directly, while changes to the
 * drawn curves go through refreshGlow, requestPaint and fireGlowBoundsChanged. The style's insets
 * and corner radius flow through updateLayout into contentBounds and plotBounds, which the anchor
 * collection, toScreen and the screen-to-curve conversions all read. Because of that, updateLayout
 * must run before those are used after a style or size change. Mouse events leave unchanged,
 * tagged with their name.
 */
#include "ui/curve_editor/WaveformVisualizer.h"

#include "ui/curve_editor/BezelOverlay.h"

#include "ui/curve_editor/DisplayScale.h"

#include <algorithm>

namespace ui_core
{
WaveformVisualizer::WaveformVisualizer (const dsp_core::MillisecondClock& clockToUse)
    : clock (clockToUse)
{
    // Sets contentBounds and plotBounds before any child exists, so nothing reads unset bounds.
    updateLayout();
    bezel = std::make_unique<BezelOverlay> (*this);
    addAndMakeVisible (*bezel);
}

WaveformVisualizer::~WaveformVisualizer() = default;

void WaveformVisualizer::setStyle (const VisualizerStyle& newStyle)
{
    // Comparing whole records first spares a full cache invalidation and glow refresh when an
    // owner re-applies the same style.
    if (newStyle == style)
        return;
    style = newStyle;
    updateLayout();
    if (anchorCollection != nullptr)
    {
        anchorCollection->setAnchorStyle (style.anchorStyle);
        // The scale flags, the insets or the corner may have moved the anchors.
        anchorCollection->setPlot (plotBounds, style.logScaleX, style.logScaleY);
    }
    if (biasDot != nullptr)
    {
        biasDot->setColour (style.biasDotColour);
        biasDot->setRadii (style.biasDotRadius, style.biasDotHitRadius);
        biasDot->setBarWidths (style.biasBarWidth, style.biasBarHitWidth);
    }
    // Forgets the drawn live version so the live path is rebuilt at the next paint even if the
    // counter has not moved, since its pixel positions depend on the style's insets and scale
    // flags.
    lastLiveVersion = -1;
    invalidateCaches();
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::resized()
{
    updateLayout();
    if (anchorCollection != nullptr)
    {
        anchorCollection->setBounds (getLocalBounds());
        anchorCollection->setPlot (plotBounds, style.logScaleX, style.logScaleY);
    }
    if (biasDot != nullptr)
        biasDot->setBounds (getLocalBounds());
    bezel->setBounds (getLocalBounds());
    lastLiveVersion = -1;
    invalidateCaches();
    // A resize that comes before the last one's cache was drawn a second time.
    resizingEveryFrame = paintsSinceResize == 1;
    paintsSinceResize = 0;
    // Overlay paths are held in display coordinates, so every one of them is stale once the bounds
    // change.
    for (auto& [id, cache] : overlayPathCache)
        cache = {};
}

void WaveformVisualizer::updateLayout()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Insets larger than the component give a negative size here; the plot below clamps its own
    // size to zero.
    contentBounds = { style.insetLeft, style.insetTop, width - style.insetLeft - style.insetRight,
                      height - style.insetTop - style.insetBottom };
    // The plot keeps the curves inside the rounded corners.
    const auto m = std::min (std::min (contentBounds.getWidth(), contentBounds.getHeight()) * 0.5f,
                             std::max (style.cornerRadius, 0.0f));
    // m is the corner radius capped at half the short side: a 200x100 content with radius 12 gives
    // a 176x76 plot offset by 12, and with radius 80 gives m = 50, a 100-wide plot and zero
    // height.
    plotBounds = { contentBounds.getX() + m, contentBounds.getY() + m,
                   std::max (contentBounds.getWidth() - 2.0f * m, 0.0f),
                   std::max (contentBounds.getHeight() - 2.0f * m, 0.0f) };
}

void WaveformVisualizer::invalidateCaches()
{
    backgroundCache.valid = false;
    bezelCache.valid = false;
    sumCurveCache.invalidate();
    loopRegionPathValid = false;
    lanePreviewCache.invalidate();
}

// What the curves show changed: the sum and lane glows keep the display repainting for a while, so
// that the spill overlay, which lets display repaints closer than its interval pass, still rebuilds
// from the last of them.
void WaveformVisualizer::refreshGlow() noexcept
{
    sumGlow.refreshFrames = glowRefreshFrames;
    laneGlow.refreshFrames = glowRefreshFrames;
}

void WaveformVisualizer::fireGlowBoundsChanged()
{
    if (onGlowBoundsChanged)
        onGlowBoundsChanged();
}

void WaveformVisualizer::setLiveCurveSource (const double* data, const std::atomic<std::uint64_t>* version,
                                             int count)
{
    constexpr int pointsShown = 1024;
    // Repeating the call with the same source while live changes nothing and forces no rebuild.
    if (liveMode && data == liveData && version == liveVersion && count == liveCount
        && livePointCount == pointsShown)
        return;
    liveData = data;
    liveVersion = version;
    liveCount = count;
    livePointCount = pointsShown;
    // The new source is drawn even when its counter happens to equal the version drawn from the
    // old one.
    lastLiveVersion = -1;
    liveMode = true;
    // The live source takes over from the loop, matching the live-first order of the sum curve
    // sources.
    loopMode = false;
    markDisplayDataChanged();
}

void WaveformVisualizer::setLoopPoints (const std::vector<juce::Point<double>>& points)
{
    loopPoints = points;
    loopMode = true;
    liveMode = false;
    loopRegionPathValid = false;
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::setCurvePoints (const std::vector<juce::Point<double>>& points)
{
    curveValues.clear();
    curveValues.reserve (points.size());
    for (const auto& p : points)
        curveValues.push_back ((float) ((p.y + 1.0) / 2.0));
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::setShowSumCurve (bool shouldShow)
{
    if (shouldShow == sumCurveShown)
        return;
    sumCurveShown = shouldShow;
    // Turning the curve on forces a fresh live path; turning it off empties the stored path, so
    // getSumPath returns nothing while hidden.
    if (shouldShow)
        lastLiveVersion = -1;
    else
        sumPath.clear();
    sumCurveCache.invalidate();
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::markDisplayDataChanged()
{
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::setLanePreview (std::vector<float> values)
{
    lanePreviewValues = std::move (values);
    // An empty vector is how owners hide the preview; its stored path is cleared with it.
    lanePreviewShown = !lanePreviewValues.empty();
    if (!lanePreviewShown)
        lanePath.clear();
    lanePreviewCache.invalidate();
    refreshGlow();
    requestPaint();
    fireGlowBoundsChanged();
}

void WaveformVisualizer::setBiasValue (double value)
{
    // Out-of-range input is pinned, so 1.7 becomes 1.0, and a later 2.5 then returns early as
    // unchanged.
    const auto clamped = std::clamp (value, -1.0, 1.0);
    if (clamped == biasValue)
        return;
    biasValue = clamped;
    // The value is kept while the indicator is off but repaints only once it is enabled.
    if (biasIndicatorEnabled)
        repaint();
}

void WaveformVisualizer::setBiasDragging (bool isDragging)
{
    if (isDragging == biasDragging)
        return;
    biasDragging = isDragging;
    requestPaint();
}

void WaveformVisualizer::setSignalRange (double low, double high)
{
    if (low == signalRangeLow && high == signalRangeHigh)
        return;
    signalRangeLow = low;
    signalRangeHigh = high;
    if (signalRangeVisible)
        repaint();
}

void WaveformVisualizer::setSignalRangeVisible (bool shouldShow)
{
    if (shouldShow == signalRangeVisible)
        return;
    signalRangeVisible = shouldShow;
    repaint();
}

void WaveformVisualizer::setHoverCrosshair (double x, double y)
{
    if (hoverVisible && x == hoverX && y == hoverY)
        return;
    hoverVisible = true;
    hoverX = x;
    hoverY = y;
    repaint();
}

void WaveformVisualizer::hideHoverCrosshair()
{
    if (!hoverVisible)
        return;
    hoverVisible = false;
    repaint();
}

void WaveformVisualizer::setBrushCircleVisible (bool shouldShow)
{
    if (shouldShow == brushCircleVisible)
        return;
    brushCircleVisible = shouldShow;
    repaint();
}

void WaveformVisualizer::setBrushCircleRadius (int radiusPixels)
{
    if (radiusPixels == brushCircleRadius)
        return;
    brushCircleRadius = radiusPixels;
    if (brushCircleVisible)
        repaint();
}

void WaveformVisualizer::setMarquee (juce::Rectangle<float> bounds)
{
    if (marqueeVisible && bounds == marqueeBounds)
        return;
    marqueeBounds = bounds;
    marqueeVisible = true;
    repaint();
}

void WaveformVisualizer::clearMarquee()
{
    if (!marqueeVisible)
        return;
    marqueeVisible = false;
    repaint();
}

void WaveformVisualizer::setSnapGridStep (double step)
{
    if (step == snapGridStep)
        return;
    snapGridStep = step;
    // The snap grid is part of the cached background image, so that image must be rebuilt.
    backgroundCache.valid = false;
    repaint();
}

void WaveformVisualizer::setSnapGridStrength (float strength)
{
    if (strength == snapGridStrength)
        return;
    snapGridStrength = strength;
    backgroundCache.valid = false;
    repaint();
}

juce::Point<float> WaveformVisualizer::toScreen (double u, double v) const
{
    // With s the display-scaled value, x = plotX + s * plotWidth; y is flipped so v = 1 is the
    // plot's top, e.g. s = 0.25 on a plot at y 12 of height 76 gives 12 + 0.75 * 76 = 69.
    const auto x = plotBounds.getX() + applyDisplayScale (u, style.logScaleX) * plotBounds.getWidth();
    const auto y =
        plotBounds.getY() + (1.0 - applyDisplayScale (v, style.logScaleY)) * plotBounds.getHeight();
    return { (float) x, (float) y };
}

float WaveformVisualizer::rangeToScreenX (double curveValue) const
{
    // Curve units go to [0, 1] before scaling: 0.5 gives u = 0.75, and 3.0 is clamped to the right
    // edge.
    const auto u = (std::clamp (curveValue, -1.0, 1.0) + 1.0) / 2.0;
    return (float) (plotBounds.getX() + applyDisplayScale (u, style.logScaleX) * plotBounds.getWidth());
}

double WaveformVisualizer::screenToCurveX (double pixelX) const
{
    // A zero-width plot would divide by zero; 0 is the curve's centre.
    if (plotBounds.getWidth() == 0.0f)
        return 0.0;
    // Pixels left or right of the plot give u outside [0, 1], and the result is not clamped.
    const auto u = (pixelX - plotBounds.getX()) / plotBounds.getWidth();
    // Back to curve units: an inverse-scaled 0.75 gives 0.5.
    return 2.0 * invertDisplayScale (u, style.logScaleX) - 1.0;
}

double WaveformVisualizer::screenToCurveY (double pixelY) const
{
    if (plotBounds.getHeight() == 0.0f)
        return 0.0;
    const auto v = 1.0 - (pixelY - plotBounds.getY()) / plotBounds.getHeight();
    return 2.0 * invertDisplayScale (v, style.logScaleY) - 1.0;
}

void WaveformVisualizer::mouseMove (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseMove");
}

void WaveformVisualizer::mouseExit (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseExit");
}

void WaveformVisualizer::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseDown");
}

void WaveformVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseDrag");
}

void WaveformVisualizer::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseUp");
}

void WaveformVisualizer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onMouseEvent)
        onMouseEvent (e, "mouseDoubleClick");
}
} // namespace ui_core
