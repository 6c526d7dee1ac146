#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Gui
{
// What a file chooser is asked to show.
struct FileChooserRequest
{
    juce::String title;
    juce::File initialLocation;
    juce::String filePatterns;
    int flags = 0; // juce::FileBrowserComponent::FileChooserFlags
};

// Shows a file chooser without blocking: a plug-in gets no modal loop. Views own one and tests put
// their own in its place.
class FileChooserLauncher
{
public:
    virtual ~FileChooserLauncher() = default;

    // Runs `onChosen` once on the message thread with the chosen file, or with an empty file when
    // the user cancelled. Never called once the launcher is gone.
    virtual void launch (const FileChooserRequest& request,
                         std::function<void (const juce::File&)> onChosen) = 0;

    // True between a launch and its answer.
    virtual bool isOpen() const = 0;
};

// The operating system's own chooser, kept alive as a member while it is open.
class NativeFileChooserLauncher : public FileChooserLauncher
{
public:
    void launch (const FileChooserRequest& request,
                 std::function<void (const juce::File&)> onChosen) override;
    bool isOpen() const override { return open; }

private:
    // Destroying the chooser drops its pending answer, so none arrives after this launcher is gone.
    std::unique_ptr<juce::FileChooser> chooser;
    bool open = false;
};
} // namespace Gui
