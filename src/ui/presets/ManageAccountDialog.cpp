/*
 * Lays out and paints the account dialog. The constructor routes the buttons and the name field's
 * Return and Escape keys to saveArtistName and close, which only forward to the owner's callbacks.
 * setAccountState stores the reported state and relabels the account button. resized places the
 * field and the button row, and paint draws the title, label and account line by walking the same
 * vertical sequence of title, gap, caption, gap and field, so the painted text stays lined up with
 * the child components.
 */
#include "ui/presets/ManageAccountDialog.h"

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
using dialog_parts::captionFont;
using dialog_parts::titleFont;

constexpr int contentInset = 24;
constexpr int rowHeight = 28;
constexpr int rowGap = 8;
constexpr int labelGap = 4;
constexpr int buttonGap = 4;
constexpr int saveWidth = 70;
constexpr int closeWidth = 70;
constexpr int accountWidth = 90;
constexpr int fieldSpace = 40; // the name field and the space under it

const juce::String title { "Artist Settings" };
const juce::String label { "Artist Name" };

// Palette entries: primary text (N8), secondary text (N5).
constexpr std::size_t strongTextEntry = 8;
constexpr std::size_t softTextEntry = 11;

// With a caption font 14.98 px high, this rounds up to 15.
int captionRowHeight()
{
    return (int) std::ceil (captionFont().getHeight());
}
} // namespace

ManageAccountDialog::ManageAccountDialog()
{
    auto fieldStyle = ui_core::styles::textEditor();
    fieldStyle.font = ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
    nameField.setStyle (fieldStyle);
    // Return in the field takes the same path as the Save button, and Escape the same path as
    // Close.
    nameField.onReturn = [this] { saveArtistName(); };
    nameField.onEscape = [this] { close(); };
    addAndMakeVisible (nameField);

    saveButton = dialog_parts::makeButton (*this, "manageAcctSave", "Save");
    closeButton = dialog_parts::makeButton (*this, "manageAcctClose", "Close");
    accountButton = dialog_parts::makeButton (*this, "manageAcctAuth", "Sign In");
    saveButton->onClick = [this] { saveArtistName(); };
    closeButton->onClick = [this] { close(); };
    accountButton->onClick = [this]
    {
        // The state changes only when the owner reports it: a sign-in may be cancelled, and a
        // sign-out may be refused.
        const auto& callback = signedIn ? onSignOut : onSignIn;
        if (callback)
            callback();
    };

    // Focus given to the dialog itself is passed on to the name field in focusGained.
    setWantsKeyboardFocus (true);
    setSize (400, 200);
}

ManageAccountDialog::~ManageAccountDialog() = default;

void ManageAccountDialog::setAccountState (bool nowSignedIn, const juce::String& newHandle)
{
    signedIn = nowSignedIn;
    handle = newHandle;
    // The tooltip follows the caption, so that it never names the other action.
    const juce::String caption (signedIn ? "Sign Out" : "Sign In");
    accountButton->setText (caption);
    accountButton->setTooltip (caption);
    repaint();
}

void ManageAccountDialog::setArtistName (const juce::String& name)
{
    nameField.setText (name, juce::dontSendNotification);
}

void ManageAccountDialog::saveArtistName()
{
    if (onSaveArtistName)
        onSaveArtistName (nameField.getText());
}

void ManageAccountDialog::close()
{
    if (onClose)
        onClose();
}

juce::String ManageAccountDialog::getAccountLine() const
{
    // With an empty handle the signed-in line ends in a bare "@".
    return signedIn ? "Zarvel Account: @" + handle : juce::String ("Zarvel Account: Not signed in");
}

void ManageAccountDialog::focusGained (FocusChangeType)
{
    nameField.grabKeyboardFocus();
}

void ManageAccountDialog::resized()
{
    // At the built size of 400 x 200 the content area is 352 x 152 at (24, 24).
    auto content = getLocalBounds().reduced (contentInset); // never negative

    // The button row comes off the bottom first; at 400 x 200 it spans y 148 to 176, and the gap
    // above it leaves the rest of the content between y 24 and 140.
    auto row = content.removeFromBottom (std::min (content.getHeight(), rowHeight));
    content.removeFromBottom (std::min (content.getHeight(), rowGap));
    // These steps repeat paint's sequence up to the field, so the field lands under the painted
    // label.
    content.removeFromTop (dialog_parts::glyphHeight (titleFont(), title));
    content.removeFromTop (rowGap);
    content.removeFromTop (captionRowHeight());
    content.removeFromTop (labelGap);
    nameField.setBounds (content.removeFromTop (rowHeight));

    // Each piece takes what is left of the row at most, so nothing goes negative when narrow.
    saveButton->setBounds (row.removeFromRight (saveWidth));
    row.removeFromRight (buttonGap);
    closeButton->setBounds (row.removeFromRight (closeWidth));
    accountButton->setBounds (row.removeFromLeft (accountWidth));
}

void ManageAccountDialog::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    dialog_parts::paintCard (g, getLocalBounds().toFloat());
    // Each take is limited to the height still left, so text is clipped at the content area's
    // bottom rather than drawn past it.
    dialog_parts::RowStack rows (getLocalBounds().reduced (contentInset));

    const auto heading = titleFont();
    g.setColour (palette[strongTextEntry]);
    g.setFont (heading);
    g.drawText (title, rows.take (dialog_parts::glyphHeight (heading, title)),
                juce::Justification::centredLeft, true);
    rows.take (rowGap);

    g.setColour (palette[softTextEntry]);
    g.setFont (captionFont());
    g.drawText (label, rows.take (captionRowHeight()), juce::Justification::centredLeft, true);
    rows.take (labelGap);
    // The space the name field occupies is skipped here; the field draws itself as a child.
    rows.take (fieldSpace);

    // The account line is drawn in the strong text colour when signed in and in the soft one
    // otherwise.
    g.setColour (palette[signedIn ? strongTextEntry : softTextEntry]);
    g.drawText (getAccountLine(), rows.take (captionRowHeight()), juce::Justification::centredLeft, true);
}
} // namespace Gui
