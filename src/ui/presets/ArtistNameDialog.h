#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Gui
{
// The small dialog that asks for the artist name embedded in saved presets: a title, a message,
// the name field and the buttons Save, Cancel, "Don't Ask Again" and Skip. Its owner chooses which
// buttons show; the row lays out Save, Skip and "Don't Ask Again" from the right, Cancel gets no
// place. 380 x 175 when built.
class ArtistNameDialog : public juce::Component
{
public:
    ArtistNameDialog();
    ~ArtistNameDialog() override;

    // Save and Return in the name field, with the field's text.
    std::function<void (const juce::String&)> onSave;
    // Skip, Cancel, Escape in the name field and a press on the overlay beside the dialog.
    std::function<void()> onSkip;
    std::function<void()> onDontAskAgain;

    // Runs onSave with the field's current text.
    void submit();

    ui_core::TextEditor& getNameField() noexcept { return nameField; }
    ui_core::TextButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::TextButton& getCancelButton() noexcept { return *cancelButton; }
    ui_core::TextButton& getDontAskAgainButton() noexcept { return *dontAskAgainButton; }
    ui_core::TextButton& getSkipButton() noexcept { return *skipButton; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;

private:
    std::unique_ptr<ui_core::TextButton> makeButton (const juce::String& name, const juce::String& caption);
    void skip();

    juce::String title { "Set Artist Name" };
    juce::String message { "Enter your artist name to embed in preset files." };
    ui_core::TextEditor nameField { "artistNameEditor" };
    std::unique_ptr<ui_core::TextButton> saveButton;
    std::unique_ptr<ui_core::TextButton> cancelButton;
    std::unique_ptr<ui_core::TextButton> dontAskAgainButton;
    std::unique_ptr<ui_core::TextButton> skipButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistNameDialog)
};
} // namespace Gui
