/*
 * Captures and restores a composite undo state covering the curves of every registered target
 * plus, once a processor is attached, its parameters, settings, mixer mode and impulse-response
 * path. Each optional part carries a validity or has-flag, so a snapshot taken before
 * attachProcessor restores only the curves. Restore applies the curves under the render lock, then
 * the parameters, settings, impulse response, mixer mode and overflow mode, in that order, and
 * finally calls onSnapshotApplied.
 */
#include "plugin/UndoCoordinator.h"

#include "editing/CurveEditorController.h"

namespace plugin_undo
{
std::unique_ptr<UndoCoordinator> UndoCoordinator::create()
{
    return std::make_unique<UndoCoordinator>();
}

UndoCoordinator::UndoCoordinator()
{
    // The undo history is bounded by stored units, with at least minTransactions kept.
    undoManager.setMaxNumberOfStoredUnits (maxStoredUnits, minTransactions);
}

void UndoCoordinator::registerTarget (const juce::String& name, Target target)
{
    // Registering an existing name replaces its target.
    targets[name] = target;
}

void UndoCoordinator::removeTarget (const juce::String& name)
{
    targets.erase (name);
}

void UndoCoordinator::attachProcessor (PluginAudioProcessor& owner)
{
    // Pointers into the owner are kept, so later captures read its live state.
    processor = &owner;
    parameters = &owner.getParameterTree();
    settings = &owner.getSettings();
    laneMixer = &owner.getTransferFunction().getLaneMixer();
}

CompositeSnapshot UndoCoordinator::captureSnapshot() const
{
    CompositeSnapshot snapshot;
    const auto now = juce::Time::getCurrentTime();
    snapshot.timestampMs = now.toMilliseconds();

    for (const auto& [name, target] : targets)
        if (target.controller != nullptr)
            snapshot.targetSnapshots[name] = target.controller->captureSnapshot();

    // Without parameters, parameterState stays as default-constructed, and restore checks isValid
    // before using it.
    if (parameters != nullptr)
        snapshot.parameterState = parameters->copyState();
    if (settings != nullptr)
    {
        snapshot.settings = *settings;
        snapshot.hasSettings = true;
    }
    if (laneMixer != nullptr)
    {
        snapshot.mixerMode = static_cast<int> (laneMixer->mixerMode.load());
        snapshot.hasMixerMode = true;
    }
    if (processor != nullptr)
    {
        snapshot.irPath = processor->getImpulseResponseFile().getFullPathName();
        snapshot.hasIrPath = true;
    }
    return snapshot;
}

void UndoCoordinator::restoreSnapshot (const CompositeSnapshot& snapshot)
{
    {
        // A curve snapshot may change the number of lanes: not while the render thread mixes them.
        std::unique_lock<std::mutex> renderLock;
        // The lock is taken only when a processor is attached and is released before the
        // parameters are replaced.
        if (processor != nullptr)
            renderLock = processor->lockRendering();
        for (const auto& [name, curves] : snapshot.targetSnapshots)
        {
            // Snapshots for names that are no longer registered, or whose target has no
            // controller, are skipped.
            const auto target = targets.find (name);
            if (target != targets.end() && target->second.controller != nullptr)
                target->second.controller->restoreSnapshot (curves, plugin_core::ApplyReason::UndoRedo);
        }
    }

    if (processor != nullptr && snapshot.parameterState.isValid())
        processor->replaceParameterState (snapshot.parameterState);

    if (settings != nullptr && snapshot.hasSettings)
    {
        *settings = snapshot.settings;
        if (processor != nullptr)
        {
            // The latency the host sees changes now, not at the next preparation.
            processor->applyOversamplingIndex();
            // The gain-link sum is recomputed and listeners are told after the settings are copied
            // in.
            processor->updateGainLinkSum();
            processor->getSettingsBroadcaster().sendChangeMessage();
        }
    }

    if (processor != nullptr && snapshot.hasIrPath)
        processor->applySnapshotImpulseResponse (snapshot.irPath);

    if (laneMixer != nullptr && snapshot.hasMixerMode)
    {
        laneMixer->mixerMode = static_cast<dsp_core::LaneMixer::MixerMode> (snapshot.mixerMode);
        laneMixer->notifyStructureChanged();
    }

    // The overflow mode comes from the restored settings and is applied to the lanes after the
    // mixer mode.
    if (laneMixer != nullptr && settings != nullptr && snapshot.hasSettings)
        PluginAudioProcessor::applyOverflowModeToLanes (*laneMixer, snapshot.settings.overflowMode);

    // The callback receives the snapshot's stored preset path.
    if (onSnapshotApplied)
        onSnapshotApplied (snapshot.pluginPresetPath);
}
} // namespace plugin_undo
