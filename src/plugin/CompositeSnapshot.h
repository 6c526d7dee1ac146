#pragma once

#include "editing/Snapshot.h"
#include "plugin/PluginAudioProcessor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <unordered_map>

namespace plugin_undo
{
struct JuceStringHash
{
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
};

// The whole undoable state of the plug-in at one moment: every registered target's curve
// snapshot, the parameter values, the settings, the mixer mode, the impulse response and the
// current full-patch preset path. Copies share the parameter tree, which is never modified once
// captured.
struct CompositeSnapshot
{
    std::unordered_map<juce::String, transfer_function_editor::Snapshot, JuceStringHash> targetSnapshots;
    juce::ValueTree parameterState;
    PluginAudioProcessor::PluginSettings settings;
    bool hasSettings = false;
    int mixerMode = 0; // dsp_core::LaneMixer::MixerMode
    bool hasMixerMode = false;
    juce::String irPath;
    bool hasIrPath = false;
    juce::String pluginPresetPath; // set by the step's creator
    juce::String actionName;
    std::int64_t timestampMs = 0;

    // Equal when the curves, the preset path, the mixer mode and the impulse response are: a change
    // of parameter values or settings alone is not a step of its own.
    bool operator== (const CompositeSnapshot& other) const;
    bool operator!= (const CompositeSnapshot& other) const { return !(*this == other); }
};
} // namespace plugin_undo
