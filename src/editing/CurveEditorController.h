#pragma once

#include "dsp/ContentStore.h"
#include "dsp/LaneMixer.h"
#include "dsp/SplineFitConfig.h"
#include "editing/ApplyReason.h"
#include "editing/BrushSettings.h"
#include "editing/CurveDomain.h"
#include "editing/EditingTool.h"
#include "editing/EquationHandler.h"
#include "editing/EventEmitter.h"
#include "editing/Events.h"
#include "editing/PaintOperationHandler.h"
#include "editing/Snapshot.h"
#include "editing/UnifiedExpressionResult.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace transfer_function_editor
{
class ToolCoordinatorInterface;
}

namespace transfer_function_editor::Controllers
{
// The one controller through which every edit of the lanes passes. Edits run as gestures (begin,
// direct changes, commit or cancel) or one-shot changes; each that changes the captured state
// becomes one named step on the undo manager, holding a before and an after snapshot. Changes are
// announced synchronously through typed events. Message thread only.
//
// The lane model's change callback belongs to the transfer-function engine (the audio and render
// threads call it): the controller calls it, never replaces it.
//
// The one exception to the message thread is setMorphPosition, which the audio thread calls: it
// only stores atomics, and a display-rate timer on the message thread makes the lanes follow.
class CurveEditorController : private juce::Timer
{
public:
    using UnifiedExpressionResult = transfer_function_editor::UnifiedExpressionResult;

    struct GridSnapSettings
    {
        bool snapToGrid = false;
        double coarseGridSize = 0.25;
        double fineGridSize = 0.125;
        double ultrafineGridSize = 0.0625;
        double gridSize = 0.25; // the current one
    };

    // Told that the selected lane's odd-symmetry flag may have changed; reads it back through
    // isOddSymmetryEnabled.
    class SymmetrySettingsListener
    {
    public:
        virtual ~SymmetrySettingsListener() = default;
        virtual void symmetrySettingsChanged() = 0;
    };

    // Null grid settings or content store: the controller uses its own.
    CurveEditorController (dsp_core::LaneMixer& laneModel, juce::UndoManager* undoManager,
                           GridSnapSettings* gridSettings = nullptr,
                           ToolCoordinatorInterface* toolCoordinator = nullptr,
                           ContentStore* contentStore = nullptr);
    ~CurveEditorController() override;

    CurveEditorController (const CurveEditorController&) = delete;
    CurveEditorController& operator= (const CurveEditorController&) = delete;

    //==============================================================================================
    // Set by the processor.
    std::function<void (double)> onMorphPositionChanged;
    std::function<dsp_core::LaneMixer::MixerMode()> getMixerModeCallback;
    std::function<void (dsp_core::LaneMixer::MixerMode)> setMixerModeCallback;
    std::function<void (int)> onLaneCountChanged;

    //==============================================================================================
    // Snapshots.
    Snapshot captureSnapshot() const;
    // Applies the snapshot to the lane model and the controller and announces the result. What
    // does not fit the model is clamped: 1..100 lanes, the selection to -1..count-1; a curve missing
    // from the content store leaves the lane's table as it is.
    void restoreSnapshot (const Snapshot& snapshot, plugin_core::ApplyReason reason);
    // True from the start of a restore until a call posted by it has run on the message thread.
    bool isRestoring() const { return restoring; }

    //==============================================================================================
    // Edits and undo.
    void beginEdit();
    void commitEdit (const juce::String& stepName);
    void cancelEdit();
    bool isEditInProgress() const { return editInProgress; }
    void applyChangeWithUndo (const juce::String& stepName, const std::function<void()>& change);

    bool canUndo() const;
    bool canRedo() const;
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;
    void undo();
    void redo();
    void notifyUndoStateChanged();

    //==============================================================================================
    // State.
    dsp_core::LaneMixer& getLaneModel() { return *laneModel; }
    ContentStore& getContentStore() { return *contentStore; }
    GridSnapSettings& getGridSettings() { return *gridSettings; }
    Services::BrushSettings& getBrushSettings() { return *brushSettings; }
    Handlers::PaintOperationHandler& getPaintHandler() { return *paintHandler; }
    const CurveDomain& getCurveDomain() const { return *curveDomain; }
    juce::UndoManager* getUndoManager() const { return undoManager; }

