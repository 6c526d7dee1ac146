#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/ReplaceAlpha.h"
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
constexpr double defaultFrameStep = 1.0 / 60.0;
// Device scales closer than this reuse a cached image.
constexpr float scaleTolerance = 0.01f;

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Vertical strips of this many pixels around a stroked curve hold its ink.
constexpr int inkStripWidth = 8;

// The rectangles, one per strip of the bounds, that hold every segment of the path widened by
// `margin`: a curve across the display covers only a small part of it.
juce::RectangleList<int> inkStrips (const juce::Path& path, float margin, juce::Rectangle<int> bounds)
{
    const auto strips = bounds.getWidth() / inkStripWidth + 1;
    std::vector<juce::Range<float>> extents ((std::size_t) strips);
    std::vector<bool> used ((std::size_t) strips, false);
    auto addSegment = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        const auto first =
            std::clamp ((int) std::floor ((std::min (a.x, b.x) - margin) / inkStripWidth), 0, strips - 1);
        const auto last =
            std::clamp ((int) std::floor ((std::max (a.x, b.x) + margin) / inkStripWidth), 0, strips - 1);
        const auto ys = juce::Range<float>::between (a.y, b.y).expanded (margin);
        for (auto i = (std::size_t) first; i <= (std::size_t) last; ++i)
        {
            extents[i] = used[i] ? extents[i].getUnionWith (ys) : ys;
            used[i] = true;
        }
    };
    juce::Path::Iterator it (path);
    juce::Point<float> previous;
    while (it.next())
    {
        const juce::Point<float> point (it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::lineTo)
            addSegment (previous, point);
        else if (it.elementType == juce::Path::Iterator::startNewSubPath)
            addSegment (point, point);
        previous = point;
    }
    juce::RectangleList<int> ink;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i])
        {
            const auto top = (int) std::floor (extents[i].getStart());
            const auto bottom = (int) std::ceil (extents[i].getEnd());
            ink.addWithoutMerging (
                juce::Rectangle<int> ((int) i * inkStripWidth, top, inkStripWidth, bottom - top)
                    .getIntersection (bounds));
        }
    return ink;
}

// Component pixels to the pixels of an image drawn at the scale.
juce::Rectangle<int> toImagePixels (juce::Rectangle<int> area, float scale)
{
    return area.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
}

// A cleared ARGB image of the component's size at the scale; the previous one is reused (cleared)
// when it already has that size.
juce::Image clearedImage (juce::Image previous, int width, int height, float scale)
{
    const auto w = juce::roundToInt ((float) width * scale);
    const auto h = juce::roundToInt ((float) height * scale);
    if (previous.isValid() && previous.getWidth() == w && previous.getHeight() == h)
    {
        previous.clear (previous.getBounds());
        return previous;
    }
    return { juce::Image::ARGB, w, h, true, juce::SoftwareImageType() };
}

