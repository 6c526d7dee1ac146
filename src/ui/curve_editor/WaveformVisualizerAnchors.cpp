#include "ui/curve_editor/WaveformVisualizer.h"

// The spline tool's anchor handles on the display: created in anchor mode 1, kept in step with the
// tool's anchors and highlights.
namespace ui_core
{
void WaveformVisualizer::updateAnchorCollection()
{
    if (anchorMode == 0)
    {
        if (anchorCollection != nullptr)
        {
            removeChildComponent (anchorCollection.get());
            anchorCollection.reset();
        }
        anchorIds.clear();
        return;
    }
    if (anchorMode != 1)
        return;
    if (anchorCollection == nullptr)
    {
        anchorCollection = std::make_unique<SplineAnchorCollection>();
        anchorCollection->setAnchorStyle (style.anchorStyle);
        anchorCollection->setBounds (getLocalBounds());
        anchorCollection->setPlot (plotBounds, style.logScaleX, style.logScaleY);
        // Handles report no gestures: the spline tool edits anchors from the display's own mouse
        // events, so the collection is not wired to the anchor callbacks.
        addAndMakeVisible (*anchorCollection);
    }
    for (const auto& handle : anchorCollection->getHandles())
        handle->draggable = false;
}

void WaveformVisualizer::setAnchorMarkers (const std::vector<AnchorMarker>& markers)
{
    if (anchorCollection == nullptr)
        return;
    const auto applyMarker = [this] (SplineAnchor& handle, const AnchorMarker& marker)
    {
        anchorIds[&handle] = marker.anchorId;
        anchorCollection->registerAnchorId (&handle, marker.anchorId);
        handle.setHasMorphGesture (marker.hasMorphGesture);
        handle.setMorphEditTarget (marker.morphEditTarget);
    };
    const auto& handles = anchorCollection->getHandles();
    if (handles.size() == markers.size())
    {
        // Positions follow the curve as it is re-rendered; the handles stay.
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            auto& handle = *handles[i];
            handle.position = { markers[i].x, markers[i].y };
            anchorCollection->layOut (handle);
            applyMarker (handle, markers[i]);
        }
        return;
    }
    anchorCollection->clearAnchors();
    anchorIds.clear();
    for (const auto& marker : markers)
    {
        auto* handle = anchorCollection->addAnchor ({ marker.x, marker.y });
        handle->draggable = false;
        applyMarker (*handle, marker);
    }
}

void WaveformVisualizer::setAnchorHovered (int anchorId, bool on)
{
    for (const auto& [handle, id] : anchorIds)
        if (id == anchorId)
        {
            handle->setHovered (on);
            return;
        }
}

void WaveformVisualizer::setAnchorFocused (int anchorId, bool on)
{
    for (const auto& [handle, id] : anchorIds)
        if (id == anchorId)
        {
            handle->setFocused (on);
            return;
        }
}
} // namespace ui_core
