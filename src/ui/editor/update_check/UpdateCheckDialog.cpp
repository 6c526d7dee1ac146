/*
 * Lays out and draws the update dialog as a vertical stack: title, optional wrapped message,
 * optional bullet list with an "and N more" line, then the button row. Every setter stores its
 * value and calls updateSize. updateSize sums measured heights, picks how many change lines fit
 * under maximumHeight and resizes the component. paint draws the same stack in the same order with
 * the same gaps, so measuring and drawing must change together. setChanges caches one wrapped
 * height per change in changeHeights, which updateSize and changesHeight index by line.
 */
#include "ui/editor/update_check/UpdateCheckDialog.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WrappedText.h"
#include "ui/presets/DialogParts.h"

#include <algorithm>
#include <cmath>

namespace kxd::update_check
{
namespace
{
using Gui::dialog_parts::captionFont;
using Gui::dialog_parts::titleFont;

constexpr int inset = 24;
constexpr int titleGap = 8;
constexpr int changesGap = 4;
constexpr int changeLineGap = 2;
constexpr int buttonsGap = 8;
constexpr int buttonHeight = 28;
constexpr int downloadWidth = 110;
constexpr int closeWidth = 70;
constexpr int buttonGap = 4;
// 332 px, the dialog width less both insets. Every text layout wraps at this width, both when
// measured and when drawn.
constexpr float textWidth = (float) (UpdateCheckDialog::dialogWidth - 2 * inset);
const juce::String bullet = juce::String::charToString (0x2022) + " ";

// Palette entries: primary text (N8), secondary text (N5).
constexpr std::size_t strongTextEntry = 8;
constexpr std::size_t softTextEntry = 11;

juce::Colour paletteColour (std::size_t entry)
{
    return ui_core::tokens::colors()[entry];
}

juce::TextLayout messageLayout (const juce::String& message)
{
    return Gui::dialog_parts::wrappedText (message, captionFont(), paletteColour (softTextEntry), textWidth);
}

juce::TextLayout changeLayout (const juce::String& change)
{
    return ui_core::layoutWrappedText (bullet + change, captionFont(), paletteColour (softTextEntry),
                                       textWidth, 0.0f);
}

juce::TextLayout moreLayout (const juce::String& text)
{
    return ui_core::layoutWrappedText (text, captionFont(), paletteColour (softTextEntry), textWidth, 0.0f);
}

// E.g. 27.2 becomes 28. paint takes the same rounded heights from its row stack, so measured and
// drawn rows agree and fractional lines never add up short.
int roundedUp (float height)
{
    return (int) std::ceil (height);
}
} // namespace

UpdateCheckDialog::UpdateCheckDialog()
{
    closeBtn = Gui::dialog_parts::makeButton (*this, "closeBtn", "Close");
    downloadBtn = Gui::dialog_parts::makeButton (*this, "downloadBtn", "Download");
    downloadBtn->setVisible (false);
    // The callbacks may be left unset; a click then does nothing.
    closeBtn->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    downloadBtn->onClick = [this]
    {
        if (onDownload)
            onDownload (downloadUrl);
    };
    setSize (dialogWidth, initialHeight);
}

UpdateCheckDialog::~UpdateCheckDialog() = default;

void UpdateCheckDialog::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    updateSize();
}

void UpdateCheckDialog::setMessage (const juce::String& newMessage)
{
    message = newMessage;
    updateSize();
}

void UpdateCheckDialog::setChanges (const juce::StringArray& newChanges, int unlisted)
{
    changes = newChanges;
    // A negative count is treated as none.
    unlistedChanges = std::max (unlisted, 0);
    changeHeights.clear();
    for (const auto& change : changes)
        changeHeights.push_back (roundedUp (changeLayout (change).getHeight()));
    const auto most = changes.size() + unlistedChanges;
    // Measured with the largest count the line can ever show, all listed plus unlisted changes; 0
    // when there is nothing to count.
    moreLineHeight = most > 0 ? roundedUp (moreLayout (moreChangesText (most)).getHeight()) : 0;
    updateSize();
}

void UpdateCheckDialog::setMaximumHeight (int newMaximumHeight)
{
    // The overlay sets this on every resize; an unchanged value skips the refit.
    if (newMaximumHeight == maximumHeight)
        return;
    maximumHeight = newMaximumHeight;
    updateSize();
}

void UpdateCheckDialog::setDownloadUrl (const juce::String& url)
{
    downloadUrl = url;
    downloadBtn->setVisible (url.isNotEmpty());
    // Called directly because showing or hiding Download changes the button row even when the size
    // stays the same, and setSize only leads to resized when the bounds change.
    resized();
    updateSize();
}

