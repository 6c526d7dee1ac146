#pragma once

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "plugin/PluginAudioProcessor.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/ScopedHome.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <vector>

#include <xxhash.h>

namespace test_support
{
// A curve of the preset size: tanh(drive x), normalised to peak 1.
inline std::vector<double> driveCurve (double drive)
{
    std::vector<double> curve ((size_t) dsp_core::kCurveTableSize);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const double x = 2.0 * (double) i / (double) (curve.size() - 1) - 1.0;
        curve[i] = std::tanh (drive * x) / std::tanh (drive);
    }
    return curve;
}

// A curve preset file's bytes as the library writes them, with the stored version replaced.
inline juce::MemoryBlock curvePresetBytes (const std::vector<double>& curve, int version = 5,
                                           const juce::String& artist = {})
{
    const auto encoded = Service::encodeTransferFunctionPreset (curve, artist);
    if (version == 5)
        return encoded.data;
    auto tree = juce::ValueTree::readFromData (encoded.data.getData(), encoded.data.getSize());
    tree.setProperty ("formatVersion", version, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// What a curve snapshot restores of the lanes (the id counter is not part of it): count, mixer
// mode, and per lane its kind, harmonic, name, weight and samples. The samples enter as the size and
// XXH3 hash of their bytes, so any changed sample shows, wherever it is and whatever the sum does.
inline juce::String laneContent (const dsp_core::LaneMixer& lanes)
{
    juce::String text;
    text << lanes.numLanes.load() << " lanes, mode " << (int) lanes.mixerMode.load();
    for (int i = 0; i < lanes.numLanes.load(); ++i)
    {
        const auto& lane = lanes.lanes[(size_t) i];
        const auto samples =
            (juce::uint64) XXH3_64bits (lane.table.data(), lane.table.size() * sizeof (double));
        text << "; " << (int) lane.contentType << "/" << lane.harmonicNumber << " '"
             << juce::String (lane.customName) << "' a=" << lane.amplitude.load()
             << " t=" << (int) lane.table.size() << "#" << juce::String::toHexString ((juce::int64) samples);
    }
    return text;
}

// One instance in a home of its own, with a record of the editor callbacks it calls.
struct PresetProcessorFixture
{
    ScopedHome home;
    PluginAudioProcessor processor;
    int stateRestoredCalls = 0;
    std::vector<int> mixerModesAnnounced;

    PresetProcessorFixture()
    {
        processor.onStateRestored = [this] { ++stateRestoredCalls; };
        processor.onMixerModeChanged = [this] (int mode) { mixerModesAnnounced.push_back (mode); };
    }

    dsp_core::LaneMixer& lanes() { return processor.getTransferFunction().getLaneMixer(); }
    juce::UndoManager& undoManager() { return processor.getUndoManager(); }
    float plainValue (const juce::String& id)
    {
        return processor.getParameterTree().getRawParameterValue (id)->load();
    }
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    juce::MemoryBlock savedPreset (const juce::File& target = {})
    {
        juce::MemoryBlock out;
        processor.savePluginPreset (out, target);
        return out;
    }
    juce::File writeFile (const juce::String& relativePath, const juce::MemoryBlock& bytes) const
    {
        auto file = home.userData().getChildFile ("files").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
};
} // namespace test_support