void drawCached (juce::Graphics& g, const juce::Image& image, float scale)
{
    if (!image.isValid() || g.getClipBounds().isEmpty())
        return;
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace

void WaveformVisualizer::requestPaint()
{
    paintPending = true;
    if (vblank.isEmpty())
        vblank = juce::VBlankAttachment (this, [this] { handleVerticalBlank(); });
}

void WaveformVisualizer::handleVerticalBlank()
{
    if (!paintPending)
        return;
    const auto now = clock.nowMs();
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
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    paintBackground (g, pixelScale);
    if (lanePreviewShown)
        paintLanePreview (g);
    if (signalRangeVisible && loopMode)
        paintLoopRegion (g);
    if (sumCurveShown)
    {
        paintSumCurve (g, pixelScale);
        if (signalRangeVisible && !loopMode)
            paintSignalRangeHighlight (g);
    }
    if (hoverVisible)
        paintHover (g);
    if (marqueeVisible)
        paintMarquee (g);
}

void WaveformVisualizer::advanceFrameClock()
{
    const auto now = clock.nowMs();
    const auto step = (now - lastPaintMs) * 0.001;
    frameDelta = lastPaintMs > 0.0 && step > 0.0 && step <= longestFrameStep ? step : defaultFrameStep;
    lastPaintMs = now;
}

void WaveformVisualizer::paintBackground (juce::Graphics& g, float pixelScale)
{
    if (!backgroundCache.valid
        || std::abs (backgroundCache.scale - std::max (pixelScale, 1.0f)) >= scaleTolerance)
        renderBackground (pixelScale);
    drawCached (g, backgroundCache.image, backgroundCache.scale);
}

void WaveformVisualizer::renderBackground (float pixelScale)
{
    if (getWidth() < 1 || getHeight() < 1)
    {
        backgroundCache.image = {};
        backgroundCache.valid = true;
        return;
    }
    const auto scale = std::max (pixelScale, 1.0f);
    backgroundCache.image = clearedImage (backgroundCache.image, getWidth(), getHeight(), scale);
    juce::Graphics g (backgroundCache.image);
    g.addTransform (juce::AffineTransform::scale (scale));

    g.setColour (style.backgroundColour);
    if (style.cornerRadius > 0.0f)
        g.fillRoundedRectangle (contentBounds, style.cornerRadius);
    else
        g.fillRect (contentBounds);
    if (style.gridEnabled)
        paintGridAndBorder (g);
    if (style.snapGridEnabled)
        paintSnapGrid (g);

    backgroundCache.scale = scale;
    backgroundCache.valid = true;
    ++backgroundRenderCount;
}

void WaveformVisualizer::paintLanePreview (juce::Graphics& g)
{
    buildValuePath (lanePath, lanePreviewValues);
    // With glow on, the glow layer beneath the core line belongs to the glow renderer.
    const auto colour = style.glowEnabled ? style.laneCoreColour : style.laneColour;
    g.setColour (replaceAlpha (colour, style.laneAlpha));
    g.strokePath (lanePath, roundStroke (style.laneWidth));
}

void WaveformVisualizer::paintLoopRegion (juce::Graphics& g)
{
    const auto x0 = rangeToScreenX (signalRangeLow);
    const auto x1 = rangeToScreenX (signalRangeHigh);
    if (x1 <= x0)
        return;
    if (!loopRegionPathValid)
    {
        buildLoopPath (loopRegionPath, 3);
        if (!loopRegionPath.isEmpty())
            loopRegionPath.closeSubPath();
        loopRegionPathValid = true;
    }
    if (loopRegionPath.isEmpty())
        return;

    // The loop's interior is tinted only over the input's signal range, fading out at its edges.
    const auto mid = plotBounds.getCentreY();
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
    if (liveMode)
        updateLivePath();
    else if (loopMode)
        buildLoopPath (sumPath, 2);
    else
        buildValuePath (sumPath, curveValues);
    if (sumPath.isEmpty())
        return;

    if (style.glowEnabled)
    {
        // The core line; the glow beneath it belongs to the glow renderer.
        g.setColour (style.curveCoreColour);
        g.strokePath (sumPath, roundStroke (style.curveCoreWidth));
        return;
    }
    if (!liveMode)
    {
        g.setColour (style.curveColour);
        g.strokePath (sumPath, roundStroke (style.curveWidth));
        return;
    }

    // The live curve changes only with a new table: it is drawn from an image between tables.
    const auto scale = std::max (pixelScale, 1.0f);
    if ((!sumCurveCache.valid || std::abs (sumCurveCache.scale - scale) >= scaleTolerance) && getWidth() > 0
        && getHeight() > 0)
        renderSumCurveCache (scale);
    if (!sumCurveCache.valid || !sumCurveCache.image.isValid() || g.getClipBounds().isEmpty())
        return;
    // Strip by strip: blitting the whole, mostly empty image would cost as much as the background.
    g.setOpacity (1.0f);
    for (const auto& strip : sumCurveInk)
    {
        const auto area =
            toImagePixels (strip, sumCurveCache.scale).getIntersection (sumCurveCache.image.getBounds());
        if (!area.isEmpty())
            g.drawImageTransformed (
                sumCurveCache.image.getClippedImage (area),
                juce::AffineTransform::translation ((float) area.getX(), (float) area.getY())
                    .scaled (1.0f / sumCurveCache.scale));
    }
}

void WaveformVisualizer::renderSumCurveCache (float scale)
{
    auto& image = sumCurveCache.image;
    const auto w = juce::roundToInt ((float) getWidth() * scale);
    const auto h = juce::roundToInt ((float) getHeight() * scale);
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && sumCurveCache.scale == scale)
    {
        // Only where the previous curve left ink.
        for (const auto& strip : sumCurveInk)
            image.clear (toImagePixels (strip, scale).getIntersection (image.getBounds()));
    }
    else
    {
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }

    juce::Graphics cacheGraphics (image);
    cacheGraphics.addTransform (juce::AffineTransform::scale (scale));
    cacheGraphics.setColour (style.curveColour);
    cacheGraphics.strokePath (sumPath, roundStroke (style.curveWidth));
    sumCurveInk = inkStrips (sumPath, style.curveWidth / 2.0f + 2.0f, getLocalBounds());
    sumCurveCache.scale = scale;
    sumCurveCache.valid = true;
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
    if (style.crosshairLinesEnabled)
    {
        g.setColour (style.crosshairColour);
        g.drawLine (hover.x, contentBounds.getY(), hover.x, contentBounds.getBottom(),
                    style.crosshairThickness);
        g.drawLine (contentBounds.getX(), hover.y, contentBounds.getRight(), hover.y,
                    style.crosshairThickness);
    }
    if (brushCircleVisible && brushCircleRadius >= 1)
    {
        const auto r = (float) brushCircleRadius;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.drawEllipse (hover.x - r, hover.y - r, 2.0f * r, 2.0f * r, 1.5f);
    }
}

