#include "plugin/PluginAudioProcessor.h"

#include "dsp/ContentStore.h"
#include "dsp/EventDrivenRenderer.h"
#include "dsp/pipeline/ToneStage.h"
#include "editing/CurveEditorController.h"
#include "formats/PresetMetadata.h"
#include "plugin/ImpulseResponseFiles.h"
#include "plugin/UndoCoordinator.h"
#include "services/AppFolders.h"
#include "services/community/SecretStore.h"
#include "services/community/ZarvelAuthStore.h"
#include "services/presets/PresetLibraryFolders.h"
#include "services/presets/PresetManager.h"
#include "ui/editor/PluginProcessorEditor.h"

PluginAudioProcessor::PluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , undoCoordinator (plugin_undo::UndoCoordinator::create())
    , contentStore (std::make_unique<transfer_function_editor::ContentStore>())
    // Parameter undo steps are recorded by the processor itself, so the tree gets no undo manager.
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    createAutomationSlots();
    setupTransferFunctionManagers();
    createSecretStoreAndSignIn();
    buildPipeline();
    loadFactoryImpulseResponse();
    applyLockedOversampling();
    createController();
    setupUndoCoordinatorAfterController();
    bindAutomationSlotsToLanes();
    subscribeAutomationToControllerEvents();
    wireMixerModeAndScanCallbacks();
    startRendering();
    addParameterListeners();
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    cancelPendingUpdate();
    // Controller events stop reaching the automation slots before anything is taken down.
    amplitudeSubscription.reset();
    blendDepthSubscription.reset();
    modulationDepthSubscription.reset();
    laneCountSubscription.reset();
    parameters.removeParameterListener ("inputGain", this);
    parameters.removeParameterListener ("outputGain", this);
    parameters.removeParameterListener ("morph", this);
    if (auto* inputGain = parameters.getParameter ("inputGain"))
        inputGain->removeListener (this);
    if (controller != nullptr)
        undoCoordinator->removeTarget ("main");
    // The steps recorded so far refer to the controller and the processor; they go before them.
    undoCoordinator->getUndoManager().clearUndoHistory();
    // Posted callbacks that hold a weak reference see the processor as gone from here on.
    masterReference.clear();
}

//==============================================================================
// Construction steps, in their order.

void PluginAudioProcessor::setupTransferFunctionManagers()
{
    transferFunctionPresetManager = std::make_unique<Service::PresetManager> (
        [this] (juce::MemoryBlock& out, const juce::File& file) { saveTransferFunctionPreset (out, file); },
        [this] (const void* data, int size, const juce::File& file)
        { restoreTransferFunctionWithUndo (data, size, file); },
        [this] { return controller != nullptr ? controller->getCurrentPresetPath() : juce::String(); },
        [this] (const juce::String& path)
        {
            if (controller != nullptr)
                controller->setCurrentPresetPath (path);
        },
        "tfunc", Service::PresetLibraryFolders::transferFunctionFactory(),
        Service::PresetLibraryFolders::transferFunctionUser());
}

// The community sign-in outlives the instance: the refresh token comes back from the user's secret
// store, so an editor opened later finds the user signed in.
void PluginAudioProcessor::createSecretStoreAndSignIn()
{
    authStore = std::make_unique<Service::ZarvelAuthStore> (Service::createSecretStore());
}

void PluginAudioProcessor::createController()
{
    // No grid settings (the controller keeps its own) and no tool coordinator until an editor's
    // curve panel registers one.
    controller = std::make_unique<transfer_function_editor::Controllers::CurveEditorController> (
        transferFunction.getLaneMixer(), &undoCoordinator->getUndoManager(), nullptr, nullptr,
        contentStore.get());
}

void PluginAudioProcessor::setupUndoCoordinatorAfterController()
{
    undoCoordinator->registerTarget ("main", { controller.get(), contentStore.get() });
    undoCoordinator->attachProcessor (*this);
    undoCoordinator->onSnapshotApplied = [this] (const juce::String& presetPath)
    {
        pluginPresetPath.set (presetPath);
        applyMorphToLaneMixer();
        if (onMixerModeChanged)
            onMixerModeChanged (static_cast<int> (transferFunction.getLaneMixer().mixerMode.load()));
        transferFunction.renderNow();
        if (onStateRestored)
            onStateRestored();
    };

    // A load through the library is named after its file.
    pluginPresetManager = std::make_unique<Service::PresetManager> (
        [this] (juce::MemoryBlock& out, const juce::File& file) { savePluginPreset (out, file); },
        [this] (const void* data, int size, const juce::File& file)
        { loadPluginPresetWithUndo (data, size, file, {}); },
        [this] { return pluginPresetPath.get(); },
        [this] (const juce::String& path) { pluginPresetPath.set (path); }, "kxdpreset",
        Service::PresetLibraryFolders::fullPatchFactory(), Service::PresetLibraryFolders::fullPatchUser());
    pluginPresetManager->metadataReader = [] (const void* data, int size)
    {
        const auto metadata = plugin_preset::readMetadata (data, static_cast<size_t> (std::max (size, 0)));
        return Service::PresetManager::LoadMetadata { metadata.artist, metadata.description };
    };
}

