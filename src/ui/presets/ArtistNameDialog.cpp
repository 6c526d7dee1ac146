/*
 * Builds, lays out and paints the artist-name dialog. The constructor styles the name field and
 * wires Return, Escape and the four buttons to submit, skip or the don't-ask-again callback, each
 * of which runs only when set. resized stacks the field above a button row at the bottom of the
 * inset content. paint draws the card, then the title and the wrapped message from the top down.
 * Heights are clamped to the space left, so at small sizes pieces shrink rather than overlap or go
 * negative.
 */
#include "ui/presets/ArtistNameDialog.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/DialogParts.h"

#include <algorithm>
#include <cmath>

namespace Gui
{
namespace
{
constexpr int contentInset = 24;
constexpr int rowHeight = 28;
constexpr int fieldGap = 8;
constexpr int buttonGap = 4;
constexpr int saveWidth = 70;
constexpr int skipWidth = 70;
constexpr int dontAskAgainWidth = 140;
constexpr int titleGap = 8;
constexpr float titleFontHeight = 19.26f;
constexpr float messageFontHeight = 14.98f;

// Palette entries: primary text (N8), secondary text (N5).
constexpr std::size_t titleEntry = 8;
constexpr std::size_t messageEntry = 11;

juce::Font titleFont()
{
    // Takes the title text style's face but forces a fixed height, so the title's size does not
    // follow the token's own height.
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (titleFontHeight);
}

// Wraps the message to the given width in the caption face at a fixed height, coloured from the
// palette, and returns the laid-out lines for paint to measure and draw.
juce::TextLayout messageLayout (const juce::String& message, float width)
{
    return dialog_parts::wrappedText (
        message,
        ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font.withHeight (messageFontHeight),
        ui_core::tokens::colors()[messageEntry], width);
}
} // namespace

ArtistNameDialog::ArtistNameDialog()
{
    auto fieldStyle = ui_core::styles::textEditor();
    fieldStyle.font = ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
    nameField.setStyle (fieldStyle);
    nameField.onReturn = [this] { submit(); };
    nameField.onEscape = [this] { skip(); };
    addAndMakeVisible (nameField);

    saveButton = makeButton ("saveBtn", "Save");
    cancelButton = makeButton ("cancelBtn", "Cancel");
    dontAskAgainButton = makeButton ("dnaBtn", "Don't Ask Again");
    skipButton = makeButton ("skipBtn", "Skip");
    // Cancel and Skip both go through skip, so for the owner the two buttons are
    // indistinguishable.
    saveButton->onClick = [this] { submit(); };
    cancelButton->onClick = [this] { skip(); };
    skipButton->onClick = [this] { skip(); };
    dontAskAgainButton->onClick = [this]
    {
        if (onDontAskAgain)
            onDontAskAgain();
    };

    // Lets the dialog itself take focus, so focusGained can hand it straight on to the name field.
    setWantsKeyboardFocus (true);
    setSize (380, 175);
}

ArtistNameDialog::~ArtistNameDialog() = default;

std::unique_ptr<ui_core::TextButton> ArtistNameDialog::makeButton (const juce::String& name,
                                                                   const juce::String& caption)
{
    return dialog_parts::makeButton (*this, name, caption);
}

void ArtistNameDialog::submit()
{
    if (onSave)
        onSave (nameField.getText());
}

void ArtistNameDialog::skip()
{
    if (onSkip)
        onSkip();
}

void ArtistNameDialog::focusGained (FocusChangeType)
{
    nameField.grabKeyboardFocus();
}

void ArtistNameDialog::resized()
{
    auto content = getLocalBounds().reduced (contentInset); // never negative

    // At the built size of 380 x 175 the content is 332 x 127 from (24, 24); the row takes y 123
    // to 151, the gap 8 more, and the field lands at y 87, height 28.
    auto row = content.removeFromBottom (std::min (content.getHeight(), rowHeight));
    content.removeFromBottom (std::min (content.getHeight(), fieldGap));
    nameField.setBounds (content.removeFromBottom (std::min (content.getHeight(), rowHeight)));

    // Each piece takes what is left of the row at most, so nothing goes negative when narrow.
    saveButton->setBounds (row.removeFromRight (saveWidth));
    row.removeFromRight (buttonGap);
    skipButton->setBounds (row.removeFromRight (skipWidth));
    row.removeFromRight (buttonGap);
    dontAskAgainButton->setBounds (row.removeFromRight (dontAskAgainWidth));
}

void ArtistNameDialog::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    dialog_parts::paintCard (g, getLocalBounds().toFloat());

    // The text column is the inset width, 332 at the built size, and the vertical budget is 127;
    // each piece below subtracts what it used.
    const int width = std::max (getWidth() - 2 * contentInset, 0);
    int remaining = std::max (getHeight() - 2 * contentInset, 0);
    int y = contentInset;

    const auto font = titleFont();
    const int titleHeight = std::min (remaining, dialog_parts::glyphHeight (font, title));
    g.setColour (palette[titleEntry]);
    g.setFont (font);
    g.drawText (title, contentInset, y, width, titleHeight, juce::Justification::centredLeft, true);
    y += titleHeight;
    remaining -= titleHeight;

    const int gap = std::min (remaining, titleGap);
    y += gap;
    remaining -= gap;

    const auto layout = messageLayout (message, (float) width);
    const int messageHeight = std::min (remaining, (int) std::ceil (layout.getHeight()));
    const juce::Rectangle<int> messageArea (contentInset, y, width, messageHeight);
    // Restores the clip when paint returns, so the message clip cannot leak into later drawing.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (messageArea);
    layout.draw (g, messageArea.toFloat());
}
} // namespace Gui
