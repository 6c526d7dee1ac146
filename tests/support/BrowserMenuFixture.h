#pragma once

#include "services/presets/CustomScanPaths.h"
#include "support/PresetBrowserFixture.h"
#include "support/ScriptedFileChooser.h"
#include "ui/presets/PresetBrowserMenus.h"

#include <memory>
#include <vector>

namespace test_support
{
// An opener that only records what it was handed.
struct RecordingOpener : Gui::ExternalOpener
{
    bool open (const juce::String& target) override
    {
        opened.push_back (target);
        return true;
    }
    std::vector<juce::String> opened;
};

struct RecordingClipboard : Gui::TextClipboard
{
    void copyText (const juce::String& text) override { copied.push_back (text); }
    std::vector<juce::String> copied;
};

// Both libraries with factory, user and extra scan folders (two named "Presets" on different
// disks, one named "User"), stored in the test's own scan-paths file; the full-patch browser's
// controller (`controller`) and a lane browser's (`curveController`), each with its menus over a
// chooser the test answers, a recording opener and a recording clipboard.
struct BrowserMenuFixture : PresetBrowserFixture
{
    juce::File presetsA = lib.temp.file ("disk-a/Presets");
    juce::File presetsB = lib.temp.file ("disk-b/Presets");
    juce::File namedUser = lib.temp.file ("disk-c/User");

    Service::PresetBrowserController curveController { &source, lib.fullPatches.get(),
                                                       lib.transferFunctions.get(), 1 };
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    Gui::PresetBrowserMenus menus { controller };
    Gui::PresetBrowserMenus curveMenus { curveController };
    ScriptedFileChooser* chooser = nullptr;
    ScriptedFileChooser* curveChooser = nullptr;

    BrowserMenuFixture()
    {
        curve (lib.transferFunctionFactory, "Factory Sine.tfunc");
        curve (lib.transferFunctionFactory, "Bass/Deep Bass.tfunc");
        curve (lib.transferFunctionUser, "Mine.tfunc");
        curve (lib.transferFunctionUser, "Drums/Kick.tfunc");
        curve (presetsA, "Alpha.tfunc");
        curve (presetsB, "Beta.tfunc");
        curve (presetsB, "Gamma.tfunc");
        curve (namedUser, "Outsider.tfunc");
        lib.put (lib.fullPatchFactory, "Tape.kxdpreset", juce::MemoryBlock ("x", 1));
        lib.put (lib.fullPatchUser, "Sweep.kxdpreset", juce::MemoryBlock ("x", 1));

        for (const auto& folder : { presetsA, presetsB, namedUser })
        {
            lib.transferFunctions->extraScanFolders.push_back (folder);
            EXPECT_TRUE (
                Service::addCustomScanPath (Service::PresetType::TransferFunction, folder.getFullPathName()));
        }

        chooser = install (menus);
        curveChooser = install (curveMenus);
        controller.reloadLocalLibrary();
        curveController.reloadLocalLibrary();
        events.clear();
    }

    ScriptedFileChooser* install (Gui::PresetBrowserMenus& target)
    {
        auto scripted = std::make_unique<ScriptedFileChooser>();
        auto* raw = scripted.get();
        target.setFileChooserLauncher (std::move (scripted));
        target.setDesktopAccess ({ opener, clipboard });
        return raw;
    }

    // The folder tree of a browser as its panel builds it: "Local" only in the lane browser.
    void showTree (Gui::PresetBrowserTreeView& tree, const Service::PresetBrowserController& browser) const
    {
        auto query = browser.query;
        query.folderKind = 2;
        const auto folders = source.buildFolderTree (query);
        tree.setFolderTree (folders.roots, folders.totalCount, browser.browserKind == 1);
    }

    static int rowIndex (const Gui::PresetBrowserTreeView& tree, const juce::String& label)
    {
        const auto& rows = tree.getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label)
                return (int) i;
        return -1;
    }

    static juce::StringArray labelsOf (const std::vector<Gui::ContextMenuOverlay::Item>& items)
    {
        juce::StringArray labels;
        for (const auto& item : items)
            labels.add (item.label);
        return labels;
    }

    // Runs the item with that label; false when the menu has none.
    static bool run (const std::vector<Gui::ContextMenuOverlay::Item>& items, const juce::String& label)
    {
        for (const auto& item : items)
            if (item.label == label)
            {
                item.action();
                return true;
            }
        return false;
    }

    // One full path a line, as failures print them.
    static juce::String pathsOf (const std::vector<juce::File>& folders)
    {
        juce::StringArray paths;
        for (const auto& folder : folders)
            paths.add (folder.getFullPathName());
        return paths.joinIntoString ("\n");
    }
};
} // namespace test_support
