/*
 * Runs the component's painting. requestPaint marks a paint as pending, and vertical-blank
 * callbacks turn it into a repaint at most once every 16 ms. Each paint advances the frame clock
 * and then draws in layers: background, lane preview, loop tint, sum curve with its highlight,
 * overlays, hover and marquee. It also places the bias dot. The background, the lane line and the
 * live curve are drawn from cached images, rebuilt when the scale or their data changes. The first
 * paint after a resize, while resizingEveryFrame is set, draws them directly instead. Glow
 * refreshes, and the bias dot fade, request further paints until they settle.
 */
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/ReplaceAlpha.h"
#include "ui/curve_editor/RoundStroke.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui_core
{
namespace
{
// Paced repaints are at least this far apart.
constexpr double minRepaintIntervalMs = 16.0;
// Frame steps outside (0, longestFrameStep] seconds (first paint, a pause, a clock wrap) count as
// one frame at 60 Hz, so animations neither jump nor stall.
constexpr double longestFrameStep = 0.05;
// The frame step used when the measured step is out of range.
constexpr double defaultFrameStep = 1.0 / 60.0;
// Device scales closer than this reuse a cached image.
constexpr float scaleTolerance = 0.01f;

// A cleared ARGB image of the component's size at the scale; the previous one is reused (cleared)
// when it already has that size.
juce::Image clearedImage (juce::Image previous, int width, int height, float scale)
{
    // The size in device pixels. For example, 300 × 200 at scale 1.5 gives 450 × 300.
    const auto w = juce::roundToInt ((float) width * scale);
    const auto h = juce::roundToInt ((float) height * scale);
    if (previous.isValid() && previous.getWidth() == w && previous.getHeight() == h)
    {
        // The same-sized image is cleared and reused instead of allocated again.
        previous.clear (previous.getBounds());
        return previous;
    }
    // A new image is created cleared (the true argument) as a software image.
    return { juce::Image::ARGB, w, h, true, juce::SoftwareImageType() };
}

void drawCached (juce::Graphics& g, const juce::Image& image, float scale)
{
    // Nothing is drawn for an invalid image or an empty clip.
    if (!image.isValid() || g.getClipBounds().isEmpty())
        return;
    g.setOpacity (1.0f);
    // The image holds device pixels, so scaling it by 1/scale maps it back onto component
    // coordinates.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace

void WaveformVisualizer::requestPaint()
{
    // The vertical-blank attachment is made on the first request and kept afterwards. Later
    // requests only set the flag.
    paintPending = true;
    if (vblank.isEmpty())
        vblank = juce::VBlankAttachment (this, [this] { handleVerticalBlank(); });
}

void WaveformVisualizer::handleVerticalBlank()
{
    if (!paintPending)
        return;
    const auto now = clock.nowMs();
    // For example, a blank 10 ms after the last repaint returns with the paint still pending, and
    // a blank about 16 ms later repaints.
    if (now - lastRepaintMs < minRepaintIntervalMs)
        return; // stays pending for a later blank
    lastRepaintMs = now;
    paintPending = false;
    repaint();
    if (onRepainted)
        onRepainted();
}

void WaveformVisualizer::paint (juce::Graphics& g)
{
    advanceFrameClock();
    // The glow frame counters are recorded before drawing, so the end of paint can tell which glow
    // layers drew this time.
    const auto sumGlowFrames = sumGlow.refreshFrames, laneGlowFrames = laneGlow.refreshFrames;
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Caching is skipped only on the first paint since paintsSinceResize was zeroed, while
    // resizingEveryFrame is set. An image built then would be thrown away on the next resize step.
    paintingDirect = resizingEveryFrame && paintsSinceResize == 0;
    ++paintsSinceResize;
    paintBackground (g, pixelScale);
    if (lanePreviewShown)
        paintLanePreview (g, pixelScale);
    // The loop tint is drawn before the sum curve so the curve lies on top of it.
    if (signalRangeVisible && loopMode)
        paintLoopRegion (g);
    if (sumCurveShown)
    {
        paintSumCurve (g, pixelScale);
        // The highlight restrokes part of the sum curve, so it has to follow it.
        if (signalRangeVisible && !loopMode)
            paintSignalRangeHighlight (g);
    }
    // operator[] creates an empty cache entry for an overlay that has none yet.
    for (const auto& [id, overlay] : overlays)
        paintOverlay (g, overlay, overlayPathCache[id]);
    // stepBiasDot only places and fades the dot's child component; the dot paints itself.
    if (biasIndicatorEnabled)
        stepBiasDot();
    if (hoverVisible)
        paintHover (g);
    if (marqueeVisible)
        paintMarquee (g);
    // A glow not drawn in this paint (its curve hidden or empty) counts the frame all the same:
    // otherwise a refresh with no lane selected would keep the display repainting for ever.
    for (auto [layer, framesBefore] :
         { std::pair { &sumGlow, sumGlowFrames }, std::pair { &laneGlow, laneGlowFrames } })
        if (layer->refreshFrames > 0 && layer->refreshFrames == framesBefore)
            --layer->refreshFrames;
    // The fade and a changed glow animate at the paced rate until they settle. The overlays' glow
    // does not keep the display repainting.
    if (style.glowEnabled && (sumGlow.refreshFrames > 0 || laneGlow.refreshFrames > 0))
        requestPaint();
    // Paints keep being requested until the dot's opacity reaches its target.
    if (biasIndicatorEnabled && biasDotFading)
        requestPaint();
}

void WaveformVisualizer::advanceFrameClock()
{
    const auto now = clock.nowMs();
    // For example, a previous paint at 1000 ms and this one at 1020 ms give 0.02 s. A paint at
    // 1200 ms gives 0.2 s, which is over 0.05, so it counts as 1/60 s. The first paint
    // (lastPaintMs not above 0) also counts as 1/60 s.
    const auto step = (now - lastPaintMs) * 0.001;
    frameDelta = lastPaintMs > 0.0 && step > 0.0 && step <= longestFrameStep ? step : defaultFrameStep;
    lastPaintMs = now;
}

void WaveformVisualizer::paintBackground (juce::Graphics& g, float pixelScale)
{
    // Draws the background straight into g without touching the cache.
    if (paintingDirect)
    {
        drawBackground (g);
        return;
    }
    // The image is re-rendered when the cache is invalid or when the device scale (at least 1)
    // differs from the cached one by 0.01 or more. The split is made only at whole-number scales.
    if (!backgroundCache.valid
        || std::abs (backgroundCache.scale - std::max (pixelScale, 1.0f)) >= scaleTolerance)
        renderBackground (pixelScale);
    else if (!backgroundSplitMade && backgroundCache.image.isValid()
             && backgroundCache.scale == std::round (backgroundCache.scale))
    {
        // Split at the second paint of an image, not the first: a resize rebuilds the background on
        // every step and would pay for a split it draws once.
        backgroundSplit =
            splitAroundSolid (backgroundCache.image, (int) backgroundCache.scale, style.backgroundColour);
        backgroundSplitMade = true;
    }
    // The split is used only when the live scale equals the cached one exactly. Otherwise the
    // image is drawn scaled, as it is when pixelScale is below 1 and the cache is at 1.
    if (!backgroundSplit.solid.isEmpty() && pixelScale == backgroundCache.scale)
    {
        if (!g.getClipBounds().isEmpty())
            drawSplit (g, backgroundSplit, (int) backgroundCache.scale);
        return;
    }
    drawCached (g, backgroundCache.image, backgroundCache.scale);
}

void WaveformVisualizer::renderBackground (float pixelScale)
{
    // Any re-render discards the old split.
    backgroundSplit = {};
    backgroundSplitMade = false;
    // A zero-sized component stores an empty image as valid, so it is not re-rendered on every
    // paint.
    if (getWidth() < 1 || getHeight() < 1)
    {
        backgroundCache.image = {};
        backgroundCache.valid = true;
        return;
    }
    // Never rendered below scale 1.
    const auto scale = std::max (pixelScale, 1.0f);
    backgroundCache.image = clearedImage (backgroundCache.image, getWidth(), getHeight(), scale);
    {
        // The drawing context is scoped so it is gone before the image is marked valid.
        juce::Graphics g (backgroundCache.image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawBackground (g);
    }
    backgroundCache.scale = scale;
    backgroundCache.valid = true;
    ++backgroundRenderCount;
}

void WaveformVisualizer::drawBackground (juce::Graphics& g) const
{
    // Background fill first, then the grid, then the snap grid.
    g.setColour (style.backgroundColour);
    if (style.cornerRadius > 0.0f)
        g.fillRoundedRectangle (contentBounds, style.cornerRadius);
    else
        g.fillRect (contentBounds);
    if (style.gridEnabled)
        paintGridAndBorder (g);
    if (style.snapGridEnabled)
        paintSnapGrid (g);
}

void WaveformVisualizer::paintLanePreview (juce::Graphics& g, float pixelScale)
{
    // The glow is built from the current values on every paint. With glow off, the member path is
    // emptied instead.
    if (style.glowEnabled)
    {
        buildValuePath (lanePath, lanePreviewValues);
        configureGlow (laneGlow, style.laneColour, style.laneWidth, style.glowIntensity, style.glowSpread,
                       style.glowSpreadScale, style.laneAlpha);
        drawGlow (g, laneGlow, lanePath, plotBounds);
    }
    else
    {
        lanePath.clear();
    }
    // The lane changes only when edited: its line is drawn from an image between edits.
    const auto scale = std::max (pixelScale, 1.0f);
    // With glow on, this is the core line over the glow.
    const auto colour =
        replaceAlpha (style.glowEnabled ? style.laneCoreColour : style.laneColour, style.laneAlpha);
    // The direct path builds a local path and strokes it without touching the cache.
    if (paintingDirect)
    {
        juce::Path lanePath;
        buildValuePath (lanePath, lanePreviewValues);
        g.setColour (colour);
        g.strokePath (lanePath, roundStroke (style.laneWidth));
        return;
    }
    // The lane image is re-rendered only when the cache asks for it and the component has a size.
    if (lanePreviewCache.needsRender (scale) && getWidth() > 0 && getHeight() > 0)
    {
        juce::Path lanePath;
        buildValuePath (lanePath, lanePreviewValues);
        lanePreviewCache.render (lanePath, colour, roundStroke (style.laneWidth), getLocalBounds(), scale);
    }
    lanePreviewCache.draw (g);
}

void WaveformVisualizer::paintLoopRegion (juce::Graphics& g)
{
    // The range is converted to screen x, and an empty or reversed range draws nothing.
    const auto x0 = rangeToScreenX (signalRangeLow);
    const auto x1 = rangeToScreenX (signalRangeHigh);
    if (x1 <= x0)
        return;
    if (!loopRegionPathValid)
    {
        // At least 3 points are needed for an area. The closed path is cached until
        // loopRegionPathValid is cleared.
        buildLoopPath (loopRegionPath, 3);
        if (!loopRegionPath.isEmpty())
            loopRegionPath.closeSubPath();
        loopRegionPathValid = true;
    }
    if (loopRegionPath.isEmpty())
        return;

    // The loop's interior is tinted only over the input's signal range, fading out at its edges.
    const auto mid = plotBounds.getCentreY();
    // The tint is transparent at x0 and x1 and flat at alpha 0x33 from 15% to 85%. For example, x0
    // = 100 and x1 = 300 give full tint from 130 to 270.
    const auto edge = style.curveColour.withAlpha ((juce::uint8) 0);
    const auto tint = style.curveColour.withAlpha ((juce::uint8) 0x33);
    juce::ColourGradient gradient (edge, x0, mid, edge, x1, mid, false);
    gradient.addColour (0.15, tint);
    gradient.addColour (0.85, tint);
    g.setGradientFill (gradient);
    g.fillPath (loopRegionPath);
}

void WaveformVisualizer::paintSumCurve (juce::Graphics& g, float pixelScale)
{
    // The curve comes from the live table, the loop points, or the stored curve values, in that
    // order of precedence.
    if (liveMode)
        updateLivePath();
    else if (loopMode)
        buildLoopPath (sumPath, 2);
    else
        buildValuePath (sumPath, curveValues);
    if (sumPath.isEmpty())
        return;

    // With glow on, every mode is drawn as glow plus core line each paint, with no image cache.
    if (style.glowEnabled)
    {
        configureGlow (sumGlow, style.curveColour, style.curveWidth, style.glowIntensity, style.glowSpread,
                       style.glowSpreadScale, 1.0f);
        drawGlow (g, sumGlow, sumPath, plotBounds);
        g.setOpacity (1.0f);
        g.setColour (style.curveCoreColour);
        g.strokePath (sumPath, roundStroke (style.curveCoreWidth));
        return;
    }
    // Loop and value curves are stroked directly on every paint.
    if (!liveMode)
    {
        g.setColour (style.curveColour);
        g.strokePath (sumPath, roundStroke (style.curveWidth));
        return;
    }

    // The live curve changes only with a new table: it is drawn from an image between tables.
    if (paintingDirect)
    {
        g.setColour (style.curveColour);
        g.strokePath (sumPath, roundStroke (style.curveWidth));
        return;
    }
    const auto scale = std::max (pixelScale, 1.0f);
    // The live-curve image is re-rendered only when needed and the component has a size.
    if (sumCurveCache.needsRender (scale) && getWidth() > 0 && getHeight() > 0)
        sumCurveCache.render (sumPath, style.curveColour, roundStroke (style.curveWidth), getLocalBounds(),
                              scale);
    sumCurveCache.draw (g);
}

void WaveformVisualizer::paintSignalRangeHighlight (juce::Graphics& g) const
{
    if (sumPath.isEmpty())
        return;
    const auto x0 = rangeToScreenX (signalRangeLow);
    const auto x1 = rangeToScreenX (signalRangeHigh);
    if (x0 >= x1)
        return;
    // The part of the curve that the input currently reaches, in the highlight colour.
    const auto e = style.curveWidth / 2.0f + 1.0f;
    // The clip extends half the curve width plus 1 pixel beyond the plot, so the restroked curve
    // keeps its caps at the top and bottom.
    const juce::Rectangle<float> reached (x0, plotBounds.getY() - e, x1 - x0,
                                          plotBounds.getHeight() + 2.0f * e);
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (reached.getSmallestIntegerContainer());
    g.setColour (style.highlightColour);
    g.strokePath (sumPath, roundStroke (style.curveWidth));
}

void WaveformVisualizer::paintHover (juce::Graphics& g) const
{
    const auto hover = toScreen (hoverX, hoverY);
    // The crosshair lines span the whole content area through the hover point.
    if (style.crosshairLinesEnabled)
    {
        g.setColour (style.crosshairColour);
        g.drawLine (hover.x, contentBounds.getY(), hover.x, contentBounds.getBottom(),
                    style.crosshairThickness);
        g.drawLine (contentBounds.getX(), hover.y, contentBounds.getRight(), hover.y,
                    style.crosshairThickness);
    }
    // The brush circle is drawn only for a radius of at least 1 pixel.
    if (brushCircleVisible && brushCircleRadius >= 1)
    {
        const auto r = (float) brushCircleRadius;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.drawEllipse (hover.x - r, hover.y - r, 2.0f * r, 2.0f * r, 1.5f);
    }
}

void WaveformVisualizer::paintMarquee (juce::Graphics& g) const
{
    // A fill first, then a 1-pixel outline over it.
    g.setColour (style.marqueeFillColour);
    g.fillRect (marqueeBounds);
    g.setColour (style.marqueeOutlineColour);
    g.drawRect (marqueeBounds, 1.0f);
}

void WaveformVisualizer::updateLivePath()
{
    // Missing data or fewer than 2 samples leave an empty curve.
    if (liveData == nullptr || liveVersion == nullptr || liveCount < 2)
    {
        sumPath.clear();
        return;
    }
    const auto version = (std::int64_t) liveVersion->load (std::memory_order_acquire);
    // An unchanged version keeps both the path and its cached image.
    if (version == lastLiveVersion)
        return;

    // The rendered samples reduced to livePointCount linearly interpolated points.
    sumPath.clear();
    const auto points = livePointCount;
    if (points >= 2)
    {
        sumPath.preallocateSpace (3 * points);
        // For example, liveCount 1024 with 256 points: i = 1 gives t = 1/255, pos ≈ 4.012, k = 4
        // and f ≈ 0.012.
        const auto last = liveCount - 1;
        for (int i = 0; i < points; ++i)
        {
            const auto t = (double) i / (double) (points - 1);
            const auto pos = t * (double) last;
            const auto k = (int) pos;
            const auto f = pos - (double) k;
            const auto y = (1.0 - f) * liveData[k] + f * liveData[std::min (k + 1, last)];
            // Samples in -1..1 are mapped to 0..1 before going to screen coordinates.
            const auto p = toScreen (t, (y + 1.0) / 2.0);
            if (i == 0)
                sumPath.startNewSubPath (p);
            else
                sumPath.lineTo (p);
        }
    }
    lastLiveVersion = version;
    // The cached image is invalidated so the new path is rendered into it on the next cached
    // paint.
    sumCurveCache.invalidate();
    ++livePathBuildCount;
}

void WaveformVisualizer::buildValuePath (juce::Path& path, const std::vector<float>& values) const
{
    path.clear();
    const auto n = values.size();
    if (n < 2)
        return;
    // x is spaced evenly over 0..1, and each value is clamped to 0..1.
    path.preallocateSpace ((int) (3 * n));
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto u = (double) i / (double) (n - 1);
        const auto p = toScreen (u, std::clamp ((double) values[i], 0.0, 1.0));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}

void WaveformVisualizer::buildLoopPath (juce::Path& path, std::size_t minimumPoints) const
{
    path.clear();
    if (loopPoints.size() < minimumPoints)
        return;
    for (std::size_t i = 0; i < loopPoints.size(); ++i)
    {
        // Loop points in -1..1 are mapped to 0..1 on both axes.
        const auto p = toScreen ((loopPoints[i].x + 1.0) / 2.0, (loopPoints[i].y + 1.0) / 2.0);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}
} // namespace ui_core
