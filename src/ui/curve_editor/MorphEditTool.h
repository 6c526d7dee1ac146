#pragma once

#include "dsp/MillisecondClock.h"
#include "ui/curve_editor/EditingToolBase.h"

#include <functional>
#include <utility>
#include <vector>

namespace transfer_function_editor
{
// Records a morph gesture for one anchor of the selected spline lane: a press on an anchor starts a
// recording, the drag path (sampled while the mouse moves, for at most 5 s or 256 samples) becomes
// the anchor's gesture as offsets from where it was pressed, and the release commits it as one undo
// step "Record Morph Gesture". With the lane's odd symmetry on, the anchor's mirror partner gets the
// mirrored gesture. The anchor follows the mouse live until the release.
//
// A transparent component over the curve display, owned and shown by the transfer-function panel
// while the spline tool is active with morph edit on and a lane selected. It is none of the tool
// coordinator's tools: all it does happens in its mouse handlers, and it reports what it highlights
// through its callbacks, which the panel passes on to the coordinator.
class MorphEditTool : public EditingToolBase
{
public:
    static constexpr double captureLimitMs = 5000.0;
    static constexpr int maxSamples = 256;

    explicit MorphEditTool (
        Controllers::CurveEditorController& controller,
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());

    // A right-button press, with the anchor under the mouse (-1 for none).
    std::function<void (const juce::MouseEvent&, int anchorIndex)> onRightClick;
    // (lane, anchor, partner) being recorded, (-1, -1, -1) when the recording ends.
    std::function<void (int lane, int anchorIndex, int partnerIndex)> onMorphTargetChanged;
    // The anchor under the mouse, -1 for none.
    std::function<void (int anchorIndex)> onHoveredAnchorChanged;
    // The anchor being recorded, -1 when none.
    std::function<void (int anchorIndex)> onRecordingAnchorChanged;

    // The curve display's plot rectangle (in this component's coordinates, which are the display's)
    // and its Log display-scale flags.
    void setPlot (juce::Rectangle<float> plot, bool logScaleX, bool logScaleY);
    void setHitRadius (float radiusPixels) { hitRadius = radiusPixels; }

    // The nearest anchor of the selected lane within the hit radius (ties keep the lower index), or -1.
    int findAnchorAt (juce::Point<float> position) const;

    bool isRecordingGesture() const noexcept { return isRecording; }
    // The raw offsets captured so far in this recording; the first is (0, 0).
    const std::vector<std::pair<double, double>>& getCapturedSamples() const noexcept { return samples; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::Point<double> toCurve (juce::Point<float> position) const;
    juce::Point<float> toPixels (double x, double y) const;
    bool recordingTargetIsValid() const;
    // x kept between the anchor's neighbours and, with a partner, on its own side of x = 0.
    double constrainX (double x) const;
    void capture (double x, double y);
    void finishRecording (juce::Point<float> releasePosition);
    void reportHovered (int anchorIndex);
    void reportRecording (int anchorIndex);

    const dsp_core::MillisecondClock& clock;

    juce::Rectangle<float> plotBounds;
    bool scaleX = false, scaleY = false;
    float hitRadius = 8.0f;

    bool isRecording = false;
    int laneIndex = -1, anchorIndex = -1, partnerIndex = -1;
    int hoveredIndex = -1;
    int recordingAnchorIndex = -1;
    double startX = 0.0, startY = 0.0;
    double startMs = 0.0;
    std::vector<std::pair<double, double>> samples;
    bool isCaptureStopped = false;
};
} // namespace transfer_function_editor
