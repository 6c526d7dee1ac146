/*
 * Tests the preset bar: how it shows the current preset's name and tooltip, how its previous and
 * next chevrons step, its layout and restyling, its painting, its search mode, its icon builders
 * and its rendering next to the artist-name prompt. Each test or table row builds a fresh
 * PresetBarHarness, which holds the bar, a window, a fixture with the processor, and the preset
 * manager. Table-driven tests loop over a Case array under SCOPED_TRACE, so a failure names its
 * row. State is set on the manager or the processor first, then the bar is refreshed or clicked,
 * then its buttons are checked.
 */
#include "services/ArtistSettings.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/PresetBarHarness.h"
#include "support/RepaintCounter.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/PresetStepButtons.h"
#include "ui/kit/Styles.h"
#include "ui/presets/PresetBarIcons.h"

#include <gtest/gtest.h>

using test_support::coloursNear;
using test_support::pixelAt;
using test_support::PresetBarHarness;

namespace
{
using PresetBar = test_support::DefaultThemeTest;

// Three saved presets A, B and C in the library's user folder; A is current.
void saveThreePresets (PresetBarHarness& h)
{
    // Each save must succeed. Because this helper returns void, a failed ASSERT_TRUE returns from
    // the helper only, and the calling test goes on to its own checks.
    for (const auto* name : { "A", "B", "C" })
        ASSERT_TRUE (h.manager().savePreset (
            h.manager().getUserFolder().getChildFile (juce::String (name) + ".kxdpreset")));
    // A is made current after all three saves, so stepping starts from A: next goes to B, and
    // previous wraps round to C.
    h.fixture.processor.setCurrentPresetFile (h.manager().getUserFolder().getChildFile ("A.kxdpreset"));
}

juce::String currentPresetName (PresetBarHarness& h)
{
    // Reads the manager's current file rather than the button text, so a test can check the two
    // separately.
    return h.manager().getCurrentPresetFile().getFileNameWithoutExtension();
}
} // namespace

TEST_F (PresetBar, ShowsTheFileNameUpToItsLastDotAndTheArtistAndDescriptionInTheTooltip)
{
    struct Case
    {
        const char* file; // relative to a folder of the test; empty: no current preset
        const char* userArtist;
        const char* presetArtist;
        const char* presetDescription;
        const char* name;
        const char* tooltip;
    };
    // Worked rows: "v1.2/Lead.old.kxdpreset" is cut at its last dot to give "Lead.old", and the
    // dot in the folder name doesn't count; "a.b/Bass" has no extension and stays "Bass"; with no
    // file the name is "Init". The tooltip takes the preset's artist over the user's ("Warm by
    // Ann", not Zed). It falls back to the user's artist only when there is no file, and then it
    // ignores the description. A description is added after " : ".
    const Case cases[] = {
        { "deep/folder/Warm Drive.kxdpreset", "", "", "", "Warm Drive", "Warm Drive" },
        { "Warm", "", "", "", "Warm", "Warm" },
        { "a.b/Bass", "", "", "", "Bass", "Bass" },
        { "v1.2/Lead.old.kxdpreset", "", "", "", "Lead.old", "Lead.old" },
        { "", "", "", "", "Init", "Init" },
        { "", "Ann", "Someone", "Ignored", "Init", "Init by Ann" },
        { "Warm.kxdpreset", "Zed", "Ann", "", "Warm", "Warm by Ann" },
        { "Warm.kxdpreset", "Zed", "", "Dark", "Warm", "Warm : Dark" },
        { "Warm.kxdpreset", "", "Ann", "Dark", "Warm", "Warm by Ann : Dark" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " / " + c.tooltip);
        PresetBarHarness h;
        // An empty user artist skips the save rather than storing an empty name.
        if (juce::String (c.userArtist).isNotEmpty())
            Gui::saveArtistName (c.userArtist);
        if (juce::String (c.file).isNotEmpty())
            h.fixture.processor.setCurrentPresetFile (
                h.fixture.writeFile (c.file, juce::MemoryBlock ("x", 1)));
        // Artist and description are set straight on the manager, so no preset has to be loaded to
        // test the tooltip.
        h.manager().currentArtist = c.presetArtist;
        h.manager().currentDescription = c.presetDescription;

        // The name and the tooltip come from two separate refresh calls, and both are checked
        // below.
        h.bar.presetMenu.refreshPresetName();
        h.bar.refreshPresetInfo();

        EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), c.name);
        EXPECT_EQ (h.bar.presetMenu.getNameButton().getTooltip(), c.tooltip);
    }
}

