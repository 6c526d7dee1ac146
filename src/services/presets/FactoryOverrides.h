#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Service
{
// What the user changed about factory presets (hidden, or new name, description or tags), kept in one
// per-user file keyed by each preset's place in its factory library. Factory presets themselves are
// never written. Nothing is held in memory: every read parses the file, every change rewrites it.
class FactoryOverrides
{
public:
    struct Override
    {
        bool hidden = false;
        juce::String name;
        juce::String description;
        juce::String tags;

        bool operator== (const Override&) const = default;
    };

    // "factory-overrides.xml" in the per-user maker folder.
    static juce::File file();

    // The stored tree of type "FactoryOverrides"; empty when the file is missing or foreign.
    static juce::ValueTree load();
    static void save (const juce::ValueTree& tree);

    static juce::ValueTree findEntry (const juce::ValueTree& tree, const juce::String& key);

    // The factory folder's name, "/", then the file's path inside the folder; empty for a file that
    // is not inside it.
    static juce::String relativeKey (const juce::File& presetFile, const juce::File& factoryFolder,
                                     const juce::String& folderName);

    static Override get (const juce::String& key);
    static bool isHidden (const juce::String& key);

    // As above, looked up in a store already loaded: a caller that consults many keys in one go
    // parses the file once.
    static Override get (const juce::ValueTree& tree, const juce::String& key);
    static bool isHidden (const juce::ValueTree& tree, const juce::String& key);

    // Stores the whole override of the key (an empty one removes the entry).
    static void set (const juce::String& key, const Override& override);

    // Removes every override of one factory library.
    static void restoreFolder (const juce::String& folderName);
};
} // namespace Service
