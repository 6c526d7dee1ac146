/*
 * Loads transfer-function curve presets into the lane mixer, records each load as an undo step,
 * and saves the current mixed curve as a preset. The library's load hook decodes the bytes and
 * queues the restore for the message thread. There it takes controller snapshots before and after
 * and pushes a PresetSnapshotCommand whose first perform only applies the path. Direct file loads
 * rebuild all lanes under the render lock, switch to scan mode, reset the settings and close a
 * whole-state step that was opened before anything changed. Initialisation follows that same
 * whole-state pattern.
 */
#include "plugin/PluginAudioProcessor.h"

#include "dsp/EventDrivenRenderer.h"
#include "dsp/LaneMixer.h"
#include "editing/ApplyReason.h"
#include "editing/CurveEditorController.h"
#include "formats/UntrustedValueTreeReader.h"
#include "plugin/PresetSnapshotCommand.h"
#include "plugin/UndoCoordinator.h"
#include "services/ArtistSettings.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"

namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;
using MixerMode = dsp_core::LaneMixer::MixerMode;
// Every decoded, loaded and saved curve table has this many samples, so lane tables and preset
// tables always match.
constexpr int curveSize = Service::transfer_function_preset::tableSize;
// Values of editingMode: the path callback keeps presetTool as it is and otherwise switches to
// harmonicTool.
constexpr int presetTool = 4;
constexpr int harmonicTool = 1;
// A multi-file drop reads at most one file per lane the mixer can hold.
constexpr int maxDroppedFiles = dsp_core::LaneMixer::kMaxLanes;

juce::String fullPathOf (const juce::File& file)
{
    return file.getFullPathName();
}
} // namespace

//==================================================================================================
// The curve library's load hook.

void PluginAudioProcessor::restoreTransferFunctionWithUndo (const void* data, int size,
                                                            const juce::File& file)
{
    // The request owns everything the queued restore needs: a copy of the bytes, the parsed tree,
    // the file path and the preset path from before the change.
    PendingTransferFunctionRestore request;
    request.processor = this;
    // Null data or a size of zero or less leaves the bytes empty, and the restore then decodes a
    // size of 0.
    if (data != nullptr && size > 0)
        request.bytes.append (data, (size_t) size);
    request.preset = plugin_preset::readUntrustedValueTree (request.bytes.getData(), request.bytes.getSize());
    request.filePath = fullPathOf (file);
    // Off the message thread the path is taken when the restore runs: it belongs to that thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        request.pluginPresetPathBefore = pluginPresetPath.get();
    else
        request.takePathWhenRun = true;

    // The request moves into the lambda, so it outlives this call, and the restore runs later on
    // the message thread.
    juce::MessageManager::callAsync (
        [request = std::move (request)]() mutable
        {
            // If request.processor yields null by then, the restore is dropped.
            if (auto* processor = request.processor.get())
                processor->finishTransferFunctionRestore (request);
        });
}

void PluginAudioProcessor::finishTransferFunctionRestore (PendingTransferFunctionRestore& request)
{
    // The restore is ignored if the request names another processor or no controller exists yet.
    if (request.processor.get() != this || controller == nullptr)
        return;
    if (request.takePathWhenRun)
        request.pluginPresetPathBefore = pluginPresetPath.get();

    // The before snapshot is taken ahead of the apply so that undo returns to the curves as they
    // were before the load.
    auto before = controller->captureSnapshot();
    before.actionName = "Before Preset Load";

    // Bytes that do not decode leave everything as it was: no lane, path or symmetry changes and
    // no step.
    if (!applyTransferFunctionPreset (request.bytes.getData(), (int) request.bytes.getSize()))
        return;

    // The selection is cleared before the after snapshot so that the cleared selection is part of
    // it.
    controller->setSelectedLane (-1);

    auto after = controller->captureSnapshot();
    // Odd symmetry is cleared on every lane in the after snapshot, and restoring that snapshot
    // pushes the change into the controller.
    for (auto& lane : after.lanes)
        lane.oddSymmetry = false;
    // For example, with no presetName property, "/presets/Warm.tfp" gives "Load Preset: Warm".
    const auto stepName = "Load Preset: " + getPresetDisplayName (request.preset, request.filePath);
    after.actionName = stepName;
    controller->restoreSnapshot (after, plugin_core::ApplyReason::PresetLoad);

    // The command holds both snapshots and both paths. Its callback runs on every perform and undo
    // to set the processor's path and tool and to tell the editor.
    auto command = std::make_unique<Commands::PresetSnapshotCommand> (
        *controller, std::move (before), std::move (after), request.pluginPresetPathBefore, request.filePath,
        [weak = juce::WeakReference<PluginAudioProcessor> (this)] (const juce::String& path)
        {
            auto* processor = weak.get();
            // A null weak reference means the processor is gone, and then nothing is applied.
            if (processor == nullptr)
                return;
            processor->pluginPresetPath.set (path);
            if (processor->editingMode != presetTool)
                processor->editingMode = harmonicTool;
            if (processor->onStateRestored)
                processor->onStateRestored();
        });
    // The change is already applied, so the first perform skips the restore but still applies the
    // after path.
    command->skipFirstPerform = true;
    auto& undoManager = getUndoManager();
    // JUCE's UndoManager::perform calls the command's perform at once and takes ownership of the
    // released pointer.
    undoManager.beginNewTransaction (stepName);
    undoManager.perform (command.release());
}

