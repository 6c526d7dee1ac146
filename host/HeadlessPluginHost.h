#pragma once

#include "HostedEditorWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace plugin_host
{
// A host without a window: loads a VST3 bundle by its path the way a real host does (scan the
// bundle, create the instance through its factory), then prepares it, runs blocks through it and
// reads and writes its parameters and state. Tests and benchmarks use it to drive the built bundle.
// Everything but the process calls runs on the message thread; the process calls may come from an
// audio thread of the caller's at the same time, as a host's audio device makes them, and must stop
// before the host goes.
class HeadlessPluginHost
{
public:
    // Null, with the reason in `error`, when the bundle cannot be scanned or instantiated, or when
    // this build compiles JUCE without VST3 hosting.
    static std::unique_ptr<HeadlessPluginHost> load (const juce::File& bundle, juce::String& error,
                                                     double initialSampleRate = 44100.0,
                                                     int initialBlockSize = 512);
    // Another instance of a plug-in already found, without scanning its bundle again.
    static std::unique_ptr<HeadlessPluginHost> load (const juce::PluginDescription& found,
                                                     juce::String& error, double initialSampleRate = 44100.0,
                                                     int initialBlockSize = 512);
    ~HeadlessPluginHost();

    HeadlessPluginHost (const HeadlessPluginHost&) = delete;
    HeadlessPluginHost& operator= (const HeadlessPluginHost&) = delete;

    const juce::PluginDescription& getDescription() const { return description; }
    juce::AudioPluginInstance& getPlugin() { return *plugin; }

    // Chooses the sample precision, then prepares the plug-in for the rate and block size. Like
    // release(), it first waits for a block in progress on the audio thread to end.
    void prepare (double sampleRate, int blockSize, bool doublePrecision);
    void release();

    // Runs a block through the plug-in. While it is not prepared, is being prepared or released, or
    // was prepared for the other precision, the block comes back silent instead, as a host's
    // device callback plays silence while its processor is suspended. Never waits.
    void process (juce::AudioBuffer<float>& buffer);
    void process (juce::AudioBuffer<double>& buffer);

    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);

    // Editor mode: shows the plug-in's editor in a window of its own (see HostedEditorWindow),
    // which must be closed before this host goes. Null, with the reason in `error`, without a
    // display or an editor.
    std::unique_ptr<HostedEditorWindow> openEditor (juce::String& error);

private:
    HeadlessPluginHost() = default;

    enum class Ready
    {
        no,
        forSingle,
        forDouble
    };
    template <typename Sample>
    void processIfReadyFor (Ready precision, juce::AudioBuffer<Sample>& buffer);
    void stopProcessing();

#if JUCE_PLUGINHOST_VST3
    juce::VST3PluginFormat format;
#endif
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
    bool prepared = false;
    // The audio thread holds it for each block it runs; the message thread takes it to stop them.
    juce::CriticalSection processLock;
    std::atomic<Ready> ready { Ready::no };
};

// The bundle built with this tree, or an empty file when the build has no plug-in.
juce::File builtPluginBundle();
} // namespace plugin_host