    void setToolCoordinator (ToolCoordinatorInterface* coordinator) { toolCoordinator = coordinator; }
    ToolCoordinatorInterface* getToolCoordinator() const { return toolCoordinator; }

    int selectedLaneIndex() const { return selectedLane; }
    bool isOddSymmetryEnabled() const;

    // Stores the path; emits nothing and records no step.
    void setCurrentPresetPath (const juce::String& path) { currentPresetPath = path; }
    const juce::String& getCurrentPresetPath() const { return currentPresetPath; }

    bool isStrokeActive() const { return strokeActive; }
    void setStrokeActive (bool active) { strokeActive = active; }
    int lastPaintIndex() const { return lastPaintedIndex; }
    void setLastPaintIndex (int index) { lastPaintedIndex = index; }

    //==============================================================================================
    // Lane operations. Bad lane indices, slots and counts are refused quietly; operations on the
    // selected lane do nothing (and record no step) while no valid lane is selected.
    static EditingTool editingToolForContentType (dsp_core::LaneMixer::ContentType type);

    // -1 selects none.
    void setSelectedLane (int index);
    // Plain setters without a step (views wrap them in a gesture); their events carry the value as
    // passed, the lane model clamps depths to [-1, 1].
    void setLaneAmplitude (int lane, double value);
    void setLaneBlendDepth (int lane, double value);
    void setLaneModulationDepth (int lane, int slot, double value);
    double getLaneModulationDepth (int lane, int slot) const;
    // Duplicates the lane (the last one for an index below 0) and selects the copy. Returns the
    // copy's index, -1 when refused.
    int addLane (int sourceLane);
    // Never removes the last lane.
    void removeLane (int lane);
    void setLaneCustomName (int lane, const juce::String& name);
    void soloLane (int lane);
    void setSelectedLaneHarmonic (int harmonic); // 1 .. 200
    void setSelectedLaneHarmonicStrength (double strength);
    void loadCurveDataIntoSelectedLane (std::vector<double> curve, const juce::String& sourcePath);
    void clearAllMorphDestinations();
    void clearAllLaneModulationDepths (int slot);
    void setEditingToolForUser (int tool, const juce::String& stepName);
    // Back to the default lanes and settings as one command performed without opening a
    // transaction, so that it joins the one its caller has open.
    void initializePreset();

    //==============================================================================================
    // Splines, morph gestures and symmetry.
    void enterSplineTool (const juce::String& stepName);
    void convertSelectedLaneToSpline (const dsp_core::SplineFitConfig& config);
    void fitSplineToSelectedLane (const dsp_core::SplineFitConfig& config);
    // Recomputes the tangents (custom ones too) and renders the anchors into the selected lane.
    void setSplineAnchors (std::vector<dsp_core::SplineAnchorPoint> anchors,
                           const dsp_core::SplineFitConfig& config);
    void exitSplineTool();
    void applyMorphPosition (double morph);
    void applyMorphSplineLane (int lane);
    void clearMorphGesture (int lane, int anchor);
    void clearAllMorphGesturesAllLanes();
    void setOddSymmetry (bool on);
    void updateOddSymmetryFromCurve();
    void setSnapToGrid (bool on);

    //==============================================================================================
    // Equations and the morph path.
    UnifiedExpressionResult applyUnifiedExpression (const juce::String& text, bool normalise);

    // Any thread, the audio thread included: stores the position (clamped to [0, 1]; NaN is
    // ignored) and raises a flag, without locking or allocating. The message thread follows at
    // display rate.
    void setMorphPosition (double position) noexcept;
    // The message-thread update: the spline lanes and then the equation lanes follow the pending
    // position, the last one of a burst included. The display-rate timer calls it when a position
    // is pending.
    void handleAsyncUpdate();
    // The position last applied to the lanes.
    double getMorphPosition() const { return morphPosition; }
    std::uint64_t getMorphUpdateCount() const { return morphUpdateCounter.load(); }

    Handlers::EquationHandler& getEquationHandler() { return *equationHandler; }

    //==============================================================================================
    // Events.
    [[nodiscard]] tfe::SubscriptionToken
    subscribeToSplineChanged (std::function<void (const tfe::events::SplineChanged&)> callback);
    void addSymmetrySettingsListener (SymmetrySettingsListener* listener);
    void removeSymmetrySettingsListener (SymmetrySettingsListener* listener);
    void notifySymmetrySettingsListeners();

