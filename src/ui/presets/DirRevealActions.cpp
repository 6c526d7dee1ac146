/*
 * Builds the two menu items from the file list and the shared desktop services. Each action holds
 * its own copy of the files and of the service pointers, so it still runs after the caller and its
 * view are gone; a null service makes that action do nothing.
 */
#include "ui/presets/DirRevealActions.h"

namespace Gui
{
void appendDirRevealActions (std::vector<ContextMenuOverlay::Item>& items, std::vector<juce::File> files,
                             const DesktopAccess& desktop)
{
    items.push_back ({ "Show in Finder", [files, opener = desktop.opener]
                       {
                           if (opener != nullptr)
                               for (const auto& file : files)
                                   revealInFileBrowser (*opener, file);
                       } });
    items.push_back ({ "Copy Path", [files, clipboard = desktop.clipboard]
                       {
                           if (clipboard == nullptr)
                               return;
                           juce::StringArray paths;
                           for (const auto& file : files)
                               paths.add (file.getFullPathName());
                           // The paths are joined with newlines and no trailing one; an empty file
                           // list copies an empty string.
                           clipboard->copyText (paths.joinIntoString ("\n"));
                       } });
}
} // namespace Gui
