#include "editing/CurveEditorController.h"

#include "editing/StandardBrushStrategy.h"

namespace transfer_function_editor::Controllers
{
CurveEditorController::CurveEditorController (dsp_core::LaneMixer& model, juce::UndoManager* manager,
                                              GridSnapSettings* grid, ToolCoordinatorInterface* coordinator,
                                              ContentStore* store)
    : undoManager (manager)
    , toolCoordinator (coordinator)
    , contentStore (store != nullptr ? store : &ownContentStore)
    , curveDomain (std::make_unique<CurveDomain>())
    , brushSettings (std::make_unique<Services::BrushSettings>())
    , gridSettings (grid != nullptr ? grid : &ownGridSettings)
    , laneModel (&model)
{
    paintHandler = std::make_unique<Handlers::PaintOperationHandler> (
        *laneModel, *brushSettings, *curveDomain, [this] { return isOddSymmetryEnabled(); },
        [this] { return selectedLane; });
    equationHandler = std::make_unique<Handlers::EquationHandler> (
        *laneModel, [this] { return selectedLane; }, [this] { return morphPosition; });

    if (undoManager != nullptr)
        undoManager->setMaxNumberOfStoredUnits (50, 50);

    // Picks up morph positions that any thread stored, at display rate.
    startTimerHz (kMorphUpdateRateHz);
}

CurveEditorController::~CurveEditorController()
{
    stopTimer();
}

tfe::SubscriptionToken CurveEditorController::subscribeToSplineChanged (
    std::function<void (const tfe::events::SplineChanged&)> callback)
{
    return splineChanged.subscribe (std::move (callback));
}

void CurveEditorController::addSymmetrySettingsListener (SymmetrySettingsListener* listener)
{
    symmetryListeners.add (listener);
}

void CurveEditorController::removeSymmetrySettingsListener (SymmetrySettingsListener* listener)
{
    symmetryListeners.remove (listener);
}

// Never inlined: the warning silenced below would come back in every caller that the function was
// inlined into (the callers share a translation unit with it in unity builds).
[[gnu::noinline]] void CurveEditorController::notifySymmetrySettingsListeners()
{
    // GCC mistakes the list's on-stack iterator, which it unlinks again before returning, for a
    // dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    symmetryListeners.call ([] (SymmetrySettingsListener& listener) { listener.symmetrySettingsChanged(); });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}
} // namespace transfer_function_editor::Controllers
