#pragma once

#include "dsp/AtomicValue.h"
#include "dsp/SeamlessTransferFunction.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/AutoGainState.h"
#include "dsp/pipeline/ModulatorHistory.h"
#include "dsp/pipeline/SignalRange.h"
#include "editing/SubscriptionToken.h"
#include "plugin/AutomationSlot.h"
#include "plugin/OverflowMode.h"
#include "plugin/OversamplingHandoff.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Service
{
class PresetManager;
class ZarvelAuthStore;
} // namespace Service

namespace transfer_function_editor
{
class ContentStore;
namespace Controllers
{
class CurveEditorController;
}
} // namespace transfer_function_editor

namespace plugin_undo
{
class UndoCoordinator;
struct CompositeSnapshot;
} // namespace plugin_undo

namespace plugin_preset
{
struct ImpulseResponseInfo;
struct LoadResult;
} // namespace plugin_preset

namespace dsp_core::audio_pipeline
{
class AutoRestoreStage;
class AutoSquashStage;
class BiasStage;
class DCBlockingFilter;
class DryWetMixStage;
class GainStage;
class HysteresisStage;
class ModulatorSlotStage;
class OversamplingWrapper;
class SurgeStage;
class ToneStage;
} // namespace dsp_core::audio_pipeline

// The audio effect that a host creates once per plug-in instance. It owns the parameters, the
// transfer-function engine and the processing chain for the instance's whole life, prepares and
// runs the chain on the host's audio thread and reports its latency.
class PluginAudioProcessor : public juce::AudioProcessor,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AudioProcessorParameter::Listener,
                             private juce::AsyncUpdater
{
public:
    static constexpr const char* productName = "Karvex Distortion";
    // The parameters of the layout; the automation slots follow them in host order.
    static constexpr int numHostParameters = 86;
    static constexpr int numAutomationSlots =
        plugin_core::AutomationSlot::numKinds * plugin_core::AutomationSlot::slotsPerKind;
    static constexpr int maxOversamplingIndex = 4;
    static constexpr int maxEditingMode = 4; // the editor's tools: Paint 0 .. Preset 4

    // The settings that are not host parameters. The message thread writes them (setters, undo,
    // restores) while the audio thread's push reads them, hence atomics that copy like values.
    struct PluginSettings
    {
        dsp_core::AtomicValue<int> oversamplingIndex { 0 }; // factor 2^index
        dsp_core::AtomicValue<bool> dcBlockingEnabled { true };
        dsp_core::AtomicValue<int> overflowMode { 0 }; // OverflowMode, Hard
        dsp_core::AtomicValue<bool> gainLinkEnabled { false };
        dsp_core::AtomicValue<bool> autoNormalizeEnabled { false };
    };

    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return productName; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Outside the tree listener so that tests can call it from any thread, as hosts do.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    // Hosts that validate plug-ins refuse an empty name for the one program.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::NormalisableRange<float> makeLogRange (float minimum, float maximum);

    // "plugin-preferences.xml" in the per-user maker folder.
    static std::unique_ptr<juce::PropertiesFile> openPreferences();
    static juce::File getPreferencesFile();
    static bool isOversamplingLocked();

    // The factory impulse responses: the all-users maker folder's "Impulse Responses".
    static juce::File getImpulseResponseFolder();
    // Every "*.wav" in the folder and its sub-folders, in natural order of the full paths, each
    // folder walked once however many links lead to it (see `plugin_core::listImpulseResponseFiles`).
    static juce::Array<juce::File> findImpulseResponseFiles();
    static juce::Array<juce::File> findImpulseResponseFiles (const juce::File& folder);

    // Sets the impulse response of both tone stages; an empty file clears it. A file that the stages
    // refuse leaves the previous response and path in place and gives false.
    bool loadImpulseResponseFile (const juce::File& file);
    // The file of the current path; an empty file when there is none (or the stored path is not a
    // full one).
    juce::File getImpulseResponseFile() const;
    // A whole-state restore's response: reloads only when the path differs from the current one;
    // an empty path clears the response, a path that no longer names a file keeps the current one.
    void applySnapshotImpulseResponse (const juce::String& path);

    //==============================================================================
    // Modulation. A modulatable value is its raw value plus (slot 1's depth x c1 + slot 2's depth x
    // c2) x the range, clamped to the range, where c is each slot's contribution of the last block.
    // The editor uses these to show modulated positions.
    double getModulatedValue (const juce::String& parameterId, const juce::String& slot1DepthId,
                              const juce::String& slot2DepthId, double lo, double hi) const;
    // The same on a logarithmic scale (the cutoffs): a depth of 1 at full contribution sweeps lo..hi.
    double getModulatedValueLog (const juce::String& parameterId, const juce::String& slot1DepthId,
                                 const juce::String& slot2DepthId, double lo, double hi) const;
    // Each slot's effective amount and amount x output, as the last block's push computed them.
    double getModulatorAmount (int slot) const
    {
        return modulatorAmount[(size_t) slot].load (std::memory_order_relaxed);
    }
    double getModulatorContribution (int slot) const
    {
        return modulatorContribution[(size_t) slot].load (std::memory_order_relaxed);
    }
    // The morph position last handed to the controller (-1 before the first block).
    double getLastMorphSentToController() const { return lastMorphSentToController; }
    const dsp_core::audio_pipeline::AutoGainState& getAutoGainState() const { return autoGain; }
    // The slot stage's latest output (written while a block runs, read by the next block's push).
    double getModulatorOutput (int slot) const { return modulatorOutput[(size_t) slot]; }

    // Turns the parameter values and the modulators' last outputs into stage settings, the lane
    // model's morph and modulation inputs and the controller's morph. The block core calls it once
    // per block on the audio thread (public for the benchmark that times it alone).
    void pushParametersToPipeline();

    // Sets every filter strategy of the stage (not only the selected one), so switching the type
    // needs no set-up.
    static void applyToneStageParameters (dsp_core::audio_pipeline::ToneStage& stage, int type, double cutoff,
                                          double resonance, double gain, double fat, double lowShelfRatio,
                                          double q, double irMix, double choke);

    //==============================================================================
    // Automation slots: 400 host parameters after the 86 (host indices 86 to 485), each following a
    // lane by its id. Binding and names: message thread.
    using AutomationSlotArray =
        std::array<plugin_core::AutomationSlot*, plugin_core::AutomationSlot::slotsPerKind>;
    static juce::String makeAutomationSlotName (int laneIndex, plugin_core::AutomationSlot::Kind kind);
    plugin_core::AutomationSlot* getAutomationSlot (plugin_core::AutomationSlot::Kind kind, int index);
    // Binds, for each lane in use without a slot of the kind, the lowest unbound slot.
    void bindFreeAutomationSlots (AutomationSlotArray& slots, plugin_core::AutomationSlot::Kind kind);
    // Bound slots follow their lane ids (or let go of lanes that are gone), then lanes without a slot
    // get the lowest free one. True when any slot is bound or changed.
    bool rebindAutomationSlots (AutomationSlotArray& slots, plugin_core::AutomationSlot::Kind kind);
    // Rebinds all four kinds and tells the host once that parameter information changed.
    void syncAutomationSlots();
    AutomationSlotArray& slotsOfKind (plugin_core::AutomationSlot::Kind kind);

    //==============================================================================
    // Settings. The plain setters (undo, redo, restores) apply the value and tell the listeners of
    // the settings broadcaster; the ...WithUndo setters (the editor) apply it and record one named
    // step, and record nothing when the value does not change. Message thread.

    // Stores the index (clamped to 0..4), applies it and tells the listeners of the settings.
    void setOversamplingIndex (int index);
    // Hands settings.oversamplingIndex to the audio thread (taken at the next block start) and
    // reports the chain's latency for it at once.
    void applyOversamplingIndex();
    void setAutoEnabled (bool enabled);
    // Switching the link takes the current sum of both gains as the one to keep.
    void setGainLinkEnabled (bool enabled);
    void setOverflowMode (OverflowMode mode);
    // The lane model's edge handling and soft knee for an overflow mode, each write notified.
    static void applyOverflowModeToLanes (dsp_core::LaneMixer& lanes, int overflowMode);
    // Sets the lane model's mode and hands it the morph the way the mode reads it. No step.
    void setMixerMode (dsp_core::LaneMixer::MixerMode mode);
    // The raw "morph" value as the mode reads it: Scan position, or blend amount otherwise.
    void applyMorphToLaneMixer();

    void setImpulseResponseFileWithUndo (const juce::File& file);
    void setOversamplingIndexWithUndo (int index);
    void setDCBlockingEnabledWithUndo (bool enabled);
    void setAutoEnabledWithUndo (bool enabled);
    void setGainLinkEnabledWithUndo (bool enabled);
    void setOverflowModeWithUndo (OverflowMode mode);
    // Also adjusts the lane amplitudes so that the sound carries over (Scan to Blend keeps the two
    // lanes around the position, any mode to Series halves every lane); undo restores both.
    void setMixerModeWithUndo (dsp_core::LaneMixer::MixerMode mode);

    // Records a parameter change the editor has already made (normalised values) as one step.
    void pushApvtsParamUndo (const juce::String& parameterId, float oldValue, float newValue,
                             const juce::String& stepName) const;

    // The gain link keeps the sum of both gains: retaken from the current values while it is on.
    void updateGainLinkSum();
    float getGainLinkSum() const { return gainLinkSum.load (std::memory_order_relaxed); }
    // After any restore: the link's sum, the morph into the lanes, then the editor's callbacks.
    void notifyStateRestored();

    // States written before the hysteresis switch was a parameter of its own: a "hysteresis" flag in
    // the settings or tone type 7 turn the switch on, and tone type 7 becomes Off.
    void migrateLegacyHysteresis (const juce::ValueTree& settingsTree, const juce::ValueTree& parameterState);
    // The "value" of the "PARAM" child with the id, truncated to an integer; 0 when absent.
    static int readParameterValueFromState (const juce::ValueTree& parameterState, const juce::String& id);

    //==============================================================================
    // Host state: four trees back to back (parameters, settings, the lane model with the editor's
    // tool and curve preset path, the automation-slot bindings). The reader may be called on any
    // thread: parameters and settings are applied there, lanes, selection, curve preset path and
    // bindings on the message thread (posted when called from elsewhere).

    // Held around edits that change the number of lanes or trade their records (restores): the
    // render thread mixes the lanes without a lock of the model's, so it waits meanwhile. Nothing
    // done under it may render (renderNow takes it too). Empty before the renderer exists.
    std::unique_lock<std::mutex> lockRendering();

    // The second half of a restore (message thread): lanes (or the older layered form), selection,
    // curve preset path and slot bindings, then the editor is told. A posted restore ends the slots'
    // held values (host writes made meanwhile go into the lanes); one made on the message thread
    // drops the values held for an earlier restore it replaces.
    enum class HeldSlotValues
    {
        release,
        drop
    };
    void applyRestoredState (const juce::ValueTree& laneTree, bool isLaneMixerTree,
                             const juce::ValueTree& mappings, HeldSlotValues heldValues);
    // One "Slot" child {"index", "laneId", "kind" unless amount} per bound slot, in slot order.
    static void writeAutomationMappings (juce::ValueTree& mappings, const AutomationSlotArray& slots);
    // Binds every slot as the "AutomationMappings" tree says, by lane id (an entry naming no slot or
    // no lane in use is dropped), then gives every lane left without a slot of a kind the lowest free
    // one. The host re-reads the names afterwards: told at once by a posted restore, since a host
    // unloading the instance waits for the messages queued so far and then takes its side apart while
    // the plug-in's message thread runs on; posted when the host's own call is still running.
    enum class SlotNamesNotice
    {
        now,
        posted
    };
    void restoreAutomationMappings (const juce::ValueTree& mappings, SlotNamesNotice notice);
    // Off the message thread: reads the lanes of the restored tree into a model of its own and
    // makes every slot hold the value it will have once restoreAutomationMappings has bound it there.
    void holdRestoredSlotValues (const juce::ValueTree& laneTree, bool isLaneMixerTree,
                                 const juce::ValueTree& mappings);
    void unbindAutomationSlots (AutomationSlotArray& slots);
    // Every slot's value in slot order, kind after kind.
    std::vector<float> automationSlotValues() const;
    // Tells the host the slots whose values differ from `before`: it read every value when the state
    // arrived, before a posted restore brought the lanes back.
    void announceChangedAutomationSlots (const std::vector<float>& before);
    // A "LayeredTransferFunction" tree of older versions into the lane model.
    void importLegacyTransferFunction (const juce::ValueTree& tree);
    // The lane tree of a state into a lane model: its own form, or the older layered one.
    void readLaneTree (dsp_core::LaneMixer& target, const juce::ValueTree& laneTree,
                       bool isLaneMixerTree) const;

    // Replaces the parameter state with a complete copy of `state`: entries it lacks, and values
    // that are not finite numbers, take the parameters' current values (the framework would leave
    // such entries without a value, and the next save would lose them).
    void replaceParameterState (const juce::ValueTree& state);
    // Appends a "PARAM" entry with the current value for every host parameter the tree lacks.
    void addMissingParameterEntries (juce::ValueTree& state) const;
    // Every host parameter but the automation slots to its default, listeners told.
    void resetParametersToDefaults();

    //==============================================================================
    // Full-patch presets (".kxdpreset"). Message thread.

    // Fills `out` with the preset file of the current state; leaves it as it was when nothing was made.
    void savePluginPreset (juce::MemoryBlock& out, const juce::File& target);
    // Applies a preset as one undo step named after `displayName`, else after the file. Bytes that do
    // not hold a preset change nothing.
    void loadPluginPresetWithUndo (const void* data, int size, const juce::File& file,
                                   const juce::String& displayName);
    plugin_preset::ImpulseResponseInfo makeImpulseResponseInfo (const juce::String& path);
    void restoreImpulseResponseFromPreset (const plugin_preset::LoadResult& preset);

    //==============================================================================
    // Curve presets (".tfunc") into the lanes, and initialisation. Message thread, except the
    // library's load hook, which any thread may call.

    // What the library's load hook posts to the message thread.
    struct PendingTransferFunctionRestore
    {
        juce::WeakReference<PluginAudioProcessor> processor;
        juce::ValueTree preset;
        juce::MemoryBlock bytes;
        juce::String filePath;
        juce::String pluginPresetPathBefore;
        bool takePathWhenRun = false;
    };
    void restoreTransferFunctionWithUndo (const void* data, int size, const juce::File& file);
    void finishTransferFunctionRestore (PendingTransferFunctionRestore& request);
    // Puts a decodable curve preset into lane 0 and silences the other lanes; false (nothing changed)
    // for bytes that do not decode.
    bool applyTransferFunctionPreset (const void* data, int size);
    bool loadTransferFunctionIntoLanes (const juce::ValueTree& preset);
    // Posts a call of the editor's callback as it is when the call runs.
    void notifyTransferFunctionRestored();
    static juce::String getPresetDisplayName (const juce::ValueTree& preset, const juce::String& filePath);
    void loadTransferFunctionWithUndo (const void* data, int size, const juce::File& file,
                                       const juce::String& name);
    void loadTransferFunctionFileWithUndo (const juce::File& file);
    // At most 100 files; one that cannot be read or decoded leaves everything as it was.
    void loadTransferFunctionFilesWithUndo (const std::vector<juce::File>& files);
    void setCurrentPresetFile (const juce::File& file);
    void initializePresetWithUndo();
    // Every parameter but the automation slots to its default and the settings to theirs (the
    // oversampling only when it is not locked).
    void resetSettingsToDefaults();
    // The curve library's save hook: the lanes' mix in the current mixer mode.
    void saveTransferFunctionPreset (juce::MemoryBlock& out, const juce::File& file);

    //==============================================================================
    juce::UndoManager& getUndoManager();
    plugin_undo::UndoCoordinator& getUndoCoordinator() { return *undoCoordinator; }
    transfer_function_editor::ContentStore& getContentStore() { return *contentStore; }
    transfer_function_editor::Controllers::CurveEditorController& getController() { return *controller; }
    Service::PresetManager& getTransferFunctionPresetManager() { return *transferFunctionPresetManager; }
    Service::PresetManager& getPluginPresetManager() { return *pluginPresetManager; }
    Service::ZarvelAuthStore& getAuthStore() { return *authStore; }
    const juce::String& getPluginPresetPath() const { return pluginPresetPath; }

    juce::AudioProcessorValueTreeState& getParameterTree() { return parameters; }
    PluginSettings& getSettings() { return settings; }
    const PluginSettings& getSettings() const { return settings; }
    juce::ChangeBroadcaster& getSettingsBroadcaster() { return settingsBroadcaster; }
    dsp_core::SeamlessTransferFunction& getTransferFunction() { return transferFunction; }
    dsp_core::audio_pipeline::AudioPipeline& getPipeline() { return pipeline; }
    dsp_core::audio_pipeline::ModulatorHistory& getModulatorHistory (int slot)
    {
        return modulatorHistory[(size_t) slot];
    }
    dsp_core::audio_pipeline::SignalRange& getSignalRange() { return signalRange; }

    int getEditingMode() const { return editingMode; }
    void setEditingMode (int mode) { editingMode = mode; }
    void setPluginPresetPath (const juce::String& path) { pluginPresetPath = path; }
    int getLastSelectedLane() const { return lastSelectedLane; }
    void setLastSelectedLane (int lane) { lastSelectedLane = lane; }
    int getEditorWidth() const { return editorWidth; }
    int getEditorHeight() const { return editorHeight; }
    void setEditorSize (int width, int height)
    {
        editorWidth = width;
        editorHeight = height;
    }

    // The stages that other parts of the processor drive by name; null when the chain lacks one.
    struct Stages
    {
        dsp_core::audio_pipeline::DryWetMixStage* dryWetMix = nullptr;
        dsp_core::audio_pipeline::OversamplingWrapper* oversampling = nullptr;
        dsp_core::audio_pipeline::GainStage* inputGain = nullptr;
        dsp_core::audio_pipeline::GainStage* outputGain = nullptr;
        dsp_core::audio_pipeline::DCBlockingFilter* dcBlock = nullptr;
        dsp_core::audio_pipeline::HysteresisStage* hysteresis = nullptr;
        dsp_core::audio_pipeline::SurgeStage* surge = nullptr;
        dsp_core::audio_pipeline::BiasStage* bias = nullptr;
        dsp_core::audio_pipeline::ToneStage* tonePre = nullptr;
        dsp_core::audio_pipeline::ToneStage* tonePost = nullptr;
        dsp_core::audio_pipeline::AutoSquashStage* autoSquash = nullptr;
        dsp_core::audio_pipeline::AutoRestoreStage* autoRestore = nullptr;
        std::array<dsp_core::audio_pipeline::ModulatorSlotStage*, 2> modulator {};
    };
    const Stages& getStages() const { return stages; }

    // Audio-thread values, readable by tests and the editor.
    double getHostBpm() const { return hostBpm; }
    double getHostPpqPosition() const { return hostPpqPosition; }
    bool isHostPlaying() const { return hostIsPlaying; }
    // Blocks whose side-chain input was copied for an envelope follower.
    int getSidechainCaptureCount() const { return sidechainCaptures; }

    // Set by the editor.
    std::function<void()> onStateRestored;
    std::function<void (int)> onMixerModeChanged;

private:
    //==============================================================================
    // Construction steps, in their order.
    void createAutomationSlots();
    void setupTransferFunctionManagers();
    void createSecretStoreAndSignIn();
    void buildPipeline();
    void loadFactoryImpulseResponse();
    void applyLockedOversampling();
    void createController();
    void setupUndoCoordinatorAfterController();
    void bindAutomationSlotsToLanes();
    void bindAutomationSlotsToLanes (AutomationSlotArray& slots, plugin_core::AutomationSlot::Kind kind);
    void subscribeAutomationToControllerEvents();
    void wireMixerModeAndScanCallbacks();
    void startRendering();
    void giveRenderTriggerToAutomationSlots();
    void addParameterListeners();

    // Preset loading steps.
    // The whole undoable state, named, with the current full-patch preset path.
    plugin_undo::CompositeSnapshot captureWholeState (const juce::String& actionName) const;
    // Captures the state after a load or initialisation and records the step when it differs from
    // `before`, into the transaction the operation opened or into one of its own; then tells the editor.
    enum class StepTransaction
    {
        alreadyOpen,
        openWhenChanged
    };
    void finishWholeStateStep (plugin_undo::CompositeSnapshot before, const juce::String& stepName,
                               StepTransaction transaction);
    void switchLanesToScan();
    void restoreControllerAfterCurveLoad (const juce::String& presetPath, const juce::String& stepName);

    // The settings phase of a state restore.
    void applySettingsTree (const juce::ValueTree& tree, const juce::ValueTree& parameterTree);
    // The five settings that shape the sound, read from a host state's or a preset's settings tree
    // (values of the wrong type or out of range fall back or are clamped), then applied and announced.
    // A preset keeps an oversampling choice the user locked; a host state does not.
    enum class OversamplingLock
    {
        keep,
        ignore
    };
    void applySoundSettings (const juce::ValueTree& tree, const juce::ValueTree& parameterTree,
                             OversamplingLock lock);
    // The "morph" parameter in 0..1 (0 when it is not a finite number), where restores re-evaluate
    // the lanes that depend on it.
    double currentMorph() const;

    // Gain link and the input-gain gesture.
    void parameterValueChanged (int, float) override { }
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;
    // Looked up once: a parameter id made from a literal allocates, and these are read on the host's
    // automation thread.
    juce::RangedAudioParameter* inputGainParameter = nullptr;
    juce::RangedAudioParameter* outputGainParameter = nullptr;
    static float normalisedValueOf (const juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    void bindSlot (plugin_core::AutomationSlot& slot, int laneIndex, plugin_core::AutomationSlot::Kind kind);
    bool bindUnslottedLanes (AutomationSlotArray& slots, plugin_core::AutomationSlot::Kind kind);
    void echoLaneValueToHost (AutomationSlotArray& slots, int laneId, double value);

    //==============================================================================
    // One audio block.
    void readPlayHead();
    template <typename SampleType>
    void captureSidechain (const juce::AudioBuffer<SampleType>& buffer);
    void processDoubleBlock (juce::AudioBuffer<double>& buffer);
    void fadeInFirstBlock (juce::AudioBuffer<double>& buffer, int copiedChannels, int copiedSamples);
    void pushModulatorSlot (size_t slot);
    void pushMorph();
    void cacheRawParameterValues();
    void refreshLatencyTable();

    //==============================================================================
    // The instance's one undo history, shared with the controller.
    std::unique_ptr<plugin_undo::UndoCoordinator> undoCoordinator;
    std::unique_ptr<transfer_function_editor::ContentStore> contentStore;
    juce::AudioProcessorValueTreeState parameters;
    PluginSettings settings;
    dsp_core::AtomicValue<int> editorWidth { 0 };
    dsp_core::AtomicValue<int> editorHeight { 0 };
    dsp_core::AtomicValue<int> lastSelectedLane { -1 };
    juce::ChangeBroadcaster settingsBroadcaster;
    dsp_core::SeamlessTransferFunction transferFunction;
    std::unique_ptr<Service::PresetManager> transferFunctionPresetManager;
    std::unique_ptr<Service::PresetManager> pluginPresetManager;
    std::unique_ptr<Service::ZarvelAuthStore> authStore;
    std::unique_ptr<transfer_function_editor::Controllers::CurveEditorController> controller;
    dsp_core::AtomicValue<int> editingMode { 1 }; // Harmonic (the editor's tool)
    // Counts the restores that reach the lanes; a posted one that a later restore overtook is dropped.
    std::atomic<std::uint64_t> laneRestoreGeneration { 0 };

    dsp_core::audio_pipeline::AudioPipeline pipeline;
    Stages stages;
    dsp_core::audio_pipeline::AutoGainState autoGain;
    std::array<double, 2> modulatorOutput {};
    // Written by the push on the audio thread, read by the editor.
    std::array<std::atomic<double>, 2> modulatorContribution {};
    std::array<std::atomic<double>, 2> modulatorAmount {};
    std::array<dsp_core::audio_pipeline::ModulatorHistory, 2> modulatorHistory;
    dsp_core::audio_pipeline::SignalRange signalRange;

    plugin_core::OversamplingHandoff oversamplingHandoff;
    std::array<int, maxOversamplingIndex + 1> latencyByFactor {};

    // The raw values the push reads, looked up once.
    struct RawValues
    {
        using Value = const std::atomic<float>*;
        struct Modulatable
        {
            Value value = nullptr;
            std::array<Value, 2> depth {};
        };
        struct ModulatorSlot
        {
            Value type, amount, amountBySlot1, amountBySlot2;
            Value envGain, envAttack, envRelease, envInput, envHighpass;
            Value lfoShape, lfoRate, lfoUnits, lfoDivision, lfoFlavour, lfoPhase;
        };
        struct ToneGroup
        {
            Value type, fat, lowShelfRatio, q, choke;
            Modulatable cutoff, resonance, gain, irMix;
        };
        Modulatable inputGain, outputGain, dryWetMix, bias, hysteresisWidth, surgeDuration, morph;
        Value hysteresisEnabled = nullptr;
        std::array<ModulatorSlot, 2> modulator {};
        ToneGroup tonePre {}, tonePost {};
    };
    RawValues raw;
    double modulated (const RawValues::Modulatable& target, double lo, double hi) const;
    double modulatedLogarithmic (const RawValues::Modulatable& target, double lo, double hi) const;
    double currentModulationOffset (const RawValues::Modulatable& target) const;
    std::atomic<float>* morphValue = nullptr;
    double lastMorphSentToController = -1.0;

    // Gain link: the sum of the normalised gains it keeps, the input-gain gesture, the output value
    // it writes next and the mark of its own write. Any thread reads or writes them.
    std::atomic<bool> suppressOutputGainEcho { false };
    std::atomic<float> gainLinkSum { 0.0f };
    std::atomic<bool> inputGainGestureActive { false };
    std::atomic<float> pendingOutputGain { 0.0f };
    // The thread of the last block: the link never posts from it.
    std::atomic<juce::Thread::ThreadID> audioThreadId { nullptr };
    double hostBpm = 120.0;
    double hostPpqPosition = 0.0;
    bool hostIsPlaying = false;

    juce::AudioBuffer<double> workBuffer;
    juce::AudioBuffer<double> sidechainBuffer;
    juce::AudioBuffer<double> sidechainView; // the block's part of sidechainBuffer
    bool sidechainBufferClear = true;
    std::array<int, 2> envelopeInput {};
    int sidechainCaptures = 0;
    juce::AudioBuffer<double> dryCopyBuffer;
    bool firstBlock = true;

    AutomationSlotArray amountSlots {};
    AutomationSlotArray modulation1Slots {};
    AutomationSlotArray modulation2Slots {};
    AutomationSlotArray morphDepthSlots {};
    tfe::SubscriptionToken amplitudeSubscription;
    tfe::SubscriptionToken blendDepthSubscription;
    tfe::SubscriptionToken modulationDepthSubscription;
    tfe::SubscriptionToken laneCountSubscription;

    juce::String pluginPresetPath;
    juce::String irPath;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
