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
constexpr int inset = 24;
constexpr int titleGap = 8;
constexpr int changesGap = 4;
constexpr int changeLineGap = 2;
constexpr int buttonsGap = 8;
constexpr int buttonHeight = 28;
constexpr int downloadWidth = 110;
constexpr int closeWidth = 70;
constexpr int buttonGap = 4;
constexpr float textWidth = (float) (UpdateCheckDialog::dialogWidth - 2 * inset);
constexpr float titleFontHeight = 19.26f;
constexpr float captionFontHeight = 14.98f;
const juce::String bullet = juce::String::charToString (0x2022) + " ";

// Palette entries: primary text (N8), secondary text (N5).
constexpr std::size_t strongTextEntry = 8;
constexpr std::size_t softTextEntry = 11;

juce::Font titleFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (titleFontHeight);
}

juce::Font captionFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText)
        .font.withHeight (captionFontHeight);
}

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

void UpdateCheckDialog::setChanges (const juce::StringArray& newChanges)
{
    changes = newChanges;
    updateSize();
}

void UpdateCheckDialog::setDownloadUrl (const juce::String& url)
{
    downloadUrl = url;
    downloadBtn->setVisible (url.isNotEmpty());
    resized();
    updateSize();
}

int UpdateCheckDialog::contentHeight() const
{
    const auto titleHeight = Gui::dialog_parts::glyphHeight (titleFont(), title);
    const auto messageHeight = message.isEmpty() ? 0 : roundedUp (messageLayout (message).getHeight());
    auto changesHeight = 0;
    if (!changes.isEmpty())
    {
        changesHeight = changesGap;
        for (const auto& change : changes)
            changesHeight += roundedUp (changeLayout (change).getHeight()) + changeLineGap;
    }
    return inset + titleHeight + titleGap + messageHeight + changesHeight + buttonsGap + buttonHeight + inset;
}

void UpdateCheckDialog::updateSize()
{
    setSize (dialogWidth, contentHeight());
    repaint();
}

void UpdateCheckDialog::resized()
{
    auto row = getLocalBounds().reduced (inset, 0).withTrimmedBottom (inset);
    row = row.removeFromBottom (std::min (row.getHeight(), buttonHeight));
    // Each button takes what is left of the row at most, so nothing goes negative when narrow.
    if (downloadBtn->isVisible())
    {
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

    const auto drawLayout = [&g, &rows] (const juce::TextLayout& layout)
    {
        const auto box = rows.take (roundedUp (layout.getHeight()));
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (box);
        layout.draw (g, box.toFloat().withHeight (layout.getHeight()));
    };
    if (message.isNotEmpty())
        drawLayout (messageLayout (message));
    if (changes.isEmpty())
        return;
    rows.take (changesGap);
    for (const auto& change : changes)
    {
        drawLayout (changeLayout (change));
        rows.take (changeLineGap);
    }
}
} // namespace kxd::update_check
