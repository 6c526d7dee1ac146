#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Service
{
// One library of preset files of one kind: a read-only factory folder, the user's folder and any
// extra folders the user added. Scans them into one sorted list, steps through it with wrap-around,
// saves and loads. The encoding belongs to the owner, reached through the callbacks. Message thread
// only.
class PresetManager
{
public:
    struct PresetEntry
    {
        juce::File file;
        bool isFactory = false;

        bool operator== (const PresetEntry&) const = default;
    };

    struct LoadMetadata
    {
        juce::String artist;
        juce::String description;
    };

    // Fills the empty block with the complete preset file that is about to be written to the file.
    using SaveCallback = std::function<void (juce::MemoryBlock&, const juce::File&)>;
    // Applies a preset; the bytes are valid only during the call.
    using LoadCallback = std::function<void (const void*, int, const juce::File&)>;
    // The owner's current preset's full path, or empty.
    using CurrentPathCallback = std::function<juce::String()>;
    using CurrentPresetChangedCallback = std::function<void (const juce::String&)>;
    using MetadataReader = std::function<LoadMetadata (const void*, int)>;

    // Creates the user folder when it is missing; does not scan.
    PresetManager (SaveCallback saveCallback, LoadCallback loadCallback,
                   CurrentPathCallback currentPathCallback,
                   CurrentPresetChangedCallback onCurrentPresetChanged, juce::String extension,
                   juce::File factoryFolder, juce::File userFolder);

    // Writes the owner's current state. A target inside the factory folder is redirected to the same
    // relative path in the user folder. False when nothing could be written; the target then stays.
    bool savePreset (const juce::File& file);

    // Reads the file and hands it to the owner. True at once for the current preset.
    bool loadPreset (const juce::File& file);

    // Step through the list with wrap-around and load; the new index, -1 for an empty list.
    int loadNextPreset();
    int loadPreviousPreset();

    void rescan();
    std::vector<PresetEntry> getPresetList(); // scans first when the list is empty
    juce::File getCurrentPresetFile() const;

    const juce::File& getFactoryFolder() const { return factoryFolder; }
    const juce::File& getUserFolder() const { return userFolder; }
    const juce::String& getExtension() const { return extension; }
    const juce::String& getCurrentArtist() const { return currentArtist; }
    const juce::String& getCurrentDescription() const { return currentDescription; }

    // Files larger than this are not read: a stray huge file in a scanned folder must not be loaded
    // into memory.
    static constexpr juce::int64 maxPresetFileBytes = 256 * 1024 * 1024;

    // Changed directly by the owner, the editor and the browser controller.
    std::vector<juce::File> extraScanFolders;
    MetadataReader metadataReader;
    juce::String currentArtist;
    juce::String currentDescription;

private:
    juce::File factoryFolder;
    juce::File userFolder;
    juce::String extension;
    std::vector<PresetEntry> presets;
    SaveCallback saveCallback;
    LoadCallback loadCallback;
    CurrentPathCallback currentPathCallback;
    CurrentPresetChangedCallback onCurrentPresetChanged;

    int stepTo (int direction);
    std::vector<juce::File> listPresetFiles (const juce::File& folder) const;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace Service
