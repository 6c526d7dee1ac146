/*
 * Accepts transfer-curve and full-patch preset files dropped on the editor, loads the curves and
 * imports the patches. The drag callbacks only flip isFileDragOver and repaint. filesDropped keeps
 * absolute paths whose bytes read back with a valid format version. Curves go to the processor in
 * one undoable load. Each patch is copied into a folder picked from the open browsers or the user
 * folder, renamed with a number on a clash. The last copy that worked is then loaded, through its
 * browser row when the open full-patch browser lists it.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "plugin/FullPatchPreset.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "ui/presets/PresetBrowserPanel.h"

namespace
{
// Clashing names get a number from 2 up to this; past it the drop of that file is given up.
constexpr int maxNumberedCopy = 999;

// The path's extension in lower case, from a dot after the last separator; empty without one.
juce::String lowerExtension (const juce::String& path)
{
    // A dot before the last separator belongs to a folder: "a.b/c" gives an empty extension, while
    // "x\\P.TFUNC" gives ".tfunc".
    const auto separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto dot = path.lastIndexOfChar ('.');
    return dot > separator ? path.substring (dot).toLowerCase() : juce::String();
}

bool isCurveExtension (const juce::String& path)
{
    return lowerExtension (path) == ".tfunc";
}
bool isPatchExtension (const juce::String& path)
{
    return lowerExtension (path) == ".kxdpreset";
}
} // namespace

bool PluginProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Every path must be a curve or a patch; one other file refuses the whole drag.
    if (files.isEmpty())
        return false;
    for (const auto& path : files)
        if (!isCurveExtension (path) && !isPatchExtension (path))
            return false;
    return true;
}

void PluginProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    isFileDragOver = true;
    repaint();
}

void PluginProcessorEditor::fileDragExit (const juce::StringArray&)
{
    isFileDragOver = false;
    repaint();
}

void PluginProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    isFileDragOver = false;
    std::vector<juce::File> curveFiles;
    juce::Array<juce::File> patchFiles;
    for (const auto& path : files)
    {
        // Relative paths and files that fail the byte check are skipped quietly, so a mixed drop
        // still loads the good ones.
        if (!juce::File::isAbsolutePath (path) || !isLoadableDroppedFile (path))
            continue;
        if (isCurveExtension (path))
            curveFiles.emplace_back (path);
        else if (isPatchExtension (path))
            patchFiles.add (juce::File (path));
    }

    // Several curves go through the multi-file load, one curve through the single-file load, each
    // with undo.
    if (curveFiles.size() > 1)
        processor.loadTransferFunctionFilesWithUndo (curveFiles);
    else if (curveFiles.size() == 1)
        processor.loadTransferFunctionFileWithUndo (curveFiles.front());
    if (!curveFiles.empty())
        refreshPresetBar();

    // Called even with no patches; it returns early when nothing was copied.
    importDroppedPluginPresets (patchFiles);
    repaint();
}

// Reads at most the size a preset may have: a huge or sparse file is refused before any byte of it
// is read.
bool PluginProcessorEditor::isLoadableDroppedFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    if (!Service::readPresetFileBytes (juce::File (path), bytes) || bytes.getSize() == 0)
        return false;
    if (isCurveExtension (path))
        return Service::readTransferFunctionPresetVersion (bytes.getData(), (int) bytes.getSize()) > 0;
    if (isPatchExtension (path))
        return plugin_preset::readFormatVersion (bytes.getData(), (int) bytes.getSize()) > 0;
    return false;
}

void PluginProcessorEditor::importDroppedPluginPresets (const juce::Array<juce::File>& files)
{
    // Only the last file that copied is kept, so a drop of several patches loads only the last.
    juce::File imported;
    for (const auto& file : files)
    {
        const auto folder = resolveDropTargetFolder (file);
        if (!folder.isDirectory())
            continue;
        if (const auto copy = copyDroppedFileInto (file, folder); copy != juce::File())
            imported = copy;
    }
    if (imported == juce::File())
        return;

    auto& patches = processor.getPluginPresetManager();
    if (localBrowserSource != nullptr)
        localBrowserSource->refreshFile (imported);

    // The dropped patch itself is loaded: through its row when the open full-patch browser lists it,
    // otherwise straight from the file. Never whatever row happens to be selected.
    auto* browser = topLevelBrowserController.get();
    // The online browser and a closed one are bypassed in favour of loading the file directly.
    if (browser != nullptr && browser->isOpen && !browser->onlineMode)
    {
        browser->applyFilters();
        auto row = browser->indexOfFile (imported);
        // Filters may hide the new row; they are cleared once and the lookup is retried.
        if (row < 0)
        {
            browser->clearFilters();
            row = browser->indexOfFile (imported);
        }
        if (row >= 0)
        {
            browser->setSelectedIndex (row);
            browser->loadSelected();
            if (topLevelBrowserPanel != nullptr)
                topLevelBrowserPanel->scrollToSelected();
            return;
        }
    }

    patches.loadPreset (imported);
    refreshPresetBar();
}

juce::File PluginProcessorEditor::resolveDropTargetFolder (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // Patches and curves each have their own preset manager and folders.
    auto* manager = isPatchExtension (path)   ? &processor.getPluginPresetManager()
                    : isCurveExtension (path) ? &processor.getTransferFunctionPresetManager()
                                              : nullptr;
    if (manager == nullptr)
        return {};
    // The full-patch browser's folder wins, then the lane browser's, then the manager's user
    // folder.
    auto folder = folderFromOpenBrowser (*manager, topLevelBrowserController.get());
    if (folder == juce::File())
        folder = folderFromOpenBrowser (*manager, laneBrowserController.get());
    if (folder == juce::File())
        folder = manager->getUserFolder();
    // The result of creating the folder isn't checked here; the caller skips the file when it
    // isn't a directory.
    folder.createDirectory();
    return folder;
}

juce::File PluginProcessorEditor::folderFromOpenBrowser (const Service::PresetManager& manager,
                                                         const Service::PresetBrowserController* browser)
{
    // Only an open browser's folder filter counts; "User" and "User/..." name places, while any
    // other filter gives an empty file.
    if (browser == nullptr || !browser->isOpen)
        return {};
    const auto& filter = browser->query.folder;
    if (filter == "User")
        return manager.getUserFolder();
    if (filter.startsWith ("User/"))
    {
        // A tree folder names a place inside the user folder, never a way out of it.
        const auto relative = filter.substring (5);
        const auto target = manager.getUserFolder().getChildFile (relative);
        if (relative.isEmpty() || relative.startsWithChar ('/')
            || !target.isAChildOf (manager.getUserFolder()))
            return {};
        return target;
    }
    return {};
}

juce::File PluginProcessorEditor::copyDroppedFileInto (const juce::File& file, const juce::File& folder)
{
    auto dest = folder.getChildFile (file.getFileName());
    if (dest.existsAsFile())
    {
        const auto name = file.getFileName();
        const auto dot = name.lastIndexOfChar ('.');
        // A dot at index 0 is not an extension, so ".hidden" keeps its whole name as the base.
        const auto base = dot >= 1 ? name.substring (0, dot) : name;
        const auto extension = dot >= 1 ? name.substring (dot) : juce::String();
        dest = juce::File();
        // "Tape.kxdpreset" clashing tries "Tape 2.kxdpreset", then "Tape 3.kxdpreset", taking the
        // first name where nothing exists.
        for (int n = 2; n <= maxNumberedCopy && dest == juce::File(); ++n)
            if (const auto candidate = folder.getChildFile (base + " " + juce::String (n) + extension);
                !candidate.exists())
                dest = candidate;
        if (dest == juce::File())
            return {};
    }
    // A failed copy returns an empty file, which the caller treats as not imported.
    return file.copyFileTo (dest) ? dest : juce::File();
}
