/*
 * Turns the coordinator's stroke points into paint-handler calls on the selected lane, and
 * re-applies brushes that need continuous application on a 50 ms timer. Only a stroke's first
 * point opens the gesture edit, starts the handler and brush and may start the timer. Each point
 * then stores its x and the handler's current index, which the timer step reuses.
 */
#include "ui/curve_editor/PaintTool.h"

#include "editing/CurveEditorController.h"

namespace transfer_function_editor
{
namespace
{
// 50 ms / 1000 = 0.05 s, the time each repeat step advances the brush.
constexpr double repeatStepSeconds = PaintTool::repeatIntervalMs / 1000.0;
// A held brush keeps working at the middle height; the continuous brush ignores the pointer's y.
constexpr double repeatHeight = 0.5;
} // namespace

PaintTool::PaintTool (Controllers::CurveEditorController& editingController)
    : EditingToolBase (editingController)
{
}

PaintTool::~PaintTool()
{
    // Ends any repeat step still running for an unfinished stroke.
    stopTimer();
}

void PaintTool::activate (const Snapshot&)
{
    // The symmetry button follows the shape of the lane that is about to be painted.
    controller->updateOddSymmetryFromCurve();
}

void PaintTool::deactivate()
{
    stopTimer();
}

void PaintTool::beginStroke (double x, double y, bool continuation)
{
    if (!continuation)
    {
        controller->beginEdit();
        controller->getPaintHandler().beginStroke();
        auto& brush = controller->getBrushSettings();
        if (brush.strategy != nullptr)
            brush.strategy->beginStroke();
        controller->setStrokeActive (true);
        if (brush.strategy != nullptr && brush.strategy->needsContinuousApplication())
            startTimer (repeatIntervalMs);
    }

    // Stored first so the timer repeats at this x even if no further points arrive.
    lastStrokeX = x;
    applyStrokePoint (x, y, continuation);
}

void PaintTool::timerCallback()
{
    auto& brush = controller->getBrushSettings();
    if (brush.strategy == nullptr || !brush.strategy->needsContinuousApplication())
    {
        // The timer stops itself once the brush no longer needs repeating, e.g. after the brush
        // type changes mid-stroke.
        stopTimer();
        return;
    }
    // A negative index means no point has been painted yet, so the tick is skipped.
    if (controller->lastPaintIndex() < 0)
        return;

    brush.strategy->continuousTick (repeatStepSeconds);
    applyStrokePoint (lastStrokeX, repeatHeight, true);
}

void PaintTool::applyStrokePoint (double x, double y, bool continuation)
{
    auto& handler = controller->getPaintHandler();
    handler.applyStrokePoint (x, y, continuation);
    // Feeds the check in timerCallback, which waits for a painted index.
    controller->setLastPaintIndex (handler.getCurrentIndex());
}
} // namespace transfer_function_editor
