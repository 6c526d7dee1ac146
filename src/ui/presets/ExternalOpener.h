#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Gui
{
// Hands a folder, file or web address to the desktop, which opens it with the user's program for
// it. Views own one and tests put their own in its place.
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;

    // False when the target could not be handed over.
    virtual bool open (const juce::String& target) = 0;
};

// Starts the desktop's opener program with the target as its only argument. The framework's own
// way (reveal, launch in browser) runs a shell with the target inside the command text, where a
// folder named with "$(...)" or backquotes would run as a command; here no shell sees it.
class DesktopOpener : public ExternalOpener
{
public:
    explicit DesktopOpener (juce::String program = "xdg-open");
    ~DesktopOpener() override;

    // False for an empty target and for one starting with "-", which the program would read as an
    // option.
    bool open (const juce::String& target) override;

private:
    void reapFinished();

    juce::String program;
    // Kept until they end, so that each is waited for and leaves no zombie behind.
    std::vector<std::unique_ptr<juce::ChildProcess>> started;

    JUCE_DECLARE_NON_COPYABLE (DesktopOpener)
};

// Shows a file or folder in the file browser: a folder is opened, a file's own folder is opened.
// False when there is nothing to show or the opener refused.
bool revealInFileBrowser (ExternalOpener& opener, const juce::File& file);
} // namespace Gui