bool PluginAudioProcessor::applyTransferFunctionPreset (const void* data, int size)
{
    // A negative size is clamped to 0 before reading.
    const auto preset = plugin_preset::readUntrustedValueTree (data, size > 0 ? (size_t) size : 0);
    // A tree of the wrong type or a failed decode returns false before any lane changes, and
    // nothing is notified.
    if (!preset.hasType ("Preset") || !loadTransferFunctionIntoLanes (preset))
        return false;
    if (onStateRestored)
        notifyTransferFunctionRestored();
    return true;
}

bool PluginAudioProcessor::loadTransferFunctionIntoLanes (const juce::ValueTree& preset)
{
    const auto decoded = Service::decodeTransferFunctionPresetTree (preset, curveSize);
    if (!decoded.ok)
        return false;

    auto& lanes = transferFunction.getLaneMixer();
    // With zero lanes no curve is written, yet the function still returns true.
    if (lanes.numLanes.load() >= 1)
    {
        lanes.setLaneCurve (0, decoded.table);
        // A lane that regenerates its table (harmonic, equation, spline) would lose the curve on the
        // next snapshot restore: it becomes a lane that keeps its samples.
        auto& first = lanes.lanes[0];
        if (first.contentType != ContentType::Drawn && first.contentType != ContentType::Preset)
        {
            first.contentType = ContentType::Preset;
            // Listeners are notified only when the content type actually changes.
            lanes.notifyStructureChanged();
        }
        lanes.setLaneAmplitude (0, 1.0);
    }
    // Other lanes are kept but silenced rather than removed. For example, with 3 lanes, lane 0
    // gets amplitude 1 and lanes 1 and 2 get amplitude 0.
    for (int i = 1; i < lanes.numLanes.load(); ++i)
        lanes.setLaneAmplitude (i, 0.0);
    return true;
}

void PluginAudioProcessor::notifyTransferFunctionRestored()
{
    // The editor may be gone by the time this runs, and with it the callback it set: the call reads
    // the processor's callback then, through a reference that also knows when the processor is gone.
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<PluginAudioProcessor> (this)]
        {
            // Both the processor and its callback are checked at run time, not when the call is
            // queued.
            if (auto* processor = weak.get(); processor != nullptr && processor->onStateRestored)
                processor->onStateRestored();
        });
}

juce::String PluginAudioProcessor::getPresetDisplayName (const juce::ValueTree& preset,
                                                         const juce::String& filePath)
{
    // A non-empty presetName wins. Otherwise the file's base name is used, so "/presets/Warm.tfp"
    // gives "Warm". If neither exists, the name is "Preset".
    if (preset.isValid())
        if (const auto name = plugin_preset::untrustedText (preset.getProperty ("presetName"));
            name.isNotEmpty())
            return name;
    if (filePath.isNotEmpty())
        return filePath.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
    return "Preset";
}

//==================================================================================================
// Curve loads as whole-state steps.