juce::String UpdateCheckDialog::moreChangesText (int count)
{
    return "and " + juce::String (count) + " more";
}

int UpdateCheckDialog::heightWithoutChanges() const
{
    const auto titleHeight = Gui::dialog_parts::glyphHeight (titleFont(), title);
    const auto messageHeight = message.isEmpty() ? 0 : roundedUp (messageLayout (message).getHeight());
    // With a 20 px title and no message: 24 + 20 + 8 + 0 + 8 + 28 + 24 = 112.
    return inset + titleHeight + titleGap + messageHeight + buttonsGap + buttonHeight + inset;
}

// The list with its first `shown` lines, and the line counting the others when there are any.
int UpdateCheckDialog::changesHeight (int shown) const
{
    if (changes.isEmpty() && unlistedChanges == 0)
        return 0;
    // E.g. two of five 14 px lines shown: 4 + 2 * 16, plus the count line and 2. The count line
    // also appears when every listed line is shown but unlisted changes remain.
    auto height = changesGap;
    for (int i = 0; i < shown; ++i)
        height += changeHeights[(size_t) i] + changeLineGap;
    if (shown < changes.size() + unlistedChanges)
        height += moreLineHeight + changeLineGap;
    return height;
}

void UpdateCheckDialog::updateSize()
{
    const auto base = heightWithoutChanges();
    shownChanges = changes.size();
    // First try every listed line; the count line then appears only for unlisted changes.
    if (base + changesHeight (shownChanges) > maximumHeight)
    {
        // Not all fit: as many lines as leave room for the one counting the others.
        shownChanges = 0;
        // changesHeight(0) already includes the count line, so each added line only has to fit
        // alongside it. When base alone exceeds the maximum, no line is shown and the size is base
        // plus the count line.
        auto height = base + changesHeight (0);
        while (shownChanges < changes.size()
               && height + changeHeights[(size_t) shownChanges] + changeLineGap <= maximumHeight)
            height += changeHeights[(size_t) shownChanges++] + changeLineGap;
    }
    setSize (dialogWidth, base + changesHeight (shownChanges));
    repaint();
}

void UpdateCheckDialog::resized()
{
    // The button row sits on the bottom inset, buttonHeight tall or less when the dialog is
    // shorter than that.
    auto row = getLocalBounds().reduced (inset, 0).withTrimmedBottom (inset);
    row = row.removeFromBottom (std::min (row.getHeight(), buttonHeight));
    // Each button takes what is left of the row at most, so nothing goes negative when narrow.
    if (downloadBtn->isVisible())
    {
        // Download takes the right-hand slot and Close sits to its left. Without Download, Close
        // is the right-most button.
        downloadBtn->setBounds (row.removeFromRight (downloadWidth));
        row.removeFromRight (buttonGap);
    }
    closeBtn->setBounds (row.removeFromRight (closeWidth));
}

void UpdateCheckDialog::paint (juce::Graphics& g)
{
    Gui::dialog_parts::paintCard (g, getLocalBounds().toFloat());

    // The text never runs into the buttons, however little room is left above them.
    auto area = getLocalBounds().reduced (inset).withTrimmedBottom (buttonHeight + buttonsGap);
    Gui::dialog_parts::RowStack rows (area);
    const auto heading = titleFont();
    g.setColour (paletteColour (strongTextEntry));
    g.setFont (heading);
    g.drawText (title, rows.take (Gui::dialog_parts::glyphHeight (heading, title)),
                juce::Justification::centredLeft, true);
    rows.take (titleGap);

    // Takes the rounded height from the stack and clips to the box it was given, so a layout never
    // draws beyond it.
    const auto drawLayout = [&g, &rows] (const juce::TextLayout& layout)
    {
        const auto box = rows.take (roundedUp (layout.getHeight()));
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (box);
        layout.draw (g, box.toFloat().withHeight (layout.getHeight()));
    };
    if (message.isNotEmpty())
        drawLayout (messageLayout (message));
    // Same test as changesHeight, so paint and size agree when there is no list.
    if (changes.isEmpty() && unlistedChanges == 0)
        return;
    rows.take (changesGap);
    for (int i = 0; i < shownChanges; ++i)
    {
        drawLayout (changeLayout (changes[i]));
        rows.take (changeLineGap);
    }
    // Counts both the listed lines that did not fit and the unlisted changes.
    if (const auto more = getMoreChangeCount(); more > 0)
        drawLayout (moreLayout (moreChangesText (more)));
}
} // namespace kxd::update_check
