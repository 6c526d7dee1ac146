#pragma once

#include "ui/kit/TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kxd::update_check
{
// Tells the outcome of an update check: a title, a message, the release notes as bullet lines and,
// when there is a download address, a Download button beside Close. 380 px wide; as tall as its
// content needs.
class UpdateCheckDialog : public juce::Component
{
public:
    static constexpr int dialogWidth = 380;
    static constexpr int initialHeight = 160;

    UpdateCheckDialog();
    ~UpdateCheckDialog() override;

    std::function<void()> onClose;
    // With the download address shown.
    std::function<void (const juce::String& url)> onDownload;

    void setTitle (const juce::String& newTitle);
    void setMessage (const juce::String& newMessage);
    // The release notes, one bullet line each; none hides the list.
    void setChanges (const juce::StringArray& newChanges);
    // The Download button shows exactly when the address is not empty.
    void setDownloadUrl (const juce::String& url);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    const juce::StringArray& getChanges() const noexcept { return changes; }
    const juce::String& getDownloadUrl() const noexcept { return downloadUrl; }
    ui_core::TextButton& getCloseButton() noexcept { return *closeBtn; }
    ui_core::TextButton& getDownloadButton() noexcept { return *downloadBtn; }

    // The height the content needs at the dialog's width.
    int contentHeight() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void updateSize();

    juce::String title { "Update Check" };
    juce::String message;
    juce::StringArray changes;
    juce::String downloadUrl;
    std::unique_ptr<ui_core::TextButton> closeBtn;
    std::unique_ptr<ui_core::TextButton> downloadBtn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckDialog)
};
} // namespace kxd::update_check