void PluginAudioProcessor::loadTransferFunctionWithUndo (const void* data, int size, const juce::File& file,
                                                         const juce::String& name)
{
    // Empty input returns before any transaction is opened.
    if (data == nullptr || size <= 0)
        return;
    // Decoding happens first, so an unreadable file leaves no empty undo step behind.
    const auto decoded = Service::decodeTransferFunctionPreset (data, size, curveSize);
    if (!decoded.ok)
        return;

    const auto stepName = "Load Transfer Function: " + name;
    const auto path = fullPathOf (file);
    auto& undoManager = getUndoManager();
    // The transaction is opened before any change so that steps recorded along the way land in it,
    // and finishWholeStateStep is told it is already open.
    undoManager.beginNewTransaction (stepName);

    auto before = captureWholeState ("Before Load Transfer Function");

    auto& lanes = transferFunction.getLaneMixer();
    {
        // The render lock is held while lanes are removed and rewritten, so the render thread
        // never mixes a half-rebuilt set.
        const auto renderLock = lockRendering();
        lanes.resetToDefaultLanes();
        // Lanes are removed from the end until only lane 0 remains.
        while (lanes.numLanes.load() > 1)
            lanes.removeLane (lanes.numLanes.load() - 1);
        lanes.setLaneCurve (0, decoded.table);
        lanes.lanes[0].contentType = ContentType::Preset;
        lanes.lanes[0].presetSourcePath = path.toStdString();
        lanes.setLaneAmplitude (0, 1.0);
        lanes.notifyStructureChanged();
    }

    // These calls run after the lock is released. The settings are reset first so that the
    // immediate render already uses them.
    switchLanesToScan();
    restoreControllerAfterCurveLoad (path, stepName);
    resetSettingsToDefaults();
    transferFunction.renderNow();

    pluginPresetPath.set (path);
    // The artist and description come from the same bytes the curve was decoded from.
    const auto metadata = Service::readTransferFunctionPresetMetadata (data, size);
    pluginPresetManager->currentArtist = metadata.artist;
    pluginPresetManager->currentDescription = metadata.description;
    editingMode = presetTool;

    finishWholeStateStep (std::move (before), stepName, StepTransaction::alreadyOpen);
}

void PluginAudioProcessor::loadTransferFunctionFileWithUndo (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A missing, unreadable or empty file is ignored without opening a step.
    if (!file.existsAsFile() || !file.loadFileAsData (bytes) || bytes.isEmpty())
        return;
    loadTransferFunctionWithUndo (bytes.getData(), (int) bytes.getSize(), file,
                                  file.getFileNameWithoutExtension());
}

void PluginAudioProcessor::loadTransferFunctionFilesWithUndo (const std::vector<juce::File>& files)
{
    if (files.empty())
        return;

    struct Curve
    {
        std::vector<double> table;
        juce::String path;
        juce::String name;
    };
    // Files beyond the lane cap are ignored rather than rejected.
    const size_t count = std::min (files.size(), (size_t) maxDroppedFiles);
    std::vector<Curve> curves;
    curves.reserve (count);
    // Every file is read and decoded before any state changes, so any failure returns with nothing
    // touched.
    for (size_t i = 0; i < count; ++i)
    {
        const auto& file = files[i];
        juce::MemoryBlock bytes;
        if (!file.existsAsFile() || !file.loadFileAsData (bytes) || bytes.isEmpty())
            return;
        auto decoded =
            Service::decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), curveSize);
        if (!decoded.ok)
            return; // one bad file among them changes nothing
        curves.push_back (
            { std::move (decoded.table), file.getFullPathName(), file.getFileNameWithoutExtension() });
    }

    // For example, three files give "Load 3 Transfer Functions".
    const auto stepName = "Load " + juce::String ((int) count) + " Transfer Functions";
    getUndoManager().beginNewTransaction (stepName);
    auto before = captureWholeState ("Before " + stepName);

    auto& lanes = transferFunction.getLaneMixer();
    {
        const auto renderLock = lockRendering();
        lanes.initializeDefaultLanes();
        lanes.notifyStructureChanged();
        while (lanes.numLanes.load() > 1)
            lanes.removeLane (lanes.numLanes.load() - 1);
        // Lanes are added until there is one per curve or addLane returns a negative value.
        while (lanes.numLanes.load() < (int) count && lanes.addLane() >= 0)
        {
        }
        // If addLane stopped early, the extra curves are dropped. For example, 4 curves with only
        // 3 lanes fill lanes 0 to 2.
        const int filled = std::min (lanes.numLanes.load(), (int) count);
        for (int j = 0; j < filled; ++j)
        {
            const auto& curve = curves[(size_t) j];
            lanes.setLaneCurve (j, curve.table);
            auto& lane = lanes.lanes[(size_t) j];
            lane.contentType = ContentType::Preset;
            lane.presetSourcePath = curve.path.toStdString();
            lane.customName = curve.name.toStdString();
            lanes.setLaneAmplitude (j, 1.0);
        }
        lanes.notifyStructureChanged();
    }

    switchLanesToScan();
    // No single file names this state, so the controller, processor and manager paths are all
    // cleared.
    restoreControllerAfterCurveLoad ({}, stepName);
    resetSettingsToDefaults();
    pluginPresetPath.set ({});
    pluginPresetManager->currentArtist = {};
    pluginPresetManager->currentDescription = {};
    editingMode = presetTool;

    finishWholeStateStep (std::move (before), stepName, StepTransaction::alreadyOpen);
}