void WaveformVisualizer::paintMarquee (juce::Graphics& g) const
{
    g.setColour (style.marqueeFillColour);
    g.fillRect (marqueeBounds);
    g.setColour (style.marqueeOutlineColour);
    g.drawRect (marqueeBounds, 1.0f);
}

void WaveformVisualizer::updateLivePath()
{
    if (liveData == nullptr || liveVersion == nullptr || liveCount < 2)
    {
        sumPath.clear();
        return;
    }
    const auto version = (std::int64_t) liveVersion->load (std::memory_order_acquire);
    if (version == lastLiveVersion)
        return;

    // The rendered samples reduced to livePointCount linearly interpolated points.
    sumPath.clear();
    const auto points = livePointCount;
    if (points >= 2)
    {
        sumPath.preallocateSpace (3 * points);
        const auto last = liveCount - 1;
        for (int i = 0; i < points; ++i)
        {
            const auto t = (double) i / (double) (points - 1);
            const auto pos = t * (double) last;
            const auto k = (int) pos;
            const auto f = pos - (double) k;
            const auto y = (1.0 - f) * liveData[k] + f * liveData[std::min (k + 1, last)];
            const auto p = toScreen (t, (y + 1.0) / 2.0);
            if (i == 0)
                sumPath.startNewSubPath (p);
            else
                sumPath.lineTo (p);
        }
    }
    lastLiveVersion = version;
    sumCurveCache.valid = false;
    ++livePathBuildCount;
}

void WaveformVisualizer::buildValuePath (juce::Path& path, const std::vector<float>& values) const
{
    path.clear();
    const auto n = values.size();
    if (n < 2)
        return;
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
        const auto p = toScreen ((loopPoints[i].x + 1.0) / 2.0, (loopPoints[i].y + 1.0) / 2.0);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}
} // namespace ui_core
