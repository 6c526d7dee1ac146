/*
 * Keeps one path-sorted list of preset files from the factory, user and extra folders, and loads,
 * saves and steps through it using the owner's callbacks. rescan rebuilds the list, skipping
 * hidden factory entries and files already listed. getPresetList scans only when the list is
 * empty, and savePreset rescans after every successful write. The current preset is not stored
 * here but asked of the owner through currentPathCallback each time, so stepping starts from
 * whatever the owner last loaded.
 */
#include "services/presets/PresetManager.h"

#include "services/AtomicFileWriter.h"
#include "services/FolderTreeFiles.h"
#include "services/presets/FactoryOverrides.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/TransferFunctionPresetFormat.h"

#include <algorithm>

namespace Service
{
namespace
{
// Orders ignoring case (upper-case characters, the first difference decides, a prefix first); equal
// paths that differ only in case, two separate files here, keep a fixed order among themselves.
bool pathLess (const juce::File& a, const juce::File& b)
{
    const auto& pa = a.getFullPathName();
    const auto& pb = b.getFullPathName();
    const int ignoringCase = pa.compareIgnoreCase (pb);
    // "/a/B.tfunc" and "/a/b.tfunc" are equal ignoring case, so the case-sensitive compare decides
    // between them, giving stable_sort a strict order.
    return ignoringCase != 0 ? ignoringCase < 0 : pa.compare (pb) < 0;
}
} // namespace

PresetManager::PresetManager (SaveCallback save, LoadCallback load, CurrentPathCallback currentPath,
                              CurrentPresetChangedCallback currentPresetChanged, juce::String ext,
                              juce::File factory, juce::File user)
    : factoryFolder (std::move (factory))
    , userFolder (std::move (user))
    , extension (std::move (ext))
    , saveCallback (std::move (save))
    , loadCallback (std::move (load))
    , currentPathCallback (std::move (currentPath))
    , onCurrentPresetChanged (std::move (currentPresetChanged))
{
    // An empty user path means there is no user folder. Otherwise a missing folder is created, and
    // a failure to create it is not reported.
    if (userFolder.getFullPathName().isNotEmpty() && !userFolder.isDirectory())
        userFolder.createDirectory();
}

std::vector<juce::File> PresetManager::listPresetFiles (const juce::File& folder) const
{
    // The framework's wildcard match is case-sensitive on this platform: match the name here.
    const auto files = listFilesInTree (folder, [this] (const juce::File& file)
                                        { return file.getFileName().endsWithIgnoreCase (extension); });
    return { files.begin(), files.end() };
}

void PresetManager::rescan()
{
    presets.clear();

    if (factoryFolder.getFullPathName().isNotEmpty() && factoryFolder.isDirectory())
    {
        const auto folderName = factoryFolder.getFileName();
        for (const auto& file : listPresetFiles (factoryFolder))
        {
            // Hidden factory presets are keyed by their path relative to the factory folder. When
            // no key can be built it is empty, and the file is listed.
            const auto key = FactoryOverrides::relativeKey (file, factoryFolder, folderName);
            if (key.isNotEmpty() && FactoryOverrides::isHidden (key))
                continue;
            presets.push_back ({ file, true });
        }
    }

    if (userFolder.getFullPathName().isNotEmpty() && userFolder.isDirectory())
        for (const auto& file : listPresetFiles (userFolder))
            presets.push_back ({ file, false });

    for (const auto& folder : extraScanFolders)
    {
        if (!folder.isDirectory())
            continue;
        for (const auto& file : listPresetFiles (folder))
        {
            // Extra folders may overlap the factory or user folder, so a file already listed keeps
            // its first entry and its factory flag.
            const bool listed =
                std::any_of (presets.begin(), presets.end(),
                             [&file] (const PresetEntry& entry) { return entry.file == file; });
            if (!listed)
                presets.push_back ({ file, false });
        }
    }

    // The stable sort by pathLess gives the same order on every scan, whichever folder a file came
    // from.
    std::stable_sort (presets.begin(), presets.end(),
                      [] (const PresetEntry& a, const PresetEntry& b) { return pathLess (a.file, b.file); });
}

std::vector<PresetManager::PresetEntry> PresetManager::getPresetList()
{
    // An empty library is scanned again on every call, since an empty list looks the same as one
    // never scanned.
    if (presets.empty())
        rescan();
    return presets;
}

juce::File PresetManager::getCurrentPresetFile() const
{
    if (!currentPathCallback)
        return {};
    const auto path = currentPathCallback();
    // Relative paths, and paths of files that no longer exist, count as no current preset.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

bool PresetManager::savePreset (const juce::File& file)
{
    if (!saveCallback)
        return false;

    auto target = file;
    // Saving over factory/Drive/Hot.tfunc writes user/Drive/Hot.tfunc, creating user/Drive first,
    // so this method does not write into the factory folder.
    if (factoryFolder.getFullPathName().isNotEmpty() && file.isAChildOf (factoryFolder))
    {
        target = userFolder.getChildFile (file.getRelativePathFrom (factoryFolder));
        target.getParentDirectory().createDirectory();
    }

    juce::MemoryBlock block;
    saveCallback (block, target);
    // An owner that could not produce the preset leaves the block empty: keep the old file.
    if (block.isEmpty() || !AtomicFileWriter::write (target, block.getData(), block.getSize()))
        return false;

    // The owner is told the redirected path, not the one asked for, and the rescan then lists a
    // newly made file.
    if (onCurrentPresetChanged)
        onCurrentPresetChanged (target.getFullPathName());
    rescan();
    return true;
}

bool PresetManager::loadPreset (const juce::File& file)
{
    const auto current = getCurrentPresetFile();
    // Loading the current preset again returns true without reading or applying it. A default File
    // never matches.
    if (current != juce::File() && file == current)
        return true;

    juce::MemoryBlock bytes;
    if (!readPresetFileBytes (file, bytes))
        return false;

    // Artist and description come from the owner's reader when one is set, else from
    // transfer-function metadata. They are updated before the load callback is checked, so they
    // change even when false is returned.
    if (metadataReader)
    {
        const auto metadata = metadataReader (bytes.getData(), (int) bytes.getSize());
        currentArtist = metadata.artist;
        currentDescription = metadata.description;
    }
    else
    {
        const auto metadata = readTransferFunctionPresetMetadata (bytes.getData(), (int) bytes.getSize());
        currentArtist = metadata.artist;
        currentDescription = metadata.description;
    }

    if (!loadCallback)
        return false;
    loadCallback (bytes.getData(), (int) bytes.getSize(), file);
    return true;
}

int PresetManager::stepTo (int direction)
{
    // getPresetList returns a copy, so a rescan during loadPreset does not disturb the list
    // indexed here.
    const auto list = getPresetList();
    if (list.empty())
        return -1;

    const auto current = getCurrentPresetFile();
    int position = -1;
    if (current != juce::File())
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].file == current)
            {
                position = (int) i;
                break;
            }

    // With 3 presets and the current one at 2, stepping forward wraps to 0. With no current
    // preset, forward starts at 0 and backward at 2.
    const int last = (int) list.size() - 1;
    int next = 0;
    if (direction > 0)
        next = (position < 0 || position + 1 > last) ? 0 : position + 1;
    else
        next = (position < 0 || position - 1 < 0) ? last : position - 1;

    // The index is returned even when the load fails.
    loadPreset (list[(size_t) next].file);
    return next;
}

int PresetManager::loadNextPreset()
{
    return stepTo (1);
}
int PresetManager::loadPreviousPreset()
{
    return stepTo (-1);
}
} // namespace Service
