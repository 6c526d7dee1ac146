#pragma once

#include "dsp/MillisecondClock.h"
#include "ui/curve_editor/BiasIndicatorDot.h"
#include "ui/curve_editor/CachedStroke.h"
#include "ui/curve_editor/CurveOverlay.h"
#include "ui/curve_editor/GlowLayer.h"
#include "ui/curve_editor/SolidImageSplit.h"
#include "ui/curve_editor/SplineAnchor.h"
#include "ui/kit/styles/VisualizerStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ui_core
{
// The curve display: draws the transfer function y = f(x) (the live sum curve, a hysteresis loop or
// fixed values), the selected lane's preview, the input's signal range, curve overlays (tone response,
// modulator shape or history) and the editing tools' brush circle and marquee; the bias dot and the
// spline tool's anchor handles are child components over it. It never edits the curve model: every
// mouse event goes out by name through onMouseEvent, the bias dot's gestures through the bias
// callbacks, and its owners write state back through the setters.
//
// Repaints are paced: setters that change what is drawn only request a paint, which the next vertical
// blank serves at most once per 16 ms. The background, the live sum curve (without glow) and the lane
// preview are drawn from images cached at the device pixel scale.
class WaveformVisualizer : public juce::Component
{
public:
    explicit WaveformVisualizer (
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~WaveformVisualizer() override;

    using CurveOverlay = ui_core::CurveOverlay;
    using OverlayPathCache = ui_core::OverlayPathCache;
    using GlowLayer = ui_core::GlowLayer;
    // Shades the display's inner edges and masks the area outside its rounded corners; a child on top
    // of the others that takes no clicks.
    class BezelOverlay;

    // How owners describe the anchors to show: id, normalised position, and the marks of the handle.
    struct AnchorMarker
    {
        int anchorId = 0;
        double x = 0.0, y = 0.0;
        bool endpoint = false; // at x = -1 or +1 of the curve; not used by the display
        bool hasMorphGesture = false;
        bool morphEditTarget = false;
    };

    // Fired by the bias dot: pressed, dragged to a new bias in [-1, 1], released, double-clicked. A
    // double-click comes as a gesture of its own: started, reset, ended.
    std::function<void()> onBiasDragStarted;
    std::function<void (double)> onBiasChanged;
    std::function<void()> onBiasDragEnded;
    std::function<void()> onBiasReset;
    // For a draggable anchor handle, with its normalised position. The handles the display makes are
    // never draggable (the spline tool edits anchors from onMouseEvent), so these are kept for the tool
    // coordinator, which sets and restores them, and are not fired.
    std::function<void (int anchorId, juce::Point<double> position)> onAnchorDragStarted;
    std::function<void (int anchorId, juce::Point<double> position)> onAnchorDragged;
    std::function<void (int anchorId, juce::Point<double> position)> onAnchorDragEnded;
    // Every mouse event on the display, unchanged, with its name: "mouseMove", "mouseExit",
    // "mouseDown", "mouseDrag", "mouseUp" or "mouseDoubleClick".
    std::function<void (const juce::MouseEvent&, const juce::String& eventName)> onMouseEvent;
    // The drawn curves or the style changed, so the glow's extent may have changed.
    std::function<void()> onGlowBoundsChanged;
    // After every paced repaint.
    std::function<void()> onRepainted;

    // Setup and style. Does nothing when the record equals the current one.
    void setStyle (const VisualizerStyle& newStyle);
    const VisualizerStyle& getStyle() const noexcept { return style; }

    // Sum-curve sources: exactly one is drawn, the live curve first, then the loop, else the values.
    // The live source is the display dispatcher's curve and its counter (not owned); a changed
    // counter means new data, read without a lock on the message thread.
    void setLiveCurveSource (const double* data, const std::atomic<std::uint64_t>* version, int count);
    // Hysteresis loop points, x and y in [-1, 1], drawn as an open polyline in their order.
    void setLoopPoints (const std::vector<juce::Point<double>>& points);
    // Fixed curve values from points in [-1, 1]^2: only the y coordinates are kept, spread evenly in x.
    void setCurvePoints (const std::vector<juce::Point<double>>& points);
    void setShowSumCurve (bool shouldShow);
    // Which source the sum curve is drawn from.
    bool isShowingLiveCurve() const noexcept { return liveMode; }
    bool isShowingLoop() const noexcept { return loopMode; }
    const std::vector<juce::Point<double>>& getLoopPoints() const noexcept { return loopPoints; }
    void markDisplayDataChanged();

    // The selected lane's preview, values in [0, 1] spread evenly in x; empty hides it.
    void setLanePreview (std::vector<float> values);

    // Bias: the value is clamped to [-1, 1]; it shows once the indicator is enabled.
    void enableBiasIndicator();
    void setBiasValue (double value);
    void setBiasDragging (bool isDragging);
    double getBiasValue() const noexcept { return biasValue; }

    BiasIndicatorDot* getBiasDot() const noexcept { return biasDot.get(); }
    float getBiasDotOpacity() const noexcept { return biasDotOpacity; }

    // Anchor handles: 0 none, 1 the spline tool's handles; updateAnchorCollection applies it.
    std::uint8_t anchorMode = 0;
    void updateAnchorCollection();
    // Shows exactly these anchors; handles are recreated only when their number changes.
    void setAnchorMarkers (const std::vector<AnchorMarker>& markers);
    // Ids that no handle carries are ignored.
    void setAnchorHovered (int anchorId, bool on);
    void setAnchorFocused (int anchorId, bool on);
    SplineAnchorCollection* getAnchorCollection() const noexcept { return anchorCollection.get(); }

    // Overlays, drawn in ascending id order. An overlay that is not valid is not stored and removes
    // whatever was stored under its id.
    void setOverlay (int id, const CurveOverlay& overlay);
    void setOverlayVisible (int id, bool shouldShow);
    bool hasOverlay (int id) const { return overlays.count (id) > 0; }
    // The stored overlay, null when there is none under the id.
    const CurveOverlay* getOverlay (int id) const
    {
        const auto found = overlays.find (id);
        return found != overlays.end() ? &found->second : nullptr;
    }
    // Appends the overlay's curve in display coordinates.
    void buildOverlayPath (const CurveOverlay& overlay, juce::Path& path) const;
    // How often overlay paths were built.
    int getOverlayPathBuildCount() const noexcept { return overlayPathBuildCount; }

    // The input's signal range in curve units; clamped to [-1, 1] only when drawn.
    void setSignalRange (double low, double high);
    void setSignalRangeVisible (bool shouldShow);
    bool isSignalRangeVisible() const noexcept { return signalRangeVisible; }
    double getSignalRangeLow() const noexcept { return signalRangeLow; }
    double getSignalRangeHigh() const noexcept { return signalRangeHigh; }

    // Tool visuals: hover position normalised to [0, 1]; brush radius and marquee in pixels.
    void setHoverCrosshair (double x, double y);
    void hideHoverCrosshair();
    void setBrushCircleVisible (bool shouldShow);
    void setBrushCircleRadius (int radiusPixels);
    void setMarquee (juce::Rectangle<float> bounds);
    void clearMarquee();
    bool isHoverCrosshairVisible() const noexcept { return hoverVisible; }
    juce::Point<double> getHoverCrosshair() const noexcept { return { hoverX, hoverY }; }
    bool isBrushCircleVisible() const noexcept { return brushCircleVisible; }
    int getBrushCircleRadius() const noexcept { return brushCircleRadius; }
    bool isMarqueeVisible() const noexcept { return marqueeVisible; }

    // Snap grid step in normalised units (0 or less draws no lines); the strength multiplies the
    // snap lines' alphas.
    void setSnapGridStep (double step);
    void setSnapGridStrength (float strength);

    // Asks for a repaint at a later vertical blank; any number of requests before it coalesce.
    void requestPaint();
    // One vertical blank: repaints when a paint is pending and 16 ms have passed since the last
    // paced repaint. The attachment calls it once per display refresh while the display is on a
    // window.
    void handleVerticalBlank();
    bool isPaintPending() const noexcept { return paintPending; }

    // Curve units of a point on screen; not clamped, 0 for a plot without width (height).
    double screenToCurveX (double pixelX) const;
    double screenToCurveY (double pixelY) const;

    juce::Rectangle<float> getContentBounds() const noexcept { return contentBounds; }
    // The curves as last painted, in display coordinates; the lane's only while glow is on.
    const juce::Path& getSumPath() const noexcept { return sumPath; }
    const juce::Path& getLanePath() const noexcept { return lanePath; }
    bool isLanePreviewShown() const noexcept { return lanePreviewShown; }
    // The glow layers of the sum curve, the lane preview and all glowing overlays.
    const GlowLayer& getSumGlow() const noexcept { return sumGlow; }
    const GlowLayer& getLaneGlow() const noexcept { return laneGlow; }
    const GlowLayer& getOverlayGlow() const noexcept { return overlayGlow; }
    juce::Rectangle<float> getPlotBounds() const noexcept { return plotBounds; }

    // The last paint's time step in seconds.
    double getFrameDelta() const noexcept { return frameDelta; }
    // How often the live curve's path and the background image were built.
    int getLivePathBuildCount() const noexcept { return livePathBuildCount; }
    int getBackgroundRenderCount() const noexcept { return backgroundRenderCount; }
    // The live curve version the sum path was last built from; -1 before the first.
    std::int64_t getDrawnLiveVersion() const noexcept { return lastLiveVersion; }

    void paint (juce::Graphics&) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    struct ImageCache
    {
        juce::Image image;
        float scale = 1.0f;
        bool valid = false;
    };

    void updateLayout();
    void invalidateCaches();
    void fireGlowBoundsChanged();
    void refreshGlow() noexcept;
    void paintBezelShading (juce::Graphics&) const;
    void paintBezelMask (juce::Graphics&) const;
    juce::Point<float> toScreen (double u, double v) const;
    float rangeToScreenX (double curveValue) const;

    // Painting steps, in paint order.
    void advanceFrameClock();
    void paintBackground (juce::Graphics&, float pixelScale);
    void renderBackground (float pixelScale);
    void drawBackground (juce::Graphics&) const;
    void paintGridAndBorder (juce::Graphics&) const;
    void paintSnapGrid (juce::Graphics&) const;
    void paintLanePreview (juce::Graphics&, float pixelScale);
    void paintLoopRegion (juce::Graphics&);
    void paintSumCurve (juce::Graphics&, float pixelScale);
    void paintSignalRangeHighlight (juce::Graphics&) const;
    void paintOverlay (juce::Graphics&, const CurveOverlay&, OverlayPathCache&);
    void paintOverlayMarker (juce::Graphics&, const CurveOverlay&, const juce::Path&) const;
    // Fades and places the bias dot for this paint.
    void stepBiasDot();
    void setupBiasDotCallbacks();
    void paintHover (juce::Graphics&) const;
    void paintMarquee (juce::Graphics&) const;

    // Path building.
    void updateLivePath();
    void buildValuePath (juce::Path&, const std::vector<float>& values) const;
    void buildLoopPath (juce::Path&, std::size_t minimumPoints) const;

    const dsp_core::MillisecondClock& clock;
    VisualizerStyle style;

    // Live source.
    const double* liveData = nullptr;
    const std::atomic<std::uint64_t>* liveVersion = nullptr;
    int liveCount = 0;
    int livePointCount = 1024;
    std::int64_t lastLiveVersion = -1;
    bool liveMode = false;
    // Loop points and curve values.
    std::vector<juce::Point<double>> loopPoints;
    bool loopMode = false;
    std::vector<float> curveValues;
    bool sumCurveShown = true;

    std::vector<float> lanePreviewValues;
    bool lanePreviewShown = false;

    juce::Rectangle<float> contentBounds, plotBounds;

    double biasValue = 0.0;
    bool biasIndicatorEnabled = false;
    bool biasDragging = false;
    float biasDotOpacity = 0.0f;
    bool biasDotFading = false;
    std::unique_ptr<BiasIndicatorDot> biasDot;

    std::unique_ptr<SplineAnchorCollection> anchorCollection;
    std::map<SplineAnchor*, int> anchorIds;

    std::map<int, CurveOverlay> overlays;
    std::map<int, OverlayPathCache> overlayPathCache;
    int overlayPathBuildCount = 0;

    bool signalRangeVisible = false;
    double signalRangeLow = 0.0, signalRangeHigh = 0.0;

    bool hoverVisible = false;
    double hoverX = 0.0, hoverY = 0.0;
    bool brushCircleVisible = false;
    int brushCircleRadius = 0;
    juce::Rectangle<float> marqueeBounds;
    bool marqueeVisible = false;

    double snapGridStep = 0.1;
    float snapGridStrength = 1.0f;

    // Painting state.
    juce::Path sumPath, lanePath, loopRegionPath;
    GlowLayer sumGlow, laneGlow, overlayGlow;
    bool loopRegionPathValid = false;
    ImageCache backgroundCache, bezelCache;
    std::unique_ptr<BezelOverlay> bezel;
    // The live sum curve (without glow) and the lane preview.
    CachedStroke sumCurveCache, lanePreviewCache;
    // The background image as its fill colour plus the parts that differ (grid lines, corners), for
    // whole-number pixel scales, made at the second paint of a background image.
    SolidImageSplit backgroundSplit;
    bool backgroundSplitMade = false;
    double lastPaintMs = 0.0;
    double frameDelta = 1.0 / 60.0;
    bool paintPending = false;
    double lastRepaintMs = 0.0;
    juce::VBlankAttachment vblank;

    // While the display is resized on every frame (an animated layout, a window being dragged
    // larger), a cached image would be built for one paint and thrown away at the next resize:
    // those paints draw the background, the bezel and the strokes straight into the context, and
    // caching starts again at the first paint that follows a paint at the same size.
    int paintsSinceResize = 0;
    bool resizingEveryFrame = false;
    bool paintingDirect = false;

    int livePathBuildCount = 0;
    int backgroundRenderCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformVisualizer)
};
} // namespace ui_core
