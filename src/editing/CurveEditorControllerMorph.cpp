#include "editing/CurveEditorController.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Controllers
{
CurveEditorController::UnifiedExpressionResult
CurveEditorController::applyUnifiedExpression (const juce::String& text, bool normalise)
{
    UnifiedExpressionResult result;
    // A failed apply changes nothing, so the one-shot change records no step for it.
    applyChangeWithUndo ("Apply Unified Expression",
                         [&] { result = equationHandler->applyExpressionToSelectedLane (text, normalise); });
    return result;
}

void CurveEditorController::setMorphPosition (double position) noexcept
{
    if (std::isnan (position))
        return;

    pendingMorphPosition.store (std::clamp (position, 0.0, 1.0), std::memory_order_relaxed);
    morphUpdateCounter.fetch_add (1, std::memory_order_release);
    morphUpdatePending.store (true, std::memory_order_release);
}

void CurveEditorController::timerCallback()
{
    if (morphUpdatePending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

void CurveEditorController::handleAsyncUpdate()
{
    applyMorphPosition (pendingMorphPosition.load (std::memory_order_relaxed));

    if (equationHandler == nullptr || reevaluating.exchange (true))
        return;

    // Positions that arrive while the lanes are evaluated are caught by another round, so the
    // last position of a burst is the one the lanes end on.
    for (;;)
    {
        const auto counter = morphUpdateCounter.load (std::memory_order_acquire);
        equationHandler->reevaluateEquationLanes (pendingMorphPosition.load (std::memory_order_relaxed));
        if (morphUpdateCounter.load (std::memory_order_acquire) == counter)
            break;
    }
    reevaluating = false;
}
} // namespace transfer_function_editor::Controllers
