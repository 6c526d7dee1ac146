/*
 * Checks the account dialog through its overlay: layout and control names, how the sign-in state
 * sets the button caption, the account line's text and ink, which callbacks keys and clicks fire,
 * and centring as the overlay resizes. The fixture records each callback as a string in `calls`,
 * so a test compares the sequence of reports. Clicks go through a mouse driver on the overlay. The
 * account line's colour is read back from rendered pixels.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/ManageAccountOverlay.h"

#include <gtest/gtest.h>

using Gui::ManageAccountDialog;
using Gui::ManageAccountOverlay;

namespace
{
// The owner's side of the dialog: what its callbacks reported.
class AccountDialog : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first so the theme is in place. Sizing the overlay to 800 x 600
        // centres the 400 x 200 dialog at (200, 200).
        DefaultThemeTest::SetUp();
        overlay.setSize (800, 600);
        dialog.onSignIn = [this] { calls.add ("sign in"); };
        dialog.onSignOut = [this] { calls.add ("sign out"); };
        dialog.onSaveArtistName = [this] (const juce::String& name) { calls.add ("save " + name); };
        dialog.onClose = [this] { calls.add ("close"); };
    }

    void click (juce::Component& target)
    {
        // The driver clicks in overlay space, so the target's centre is converted from the
        // target's own coordinates.
        mouse.click (overlay.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    // The colour of the most strongly inked pixel between the name field and the buttons, where
    // only the account line is drawn: the text's own colour, where a glyph covers a whole pixel.
    juce::Colour accountLineInk (float scale)
    {
        const auto image = test_support::renderComponent (dialog, scale);
        // Palette entry 1 is the reference colour every pixel's distance is measured from.
        const auto background = ui_core::tokens::colors()[1];
        const auto top = dialog.getNameField().getBottom(), bottom = dialog.getSaveButton().getY();
        juce::Colour strongest = background;
        int strongestDistance = 0;
        // Rows and columns are scaled to image pixels, with a 24-unit inset at each side. For
        // example, at scale 2 the columns run from 48 up to 2 * (400 - 24) = 752.
        for (int y = (int) (top * scale); y < (int) (bottom * scale); ++y)
            for (int x = (int) (24 * scale); x < (int) ((dialog.getWidth() - 24) * scale); ++x)
            {
                const auto pixel = test_support::pixelAt (image, x, y);
                // Manhattan distance over red, green and blue; alpha is ignored. Only a strictly
                // larger distance replaces the best, so on a tie the first pixel found is kept.
                const int distance = std::abs (pixel.getRed() - background.getRed())
                                     + std::abs (pixel.getGreen() - background.getGreen())
                                     + std::abs (pixel.getBlue() - background.getBlue());
                if (distance > strongestDistance)
                {
                    strongestDistance = distance;
                    strongest = pixel;
                }
            }
        return strongest;
    }

    ManageAccountOverlay overlay;
    ManageAccountDialog& dialog = overlay.getDialog();
    test_support::MouseDriver mouse { overlay };
    juce::StringArray calls;
};

TEST_F (AccountDialog, LaysOutTheFieldAndButtonsAndNamesThem)
{
    // Centred in 800 x 600: (800 - 400) / 2 = 200 and (600 - 200) / 2 = 200. The buttons sit at y
    // 148 = 200 - 24 - 28. Save ends at 376 = 400 - 24, and Close ends 4 units to its left.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (200, 200, 400, 200));
    EXPECT_EQ (dialog.getSaveButton().getBounds(), juce::Rectangle<int> (306, 148, 70, 28));
    EXPECT_EQ (dialog.getCloseButton().getBounds(), juce::Rectangle<int> (232, 148, 70, 28));
    EXPECT_EQ (dialog.getAccountButton().getBounds(), juce::Rectangle<int> (24, 148, 90, 28));
    const auto field = dialog.getNameField().getBounds();
    EXPECT_EQ (field.withY (0), juce::Rectangle<int> (24, 0, 352, 28));
    // Under the title and the label, with room for the account line above the buttons.
    EXPECT_GT (field.getY(), 24 + 8 + 4 + 15);
    EXPECT_LE (field.getBottom() + 12 + 15, 148);

    // Pairs each control with the component name it must carry.
    const struct
    {
        juce::Component& component;
        const char* name;
    } names[] = { { dialog.getNameField(), "manageAcctNameEditor" },
                  { dialog.getSaveButton(), "manageAcctSave" },
                  { dialog.getCloseButton(), "manageAcctClose" },
                  { dialog.getAccountButton(), "manageAcctAuth" } };
    for (const auto& n : names)
        EXPECT_EQ (n.component.getName(), n.name);
    EXPECT_EQ (dialog.getSaveButton().getTooltip(), "Save");
    EXPECT_EQ (dialog.getCloseButton().getTooltip(), "Close");

    // Too narrow for all three: the account button gets what is left of Close.
    dialog.setSize (200, 200);
    // At width 200, Save ends at 176 = 200 - 24 and Close ends 4 units to its left. The account
    // button keeps x 24 and gets only the 8 units up to 32.
    EXPECT_EQ (dialog.getSaveButton().getBounds(), juce::Rectangle<int> (106, 148, 70, 28));
    EXPECT_EQ (dialog.getCloseButton().getBounds(), juce::Rectangle<int> (32, 148, 70, 28));
    EXPECT_EQ (dialog.getAccountButton().getBounds(), juce::Rectangle<int> (24, 148, 8, 28));
}

TEST_F (AccountDialog, TheAccountStateSetsCaptionAndLineAndTheButtonOnlyReports)
{
    // Each row sets a state and gives the expected caption, tooltip, line text, ink and reported
    // call. A handle given while signed out is not shown, and an empty handle while signed in
    // leaves a bare "@".
    const auto& palette = ui_core::tokens::colors();
    const struct
    {
        bool signedIn;
        const char* handle;
        const char* caption;
        const char* line;
        juce::Colour ink;
        const char* call;
    } rows[] = {
        { false, "", "Sign In", "Zarvel Account: Not signed in", palette[11], "sign in" },
        { true, "ada", "Sign Out", "Zarvel Account: @ada", palette[8], "sign out" },
        { true, "", "Sign Out", "Zarvel Account: @", palette[8], "sign out" },
        { false, "ada", "Sign In", "Zarvel Account: Not signed in", palette[11], "sign in" },
    };
    // If these two colours were close, the ink check could not tell the signed-in line from the
    // signed-out one.
    ASSERT_FALSE (test_support::coloursNear (palette[8], palette[11], 16));
    // The dialog starts signed out before any state is set.
    EXPECT_EQ (dialog.getAccountButton().getText(), "Sign In");
    EXPECT_EQ (dialog.getAccountLine(), "Zarvel Account: Not signed in");

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.line);
        dialog.setAccountState (row.signedIn, row.handle);
        EXPECT_EQ (dialog.getAccountButton().getText(), row.caption);
        EXPECT_EQ (dialog.getAccountButton().getTooltip(), row.caption);
        EXPECT_EQ (dialog.getAccountLine(), row.line);
        // Rendered at scale 2 so that glyph cores cover whole pixels. On failure the message
        // prints the colour actually found.
        EXPECT_TRUE (test_support::coloursNear (accountLineInk (2.0f), row.ink, 12))
            << accountLineInk (2.0f).toDisplayString (true);

        // Cleared for each row, so only this click's report is compared.
        calls.clear();
        click (dialog.getAccountButton());
        EXPECT_EQ (calls, juce::StringArray (row.call));
        EXPECT_EQ (dialog.getAccountButton().getText(), row.caption) << "unchanged until the owner reports";
        EXPECT_EQ (dialog.isSignedIn(), row.signedIn);
    }
}

TEST_F (AccountDialog, ReturnSavesEscapeAndAPressBesideCloseSaveKeepsItOpen)
{
    dialog.setArtistName ("Ada");
    EXPECT_EQ (dialog.getNameField().getText(), "Ada");

    // Return in the name field saves the field's current text.
    dialog.getNameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (calls, juce::StringArray ("save Ada"));

    dialog.getNameField().setText ("", juce::dontSendNotification);
    click (dialog.getSaveButton());
    EXPECT_EQ (calls, juce::StringArray ("save Ada", "save ")) << "an empty name is the owner's to judge";

    // Escape, a press beside the dialog and the Close button each report close. A press inside the
    // dialog on no control reports nothing, so the count stays at 3 until then.
    dialog.getNameField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (calls[2], "close");
    mouse.click ({ 400.0f, 300.0f }); // inside the dialog, on no control
    EXPECT_EQ (calls.size(), 3);
    mouse.click ({ 5.0f, 5.0f });
    click (dialog.getCloseButton());
    EXPECT_EQ (calls, juce::StringArray ("save Ada", "save ", "close", "close", "close"));

    // Without callbacks nothing happens.
    ManageAccountOverlay bare;
    bare.setSize (800, 600);
    test_support::MouseDriver bareMouse (bare);
    // These calls would throw if an empty callback were invoked, so the test passes only when
    // unset callbacks are skipped.
    bareMouse.click ({ 5.0f, 5.0f });
    bare.getDialog().getNameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    bare.getDialog().getNameField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

TEST_F (AccountDialog, AResizedOverlayKeepsTheDialogCentred)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> expected;
    } rows[] = {
        { 800, 600, { 200, 200, 400, 200 } },
        { 500, 300, { 50, 50, 400, 200 } },
        { 1600, 2000, { 600, 900, 400, 200 } },
    };
    for (const auto& row : rows)
    {
        overlay.setSize (row.width, row.height);
        EXPECT_EQ (dialog.getBounds(), row.expected);
    }
    // A dialog shrunk to zero gets its 400 x 200 size back on the next layout: (1000 - 400) / 2 =
    // 300 and (700 - 200) / 2 = 250.
    dialog.setSize (0, 0);
    overlay.setSize (1000, 700);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (300, 250, 400, 200)) << "a dialog without a size";
}

TEST_F (AccountDialog, RendersSignedIn)
{
    // Renders the signed-in state at 1x and 2x and saves each image. It checks that the image size
    // scales with the dialog.
    dialog.setAccountState (true, "ada");
    dialog.setArtistName ("Ada Lovelace");
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (dialog, scale);
        test_support::saveImage (image, "account-dialog-signed-in-" + juce::String ((int) scale) + "x");
        EXPECT_EQ (image.getWidth(), (int) (400 * scale));
        EXPECT_EQ (image.getHeight(), (int) (200 * scale));
        // The top-left pixel lies outside the rounded corner, so it must be fully transparent.
        EXPECT_EQ (test_support::pixelAt (image, 0, 0).getAlpha(), 0) << "rounded corner";
    }
}
} // namespace