void PluginAudioProcessor::switchLanesToScan()
{
    auto& lanes = transferFunction.getLaneMixer();
    lanes.mixerMode = MixerMode::Scan;
    lanes.notifyStructureChanged();
    // The morph is applied after the mode is set, so it uses scan mode.
    applyMorphToLaneMixer();
    if (onMixerModeChanged)
        onMixerModeChanged (static_cast<int> (MixerMode::Scan));
}

void PluginAudioProcessor::restoreControllerAfterCurveLoad (const juce::String& presetPath,
                                                            const juce::String& stepName)
{
    // The controller is used without a check, so callers need one to exist.
    controller->setSelectedLane (-1);
    controller->setCurrentPresetPath (presetPath);
    // The snapshot is restored with the PresetLoad reason so that the controller re-applies its
    // state to the rebuilt lanes under the step's name.
    auto snapshot = controller->captureSnapshot();
    snapshot.actionName = stepName;
    controller->restoreSnapshot (snapshot, plugin_core::ApplyReason::PresetLoad);
}

void PluginAudioProcessor::setCurrentPresetFile (const juce::File& file)
{
    // A path that is not an existing file changes nothing.
    if (!file.existsAsFile())
        return;
    const auto path = file.getFullPathName();
    auto& lanes = transferFunction.getLaneMixer();
    if (lanes.numLanes.load() >= 1)
        lanes.lanes[0].presetSourcePath = path.toStdString();
    controller->setCurrentPresetPath (path);
    pluginPresetPath.set (path);
}

//==================================================================================================
// Initialisation.

void PluginAudioProcessor::initializePresetWithUndo()
{
    const juce::String stepName ("Initialize Preset");
    // The transaction is opened before the before capture so that the controller's step joins it.
    getUndoManager().beginNewTransaction (stepName);

    auto before = captureWholeState ("Before Initialize Preset");

    pluginPresetPath.set ({});
    pluginPresetManager->currentArtist = {};
    pluginPresetManager->currentDescription = {};
    // Records its own curve step into the transaction opened above when the curves change.
    controller->initializePreset();
    resetSettingsToDefaults();
    // Initialising selects the harmonic tool, whereas curve-file loads select the preset tool.
    editingMode = harmonicTool;
    transferFunction.renderNow();

    finishWholeStateStep (std::move (before), stepName, StepTransaction::alreadyOpen);
}

void PluginAudioProcessor::resetSettingsToDefaults()
{
    resetParametersToDefaults();
    setOverflowMode (OverflowMode::Hard);
    // The oversampling index is left as it is while it is locked.
    if (!isOversamplingLocked())
        setOversamplingIndex (0);
    settings.dcBlockingEnabled = true;
    // Listeners are told after DC blocking changes; gain link and auto are set by their own calls.
    settingsBroadcaster.sendChangeMessage();
    setGainLinkEnabled (false);
    setAutoEnabled (false);
}

//==================================================================================================
// The curve library's save hook: the curve the lanes make now, in the current mixer mode.

void PluginAudioProcessor::saveTransferFunctionPreset (juce::MemoryBlock& out, const juce::File&)
{
    // The output is emptied first, so a failed encode leaves it empty.
    out.reset();
    std::vector<double> curve ((size_t) curveSize, 0.0);
    // The lanes are mixed into a zeroed table of curveSize samples according to the current mixer
    // mode.
    dsp_core::EventDrivenRenderer::mixByMode (transferFunction.getLaneMixer(), curve.data());
    auto encoded = Service::encodeTransferFunctionPreset (curve, Gui::loadArtistName());
    if (encoded.ok)
        out = std::move (encoded.data);
}
