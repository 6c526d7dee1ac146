#pragma once

#include "ui/kit/TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace kxd::update_check
{
// Tells the outcome of an update check: a title, a message, the release notes as bullet lines and,
// when there is a download address, a Download button beside Close. 380 px wide; as tall as its
// content needs up to its maximum height, where the change lines that do not fit give way to one
// line saying how many more there are.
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
    // The release notes, one bullet line each; none hides the list. `unlisted` more changes exist
    // that are not given: they are counted with the lines that do not fit.
    void setChanges (const juce::StringArray& newChanges, int unlisted = 0);
    // The tallest the dialog grows (the room its overlay leaves); unbounded until set.
    void setMaximumHeight (int newMaximumHeight);
    // The Download button shows exactly when the address is not empty.
    void setDownloadUrl (const juce::String& url);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    const juce::StringArray& getChanges() const noexcept { return changes; }
    // How many of the change lines are drawn, and how many the "and N more" line counts.
    int getShownChangeCount() const noexcept { return shownChanges; }
    int getMoreChangeCount() const noexcept { return changes.size() - shownChanges + unlistedChanges; }
    const juce::String& getDownloadUrl() const noexcept { return downloadUrl; }
    ui_core::TextButton& getCloseButton() noexcept { return *closeBtn; }
    ui_core::TextButton& getDownloadButton() noexcept { return *downloadBtn; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static juce::String moreChangesText (int count);
    void updateSize();
    int heightWithoutChanges() const;
    int changesHeight (int shown) const;

    juce::String title { "Update Check" };
    juce::String message;
    juce::StringArray changes;
    std::vector<int> changeHeights; // each line's wrapped height, measured once when given
    int unlistedChanges = 0;
    int shownChanges = 0;
    int moreLineHeight = 0;
    int maximumHeight = std::numeric_limits<int>::max();
    juce::String downloadUrl;
    std::unique_ptr<ui_core::TextButton> closeBtn;
    std::unique_ptr<ui_core::TextButton> downloadBtn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckDialog)
};
} // namespace kxd::update_check
