/*
 * Records a morph gesture by dragging one anchor of the selected spline lane. A left press on an
 * anchor remembers its start position and, under odd symmetry, its mirror partner, then begins a
 * controller edit. Each drag moves the anchor, and the partner mirrored through the origin, live
 * through setSplineAnchors, and samples the offset from the start. Release resamples the samples
 * into a gesture, stores it with the home position on the anchor (negated on the partner), then
 * commits and reapplies the morph position; an empty gesture or a lost target cancels the edit
 * instead.
 */
#include "ui/curve_editor/MorphEditTool.h"

#include "dsp/LaneMixer.h"
#include "dsp/MorphGesture.h"
#include "dsp/SplineFitConfig.h"
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/SplineSymmetry.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
// Keeps a dragged anchor 0.001 from its neighbours in x, so the anchors' x order never changes.
constexpr double neighbourGap = 0.001;
// How close to x = 0 an anchor with a mirror partner may come: the two must not meet or swap.
constexpr double partnerGap = 0.0005;
constexpr double partnerTolerance = 1e-9;
} // namespace

MorphEditTool::MorphEditTool (Controllers::CurveEditorController& editingController,
                              const dsp_core::MillisecondClock& millisecondClock)
    : EditingToolBase (editingController)
    , clock (millisecondClock)
{
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    samples.reserve ((size_t) maxSamples);
}

void MorphEditTool::setPlot (juce::Rectangle<float> plot, bool logScaleX, bool logScaleY)
{
    plotBounds = plot;
    scaleX = logScaleX;
    scaleY = logScaleY;
}

// (x + 1) / 2 maps curve coordinates from [-1, 1] to [0, 1] before the display scale; y is flipped
// because pixel y grows downward.
juce::Point<float> MorphEditTool::toPixels (double x, double y) const
{
    return { plotBounds.getX()
                 + plotBounds.getWidth() * (float) ui_core::applyDisplayScale ((x + 1.0) / 2.0, scaleX),
             plotBounds.getY()
                 + plotBounds.getHeight()
                       * (float) (1.0 - ui_core::applyDisplayScale ((y + 1.0) / 2.0, scaleY)) };
}

juce::Point<double> MorphEditTool::toCurve (juce::Point<float> position) const
{
    // An empty plot maps every position to the origin.
    if (plotBounds.getWidth() <= 0.0f || plotBounds.getHeight() <= 0.0f)
        return {};
    const double width = std::max ((double) plotBounds.getWidth(), 1.0);
    const double height = std::max ((double) plotBounds.getHeight(), 1.0);
    const double u = ui_core::invertDisplayScale ((position.x - plotBounds.getX()) / width, scaleX);
    const double v = ui_core::invertDisplayScale (1.0 - (position.y - plotBounds.getY()) / height, scaleY);
    return { std::clamp (2.0 * u - 1.0, -1.0, 1.0), std::clamp (2.0 * v - 1.0, -1.0, 1.0) };
}

// Returns the nearest anchor within hitRadius, or -1. Because the comparison is strict, an equally
// near anchor later in the list never replaces an earlier one.
int MorphEditTool::findAnchorAt (juce::Point<float> position) const
{
    const auto& lanes = controller->getLaneModel();
    const int lane = controller->selectedLaneIndex();
    if (!lanes.isValidLaneIndex (lane) || plotBounds.getWidth() <= 0.0f || plotBounds.getHeight() <= 0.0f)
        return -1;
    const auto& anchors = lanes.lanes[(size_t) lane].anchors;
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < anchors.size(); ++i)
    {
        const auto distance = position.getDistanceFrom (toPixels (anchors[i].x, anchors[i].y));
        if (distance <= hitRadius && (best < 0 || distance < bestDistance))
        {
            best = (int) i;
            bestDistance = distance;
        }
    }
    return best;
}