    tfe::EventEmitter<tfe::events::UndoStateChanged> undoStateChanged;
    tfe::EventEmitter<tfe::events::HarmonicsChanged> harmonicsChanged;
    tfe::EventEmitter<tfe::events::SplineChanged> splineChanged;
    tfe::EventEmitter<tfe::events::SettingsChanged> settingsChanged;
    tfe::EventEmitter<tfe::events::EquationTextChanged> equationTextChanged;
    tfe::EventEmitter<tfe::events::CurrentPresetPathChanged> currentPresetPathChanged;
    tfe::EventEmitter<tfe::events::LaneSelectionChanged> laneSelectionChanged;
    tfe::EventEmitter<tfe::events::LaneAmplitudeChanged> laneAmplitudeChanged;
    tfe::EventEmitter<tfe::events::LaneBlendDepthChanged> laneBlendDepthChanged;
    tfe::EventEmitter<tfe::events::LaneModulationDepthChanged> laneModulationDepthChanged;
    tfe::EventEmitter<tfe::events::LaneAdded> laneAdded;
    tfe::EventEmitter<tfe::events::LaneRemoved> laneRemoved;
    tfe::EventEmitter<tfe::events::LaneRenamed> laneRenamed;
    tfe::EventEmitter<tfe::events::LaneCountChanged> laneCountChanged;

private:
    static constexpr int kMorphUpdateRateHz = 60;

    void timerCallback() override;

    // Switches the registered tool coordinator to the selected lane's tool and refreshes it.
    void followSelectedLaneWithTool();
    bool hasValidSelection() const { return laneModel->isValidLaneIndex (selectedLane); }
    int selectedLaneId() const;
    // Mirrors the selected lane's left half onto its right half: inside an open gesture at once,
    // otherwise as its own step.
    void enforceOddSymmetry();
    void mirrorSelectedLane();
    // Renders a spline lane's table from its anchors where they stand (tangents recomputed).
    void rerenderSplineLane (int laneIndex);

    // Restore, by the snapshot's format version.
    void restoreLanes (const Snapshot& snapshot);
    void restoreLegacyLanes (const Snapshot& snapshot);
    void restoreOldestLanes (const Snapshot& snapshot);
    void restoreLaneContent (int laneIndex, const LaneSnapshot& record, bool takeIdAndStrength);
    void restoreAmplitudes (const Snapshot& snapshot);
    void restoreBaseCurve (const Snapshot& snapshot);
    void clearAllDepths();
    void emitLaneParameters();
    void postRestoreFinished();

    // The events a one-shot change sends for what differs between its two snapshots.
    void emitOneShotDifferences (const Snapshot& before, const Snapshot& after);
    void recordStep (const juce::String& stepName, Snapshot before, Snapshot after);

    juce::UndoManager* undoManager;
    ToolCoordinatorInterface* toolCoordinator;
    ContentStore ownContentStore;
    ContentStore* contentStore;
    std::unique_ptr<CurveDomain> curveDomain;
    bool restoring = false;
    std::uint64_t restoreGeneration = 0;
    bool editInProgress = false;
    Snapshot beforeSnapshot;
    bool strokeActive = false;
    std::unique_ptr<Services::BrushSettings> brushSettings;
    std::unique_ptr<Handlers::PaintOperationHandler> paintHandler;
    std::unique_ptr<Handlers::EquationHandler> equationHandler;
    int lastPaintedIndex = -1;
    GridSnapSettings ownGridSettings;
    GridSnapSettings* gridSettings;
    juce::String currentPresetPath;
    juce::ListenerList<SymmetrySettingsListener> symmetryListeners;
    int selectedLane = 1;
    dsp_core::LaneMixer* laneModel;
    double morphPosition = 0.0; // the position last applied to the lanes
    std::atomic<double> pendingMorphPosition { 0.0 };
    std::atomic<std::uint64_t> morphUpdateCounter { 0 };
    std::atomic<bool> morphUpdatePending { false };
    std::atomic<bool> reevaluating { false };

    static_assert (std::atomic<double>::is_always_lock_free
                       && std::atomic<std::uint64_t>::is_always_lock_free,
                   "the audio thread's morph entry must not lock");

    JUCE_DECLARE_WEAK_REFERENCEABLE (CurveEditorController)
};
} // namespace transfer_function_editor::Controllers
