/*
 * Turns the spline tool's anchors into the display's markers and moves the display's hover and
 * focus highlights to the anchors that the morph edit tool names. Curve coordinates are mapped
 * with (v + 1) / 2 for the display. Anchor indices from the panel become the spline tool's handle
 * ids before a highlight moves, and moveHighlight clears the old id before it sets the new one.
 */
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/ToolCoordinator.h"

#include <cmath>

namespace transfer_function_editor
{
namespace
{
// An anchor within 0.001 of x = -1 or x = 1 is an endpoint: -0.9995 is one and -0.998 is not.
constexpr double endpointTolerance = 0.001;
} // namespace

std::vector<ui_core::WaveformVisualizer::AnchorMarker>
ToolCoordinator::makeAnchorMarkers (const std::vector<dsp_core::SplineAnchorPoint>& anchors,
                                    const std::vector<int>& ids, int targetAnchor, int secondTargetAnchor)
{
    std::vector<ui_core::WaveformVisualizer::AnchorMarker> markers;
    markers.reserve (anchors.size());
    for (size_t i = 0; i < anchors.size(); ++i)
    {
        const auto& anchor = anchors[i];
        ui_core::WaveformVisualizer::AnchorMarker marker;
        // When there are fewer ids than anchors, the anchors past the end get -1.
        marker.anchorId = i < ids.size() ? ids[i] : -1;
        // For example, x = -1 maps to 0, x = 0 to 0.5 and x = 1 to 1; nothing is clamped.
        marker.x = (anchor.x + 1.0) * 0.5;
        marker.y = (anchor.y + 1.0) * 0.5;
        marker.endpoint =
            std::abs (anchor.x + 1.0) < endpointTolerance || std::abs (anchor.x - 1.0) < endpointTolerance;
        // A single recorded point is no gesture.
        marker.hasMorphGesture = anchor.morphGesture.size() >= 2;
        // A target of -1 never equals an index, so -1 marks no anchor.
        marker.morphEditTarget = (int) i == targetAnchor || (int) i == secondTargetAnchor;
        markers.push_back (marker);
    }
    return markers;
}

std::vector<ui_core::WaveformVisualizer::AnchorMarker> ToolCoordinator::collectAnchorMarkers() const
{
    // The display gets markers only while the spline tool is active.
    if (activeToolIndex != (int) EditingTool::Spline || splineTool == nullptr)
        return {};

    // The stored targets are used only when their lane is the selected lane; a lane of -1 never
    // matches.
    const bool targetOnLane =
        morphEditTargetLane >= 0 && morphEditTargetLane == controller->selectedLaneIndex();
    return makeAnchorMarkers (splineTool->getAnchors(), splineTool->getAnchorIds(),
                              targetOnLane ? morphEditTargetAnchor : -1,
                              targetOnLane ? morphEditTargetSecondAnchor : -1);
}

void ToolCoordinator::setMorphEditTarget (int lane, int anchorIndex, int secondAnchorIndex)
{
    // A negative lane or first anchor clears all three fields. Otherwise the second anchor is kept
    // as given, with -1 meaning none.
    const bool valid = lane >= 0 && anchorIndex >= 0;
    morphEditTargetLane = valid ? lane : -1;
    morphEditTargetAnchor = valid ? anchorIndex : -1;
    morphEditTargetSecondAnchor = valid ? secondAnchorIndex : -1;
}

int ToolCoordinator::anchorIdForIndex (int anchorIndex) const
{
    if (splineTool == nullptr)
        return -1;
    const auto& ids = splineTool->getAnchorIds();
    // An index outside the ids, such as -1 or ids.size(), yields -1, which means no highlight.
    return anchorIndex >= 0 && anchorIndex < (int) ids.size() ? ids[(size_t) anchorIndex] : -1;
}

void ToolCoordinator::moveHighlight (int& currentId, int newId,
                                     void (ui_core::WaveformVisualizer::*highlight) (int, bool))
{
    // An unchanged id returns early. For example, a current id of 3 and a new id of -1 call
    // highlight(3, false) and leave currentId at -1.
    if (visualizer == nullptr || newId == currentId)
        return;
    if (currentId >= 0)
        (visualizer->*highlight) (currentId, false);
    if (newId >= 0)
        (visualizer->*highlight) (newId, true);
    currentId = newId;
}

void ToolCoordinator::setHoveredAnchor (int anchorIndex)
{
    moveHighlight (hoveredAnchorId, anchorIdForIndex (anchorIndex),
                   &ui_core::WaveformVisualizer::setAnchorHovered);
}

void ToolCoordinator::setFocusedAnchor (int anchorIndex)
{
    moveHighlight (focusedAnchorId, anchorIdForIndex (anchorIndex),
                   &ui_core::WaveformVisualizer::setAnchorFocused);
}
} // namespace transfer_function_editor
