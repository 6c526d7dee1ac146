#pragma once

#include "dsp/SeamlessTransferFunction.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/AutoGainState.h"
#include "dsp/pipeline/ModulatorHistory.h"
#include "dsp/pipeline/SignalRange.h"
#include "plugin/OversamplingHandoff.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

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
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr const char* productName = "Karvex Distortion";
    static constexpr int numHostParameters = 86;
    static constexpr int maxOversamplingIndex = 4;

    // The settings that are not host parameters.
    struct PluginSettings
    {
        int oversamplingIndex = 0; // factor 2^index
        bool dcBlockingEnabled = true;
        int overflowMode = 0; // OverflowMode, Hard
        bool gainLinkEnabled = false;
        bool autoNormalizeEnabled = false;
    };

    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return productName; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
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
    // Every "*.wav" in the folder and its sub-folders, in natural order of the full paths.
    static juce::Array<juce::File> findImpulseResponseFiles();
    static juce::Array<juce::File> findImpulseResponseFiles (const juce::File& folder);

    // Sets the impulse response of both tone stages; an empty file clears it. A file that the stages
    // refuse leaves the previous response and path in place and gives false.
    bool loadImpulseResponseFile (const juce::File& file);
    juce::File getImpulseResponseFile() const;

    // Stores the index (clamped to 0..4), applies it and tells the listeners of the settings.
    void setOversamplingIndex (int index);
    // Hands settings.oversamplingIndex to the audio thread (taken at the next block start) and
    // reports the chain's latency for it at once.
    void applyOversamplingIndex();

    //==============================================================================
    juce::UndoManager& getUndoManager() { return *undoManager; }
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
    void subscribeAutomationToControllerEvents();
    void wireMixerModeAndScanCallbacks();
    void startRendering();
    void addParameterListeners();

    //==============================================================================
    // One audio block.
    void readPlayHead();
    template <typename SampleType>
    void captureSidechain (const juce::AudioBuffer<SampleType>& buffer);
    void processDoubleBlock (juce::AudioBuffer<double>& buffer);
    void fadeInFirstBlock (juce::AudioBuffer<double>& buffer, int copiedChannels, int copiedSamples);
    void pushParametersToPipeline();
    void refreshLatencyTable();

    //==============================================================================
    // The instance's one undo manager: at most 50 stored units, at least 50 transactions.
    std::unique_ptr<juce::UndoManager> undoManager;
    std::unique_ptr<transfer_function_editor::ContentStore> contentStore;
    juce::AudioProcessorValueTreeState parameters;
    PluginSettings settings;
    int editorWidth = 0;
    int editorHeight = 0;
    int lastSelectedLane = -1;
    juce::ChangeBroadcaster settingsBroadcaster;
    dsp_core::SeamlessTransferFunction transferFunction;
    std::unique_ptr<Service::PresetManager> transferFunctionPresetManager;
    std::unique_ptr<Service::PresetManager> pluginPresetManager;
    std::unique_ptr<Service::ZarvelAuthStore> authStore;
    std::unique_ptr<transfer_function_editor::Controllers::CurveEditorController> controller;
    int editingMode = 1; // Harmonic

    dsp_core::audio_pipeline::AudioPipeline pipeline;
    Stages stages;
    dsp_core::audio_pipeline::AutoGainState autoGain;
    std::array<double, 2> modulatorOutput {};
    std::array<double, 2> modulatorContribution {};
    std::array<double, 2> modulatorAmount {};
    std::array<dsp_core::audio_pipeline::ModulatorHistory, 2> modulatorHistory;
    dsp_core::audio_pipeline::SignalRange signalRange;

    plugin_core::OversamplingHandoff oversamplingHandoff;
    std::array<int, maxOversamplingIndex + 1> latencyByFactor {};

    std::atomic<float>* morphValue = nullptr;
    std::atomic<float>* hysteresisEnabledValue = nullptr;
    std::array<std::atomic<float>*, 2> envelopeInputValue {};
    double lastMorphSentToController = -1.0;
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

    juce::String pluginPresetPath;
    juce::String irPath;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