TEST_F (PresetBar, StepsGoToTheOwnerFirstAndToTheLibraryWhenItDoesNotHandleThem)
{
    struct Case
    {
        const char* name;
        bool next;
        // -1 leaves the callback unset, so the empty std::function path is tested, not just a
        // callback that returns false.
        int ownerAnswer; // -1 unset, 0 false, 1 true
        const char* expected;
    };
    // Traced from A: next with the owner returning true stays on A; next returning false or unset
    // moves to B; previous unset wraps from the first preset to the last, C.
    const Case cases[] = {
        { "next handled by the owner", true, 1, "A" },
        { "next not handled", true, 0, "B" },
        { "next unset", true, -1, "B" },
        { "previous handled by the owner", false, 1, "A" },
        { "previous unset wraps round", false, -1, "C" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBarHarness h;
        saveThreePresets (h);
        h.bar.presetMenu.refreshPresetName();
        ASSERT_EQ (h.bar.presetMenu.getNameButton().getText(), "A");

        int ownerCalls = 0;
        // Returns true only for answer 1, which counts as handled, so the library does not step.
        auto owner = [&ownerCalls, &c]
        {
            ++ownerCalls;
            return c.ownerAnswer == 1;
        };
        // The conditional expression selects which member gets the callback, so one assignment
        // serves both directions.
        if (c.ownerAnswer >= 0)
            (c.next ? h.bar.onNextClicked : h.bar.onPreviousClicked) = owner;

        h.click (c.next ? h.bar.getNextButton() : h.bar.getPreviousButton());

        // The owner is asked exactly once when installed, and never otherwise.
        EXPECT_EQ (ownerCalls, c.ownerAnswer >= 0 ? 1 : 0);
        EXPECT_EQ (currentPresetName (h), c.expected);
        // The click must also update the shown name, not just the manager's current file.
        EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), c.expected);
    }
}

TEST_F (PresetBar, LaysOutTheStackedChevronsTheNameAndTheSaveButton)
{
    // The harness sizes the bar at 300 by 32, and the expected bounds follow from that size.
    PresetBarHarness h;
    // Worked layout: the chevrons are 25 wide, with a 6-pixel gap before the name at 31. The name
    // is 223 wide and ends at 254, leaving 6 pixels before the 40-wide save button at 300 - 40 =
    // 260. The two 10-high chevrons with 5 pixels between them make a 25-high stack, centred in 32
    // at (32 - 25) / 2 = 3.
    EXPECT_EQ (h.bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 3, 25, 10));
    EXPECT_EQ (h.bar.getNextButton().getBounds(), juce::Rectangle<int> (0, 18, 25, 10));
    EXPECT_EQ (h.bar.presetMenu.getBounds(), juce::Rectangle<int> (31, 0, 223, 32));
    EXPECT_EQ (h.bar.getSaveButton().getBounds(), juce::Rectangle<int> (260, 0, 40, 32));
    EXPECT_EQ (h.bar.presetMenu.getNameButton().getBounds(), juce::Rectangle<int> (0, 0, 223, 32));
    // The init button exists but is never added as a child of the bar.
    EXPECT_FALSE (h.bar.getInitButton().isShowing());
    EXPECT_EQ (h.bar.getInitButton().getParentComponent(), nullptr);

    // At a height of 48 the stack starts at (48 - 25) / 2 = 11, rounded down; the save button sits
    // at 200 - 40 = 160.
    h.bar.setBounds (0, 0, 200, 48);
    EXPECT_EQ (h.bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 11, 25, 10));
    EXPECT_EQ (h.bar.getNextButton().getBounds(), juce::Rectangle<int> (0, 26, 25, 10));
    EXPECT_EQ (h.bar.getSaveButton().getBounds(), juce::Rectangle<int> (160, 0, 40, 48));
}

