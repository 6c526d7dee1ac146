/*
 * Implements the processor's settings setters in two layers. Plain setters write the settings
 * atomics or the lane mixer and then announce the change. Each `WithUndo` variant returns early on
 * a no-op, applies the change, and records a `PluginSettingsCommand` whose functions call the same
 * setters with the new and old values. Because `UndoManager::perform` runs the redo function at
 * once, each change is applied twice. Mixer-mode switches capture the lane amplitudes before and
 * after, so undo and redo restore them exactly. The last method connects the controller's
 * callbacks to the lane mixer and the host's `morph` parameter.
 */
#include "plugin/PluginAudioProcessor.h"

#include "editing/CurveEditorController.h"
#include "plugin/PluginSettingsCommand.h"
#include "plugin/UndoCoordinator.h"

#include <cmath>
#include <vector>

using MixerMode = dsp_core::LaneMixer::MixerMode;

namespace
{
std::vector<double> laneAmplitudes (const dsp_core::LaneMixer& lanes)
{
    // A negative lane count gives an empty vector; otherwise it copies the amplitudes of the first
    // `numLanes` lanes.
    std::vector<double> amplitudes ((size_t) std::max (0, lanes.numLanes.load()));
    for (size_t i = 0; i < amplitudes.size(); ++i)
        amplitudes[i] = lanes.lanes[i].amplitude.load();
    return amplitudes;
}

// The amplitudes that keep the sound of a mode switch: from Scan to Blend the two lanes around the
// position share the weight the crossfade gave them; into Series every lane gets half.
void adjustAmplitudesForModeSwitch (dsp_core::LaneMixer& lanes, MixerMode from, MixerMode to)
{
    const int n = lanes.numLanes.load();
    if (from == MixerMode::Scan && to == MixerMode::Blend)
    {
        // With a single lane, the span `h` would be 0, so that lane simply gets full weight.
        if (n == 1)
        {
            lanes.setLaneAmplitude (0, 1.0);
            return;
        }
        const int h = n - 1;
        const double p = lanes.morphPosition.load();
        const int k = juce::jlimit (0, h, static_cast<int> (std::floor (h * p)));
        const int k2 = std::min (k + 1, h);
        // Example: with n=3, h=2 and p=0.3, h*p is 0.6, so k=0, k2=1 and f=0.6, giving amplitudes
        // 0.4, 0.6 and 0. With p=1, k=k2=2 and f=0, so lane 2 gets 1.
        const double f = h * p - k;
        for (int i = 0; i < n; ++i)
            lanes.setLaneAmplitude (i, (i == k ? 1.0 - f : 0.0) + (i == k2 ? f : 0.0));
    }
    else if (to == MixerMode::Series && (from == MixerMode::Blend || from == MixerMode::Scan))
    {
        for (int i = 0; i < n; ++i)
            lanes.setLaneAmplitude (i, 0.5);
    }
}
} // namespace

//==================================================================================================
// Plain setters.

