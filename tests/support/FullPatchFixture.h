#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace test_support
{
inline juce::MemoryBlock valueTreeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// A full-patch preset tree as the processor writes it: metadata, parameters, a twelve-lane mixer in
// Series mode with binary and list properties (the parts a reader must skip correctly) and a
// thumbnail.
inline juce::ValueTree fullPatch()
{
    juce::ValueTree root ("KXDPreset");
    root.setProperty ("formatVersion", 4, nullptr);
    juce::ValueTree meta ("metadata");
    meta.setProperty ("name", "Warm Tape", nullptr);
    meta.setProperty ("description", "Gentle odd harmonics", nullptr);
    meta.setProperty ("tags", "warm,tape", nullptr);
    meta.setProperty ("artist", "Ada", nullptr);
    meta.setProperty ("createdAt", "2025-03-01T10:00:00Z", nullptr);
    root.appendChild (meta, nullptr);
    root.appendChild (juce::ValueTree ("PARAMETERS"), nullptr);
    juce::ValueTree lanes ("LaneMixer");
    lanes.setProperty ("formatVersion", 9, nullptr);
    lanes.setProperty ("numLanes", 12, nullptr);
    lanes.setProperty ("mixerMode", 2, nullptr);
    juce::MemoryBlock curve (4096, true);
    lanes.setProperty ("curveDataF32", curve, nullptr);
    juce::Array<juce::var> list;
    list.add (1);
    list.add ("two");
    lanes.setProperty ("list", list, nullptr);
    root.appendChild (lanes, nullptr);
    root.appendChild (juce::ValueTree ("Thumbnail"), nullptr);
    return root;
}
} // namespace test_support