TEST_F (PresetBar, AnEqualStyleChangesNothingAndADifferentOneRestylesLaysOutAndRepaints)
{
    PresetBarHarness h;
    // This moves the save button to a place no layout would give it, so a later layout shows up as
    // a change of its bounds.
    h.bar.getSaveButton().setBounds (0, 0, 1, 1); // a layout would move it back
    {
        test_support::RepaintCounter repaints (h.bar);
        // The default style equals the current one, so nothing repaints and the 1x1 bounds
        // survive.
        h.bar.setStyle (Gui::PresetPanelStyle {});
        EXPECT_EQ (repaints.count(), 0);
        EXPECT_EQ (h.bar.getSaveButton().getBounds(), juce::Rectangle<int> (0, 0, 1, 1));

        auto wider = Gui::PresetPanelStyle {};
        wider.saveButtonWidth = 60;
        h.bar.setStyle (wider);
        EXPECT_GT (repaints.count(), 0);
        // A save button 60 wide lands at 300 - 60 = 240.
        EXPECT_EQ (h.bar.getSaveButton().getBounds(), juce::Rectangle<int> (240, 0, 60, 32));
    }
    // Restyling the panel leaves each sub-button with the style its builder gave it.
    EXPECT_TRUE (h.bar.getSaveButton().getStyle() == Gui::makeTopBarIconStyle());
    EXPECT_TRUE (h.bar.getInitButton().getStyle() == Gui::makeTopBarLargeIconStyle());
    EXPECT_TRUE (h.bar.getNextButton().getStyle() == ui_core::styles::smallIconButton());
}

TEST_F (PresetBar, PaintsRoundedTopCornersAndAnOutlineOnlyAboveAlphaZero)
{
    struct Case
    {
        const char* name;
        float cornerRadius;
        float borderAlpha;
        bool topCornerFilled;
        bool outlined;
    };
    // A corner radius of 6 leaves pixel (0, 0) unfilled, while a radius of 0 fills it. The bottom
    // corners stay opaque in every row. The white outline appears only when borderAlpha is above
    // zero.
    const Case cases[] = { { "default", 6.0f, 0.0f, false, false },
                           { "square", 0.0f, 0.0f, true, false },
                           { "outlined", 6.0f, 1.0f, false, true } };
    // The fill differs enough from the white border that a tolerance of 8 tells the two apart.
    const juce::Colour fill (0xff204060);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBarHarness h;
        Gui::PresetPanelStyle style;
        style.backgroundColour = fill;
        style.borderColour = juce::Colours::white;
        style.borderWidth = 2.0f;
        style.cornerRadius = c.cornerRadius;
        style.borderAlpha = c.borderAlpha;
        h.bar.setStyle (style);
        const auto image = test_support::renderComponent (h.bar);
        // (28, y) lies in the gap between the chevrons and the name: only the bar draws there.
        EXPECT_EQ (coloursNear (pixelAt (image, 0, 0), fill, 8), c.topCornerFilled);
        EXPECT_EQ (pixelAt (image, 0, 31).getAlpha(), 255) << "square bottom corners";
        EXPECT_EQ (coloursNear (pixelAt (image, 28, 0), juce::Colours::white, 8), c.outlined);
        // The inside of the gap is filled in every row, so the 2-pixel border stays at the edge.
        EXPECT_EQ (coloursNear (pixelAt (image, 28, 16), fill, 8), true);
    }
}

TEST_F (PresetBar, SearchModeClearsTheBoxOnceAndNeverReportsThatAsTyping)
{
    PresetBarHarness h;
    auto& box = h.bar.presetMenu.getSearchBox();
    auto& nameButton = h.bar.presetMenu.getNameButton();
    std::vector<juce::String> typed;
    int browses = 0, ups = 0, downs = 0;
    // Records every text reported as typing, so any extra report, such as one from clearing, would
    // show up.
    h.bar.setOnSearchTextChanged ([&typed] (const juce::String& text) { typed.push_back (text); });
    h.bar.onBrowseClicked = [&browses] { ++browses; };
    h.bar.setSearchArrowKeyHandlers ([&ups] { ++ups; }, [&downs] { ++downs; });
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (box.getTextToShowWhenEmpty(), "Search name, author, tag...");

    // Outside search mode, clicking the name button counts as a browse click.
    h.click (nameButton);
    EXPECT_EQ (browses, 1);

    h.bar.setSearchMode (true);
    EXPECT_TRUE (box.isVisible());
    EXPECT_FALSE (nameButton.isVisible());
    // The change is sent with a notification, and the report arrives asynchronously, so the test
    // pumps messages until it comes.
    box.setText ("warm", true);
    ASSERT_TRUE (test_support::pumpUntil ([&typed] { return !typed.empty(); }));
    EXPECT_EQ (typed, std::vector<juce::String> { "warm" });

    // Turning search mode on while it is already on keeps the text.
    h.bar.setSearchMode (true);
    EXPECT_EQ (box.getText(), "warm") << "already on: not cleared again";
    h.bar.setSearchMode (false);
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (nameButton.isVisible());
    // Turning it back on after leaving clears the box.
    h.bar.setSearchMode (true);
    EXPECT_EQ (box.getText(), "");
    // Flushes posted messages, so an asynchronous report of the clearing would be counted before
    // the size check.
    PresetBarHarness::deliverPostedMessages();
    EXPECT_EQ (typed.size(), 1u) << "clearing is not typing";

    // Up and down go to the arrow handlers. Escape counts as a browse click, which takes browses
    // from 1 to 2.
    box.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    box.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (ups, 1);
    EXPECT_EQ (downs, 1);
    EXPECT_EQ (browses, 2);
}

