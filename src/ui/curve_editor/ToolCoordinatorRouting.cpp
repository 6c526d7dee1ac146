/*
 * Sends each display mouse event down one of three routes. The paint and spline routes need a
 * selected lane and a built tool; every other case becomes a morph drag. The paint route converts
 * screen positions to curve units and then to 0..1, opens a stroke only on a left-button press,
 * feeds drag points through the controller's paint handler and closes with endStroke, which marks
 * the lane drawn and commits the edit. The morph route reports the distance from the press through
 * onMorphDragged.
 */
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/ToolCoordinator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace transfer_function_editor
{
namespace
{
using Services::BrushType;

// Examples: -1 gives 0, 0.2 gives 0.6 and 1.5 clamps to 1.
double normalised (double curveUnits)
{
    return std::clamp ((curveUnits + 1.0) * 0.5, 0.0, 1.0);
}
} // namespace

void ToolCoordinator::handleVisualizerMouseEvent (const juce::MouseEvent& event,
                                                  const juce::String& eventName)
{
    const bool laneSelected = controller->selectedLaneIndex() >= 0;

    // The route is chosen again for each event from the selected lane and the active tool, so it
    // can change in the middle of a gesture.
    if (laneSelected && activeToolIndex == (int) EditingTool::Paint && paintTool != nullptr)
        routePaint (event, eventName);
    else if (laneSelected && activeToolIndex == (int) EditingTool::Spline && splineTool != nullptr)
        routeSpline (event, eventName);
    else
        routeMorph (event, eventName);
}

void ToolCoordinator::routePaint (const juce::MouseEvent& event, const juce::String& eventName)
{
    // Without a display, both curve values are 0, so the stroke point is (0.5, 0.5).
    const double cx = visualizer != nullptr ? visualizer->screenToCurveX ((double) event.x) : 0.0;
    const double cy = visualizer != nullptr ? visualizer->screenToCurveY ((double) event.y) : 0.0;
    const double x = normalised (cx);
    const double y = normalised (cy);

    // Only a stroke begun by a left-button press here may write the lane: a right-button press opens
    // the display's context menu, and the drag and release that follow it still arrive here.
    if (eventName == "mouseDown")
    {
        if (event.mods.isLeftButtonDown())
        {
            // A stroke whose release went elsewhere (the route changed under it) is closed first.
            if (paintStrokeOpen)
                endStroke();
            // The flag is set before beginStroke, so only drags and releases that follow this
            // press write the lane.
            paintStrokeOpen = true;
            paintTool->beginStroke (x, y, false);
        }
    }
    else if (eventName == "mouseDrag")
    {
        if (paintStrokeOpen)
        {
            // Each drag point goes through the controller's paint handler, and the handler's
            // resulting index is stored on the controller.
            paintTool->lastStrokeX = x;
            auto& handler = controller->getPaintHandler();
            handler.applyStrokePoint (x, y, true);
            controller->setLastPaintIndex (handler.getCurrentIndex());
        }
    }
    else if (eventName == "mouseUp")
    {
        if (paintStrokeOpen)
            endStroke();
    }

    // Every event on the paint route updates the crosshair, including moves and exits.
    updateHoverCrosshair (x, eventName);
}

void ToolCoordinator::finishOpenStroke()
{
    if (paintStrokeOpen)
        endStroke();
}

void ToolCoordinator::finishOpenGestures()
{
    finishOpenStroke();
    // The flag is cleared before the callback runs, so a callback that calls back in finds no drag
    // open.
    if (std::exchange (morphDragActive, false) && onMorphDragEnded)
        onMorphDragEnded();
}

void ToolCoordinator::endStroke()
{
    // The flag is cleared first, so endStroke runs once for each stroke.
    paintStrokeOpen = false;
    paintTool->stopTimer();
    controller->getPaintHandler().setStrokeActive (false);

    auto& lanes = controller->getLaneModel();
    const int lane = controller->selectedLaneIndex();
    // When the selected lane is not valid, the lane is not marked drawn, but the stroke is still
    // closed and committed.
    if (lanes.isValidLaneIndex (lane))
    {
        lanes.lanes[(size_t) lane].contentType = dsp_core::LaneMixer::ContentType::Drawn;
        lanes.notifyStructureChanged(); // skipped by the model inside a batch
    }

    controller->setStrokeActive (false);
    // A commit happens only when the controller has an edit open.
    if (controller->isEditInProgress())
        controller->commitEdit ("Paint Stroke");
}

void ToolCoordinator::routeSpline (const juce::MouseEvent& event, const juce::String& eventName)
{
    // Any other event name, such as mouseMove, is ignored on this route.
    if (eventName == "mouseDown")
        splineTool->mouseDown (event);
    else if (eventName == "mouseDrag")
        splineTool->mouseDrag (event);
    else if (eventName == "mouseUp")
        splineTool->mouseUp (event);
    else if (eventName == "mouseDoubleClick")
        splineTool->mouseDoubleClick (event);
}

void ToolCoordinator::routeMorph (const juce::MouseEvent& event, const juce::String& eventName)
{
    if (eventName == "mouseDown")
    {
        // The press position is kept because each drag is measured from it.
        morphDragStartX = event.x;
        morphDragStartY = event.y;
        morphDragActive = true;
        if (onMorphDragStarted)
            onMorphDragStarted();
    }
    else if (eventName == "mouseDrag" && morphDragActive)
    {
        const float height = visualizer != nullptr ? (float) visualizer->getHeight() : 0.0f;
        // Right and up both raise the value, measured from the press, not from the last event.
        const float delta = ((float) (event.x - morphDragStartX) + (float) (morphDragStartY - event.y))
                            / std::max (height, 1.0f);
        // For example, a height of 200, a press at (100, 100) and a drag to (130, 80) give (30 +
        // 20) / 200 = 0.25. With no display, the height is 0 and the divisor becomes 1.
        if (onMorphDragged)
            onMorphDragged (delta);
    }
    else if (eventName == "mouseUp" && morphDragActive)
    {
        morphDragActive = false;
        if (onMorphDragEnded)
            onMorphDragEnded();
    }
}

void ToolCoordinator::updateHoverCrosshair (double x, const juce::String& eventName)
{
    if (visualizer == nullptr)
        return;

    // Any brush type other than Standard shows the brush circle.
    const bool brushInUse = controller->getBrushSettings().brushType != (std::uint8_t) BrushType::Standard;
    bool wantCircle = brushInUse;

    if (eventName != "mouseExit")
    {
        const int tableSize = controller->getCurveDomain().tableSize;
        // The position is truncated to a table index; for example, tableSize 256 and x = 0.5 give
        // 127.
        const int index = std::clamp ((int) (x * (tableSize - 1)), 0, tableSize - 1);
        auto& lanes = controller->getLaneModel();
        const int lane = controller->selectedLaneIndex();
        double value = 0.0;
        if (lanes.isValidLaneIndex (lane))
        {
            const auto& table = lanes.lanes[(size_t) lane].table;
            // An index past the lane's table leaves the value at 0, so the crosshair sits at
            // height 0.5.
            if (index < (int) table.size())
                value = table[(size_t) index];
        }
        visualizer->setHoverCrosshair (x, (value + 1.0) * 0.5);
    }
    else
    {
        visualizer->hideHoverCrosshair();
        if (!brushInUse)
            return;
        // The circle is hidden on exit only when a non-standard brush could have shown it; with
        // the Standard brush, the function returns earlier and leaves the circle alone.
        wantCircle = false;
    }

    visualizer->setBrushCircleVisible (wantCircle);
}
} // namespace transfer_function_editor
