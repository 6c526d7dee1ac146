#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Gui
{
// The account dialog: the artist name embedded in saved presets, whether the plug-in is signed in
// to a community account, and a button to sign in or out. It stores nothing and never changes the
// account state itself: its owner acts on the callbacks and reports back with setAccountState.
// 400 x 200 when built.
class ManageAccountDialog : public juce::Component
{
public:
    ManageAccountDialog();
    ~ManageAccountDialog() override;

    // The account button while signed out, and while signed in.
    std::function<void()> onSignIn;
    std::function<void()> onSignOut;
    // Save and Return in the name field, with the field's text.
    std::function<void (const juce::String&)> onSaveArtistName;
    // Close, Escape in the name field and a press on the overlay beside the dialog.
    std::function<void()> onClose;

    void setAccountState (bool signedIn, const juce::String& handle);
    // Without a change notification.
    void setArtistName (const juce::String& name);
    void saveArtistName();

    bool isSignedIn() const noexcept { return signedIn; }
    // The account line as drawn.
    juce::String getAccountLine() const;

    ui_core::TextEditor& getNameField() noexcept { return nameField; }
    ui_core::TextButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::TextButton& getCloseButton() noexcept { return *closeButton; }
    ui_core::TextButton& getAccountButton() noexcept { return *accountButton; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;

private:
    void close();

    bool signedIn = false;
    juce::String handle;
    ui_core::TextEditor nameField { "manageAcctNameEditor" };
    std::unique_ptr<ui_core::TextButton> saveButton;
    std::unique_ptr<ui_core::TextButton> closeButton;
    std::unique_ptr<ui_core::TextButton> accountButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManageAccountDialog)
};
} // namespace Gui
