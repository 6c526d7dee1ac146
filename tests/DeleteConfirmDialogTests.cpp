/*
 * Checks the delete confirmation card and the overlay that hosts it: the card's default size and
 * button layout, which presses call onConfirm or onCancel, how the overlay centres the card and
 * sizes one with no size, and how a long preset name wraps in the rendered card. DialogHarness
 * puts the overlay over a 900 x 600 editor and records each callback by name, so a press's outcome
 * is the list of recorded events.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/DeleteConfirmDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using DeleteDialog = test_support::DefaultThemeTest;

// The overlay over a 900 x 600 editor, recording which callback ran.
struct DialogHarness
{
    juce::Component editor;
    DeleteConfirmDialogOverlay overlay;
    std::vector<juce::String> events;

    // The overlay fills the editor; without callbacks, presses exercise the path where onConfirm
    // and onCancel are unset.
    explicit DialogHarness (bool withCallbacks = true)
    {
        editor.setBounds (0, 0, 900, 600);
        editor.addAndMakeVisible (overlay);
        overlay.setBounds (editor.getLocalBounds());
        if (withCallbacks)
        {
            overlay.dialog.onConfirm = [this] { events.push_back ("confirm"); };
            overlay.dialog.onCancel = [this] { events.push_back ("cancel"); };
        }
    }

    void press (juce::Point<int> where)
    {
        // Clicks in editor coordinates, so each press goes through the editor's hit-testing down
        // to the overlay or the card.
        test_support::MouseDriver mouse (editor);
        mouse.click (where.toFloat());
    }

    juce::Point<int> centreOf (juce::Component& c)
    {
        // Maps the component's centre into editor coordinates for press.
        return editor.getLocalArea (&c, c.getLocalBounds()).getCentre();
    }
};
} // namespace

TEST_F (DeleteDialog, BuildsTheCardWithItsButtonsAtTheDefaultSize)
{
    DeleteConfirmDialog dialog;
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 340, 130));
    EXPECT_EQ (dialog.title, "Delete Preset");
    auto& del = dialog.getDeleteButton();
    auto& cancel = dialog.getCancelButton();
    // Delete is 70 wide unless its caption needs more, which the themed font does: it shows whole.
    const int w = std::max (70, del.getCaptionWidth());
    EXPECT_GT (w, 70);
    // The buttons sit in a row ending at 316, 24 in from the card's 340 width, with top 78 and
    // height 28; Cancel is 80 wide and sits 4 left of Delete.
    EXPECT_EQ (del.getBounds(), juce::Rectangle<int> (316 - w, 78, w, 28));
    EXPECT_EQ (cancel.getBounds(), juce::Rectangle<int> (316 - w - 4 - 80, 78, 80, 28));
    EXPECT_EQ (del.getName(), "deleteBtn");
    EXPECT_EQ (cancel.getName(), "cancelBtn");
    EXPECT_EQ (del.getTooltip(), "Delete");
    EXPECT_EQ (cancel.getTooltip(), "Cancel");

    // A card too small for both buttons gives Delete its width first; Cancel gets what is left.
    dialog.setSize (150, 60);
    // At 150 x 60 the content runs from 24 to 126 across and from 24 to 36 down, so both buttons
    // are 12 high. Delete ends at 126, and Cancel gets the remaining 102 - w less the gap of 4.
    EXPECT_EQ (del.getBounds(), juce::Rectangle<int> (126 - w, 24, w, 12));
    EXPECT_EQ (cancel.getBounds(), juce::Rectangle<int> (24, 24, 102 - w - 4, 12));
}

TEST_F (DeleteDialog, PressesOnTheButtonsAndBesideTheCardReportAndTheCardItselfDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<juce::Point<int> (DialogHarness&)> where;
        std::vector<juce::String> events;
    };
    const Case cases[] = {
        { "delete",
          [] (DialogHarness& h) { return h.centreOf (h.overlay.dialog.getDeleteButton()); },
          { "confirm" } },
        { "cancel",
          [] (DialogHarness& h) { return h.centreOf (h.overlay.dialog.getCancelButton()); },
          { "cancel" } },
        { "beside the card", [] (DialogHarness&) { return juce::Point<int> (20, 20); }, { "cancel" } },
        { "just left of the card",
          [] (DialogHarness& h)
          { return h.overlay.dialog.getBounds().getCentre().withX (h.overlay.dialog.getX() - 1); },
          { "cancel" } },
        { "on the card's text",
          [] (DialogHarness& h)
          { return h.overlay.dialog.getBounds().getTopLeft() + juce::Point<int> (60, 40); },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogHarness h;
        // Each case gets a fresh harness so events from one press do not carry over to the next.
        h.press (c.where (h));
        EXPECT_EQ (h.events, c.events);
    }

    // Unset callbacks: nothing happens, the card stays where it is.
    DialogHarness quiet (false);
    quiet.press ({ 20, 20 });
    quiet.press (quiet.centreOf (quiet.overlay.dialog.getDeleteButton()));
    quiet.press (quiet.centreOf (quiet.overlay.dialog.getCancelButton()));
    EXPECT_TRUE (quiet.overlay.dialog.isVisible());
    EXPECT_EQ (quiet.overlay.dialog.getParentComponent(), &quiet.overlay);
}

TEST_F (DeleteDialog, TheOverlayKeepsTheCardCentredAndSizesAnUnsizedOne)
{
    DialogHarness h;
    // Centred in 900 x 600: (900 - 340) / 2 = 280 and (600 - 130) / 2 = 235. In 801 x 400 the half
    // pixel of (801 - 340) / 2 = 230.5 is dropped, giving 230.
    EXPECT_EQ (h.overlay.dialog.getBounds(), juce::Rectangle<int> (280, 235, 340, 130));
    h.overlay.setBounds (0, 0, 801, 400);
    EXPECT_EQ (h.overlay.dialog.getBounds(), juce::Rectangle<int> (230, 135, 340, 130));

    h.overlay.dialog.setSize (200, 100);
    h.overlay.setBounds (0, 0, 900, 600);
    EXPECT_EQ (h.overlay.dialog.getBounds(), juce::Rectangle<int> (350, 250, 200, 100));

    // A card resized to 0 x 0 gets the default 340 x 130 again, centred at (800 - 340) / 2 = 230,
    // and its buttons are laid out as at that size.
    h.overlay.dialog.setSize (0, 0);
    h.overlay.setBounds (0, 0, 800, 600);
    EXPECT_EQ (h.overlay.dialog.getBounds(), juce::Rectangle<int> (230, 235, 340, 130));
    auto& del = h.overlay.dialog.getDeleteButton();
    EXPECT_EQ (del.getBounds().withX (0),
               juce::Rectangle<int> (0, 78, std::max (70, del.getCaptionWidth()), 28));
    EXPECT_EQ (del.getRight(), 316);
}

TEST_F (DeleteDialog, ALongNameWrapsTheMessageUnderTheTitle)
{
    DeleteConfirmDialog dialog;
    dialog.setMessage ("Are you sure you want to delete \"A Very Long Preset Name That Keeps Going\"?");
    // The card's background colour; any pixel not within 24 of it counts as ink.
    const auto card = ui_core::tokens::colors()[0];
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (dialog, scale);
        test_support::saveImage (image, "delete_confirm_dialog_" + juce::String ((int) scale) + "x");

        // Text bands in the content column above the buttons: the title, then two message lines.
        std::vector<std::pair<int, int>> bands;
        bool inBand = false;
        // Starts beyond any pixel column so the first ink found replaces it.
        int leftmost = 1 << 20;
        // Scans the text column above the buttons, from 24 down to the button row at 78 and from
        // 24 across to 316, all scaled with the image. Each run of consecutive rows with ink is
        // one band.
        for (int y = (int) (24 * scale); y < (int) (78 * scale); ++y)
        {
            bool ink = false;
            for (int x = (int) (24 * scale); x < (int) (316 * scale); ++x)
                if (!test_support::coloursNear (test_support::pixelAt (image, x, y), card, 24))
                {
                    ink = true;
                    leftmost = std::min (leftmost, x);
                }
            if (ink && !inBand)
                bands.push_back ({ y, y });
            if (ink)
                bands.back().second = y;
            inBand = ink;
        }
        ASSERT_EQ (bands.size(), 3u) << "title and two lines at scale " << scale;
        EXPECT_LT (bands[0].second, bands[1].first);
        // The leftmost ink may be at most 2 pixels, scaled, right of the content edge at 24.
        EXPECT_LE (leftmost, (int) (26 * scale)) << "text starts at the content's left edge";
    }
}
