/*
 * Creates one hosted plug-in instance through JUCE's VST3 format and controls when audio-thread
 * blocks may reach it. Loading from a file scans the bundle, then hands the first description
 * found to the second load, which creates the instance. prepare() and release() both go through
 * stopProcessing(), which takes processLock and sets ready to no, so a block already running
 * finishes first. The process calls only try that lock, and play silence when it is held or when
 * the precision does not match. The destructor releases the instance before dropping it.
 */
#include "HeadlessPluginHost.h"

namespace plugin_host
{
std::unique_ptr<HeadlessPluginHost> HeadlessPluginHost::load (const juce::File& bundle, juce::String& error,
                                                              double initialSampleRate, int initialBlockSize)
{
#if !JUCE_PLUGINHOST_VST3
    juce::ignoreUnused (bundle, initialSampleRate, initialBlockSize);
    error = "This build cannot host VST3 plug-ins";
    return nullptr;
#else
    // The VST3 format that scans the bundle is a member, so a host is made just to scan; it is
    // dropped when the second load returns a fresh one.
    std::unique_ptr<HeadlessPluginHost> host (new HeadlessPluginHost());

    juce::OwnedArray<juce::PluginDescription> types;
    host->format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "No plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Only the first type is instantiated; a bundle with several types always loads its first.
    return load (*types.getFirst(), error, initialSampleRate, initialBlockSize);
#endif
}

std::unique_ptr<HeadlessPluginHost> HeadlessPluginHost::load (const juce::PluginDescription& found,
                                                              juce::String& error, double initialSampleRate,
                                                              int initialBlockSize)
{
#if !JUCE_PLUGINHOST_VST3
    juce::ignoreUnused (found, initialSampleRate, initialBlockSize);
    error = "This build cannot host VST3 plug-ins";
    return nullptr;
#else
    std::unique_ptr<HeadlessPluginHost> host (new HeadlessPluginHost());
    host->description = found;
    host->plugin = host->format.createInstanceFromDescription (host->description, initialSampleRate,
                                                               initialBlockSize, error);
    // createInstanceFromDescription may write its own reason into error; the generic message
    // covers only a null result with an empty error.
    if (host->plugin == nullptr)
    {
        if (error.isEmpty())
            error = "The plug-in could not be created";
        return nullptr;
    }
    return host;
#endif
}

HeadlessPluginHost::~HeadlessPluginHost()
{
    // release() stops blocks and calls releaseResources while the instance still exists; reset
    // then destroys it.
    release();
    plugin.reset();
}

void HeadlessPluginHost::prepare (double sampleRate, int blockSize, bool doublePrecision)
{
    // release() leaves ready at no, so any process call between here and the final store of ready
    // plays silence.
    release();
    plugin->setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                                    : juce::AudioProcessor::singlePrecision);
    plugin->prepareToPlay (sampleRate, blockSize);
    prepared = true;
    // Set last, after prepareToPlay, so the audio thread sees the instance as ready only once it
    // is prepared.
    ready = doublePrecision ? Ready::forDouble : Ready::forSingle;
}

void HeadlessPluginHost::release()
{
    stopProcessing();
    // prepared keeps releaseResources from being called on an instance never prepared, or called
    // twice.
    if (prepared && plugin != nullptr)
        plugin->releaseResources();
    prepared = false;
}

void HeadlessPluginHost::stopProcessing()
{
    // Once this holds the lock, no block is running, and every later one sees that it must not.
    const juce::ScopedLock lock (processLock);
    ready = Ready::no;
}

template <typename Sample>
void HeadlessPluginHost::processIfReadyFor (Ready precision, juce::AudioBuffer<Sample>& buffer)
{
    // A try-lock, so the audio thread never waits: while stopProcessing holds the lock, or for
    // example a double buffer arrives while ready is forSingle, the block is cleared.
    const juce::ScopedTryLock lock (processLock);
    if (!lock.isLocked() || ready.load() != precision)
    {
        buffer.clear();
        return;
    }
    // Cleared each block, so MIDI the plug-in left in it last block is not fed back in.
    midi.clear();
    plugin->processBlock (buffer, midi);
}

void HeadlessPluginHost::process (juce::AudioBuffer<float>& buffer)
{
    processIfReadyFor (Ready::forSingle, buffer);
}

void HeadlessPluginHost::process (juce::AudioBuffer<double>& buffer)
{
    processIfReadyFor (Ready::forDouble, buffer);
}

juce::MemoryBlock HeadlessPluginHost::getState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void HeadlessPluginHost::setState (const juce::MemoryBlock& state)
{
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

std::unique_ptr<HostedEditorWindow> HeadlessPluginHost::openEditor (juce::String& error)
{
    // The window refers to this host's plug-in, which is why it must close before the host goes.
    return HostedEditorWindow::open (*plugin, error);
}

juce::File builtPluginBundle()
{
#ifdef KXD_PLUGIN_BINARY
    // The binary sits in the bundle's Contents/<architecture>-linux folder.
    return juce::File (KXD_PLUGIN_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
#else
    // An empty file when KXD_PLUGIN_BINARY is not defined by the build.
    return {};
#endif
}
} // namespace plugin_host
