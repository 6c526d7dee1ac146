/*
 * Keeps curve overlays in a map keyed by id, each with its own path-cache entry, and strokes them
 * over the curves. setOverlay stores an overlay, or removes its id when the overlay is not valid.
 * paintOverlay rebuilds an overlay's path only when the overlay's version counter changes, but a
 * ring overlay (xMode 2) or an unversioned one rebuilds on every paint. A simplified copy of the
 * path is what gets stroked, either plainly or as a core line over a glow. An optional marker band
 * then restrokes part of that path.
 */
#include "ui/curve_editor/PolylineSimplify.h"
#include "ui/curve_editor/ReplaceAlpha.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <algorithm>

// Curve overlays: stored by id, their paths cached by version, stroked over the curves.
namespace ui_core
{
namespace
{
// Points closer than this (component pixels) to the line through their neighbours are not stroked.
constexpr float strokeTolerance = 0.1f;

// Curved joints and rounded ends, shared by the overlay and marker strokes.
juce::PathStrokeType overlayStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

} // namespace

void WaveformVisualizer::setOverlay (int id, const CurveOverlay& overlay)
{
    // Passing an overlay that is not valid deletes both the stored overlay and its cache entry.
    if (!isValidOverlay (overlay))
    {
        overlays.erase (id);
        overlayPathCache.erase (id);
        requestPaint();
        return;
    }
    overlays[id] = overlay;
    // The cache entry for this id is replaced with an empty one.
    overlayPathCache[id] = {};
    markDisplayDataChanged();
}

void WaveformVisualizer::setOverlayVisible (int id, bool shouldShow)
{
    const auto found = overlays.find (id);
    if (found == overlays.end() || found->second.visible == shouldShow)
        return;
    found->second.visible = shouldShow;
    // The key is set to -1, so a versioned overlay no longer matches its cached version and
    // rebuilds on its next paint.
    if (const auto cache = overlayPathCache.find (id); cache != overlayPathCache.end())
        cache->second.versionKey = -1;
    requestPaint();
}

void WaveformVisualizer::buildOverlayPath (const CurveOverlay& overlay, juce::Path& path) const
{
    ui_core::buildOverlayPath (overlay, plotBounds, path);
}

void WaveformVisualizer::paintOverlay (juce::Graphics& g, const CurveOverlay& o, OverlayPathCache& cache)
{
    // Nothing is drawn when the overlay is hidden, has no data source of either kind, or has fewer
    // than 2 points.
    if (!o.visible || (o.data == nullptr && o.atomicData == nullptr) || o.count <= 1)
        return;
    // A ring scrolls with every write, so its path is built on every paint.
    const auto versioned = o.xMode != 2 && o.version != nullptr;
    // -1 marks an unversioned or ring overlay; those always take the rebuild branch below.
    const auto version = versioned ? (std::int64_t) o.version->load (std::memory_order_acquire) : -1;
    if (!versioned || version != cache.versionKey)
    {
        cache.path.clear();
        buildOverlayPath (o, cache.path);
        // The full path feeds the glow and the emptiness test. The stroked copy drops points
        // within 0.1 pixel of the line through their neighbours.
        cache.stroked = simplifiedPolyline (cache.path, strokeTolerance);
        cache.versionKey = version;
        ++overlayPathBuildCount;
    }
    // An empty path, with no visible points, draws nothing.
    if (cache.path.isEmpty())
        return;
    const auto colour = multiplyAlpha (o.colour, o.alpha);
    // The glow comes from the full path, and the core line in coreColour and coreWidth goes over
    // it, with the opacity reset to 1 first.
    if (o.glow && style.glowEnabled)
    {
        configureGlow (overlayGlow, colour, o.strokeWidth, style.glowIntensity, style.glowSpread,
                       style.glowSpreadScale, 1.0f);
        drawGlow (g, overlayGlow, cache.path, plotBounds);
        g.setOpacity (1.0f);
        g.setColour (o.coreColour);
        g.strokePath (cache.stroked, overlayStroke (o.coreWidth));
    }
    else
    {
        g.setColour (colour);
        g.strokePath (cache.stroked, overlayStroke (o.strokeWidth));
    }
    // The marker is drawn only when a position source is set.
    if (o.markerPosition != nullptr)
        paintOverlayMarker (g, o, cache.stroked);
}

void WaveformVisualizer::paintOverlayMarker (juce::Graphics& g, const CurveOverlay& o,
                                             const juce::Path& path) const
{
    const auto plotX = plotBounds.getX(), plotW = plotBounds.getWidth();
    // The position is clamped to 0–1, and the band width to 0.005–0.5 of the plot width, halved to
    // give h. For example, plotW 400 with band width 0.1 gives h = 20.
    const auto m = (float) std::clamp (*o.markerPosition, 0.0, 1.0);
    const auto h = plotW * std::clamp (o.markerBandWidth, 0.005f, 0.5f) * 0.5f;
    const auto cx = plotX + m * plotW;
    const auto right = plotX + plotW;
    // The band wraps from one edge of the plot to the other: a cyclic shape continues there.
    std::vector<juce::Range<float>> parts;
    // For example, plotX 0, plotW 400 and m = 0.02 give cx = 8 and h = 20, so the band is split
    // into 0–28 and 388–400.
    if (plotX > cx - h)
        parts = { { plotX, cx + h }, { cx - h + plotW, right } };
    else if (cx + h > right)
        parts = { { cx - h, right }, { plotX, cx + h - plotW } };
    else
        parts = { { cx - h, cx + h } };

    // The clip reaches half the marker width plus 1 pixel above and below the plot, so strokes at
    // the plot edges keep their caps. It is then rounded outward to whole pixels.
    const auto e = o.markerWidth / 2.0f + 1.0f;
    for (const auto& part : parts)
    {
        // A part of zero length is skipped.
        if (part.getStart() >= part.getEnd())
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (part.getStart(), plotBounds.getY() - e, part.getLength(),
                                                    plotBounds.getHeight() + 2.0f * e)
                                .getSmallestIntegerContainer());
        g.setColour (multiplyAlpha (o.markerColour, o.markerAlpha));
        g.strokePath (path, overlayStroke (o.markerWidth));
    }
}
} // namespace ui_core