void PluginAudioProcessor::setAutoEnabled (bool enabled)
{
    settings.autoNormalizeEnabled = enabled;
    autoGain.enabled = enabled;
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::setGainLinkEnabled (bool enabled)
{
    settings.gainLinkEnabled = enabled;
    // Runs after the flag is stored, so the sum sees the new setting.
    updateGainLinkSum();
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::setOverflowMode (OverflowMode mode)
{
    settings.overflowMode = static_cast<int> (mode);
    applyOverflowModeToLanes (transferFunction.getLaneMixer(), static_cast<int> (mode));
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::applyOverflowModeToLanes (dsp_core::LaneMixer& lanes, int overflowMode)
{
    using EdgeMode = dsp_core::LaneMixer::EdgeMode;
    const auto mode = static_cast<OverflowMode> (overflowMode);
    // Linear and Surge both extrapolate and Mirror mirrors, while Soft, Hard and any other value
    // clamp. For example, Soft gives Clamp with `softKnee` on.
    lanes.edgeMode = mode == OverflowMode::Linear || mode == OverflowMode::Surge ? EdgeMode::LinearExtrapolate
                     : mode == OverflowMode::Mirror                              ? EdgeMode::Mirror
                                                                                 : EdgeMode::Clamp;
    // Each field change is announced on its own.
    lanes.notifyStructureChanged();
    lanes.softKnee = mode == OverflowMode::Soft;
    lanes.notifyStructureChanged();
}

void PluginAudioProcessor::setMixerMode (MixerMode mode)
{
    auto& lanes = transferFunction.getLaneMixer();
    lanes.mixerMode = mode;
    lanes.notifyStructureChanged();

    // Blend only zeroes the blend amount and leaves the morph position as it is. Series zeroes the
    // position, then applies the morph value as the blend amount.
    if (mode == MixerMode::Blend)
        lanes.setBlendAmount (0.0);
    else if (mode == MixerMode::Series)
    {
        lanes.setMorphPosition (0.0);
        applyMorphToLaneMixer();
    }
    else
        applyMorphToLaneMixer();

    if (onMixerModeChanged)
        onMixerModeChanged (static_cast<int> (mode));
}

void PluginAudioProcessor::applyMorphToLaneMixer()
{
    // Without a morph value, neither the position nor the blend amount changes.
    if (morphValue == nullptr)
        return;
    const double x = morphValue->load (std::memory_order_relaxed);
    auto& lanes = transferFunction.getLaneMixer();
    // In Scan the morph value becomes the position and the blend is 0; in Blend and Series it
    // becomes the blend amount and the position is 0.
    if (lanes.mixerMode.load() == MixerMode::Scan)
    {
        lanes.setBlendAmount (0.0);
        lanes.setMorphPosition (x);
    }
    else
    {
        lanes.setMorphPosition (0.0);
        lanes.setBlendAmount (x);
    }
}

//==================================================================================================
// Undoable setters: apply, then record a step whose functions go through the plain setters.

namespace
{
void recordSettingsStep (juce::UndoManager& undoManager, const juce::String& name,
                         Commands::PluginSettingsCommand::Apply redo,
                         Commands::PluginSettingsCommand::Apply undo)
{
    // Each step opens its own transaction, so one undo reverts exactly one setting.
    undoManager.beginNewTransaction (name);
    // The undo manager takes the new command and calls its `perform` immediately, which runs
    // `redo` once more.
    undoManager.perform (new Commands::PluginSettingsCommand (name, std::move (redo), std::move (undo)));
}

juce::File fileOfPath (const juce::String& path)
{
    // An empty or relative path maps to a default `File`, the same value that
    // `setImpulseResponseFileWithUndo` stores as an empty path.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

void PluginAudioProcessor::setImpulseResponseFileWithUndo (const juce::File& file)
{
    // A default `File` is kept as an empty path, so it compares directly with `irPath`.
    const auto newPath = file == juce::File() ? juce::String() : file.getFullPathName();
    const auto oldPath = irPath.get();
    // Choosing the current file again records nothing.
    if (newPath == oldPath)
        return;
    // A file the tone stages refuse changes nothing, so there is nothing to undo.
    if (!loadImpulseResponseFile (file))
        return;
    // The functions capture path strings and rebuild the `File` through `fileOfPath` each time
    // they run.
    recordSettingsStep (
        getUndoManager(), "Load Impulse Response",
        [this, newPath] (bool) { loadImpulseResponseFile (fileOfPath (newPath)); },
        [this, oldPath] (bool) { loadImpulseResponseFile (fileOfPath (oldPath)); });
}

void PluginAudioProcessor::setOversamplingIndexWithUndo (int index)
{
    // An out-of-range request is clamped before the comparison, so a request that clamps to the
    // current index records no step.
    const int newIndex = juce::jlimit (0, maxOversamplingIndex, index);
    const int oldIndex = settings.oversamplingIndex;
    if (newIndex == oldIndex)
        return;
    setOversamplingIndex (newIndex);
    recordSettingsStep (
        getUndoManager(), "Change Oversampling", [this, newIndex] (bool) { setOversamplingIndex (newIndex); },
        [this, oldIndex] (bool) { setOversamplingIndex (oldIndex); });
}

void PluginAudioProcessor::setDCBlockingEnabledWithUndo (bool enabled)
{
    if (enabled == settings.dcBlockingEnabled.load())
        return;
    // With no plain setter for DC blocking, this one lambda serves apply, redo and undo; the
    // copies it is captured into refer to this processor.
    auto apply = [this] (bool value)
    {
        settings.dcBlockingEnabled = value;
        settingsBroadcaster.sendChangeMessage();
    };
    apply (enabled);
    recordSettingsStep (
        getUndoManager(), enabled ? "Enable DC Block" : "Disable DC Block",
        [apply, enabled] (bool) { apply (enabled); }, [apply, enabled] (bool) { apply (!enabled); });
}

void PluginAudioProcessor::setAutoEnabledWithUndo (bool enabled)
{
    if (enabled == settings.autoNormalizeEnabled.load())
        return;
    setAutoEnabled (enabled);
    recordSettingsStep (
        getUndoManager(), enabled ? "Enable Auto" : "Disable Auto",
        [this, enabled] (bool) { setAutoEnabled (enabled); },
        [this, enabled] (bool) { setAutoEnabled (!enabled); });
}

void PluginAudioProcessor::setGainLinkEnabledWithUndo (bool enabled)
{
    if (enabled == settings.gainLinkEnabled.load())
        return;
    setGainLinkEnabled (enabled);
    recordSettingsStep (
        getUndoManager(), enabled ? "Link Gain" : "Unlink Gain",
        [this, enabled] (bool) { setGainLinkEnabled (enabled); },
        [this, enabled] (bool) { setGainLinkEnabled (!enabled); });
}

void PluginAudioProcessor::setOverflowModeWithUndo (OverflowMode mode)
{
    const auto oldMode = static_cast<OverflowMode> (settings.overflowMode.load());
    if (mode == oldMode)
        return;
    setOverflowMode (mode);
    recordSettingsStep (
        getUndoManager(), "Change Overflow Mode", [this, mode] (bool) { setOverflowMode (mode); },
        [this, oldMode] (bool) { setOverflowMode (oldMode); });
}

void PluginAudioProcessor::setMixerModeWithUndo (MixerMode newMode)
{
    auto& lanes = transferFunction.getLaneMixer();
    const auto oldMode = lanes.mixerMode.load();
    if (newMode == oldMode)
        return;

    // The amplitudes from before the switch are what undo restores.
    const auto before = laneAmplitudes (lanes);
    setMixerMode (newMode);
    {
        // Every amplitude change of the switch is made inside one `BatchScope` on the lanes.
        const dsp_core::LaneMixer::BatchScope batch (lanes);
        adjustAmplitudesForModeSwitch (lanes, oldMode, newMode);
    }
    // Taken after both the mode change and the adjustment, so redo reproduces both.
    const auto after = laneAmplitudes (lanes);

    auto apply = [this] (MixerMode mode, const std::vector<double>& amplitudes)
    {
        // The mode is set first, because `setMixerMode` resets the morph position and blend
        // amount; the amplitudes are written after it.
        setMixerMode (mode);
        auto& model = transferFunction.getLaneMixer();
        const dsp_core::LaneMixer::BatchScope batch (model);
        // The lane count may have changed since the step was recorded. Only the overlapping lanes
        // are restored, and extra lanes keep their amplitudes.
        const int n = std::min ((int) amplitudes.size(), model.numLanes.load());
        for (int i = 0; i < n; ++i)
            if (model.lanes[(size_t) i].amplitude.load() != amplitudes[(size_t) i])
                model.setLaneAmplitude (i, amplitudes[(size_t) i]);
    };
    recordSettingsStep (
        getUndoManager(), "Change Mixer Mode", [apply, newMode, after] (bool) { apply (newMode, after); },
        [apply, oldMode, before] (bool) { apply (oldMode, before); });
}

void PluginAudioProcessor::pushApvtsParamUndo (const juce::String& parameterId, float oldValue,
                                               float newValue, const juce::String& stepName) const
{
    // Nearly equal values record no step.
    if (juce::approximatelyEqual (oldValue, newValue))
        return;
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    // The values go straight to `setValueNotifyingHost`, so callers pass normalised values. The
    // parameter pointer is captured raw, so it must outlive the undo history.
    auto& undoManager = undoCoordinator->getUndoManager();
    undoManager.beginNewTransaction (stepName);
    undoManager.perform (new Commands::PluginSettingsCommand (
        stepName, [parameter, newValue] (bool) { parameter->setValueNotifyingHost (newValue); },
        [parameter, oldValue] (bool) { parameter->setValueNotifyingHost (oldValue); }));
}

//==================================================================================================
void PluginAudioProcessor::wireMixerModeAndScanCallbacks()
{
    auto& lanes = transferFunction.getLaneMixer();
    // These lambdas hold a reference to the lane mixer, so it must outlive the controller's use of
    // them.
    controller->getMixerModeCallback = [&lanes] { return lanes.mixerMode.load(); };
    controller->setMixerModeCallback = [this] (MixerMode mode) { setMixerMode (mode); };
    // Called inside the controller's lane removal, so that step's after-state holds Scan and undoing
    // the removal brings Blend back: a blend of one lane is a scan of it.
    controller->onLaneCountChanged = [this, &lanes] (int count)
    {
        // Only a drop to exactly one lane while in Blend switches the mode.
        if (count != 1 || lanes.mixerMode.load() != MixerMode::Blend)
            return;
        // The mode is set directly instead of through `setMixerMode`, so the blend amount is not
        // zeroed first; `applyMorphToLaneMixer` then moves the morph value into the position.
        lanes.mixerMode = MixerMode::Scan;
        lanes.notifyStructureChanged();
        applyMorphToLaneMixer();
        if (onMixerModeChanged)
            onMixerModeChanged (static_cast<int> (MixerMode::Scan));
    };
    // After a lane is added the controller rescales the Scan position; the host's morph follows.
    controller->onMorphPositionChanged = [this, &lanes] (double position)
    {
        // Outside Scan, the position is not what the host's morph controls, so it is not reported.
        if (lanes.mixerMode.load() != MixerMode::Scan)
            return;
        if (auto* morph = parameters.getParameter ("morph"))
            morph->setValueNotifyingHost (static_cast<float> (position));
    };
}
