#pragma once

#include "ui/kit/TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The card that asks before a preset is deleted (or replaced): a title, the owner's message and the
// buttons Cancel and Delete (or the owner's caption). It only reports; closing it is the owner's
// work. 340 x 130 when built.
class DeleteConfirmDialog : public juce::Component
{
public:
    DeleteConfirmDialog();
    ~DeleteConfirmDialog() override;

    std::function<void()> onConfirm;
    // Cancel, and a press on the overlay beside the card.
    std::function<void()> onCancel;

    juce::String title { "Delete Preset" };

    void setMessage (const juce::String& newMessage);
    const juce::String& getMessage() const noexcept { return message; }
    // The caption and tooltip of the button that confirms, "Delete" when built.
    void setConfirmCaption (const juce::String& caption);

    ui_core::TextButton& getDeleteButton() noexcept { return *deleteButton; }
    ui_core::TextButton& getCancelButton() noexcept { return *cancelButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String message;
    std::unique_ptr<ui_core::TextButton> deleteButton;
    std::unique_ptr<ui_core::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteConfirmDialog)
};

// A transparent layer over the whole editor that holds the delete card centred and takes every
// click: a press beside the card counts as Cancel.
class DeleteConfirmDialogOverlay : public juce::Component
{
public:
    DeleteConfirmDialogOverlay();

    DeleteConfirmDialog dialog;

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteConfirmDialogOverlay)
};