//==============================================================================
void PluginAudioProcessor::loadFactoryImpulseResponse()
{
    // A host's plug-in scan builds instances: only as much of the folder is walked as the first file
    // needs. Before preparation this only records the path.
    if (const auto first = plugin_core::firstImpulseResponseFile (getImpulseResponseFolder());
        first != juce::File())
        loadImpulseResponseFile (first);
}

void PluginAudioProcessor::applyLockedOversampling()
{
    const auto preferences = openPreferences();
    if (preferences->getBoolValue ("oversamplingLocked", false))
        settings.oversamplingIndex =
            juce::jlimit (0, maxOversamplingIndex, preferences->getIntValue ("oversamplingLockedIndex", 0));
    oversamplingHandoff.request (settings.oversamplingIndex.load());
    applyOversamplingIndex();
}

void PluginAudioProcessor::startRendering()
{
    transferFunction.startSeamlessUpdates();
    // The slots were bound before the render thread existed.
    giveRenderTriggerToAutomationSlots();
}

void PluginAudioProcessor::addParameterListeners()
{
    cacheRawParameterValues();
    inputGainParameter = parameters.getParameter ("inputGain");
    outputGainParameter = parameters.getParameter ("outputGain");
    parameters.addParameterListener ("inputGain", this);
    parameters.addParameterListener ("outputGain", this);
    if (auto* inputGain = parameters.getParameter ("inputGain"))
        inputGain->addListener (this);
    morphValue = parameters.getRawParameterValue ("morph");
    parameters.addParameterListener ("morph", this);
}

std::unique_lock<std::mutex> PluginAudioProcessor::lockRendering()
{
    auto* renderer = transferFunction.getRenderer();
    return renderer != nullptr ? std::unique_lock<std::mutex> (renderer->renderMutex)
                               : std::unique_lock<std::mutex>();
}

juce::UndoManager& PluginAudioProcessor::getUndoManager()
{
    return undoCoordinator->getUndoManager();
}

//==============================================================================
juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    return new PluginProcessorEditor (*this);
}

//==============================================================================
juce::File PluginAudioProcessor::getPreferencesFile()
{
    return Service::AppFolders::perUserMakerFolder().getChildFile ("plugin-preferences.xml");
}

std::unique_ptr<juce::PropertiesFile> PluginAudioProcessor::openPreferences()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "plugin-preferences";
    options.filenameSuffix = ".xml";
    options.folderName = "Zarvel Instruments";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    // The framework's own choice of folder on Linux would be "~/Zarvel Instruments": the file is
    // opened at its path in the per-user application-data folder instead.
    return std::make_unique<juce::PropertiesFile> (getPreferencesFile(), options);
}

bool PluginAudioProcessor::isOversamplingLocked()
{
    return openPreferences()->getBoolValue ("oversamplingLocked", false);
}

juce::File PluginAudioProcessor::getImpulseResponseFolder()
{
    return Service::AppFolders::allUsersMakerFolder().getChildFile ("Impulse Responses");
}

juce::Array<juce::File> PluginAudioProcessor::findImpulseResponseFiles()
{
    return findImpulseResponseFiles (getImpulseResponseFolder());
}

juce::Array<juce::File> PluginAudioProcessor::findImpulseResponseFiles (const juce::File& folder)
{
    return plugin_core::listImpulseResponseFiles (folder);
}

bool PluginAudioProcessor::loadImpulseResponseFile (const juce::File& file)
{
    const auto path = file == juce::File() ? juce::String() : file.getFullPathName();
    for (auto* stage : { stages.tonePre, stages.tonePost })
        if (stage != nullptr && !stage->setImpulseResponsePath (path))
            return false;
    irPath.set (path);
    return true;
}

juce::File PluginAudioProcessor::getImpulseResponseFile() const
{
    // A restored state may carry any text as its path.
    const auto path = irPath.get();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void PluginAudioProcessor::applySnapshotImpulseResponse (const juce::String& path)
{
    if (path == getImpulseResponseFile().getFullPathName())
        return;
    if (path.isEmpty())
        loadImpulseResponseFile (juce::File());
    else if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        loadImpulseResponseFile (juce::File (path));
}
