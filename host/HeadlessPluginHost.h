#pragma once

#include "HostedEditorWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plugin_host
{
// A host without a window: loads a VST3 bundle by its path the way a real host does (scan the
// bundle, create the instance through its factory), then prepares it, runs blocks through it and
// reads and writes its parameters and state. Tests and benchmarks use it to drive the built bundle.
// Everything but the process calls runs on the message thread.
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

    // Chooses the sample precision, then prepares the plug-in for the rate and block size.
    void prepare (double sampleRate, int blockSize, bool doublePrecision);
    void release();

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

#if JUCE_PLUGINHOST_VST3
    juce::VST3PluginFormat format;
#endif
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
    bool prepared = false;
};

// The bundle built with this tree, or an empty file when the build has no plug-in.
juce::File builtPluginBundle();
} // namespace plugin_host
