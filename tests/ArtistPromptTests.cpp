/*
 * Checks the artist-name prompt and its overlay. It covers where the field and buttons go at
 * normal, narrow and short sizes, and their names, captions and tooltips. It also checks that the
 * overlay centres the dialog, and that a press outside the dialog or on Cancel counts as Skip
 * without saving.
 */
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "ui/presets/ArtistNameDialogOverlay.h"

#include <gtest/gtest.h>

using Gui::ArtistNameDialog;
using Gui::ArtistNameDialogOverlay;

namespace
{
using ArtistPrompt = test_support::DefaultThemeTest;

// The four laid-out rectangles, gathered so each case compares them one by one.
struct Bounds
{
    juce::Rectangle<int> field, save, skip, dontAskAgain;
};

Bounds boundsOf (ArtistNameDialog& dialog)
{
    return { dialog.getNameField().getBounds(), dialog.getSaveButton().getBounds(),
             dialog.getSkipButton().getBounds(), dialog.getDontAskAgainButton().getBounds() };
}
} // namespace

TEST_F (ArtistPrompt, TheDialogLaysOutItsFieldAndButtonsFromTheBottomRightAndNeverNegative)
{
    ArtistNameDialog dialog;
    // A fresh dialog has its default 380 x 175 size at the origin.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 380, 175));
    struct Case
    {
        int width, height;
        Bounds expected;
    };
    // At 380 x 175 the row ends 24 units in from the right and bottom, so Save sits at 356 - 70 =
    // 286. Skip sits 4 units to its left at 212, and Don't Ask Again at 68 with width 140. The
    // field sits 8 units above the row, at 123 - 8 - 28 = 87.
    const Case cases[] = {
        { 380,
          175,
          { { 24, 87, 332, 28 }, { 286, 123, 70, 28 }, { 212, 123, 70, 28 }, { 68, 123, 140, 28 } } },
        // Too narrow for all three: Skip gets what is left, "Don't Ask Again" nothing.
        { 150, 175, { { 24, 87, 102, 28 }, { 56, 123, 70, 28 }, { 24, 123, 28, 28 }, { 24, 123, 0, 28 } } },
        // Too low for the field: the row takes the content height.
        { 380, 60, { { 24, 24, 332, 0 }, { 286, 24, 70, 12 }, { 212, 24, 70, 12 }, { 68, 24, 140, 12 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        dialog.setSize (c.width, c.height);
        const auto actual = boundsOf (dialog);
        EXPECT_EQ (actual.field, c.expected.field);
        EXPECT_EQ (actual.save, c.expected.save);
        EXPECT_EQ (actual.skip, c.expected.skip);
        EXPECT_EQ (actual.dontAskAgain, c.expected.dontAskAgain);
    }

    struct Named
    {
        ui_core::TextButton& button;
        const char* name;
        const char* caption;
    };
    // Each button's component name and caption; the tooltip must equal the caption.
    const Named buttons[] = { { dialog.getSaveButton(), "saveBtn", "Save" },
                              { dialog.getCancelButton(), "cancelBtn", "Cancel" },
                              { dialog.getDontAskAgainButton(), "dnaBtn", "Don't Ask Again" },
                              { dialog.getSkipButton(), "skipBtn", "Skip" } };
    for (const auto& b : buttons)
    {
        EXPECT_EQ (b.button.getName(), b.name);
        EXPECT_EQ (b.button.getText(), b.caption);
        EXPECT_EQ (b.button.getTooltip(), b.caption);
    }
    EXPECT_EQ (dialog.getNameField().getName(), "artistNameEditor");
}

TEST_F (ArtistPrompt, TheOverlayKeepsTheDialogCentredAndAPressBesideItIsSkip)
{
    ArtistNameDialogOverlay overlay;
    auto& dialog = overlay.getDialog();
    int skips = 0, saves = 0;
    dialog.onSkip = [&skips] { ++skips; };
    dialog.onSave = [&saves] (const juce::String&) { ++saves; };

    overlay.setSize (600, 400);
    // Centring in 600 x 400: (600 - 380) / 2 = 110 and (400 - 175) / 2 = 112 with integer
    // division.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (110, 112, 380, 175));
    overlay.setSize (800, 300);
    // In 800 x 300 the dialog sits at x 210 and y (300 - 175) / 2 = 62.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (210, 62, 380, 175));
    // With zero width the overlay falls back to 340 x 200, centred at (130, 100).
    dialog.setSize (0, 175);
    overlay.setSize (600, 400);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (130, 100, 340, 200)) << "a dialog without a size";

    dialog.setSize (380, 175);
    // Lays the overlay out again so the dialog is back at (110, 112) before the clicks.
    overlay.resized();
    test_support::MouseDriver mouse (overlay);
    mouse.click ({ 150.0f, 150.0f }); // inside the dialog, on no control
    EXPECT_EQ (skips, 0);
    mouse.click ({ 5.0f, 5.0f });
    EXPECT_EQ (skips, 1);
    // y 399 is below the dialog's bottom at 287, so this press is outside too and counts as a
    // second Skip.
    mouse.click ({ 300.0f, 399.0f });
    EXPECT_EQ (skips, 2);
    EXPECT_EQ (saves, 0);

    // Cancel, which only other forms of the dialog show, is a way out too.
    dialog.getCancelButton().setBounds (24, 123, 60, 28);
    // (50, 137) lies inside the Cancel bounds just set; it is converted to overlay coordinates for
    // the driver.
    mouse.click (overlay.getLocalPoint (&dialog, juce::Point<int> (50, 137)).toFloat());
    EXPECT_EQ (skips, 3);
}
