#include "plugin/PluginAudioProcessor.h"

#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "formats/PresetMetadata.h"
#include "plugin/CompositeSnapshotCommand.h"
#include "plugin/FullPatchPreset.h"
#include "plugin/ImpulseResponseEmbedding.h"
#include "plugin/UndoCoordinator.h"
#include "services/ArtistSettings.h"

namespace
{
bool namesExistingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

// The metadata of the full patch at `path`, empty when there is none or it cannot be read.
plugin_preset::PresetMetadata metadataOfFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    if (!namesExistingFile (path) || !juce::File (path).loadFileAsData (bytes))
        return {};
    return plugin_preset::readMetadata (bytes.getData(), bytes.getSize());
}
} // namespace

void PluginAudioProcessor::savePluginPreset (juce::MemoryBlock& out, const juce::File& target)
{
    const auto artist = Gui::loadArtistName();
    // The preset in use lends its description and tags; an overwritten file keeps its creation time.
    const auto current = metadataOfFile (pluginPresetPath.get());
    const auto overwritten = metadataOfFile (target.getFullPathName());

    auto result = plugin_preset::serialize (transferFunction.getLaneMixer(), parameters, settings, artist,
                                            current.description, current.tags, overwritten.createdAt,
                                            makeImpulseResponseInfo (irPath.get()));
    if (result.ok)
        out = std::move (result.data);
}

plugin_preset::ImpulseResponseInfo PluginAudioProcessor::makeImpulseResponseInfo (const juce::String& path)
{
    return plugin_preset::makeImpulseResponseInfo (path, getImpulseResponseFolder());
}

void PluginAudioProcessor::restoreImpulseResponseFromPreset (const plugin_preset::LoadResult& preset)
{
    using Action = plugin_preset::ImpulseResponseChange::Action;
    const auto change = plugin_preset::planImpulseResponseRestore (
        preset, irPath.get(), getImpulseResponseFolder(), plugin_preset::impulseResponseCacheFolder());
    if (change.action == Action::load)
        loadImpulseResponseFile (change.file);
    else if (change.action == Action::clear)
        loadImpulseResponseFile (juce::File());
}

void PluginAudioProcessor::loadPluginPresetWithUndo (const void* data, int size, const juce::File& file,
                                                     const juce::String& displayName)
{
    const auto preset = plugin_preset::deserialize (data, size);
    if (!preset.ok)
        return; // the current patch stays; the library shows no message for a damaged file

    auto before = captureWholeState ("Before Plugin Preset Load");

    auto& lanes = transferFunction.getLaneMixer();
    {
        const auto renderLock = lockRendering();
        lanes.fromValueTree (preset.laneMixer);
    }

    // Amount slots start afresh; depth and morph slots keep lanes whose ids the preset shares.
    unbindAutomationSlots (amountSlots);
    syncAutomationSlots();

    resetParametersToDefaults();
    replaceParameterState (preset.parameters);
    // A locked oversampling choice is the user's default for every preset.
    applySoundSettings (preset.pluginSettings, preset.parameters, OversamplingLock::keep);
    restoreImpulseResponseFromPreset (preset);

    // Equation and gesture lanes at the preset's morph; their samples change while the render thread
    // may be mixing them.
    {
        const auto renderLock = lockRendering();
        lanes.refreshMorphDependentLanes (currentMorph());
    }
    transferFunction.renderNow();

    pluginPresetPath.set (file.getFullPathName());
    if (controller != nullptr && controller->selectedLaneIndex() != -1)
        controller->setSelectedLane (-1);

    const auto name = displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension();
    finishWholeStateStep (std::move (before), "Load Plugin Preset: " + name,
                          StepTransaction::openWhenChanged);
}

//==================================================================================================
// Whole-state steps: preset loads and initialisation.

plugin_undo::CompositeSnapshot PluginAudioProcessor::captureWholeState (const juce::String& actionName) const
{
    auto snapshot = undoCoordinator->captureSnapshot();
    snapshot.actionName = actionName;
    snapshot.pluginPresetPath = pluginPresetPath.get();
    return snapshot;
}

void PluginAudioProcessor::finishWholeStateStep (plugin_undo::CompositeSnapshot before,
                                                 const juce::String& stepName, StepTransaction transaction)
{
    auto after = captureWholeState (stepName);
    // A change of parameters or settings alone is no step (the snapshots' equality leaves them out).
    if (before != after)
    {
        auto command = std::make_unique<plugin_undo::CompositeSnapshotCommand> (
            *undoCoordinator, std::move (before), std::move (after), stepName);
        command->skipFirstPerform = true;
        auto& undoManager = getUndoManager();
        if (transaction == StepTransaction::openWhenChanged)
            undoManager.beginNewTransaction (stepName);
        undoManager.perform (command.release());
    }
    notifyStateRestored();
}