TEST_F (PresetBar, IconBuildersUseThePaletteAndTheKitsChevrons)
{
    const auto& palette = ui_core::tokens::colors();
    const auto topBar = Gui::makeTopBarIconStyle();
    // The expected colours are fixed palette entries, compared directly.
    EXPECT_EQ (topBar.iconColour, palette[55]);
    EXPECT_EQ (topBar.iconHoverColour, palette[54]);
    EXPECT_EQ (topBar.iconPressedColour, palette[57]);
    EXPECT_EQ (topBar.iconToggledColour, palette[54]);
    EXPECT_EQ (topBar.toggledBorderColour, palette[19]);
    EXPECT_EQ (topBar.padding, 2);
    EXPECT_EQ (topBar.iconSize, 20);
    const auto large = Gui::makeTopBarLargeIconStyle();
    EXPECT_EQ (large.padding, 3);
    EXPECT_EQ (large.iconSize, 25);
    EXPECT_EQ (large.iconHoverColour, palette[54]);

    struct Case
    {
        // Each row pairs the bar's builder with the kit's builder for the same direction.
        std::unique_ptr<ui_core::IconButton> button, kitButton;
        const char* name;
        const char* tooltip;
    };
    Case cases[] = {
        { Gui::makePreviousPresetButton(), ui_core::createPreviousPresetButton(), "previous preset",
          "Previous preset" },
        { Gui::makeNextPresetButton(), ui_core::createNextPresetButton(), "next preset", "Next preset" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.button->getName(), c.name);
        EXPECT_EQ (c.button->getTooltip(), c.tooltip);
        EXPECT_TRUE (c.button->getStyle() == ui_core::styles::smallIconButton());
        ASSERT_TRUE (c.button->hasIcon());
        // The same chevron as the kit's step button, drawn in the same look.
        c.kitButton->setStyle (ui_core::styles::smallIconButton());
        c.button->setSize (25, 10);
        c.kitButton->setSize (25, 10);
        EXPECT_TRUE (test_support::sameImages (test_support::renderComponent (*c.button, 2.0f),
                                               test_support::renderComponent (*c.kitButton, 2.0f)));
    }
}

TEST_F (PresetBar, RendersTheBarAndThePromptOverTheEditor)
{
    PresetBarHarness h;
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (h.bar, scale);
        // The bar's default 300 by 32 size, multiplied by the scale.
        EXPECT_EQ (image.getWidth(), juce::roundToInt (300 * scale));
        EXPECT_EQ (image.getHeight(), juce::roundToInt (32 * scale));
        // These images are saved for inspection only; nothing here compares them.
        test_support::saveImage (image, "preset-bar-" + juce::String (scale, 0) + "x");
    }

    h.click (h.bar.getSaveButton()); // no artist name yet: the prompt opens
    auto* overlay = h.bar.getDialogOverlay();
    // The overlay exists only after the save click has opened the prompt.
    ASSERT_NE (overlay, nullptr);
    const auto dialog = overlay->getDialog().getBounds();
    EXPECT_EQ (dialog, juce::Rectangle<int> (110, 112, 380, 175));
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (h.window, scale),
                                 "artist-prompt-" + juce::String (scale, 0) + "x");

    const auto& palette = ui_core::tokens::colors();
    const auto image = test_support::renderComponent (h.window);
    // The expected colour is what lies under the overlay, away from the dialog, so an overlay that
    // painted anything would change it.
    EXPECT_EQ (pixelAt (image, 5, 395), juce::Colour (0xff3a3a40)) << "the overlay draws nothing itself";
    EXPECT_TRUE (coloursNear (pixelAt (image, dialog.getX() + 10, dialog.getY() + 70), palette[1]));
    // Checks the dialog's top edge at its centre with a looser tolerance of 24.
    EXPECT_TRUE (coloursNear (pixelAt (image, dialog.getCentreX(), dialog.getY()), palette[17], 24));
}
