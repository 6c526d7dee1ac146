#include "plugin/PluginAudioProcessor.h"

#include "dsp/pipeline/ToneStage.h"
#include "plugin/PlaceholderEditor.h"
#include "services/AppFolders.h"

PluginAudioProcessor::PluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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
    // Posted callbacks that hold a weak reference see the processor as gone from here on.
    masterReference.clear();
}

//==============================================================================
// Construction steps that belong to neighbouring subsystems keep their place here; each is empty
// until its subsystem exists.

void PluginAudioProcessor::createAutomationSlots() { }

void PluginAudioProcessor::setupTransferFunctionManagers() { }

// The sign-in state over the platform's secret store is created here, before the chain.
void PluginAudioProcessor::createSecretStoreAndSignIn() { }

void PluginAudioProcessor::createController() { }

void PluginAudioProcessor::setupUndoCoordinatorAfterController() { }

void PluginAudioProcessor::bindAutomationSlotsToLanes() { }

void PluginAudioProcessor::subscribeAutomationToControllerEvents() { }

void PluginAudioProcessor::wireMixerModeAndScanCallbacks() { }

//==============================================================================
void PluginAudioProcessor::loadFactoryImpulseResponse()
{
    const auto files = findImpulseResponseFiles();
    if (!files.isEmpty())
        loadImpulseResponseFile (files.getFirst());
}

void PluginAudioProcessor::applyLockedOversampling()
{
    const auto preferences = openPreferences();
    if (preferences->getBoolValue ("oversamplingLocked", false))
        settings.oversamplingIndex =
            juce::jlimit (0, maxOversamplingIndex, preferences->getIntValue ("oversamplingLockedIndex", 0));
    oversamplingHandoff.request (settings.oversamplingIndex);
    applyOversamplingIndex();
}

void PluginAudioProcessor::startRendering()
{
    transferFunction.startSeamlessUpdates();
}

void PluginAudioProcessor::addParameterListeners()
{
    morphValue = parameters.getRawParameterValue ("morph");
    hysteresisEnabledValue = parameters.getRawParameterValue ("hysteresisEnabled");
    envelopeInputValue[0] = parameters.getRawParameterValue ("slot1_env_input");
    envelopeInputValue[1] = parameters.getRawParameterValue ("slot2_env_input");
}

//==============================================================================
juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    return new plugin_core::PlaceholderEditor (*this);
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock&) { }

void PluginAudioProcessor::setStateInformation (const void*, int) { }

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
    juce::Array<juce::File> files;
    if (!folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        // The framework's wildcard is case-sensitive on Linux; ".WAV" files count too.
        const auto file = entry.getFile();
        if (file.hasFileExtension ("wav"))
            files.add (file);
    }

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareNatural (b.getFullPathName()) < 0; });
    return files;
}

bool PluginAudioProcessor::loadImpulseResponseFile (const juce::File& file)
{
    const auto path = file == juce::File() ? juce::String() : file.getFullPathName();
    for (auto* stage : { stages.tonePre, stages.tonePost })
        if (stage != nullptr && !stage->setImpulseResponsePath (path))
            return false;
    irPath = path;
    return true;
}

juce::File PluginAudioProcessor::getImpulseResponseFile() const
{
    return irPath.isEmpty() ? juce::File() : juce::File (irPath);
}