// Callbacks fire only on a change, so repeated moves over the same anchor report nothing.
void MorphEditTool::reportHovered (int anchor)
{
    if (anchor == hoveredIndex)
        return;
    hoveredIndex = anchor;
    if (onHoveredAnchorChanged)
        onHoveredAnchorChanged (anchor);
}

void MorphEditTool::reportRecording (int anchor)
{
    if (anchor == recordingAnchorIndex)
        return;
    recordingAnchorIndex = anchor;
    if (onRecordingAnchorChanged)
        onRecordingAnchorChanged (anchor);
}

void MorphEditTool::mouseMove (const juce::MouseEvent& e)
{
    // Hover is frozen while recording; the tool reports it again when the recording finishes.
    if (isRecording)
        return;
    const int hit = findAnchorAt (e.position);
    if (hit == hoveredIndex)
        return;
    setMouseCursor (hit >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    reportHovered (hit);
}

void MorphEditTool::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex < 0)
        return;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    reportHovered (-1);
}

void MorphEditTool::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right press reports the anchor under the pointer, or -1, and never starts a recording.
        if (onRightClick)
            onRightClick (e, findAnchorAt (e.position));
        return;
    }

    const auto& lanes = controller->getLaneModel();
    const int lane = controller->selectedLaneIndex();
    if (!lanes.isValidLaneIndex (lane)
        || lanes.lanes[(size_t) lane].contentType != dsp_core::LaneMixer::ContentType::Spline)
        return;
    const int hit = findAnchorAt (e.position);
    if (hit < 0)
        return;

    const auto& laneRecord = lanes.lanes[(size_t) lane];
    laneIndex = lane;
    anchorIndex = hit;
    partnerIndex = -1;
    if (laneRecord.oddSymmetryEnabled)
    {
        // The partner is the anchor paired with the hit one, matched within 1e-9.
        const auto pairs = findSymmetricAnchorPairs (laneRecord.anchors, partnerTolerance);
        if (const auto found = pairs.find (hit); found != pairs.end())
            partnerIndex = found->second;
    }
    startX = laneRecord.anchors[(size_t) hit].x;
    startY = laneRecord.anchors[(size_t) hit].y;
    startMs = clock.nowMs();
    samples.clear();
    // The first sample is the start itself, so all samples are offsets from it. capture always has
    // a previous sample to compare with.
    samples.emplace_back (0.0, 0.0);
    isCaptureStopped = false;
    isRecording = true;

    setMouseCursor (juce::MouseCursor::NoCursor);
    reportHovered (-1);
    reportRecording (anchorIndex);

    // Paired with commitEdit or cancelEdit in mouseUp, so the drag's live anchor changes become
    // one undo step or are dropped.
    controller->beginEdit();
    if (onMorphTargetChanged)
        onMorphTargetChanged (laneIndex, anchorIndex, partnerIndex);
}

bool MorphEditTool::recordingTargetIsValid() const
{
    const auto& lanes = controller->getLaneModel();
    // If the selection changes or the lane loses anchors mid-drag, drags are ignored and the
    // release cancels. A partnerIndex of -1 passes the last test.
    if (!isRecording || !lanes.isValidLaneIndex (laneIndex) || laneIndex != controller->selectedLaneIndex())
        return false;
    const auto count = (int) lanes.lanes[(size_t) laneIndex].anchors.size();
    return anchorIndex >= 0 && anchorIndex < count && partnerIndex < count;
}

// With anchors at -0.5, 0.2 and 0.6, dragging the middle one to 0.9 gives 0.599. With a partner
// later in the list, x stays at or below -0.0005.
double MorphEditTool::constrainX (double x) const
{
    const auto& anchors = controller->getLaneModel().lanes[(size_t) laneIndex].anchors;
    if (anchorIndex > 0)
        x = std::max (x, anchors[(size_t) anchorIndex - 1].x + neighbourGap);
    if (anchorIndex + 1 < (int) anchors.size())
        x = std::min (x, anchors[(size_t) anchorIndex + 1].x - neighbourGap);
    // The anchor and its mirror image must not cross at x = 0, or their order in the list would flip:
    // the one earlier in the list stays left of 0, the other right of it.
    if (partnerIndex >= 0)
        x = anchorIndex < partnerIndex ? std::min (x, -partnerGap) : std::max (x, partnerGap);
    return x;
}

