#pragma once

#include "ui/presets/ContextMenuOverlay.h"
#include "ui/presets/ExternalOpener.h"
#include "ui/presets/TextClipboard.h"

#include <memory>
#include <vector>

namespace Gui
{
// The desktop services menu actions reach; shared, so that an action still works when the view
// that built its menu has gone.
struct DesktopAccess
{
    std::shared_ptr<ExternalOpener> opener;
    std::shared_ptr<TextClipboard> clipboard;
};

// Appends "Show in Finder" (the name on every platform), which shows each file or folder in the
// file browser, and "Copy Path", which puts their full paths on the clipboard, one per line.
void appendDirRevealActions (std::vector<ContextMenuOverlay::Item>& items, std::vector<juce::File> files,
                             const DesktopAccess& desktop);
} // namespace Gui
