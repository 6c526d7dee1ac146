#include "ui/presets/ExternalOpener.h"

#include <algorithm>

namespace Gui
{
DesktopOpener::DesktopOpener (juce::String programToRun)
    : program (std::move (programToRun))
{
}

DesktopOpener::~DesktopOpener()
{
    reapFinished();
}

void DesktopOpener::reapFinished()
{
    // Asking whether it still runs waits for an ended process without blocking.
    started.erase (std::remove_if (started.begin(), started.end(),
                                   [] (const std::unique_ptr<juce::ChildProcess>& process)
                                   { return !process->isRunning(); }),
                   started.end());
}

bool DesktopOpener::open (const juce::String& target)
{
    reapFinished();
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start (juce::StringArray { program, target }, 0))
        return false;
    started.push_back (std::move (process));
    return true;
}

bool revealInFileBrowser (ExternalOpener& opener, const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    if (!folder.isDirectory())
        return false;
    return opener.open (folder.getFullPathName());
}
} // namespace Gui