void MorphEditTool::capture (double x, double y)
{
    if (isCaptureStopped)
        return;
    // Once the time limit or the sample cap is reached, sampling stops for the rest of the drag,
    // but the anchor keeps following the pointer.
    if (clock.nowMs() - startMs >= captureLimitMs || (int) samples.size() >= maxSamples)
    {
        isCaptureStopped = true;
        return;
    }
    // One pixel of the linear x range. A move of exactly one pixel maps back to a hair less than that
    // after the trip through the display scale, and must still count.
    const double minimumStep = 2.0 / std::max ((double) plotBounds.getWidth(), 1.0) * (1.0 - 1e-9);
    const double dx = x - startX, dy = y - startY;
    const auto& last = samples.back();
    if (std::hypot (dx - last.first, dy - last.second) >= minimumStep)
        samples.emplace_back (dx, dy);
}

void MorphEditTool::mouseDrag (const juce::MouseEvent& e)
{
    if (!recordingTargetIsValid())
        return;
    const auto point = toCurve (e.position);
    const double x = constrainX (point.x);
    const double y = point.y;
    capture (x, y);

    // The whole anchor list is copied, changed and handed back; the partner mirrors the anchor
    // through the origin.
    auto anchors = controller->getLaneModel().lanes[(size_t) laneIndex].anchors;
    anchors[(size_t) anchorIndex].x = x;
    anchors[(size_t) anchorIndex].y = y;
    if (partnerIndex >= 0)
    {
        anchors[(size_t) partnerIndex].x = -x;
        anchors[(size_t) partnerIndex].y = -y;
    }
    controller->setSplineAnchors (std::move (anchors), dsp_core::SplineFitConfig {});
}

void MorphEditTool::mouseUp (const juce::MouseEvent& e)
{
    if (!isRecording)
        return;
    const auto gesture = dsp_core::resampleGesture (samples);
    // A gesture of at most one point stores nothing and cancels the edit.
    if (gesture.size() > 1 && recordingTargetIsValid())
    {
        auto anchors = controller->getLaneModel().lanes[(size_t) laneIndex].anchors;
        auto& anchor = anchors[(size_t) anchorIndex];
        anchor.homeX = startX;
        anchor.homeY = startY;
        anchor.morphGesture = gesture;
        if (partnerIndex >= 0)
        {
            auto& partner = anchors[(size_t) partnerIndex];
            partner.homeX = -startX;
            partner.homeY = -startY;
            partner.morphGesture.clear();
            for (const auto& [dx, dy] : gesture)
                partner.morphGesture.emplace_back (-dx, -dy);
        }
        controller->setSplineAnchors (std::move (anchors), dsp_core::SplineFitConfig {});
        controller->commitEdit ("Record Morph Gesture");
        // Applies the controller's current morph position again now that the anchor holds a new
        // gesture.
        controller->applyMorphPosition (controller->getMorphPosition());
    }
    else
    {
        controller->cancelEdit();
    }
    finishRecording (e.position);
}

void MorphEditTool::finishRecording (juce::Point<float> releasePosition)
{
    isRecording = false;
    laneIndex = anchorIndex = partnerIndex = -1;
    samples.clear();
    isCaptureStopped = false;
    if (onMorphTargetChanged)
        onMorphTargetChanged (-1, -1, -1);
    reportRecording (-1);
    // Hover is worked out from the release point, so the cursor is right without waiting for the
    // next move.
    const int hit = findAnchorAt (releasePosition);
    setMouseCursor (hit >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    reportHovered (hit);
}
} // namespace transfer_function_editor
