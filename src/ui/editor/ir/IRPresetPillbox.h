#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui_core
{
class IconButton;
class TextButton;
} // namespace ui_core

namespace KXD::IR
{
// The impulse-response chooser of the tone options row: the loaded file's name between two step
// arrows. Clicking the name asks for a file, the arrows step through the factory files, and one
// ".wav" dropped on it is handed on; what any of these load is the owner's business.
class IRPresetPillbox : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    IRPresetPillbox();
    ~IRPresetPillbox() override;

    std::function<void()> onClick;
    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void (const juce::File&)> onFileDropped;

    // An empty name shows "No IR".
    void setImpulseResponseName (const juce::String& name);
    const juce::String& getImpulseResponseName() const noexcept { return impulseResponseName; }
    bool isFileDragOver() const noexcept { return isDragOver; }

    ui_core::IconButton& getPreviousButton() const noexcept { return *previousButton; }
    ui_core::IconButton& getNextButton() const noexcept { return *nextButton; }
    ui_core::TextButton& getNameButton() const noexcept { return *nameButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    std::unique_ptr<ui_core::IconButton> previousButton;
    std::unique_ptr<ui_core::IconButton> nextButton;
    std::unique_ptr<ui_core::TextButton> nameButton;
    juce::String impulseResponseName;
    bool isDragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRPresetPillbox)
};

// True for a path whose extension (from a dot after the last separator) is ".wav" in any case.
bool hasWavExtension (const juce::String& path);
// The name a file is shown by: the part after the last separator, without its extension unless
// the dot opens the name (".wav" stays ".wav").
juce::String displayNameOf (const juce::String& path);
} // namespace KXD::IR
