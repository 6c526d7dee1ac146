#include "plugin/PluginAudioProcessor.h"

#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "plugin/CompositeSnapshotCommand.h"
#include "plugin/FullPatchPreset.h"
#include "plugin/ImpulseResponseEmbedding.h"
#include "plugin/PresetMetadata.h"
#include "plugin/UndoCoordinator.h"
#include "services/ArtistSettings.h"

#include <cmath>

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

// Settings of a preset that may have been downloaded: only numbers and booleans count.
bool isNumber (const juce::var& value)
{
    return (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
           && std::isfinite (static_cast<double> (value));
}

int intSetting (const juce::ValueTree& tree, const char* name, int fallback, int lo, int hi)
{
    const auto& value = tree.getProperty (name);
    return isNumber (value) ? (int) juce::jlimit ((double) lo, (double) hi, static_cast<double> (value))
                            : fallback;
}

bool boolSetting (const juce::ValueTree& tree, const char* name, bool fallback)
{
    const auto& value = tree.getProperty (name);
    return isNumber (value) ? static_cast<double> (value) != 0.0 : fallback;
}
} // namespace

void PluginAudioProcessor::savePluginPreset (juce::MemoryBlock& out, const juce::File& target)
{
    const auto artist = Gui::openArtistSettings()->getValue ("artistName");
    // The preset in use lends its description and tags; an overwritten file keeps its creation time.
    const auto current = metadataOfFile (pluginPresetPath);
    const auto overwritten = metadataOfFile (target.getFullPathName());

    auto result = plugin_preset::serialize (transferFunction.getLaneMixer(), parameters, settings, artist,
                                            current.description, current.tags, overwritten.createdAt,
                                            makeImpulseResponseInfo (irPath));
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
        preset, irPath, getImpulseResponseFolder(), plugin_preset::impulseResponseCacheFolder());
    if (change.action == Action::load)
        loadImpulseResponseFile (change.file);
    else if (change.action == Action::clear)
        loadImpulseResponseFile (juce::File());
}

void PluginAudioProcessor::applyPresetSettings (const juce::ValueTree& presetSettings,
                                                const juce::ValueTree& presetParameters)
{
    // A locked oversampling choice is the user's default for every preset.
    if (!isOversamplingLocked())
        settings.oversamplingIndex = intSetting (presetSettings, "oversampling", 0, 0, maxOversamplingIndex);
    settings.dcBlockingEnabled = boolSetting (presetSettings, "dcBlocking", true);
    if (presetSettings.hasProperty ("overflowMode"))
        settings.overflowMode =
            intSetting (presetSettings, "overflowMode", static_cast<int> (OverflowMode::Soft), 0, 4);
    else
        settings.overflowMode = static_cast<int> (
            boolSetting (presetSettings, "softClipping", true) ? OverflowMode::Soft : OverflowMode::Hard);
    settings.gainLinkEnabled = boolSetting (presetSettings, "gainLink", false);
    migrateLegacyHysteresis (presetSettings, presetParameters);
    settings.autoNormalizeEnabled = boolSetting (presetSettings, "autoNormalize", false);
    autoGain.enabled = settings.autoNormalizeEnabled.load();
    applyOversamplingIndex();
    applyOverflowModeToLanes (transferFunction.getLaneMixer(), settings.overflowMode);
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::loadPluginPresetWithUndo (const void* data, int size, const juce::File& file,
                                                     const juce::String& displayName)
{
    const auto preset = plugin_preset::deserialize (data, size);
    if (!preset.ok)
        return; // the current patch stays; the library shows no message for a damaged file

    auto before = undoCoordinator->captureSnapshot();
    before.actionName = "Before Plugin Preset Load";
    before.pluginPresetPath = pluginPresetPath;

    auto& lanes = transferFunction.getLaneMixer();
    {
        const auto renderLock = lockRendering();
        lanes.fromValueTree (preset.laneMixer);
    }

    // Amount slots start afresh; depth and morph slots keep lanes whose ids the preset shares.
    for (auto* slot : amountSlots)
        if (slot->isBound())
            slot->unbind();
    syncAutomationSlots();

    resetParametersToDefaults();
    replaceParameterState (preset.parameters);
    applyPresetSettings (preset.pluginSettings, preset.parameters);
    restoreImpulseResponseFromPreset (preset);

    const double morph = morphValue != nullptr ? (double) morphValue->load() : 0.0;
    lanes.refreshMorphDependentLanes (std::isfinite (morph) ? juce::jlimit (0.0, 1.0, morph) : 0.0);
    transferFunction.renderNow();

    pluginPresetPath = file.getFullPathName();
    if (controller != nullptr && controller->selectedLaneIndex() != -1)
        controller->setSelectedLane (-1);

    const auto name = displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension();
    const auto stepName = "Load Plugin Preset: " + name;
    auto after = undoCoordinator->captureSnapshot();
    after.actionName = stepName;
    after.pluginPresetPath = pluginPresetPath;

    if (before != after)
    {
        auto command = std::make_unique<plugin_undo::CompositeSnapshotCommand> (
            *undoCoordinator, std::move (before), std::move (after), stepName);
        command->skipFirstPerform = true;
        auto& undoManager = getUndoManager();
        undoManager.beginNewTransaction (stepName);
        undoManager.perform (command.release());
    }
    notifyStateRestored();
}
