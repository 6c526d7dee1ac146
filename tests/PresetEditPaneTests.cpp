/*
 * Checks that PresetBrowserEditPane loads the selected preset's title and tags, refuses to publish
 * without a description and tags, saves edited metadata, lays out its controls and keeps its tag
 * dropdown. PaneHarness builds a small tagged library, puts the pane over a 700 x 500 parent bound
 * to the full-patch controller, and counts onSaved and onCancelled calls. Tests select a file
 * through load, edit through the editors, the tag dropdown or typeDescription, and then press Save
 * with a real mouse click. Description changes reach the pane through a posted message, so
 * typeDescription pumps messages until a listener has seen the change.
 */
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/FactoryOverrides.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ReadOnlyFolder.h"
#include "support/TaggedPresetLibrary.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/PresetBrowserEditPane.h"

#include <gtest/gtest.h>

using Gui::PresetBrowserEditPane;
using test_support::TaggedPresetLibrary;

namespace
{
using EditPane = test_support::DefaultThemeTest;

// The three refusal texts compared against getRefusalText; which one shows depends on what is
// missing when Save is pressed.
const juce::String
    descriptionRefusal ("Please add a description before publishing so people can discover your preset.");
const juce::String tagsRefusal ("Please add tags before publishing so people can discover your preset.");
const juce::String
    bothRefusal ("Please add tags and description before publishing so people can discover your preset.");

// The pane in a 700 x 500 browser area over the full-patch browser of a small library.
struct PaneHarness
{
    TaggedPresetLibrary lib;
    // A user curve whose stored tags carry blanks and lowercase, so loading them shows the
    // normalised spelling.
    juce::File userCurve = lib.curve ("Crunchy", " tube , fuzzy");
    // A patch created with 3 and 0 for the lanes and the mode, and with no tags.
    juce::File blendPatch = lib.patch ("Layers", 3, 0, "");
    juce::File plainCurve = lib.curve ("Plain", "");
    juce::File factoryCurve = lib.f.curve (lib.f.lib.transferFunctionFactory, "Factory Glow.tfunc");
    juce::Component parent;
    PresetBrowserEditPane pane { lib.f.controller };
    int saved = 0;
    int cancelled = 0;

    PaneHarness()
    {
        // The library is opened only after the member initializers above have created the four
        // files, so the controller lists them all.
        lib.open();
        parent.setBounds (0, 0, 700, 500);
        parent.addAndMakeVisible (pane);
        pane.setBounds (parent.getLocalBounds());
        pane.onSaved = [this] { ++saved; };
        pane.onCancelled = [this] { ++cancelled; };
        // The counter lets typeDescription tell when JUCE has delivered the text-change message.
        pane.getDescriptionEditor().addListener (&textChanges);
    }

    // Members are destroyed only after this body runs, so the listener leaves the editor before
    // textChanges goes away.
    ~PaneHarness() { pane.getDescriptionEditor().removeListener (&textChanges); }

    void load (const juce::File& file)
    {
        lib.f.controller.setSelectedIndex (lib.f.controller.indexOfFile (file));
        // ASSERT_NE returns from this void helper on failure, so loadSelection is not called for a
        // file the controller cannot find.
        ASSERT_NE (lib.f.controller.selectedIndex, -1) << file.getFullPathName();
        pane.loadSelection();
    }

    // Types into the description as a user would; JUCE reports the change through a posted message,
    // which runs the pane's handler right after the listener below.
    void typeDescription (const juce::String& text)
    {
        // Setting identical text posts no change message, so pumpUntil below would otherwise wait
        // until it gave up.
        if (text == pane.getDescriptionEditor().getText())
            return; // no change, no notification
        const int before = textChanges.count;
        pane.getDescriptionEditor().setText (text, true);
        ASSERT_TRUE (test_support::pumpUntil ([&] { return textChanges.count > before; }));
    }

    struct ChangeCounter : juce::TextEditor::Listener
    {
        int count = 0;
        void textEditorTextChanged (juce::TextEditor&) override { ++count; }
    } textChanges;

    Gui::PresetBrowserFilterDropdown& openTags()
    {
        // Only toggled when closed, so calling openTags twice leaves the dropdown open instead of
        // closing it.
        if (!pane.getTagsButton().isDropdownOpen())
            pane.getTagsButton().toggleDropdown();
        return pane.getTagsButton().getDropdown();
    }

    void clickSave()
    {
        test_support::MouseDriver mouse (parent);
        // The pane fills the parent from its origin, so the button's bounds in the pane are also
        // its position in the parent.
        mouse.click (pane.getSaveButton().getBounds().toFloat().getCentre());
    }
};
} // namespace

TEST_F (EditPane, LoadsTagsInTheVocabularySpellingKeepsOthersAndFallsBackToTheLaneLayout)
{
    struct Case
    {
        const char* name;
        int kind; // 0 a full patch, 1 a curve
        const char* storedTags;
        int lanes, mode;
        juce::StringArray tags;
        // Expected dropdown rows: 30 for a curve's vocabulary or 41 for a patch's, plus one for
        // each loaded tag outside the vocabulary.
        int rows;
    };
    const Case cases[] = {
        { "blanks and case", 1, " tube , fuzzy", 0, 0, { "Tube", "fuzzy" }, 31 },
        { "untagged curve", 1, "", 0, 0, {}, 30 },
        { "a patch tag on a curve is its own", 1, "Blend", 0, 0, { "Blend" }, 31 },
        { "untagged blend patch", 0, "", 3, 0, { "Blend" }, 41 },
        { "untagged one-lane patch", 0, "", 1, 2, { "Single" }, 41 },
        { "patch spelling", 0, "OVERDRIVE, lfo, overdrive", 2, 1, { "Overdrive", "LFO" }, 41 },
        { "a kept tag is a tag", 0, "warm", 3, 2, { "warm" }, 42 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaneHarness h;
        const auto file = c.kind == 1 ? h.lib.curve ("Case", c.storedTags)
                                      : h.lib.patch ("Case", c.lanes, c.mode, c.storedTags);
        // Reopened so the controller sees the "Case" file created after the harness opened the
        // library.
        h.lib.open();
        h.load (file);

        EXPECT_EQ (h.pane.getTags(), c.tags);
        EXPECT_EQ (h.pane.getTitleEditor().getText(), "Case");
        EXPECT_EQ (h.pane.getPresetType(),
                   c.kind == 1 ? Service::PresetType::TransferFunction : Service::PresetType::FullPatch);
        const auto& rows = h.openTags().getContent().getRows();
        EXPECT_EQ ((int) rows.size(), c.rows);
        for (const auto& row : rows)
            EXPECT_FALSE (row.isHeader) << row.text;
        for (const auto& tag : c.tags)
        {
            const auto listed =
                std::find_if (rows.begin(), rows.end(), [&] (const auto& row) { return row.text == tag; });
            EXPECT_NE (listed, rows.end()) << tag;
        }
        // The button shows "Tags" with nothing ticked and "Tags (2)" with two tags.
        EXPECT_EQ (h.pane.getTagsButton().getButtonText(),
                   c.tags.isEmpty() ? juce::String ("Tags") : "Tags (" + juce::String (c.tags.size()) + ")");
    }
}

TEST_F (EditPane, AKeptTagStaysListedWhenUntickedAndLoadingNothingChangesNothing)
{
    PaneHarness h;
    h.load (h.userCurve);
    auto& dropdown = h.openTags();
    test_support::MouseDriver mouse (dropdown.getContent());
    // Row 30 is the kept tag that follows the 30 vocabulary rows.
    const auto fuzzyRow = 30; // after the 30 vocabulary rows
    ASSERT_EQ (dropdown.getContent().getRows()[fuzzyRow].text, "fuzzy");

    // Rows in the dropdown are 26 px tall, so y = 793 is the centre of row 30.
    mouse.click ({ 40.0f, 26.0f * fuzzyRow + 13.0f });
    EXPECT_EQ (h.pane.getTags(), juce::StringArray ({ "Tube" }));
    EXPECT_EQ (dropdown.getContent().getRows()[fuzzyRow].text, "fuzzy");
    mouse.click ({ 40.0f, 26.0f * fuzzyRow + 13.0f });
    EXPECT_EQ (h.pane.getTags(), juce::StringArray ({ "Tube", "fuzzy" }));

    // The open list follows the next row's kind; with no selection nothing is loaded.
    h.load (h.blendPatch);
    EXPECT_EQ (dropdown.getContent().getRows().size(), 41u);
    // With no selected preset, loadSelection leaves the title and tags from the last load in
    // place.
    h.lib.f.controller.setSelectedIndex (-1);
    h.pane.loadSelection();
    EXPECT_EQ (h.pane.getTitleEditor().getText(), "Layers");
    EXPECT_EQ (h.pane.getTags(), juce::StringArray ({ "Blend" }));
}

TEST_F (EditPane, PublishRefusesUntilADescriptionAndATagThenClearsAtOnce)
{
    struct Case
    {
        const char* name;
        bool tagged;
        const char* description;
        juce::String refusal;
    };
    const Case cases[] = {
        { "tags, blank description", true, "   \n ", descriptionRefusal },
        { "description, no tags", false, "Dark", tagsRefusal },
        { "neither", false, "", bothRefusal },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaneHarness h;
        h.pane.setPublishMode (true);
        h.load (c.tagged ? h.userCurve : h.plainCurve);
        EXPECT_EQ (h.pane.getSaveButton().getText(), "Publish");
        EXPECT_EQ (h.pane.getSaveButton().getTooltip(), "Save");
        // Whitespace or an empty string counts as no description.
        h.typeDescription (c.description);
        // A snapshot of the preset file so the check after the click can show that nothing was
        // written.
        const auto before = h.lib.f.controller.getSelectedItem()->file.loadFileAsString();

        h.clickSave();
        EXPECT_EQ (h.pane.getRefusalText(), c.refusal);
        EXPECT_EQ (h.saved, 0);
        EXPECT_EQ (h.lib.f.controller.getSelectedItem()->file.loadFileAsString(), before) << "nothing saved";

        // The same mode again keeps the refusal.
        h.pane.setPublishMode (true);
        EXPECT_EQ (h.pane.getRefusalText(), c.refusal);

        // Resolve what is missing the way a user does; the refusal goes the moment both hold.
        if (juce::String (c.description).trim().isEmpty())
        {
            // One visible character is enough; the refusal then clears only if tags were already
            // there.
            h.typeDescription (juce::String (c.description) + "a");
            // In the "neither" case the text stays the combined refusal rather than switching to
            // the tags-only one.
            EXPECT_EQ (h.pane.getRefusalText(), c.tagged ? juce::String() : c.refusal);
        }
        if (!c.tagged)
        {
            test_support::MouseDriver mouse (h.openTags().getContent());
            // Row 0 centred at y = 13 is ticked by a single click.
            mouse.click ({ 40.0f, 13.0f }); // "Clean Boost"
            EXPECT_EQ (h.pane.getTags(), juce::StringArray ({ "Clean Boost" }));
        }
        EXPECT_EQ (h.pane.getRefusalText(), "");
    }
}

TEST_F (EditPane, ModeChangesAndLoadsClearTheRefusal)
{
    PaneHarness h;
    h.pane.setPublishMode (true);
    h.load (h.plainCurve);
    h.pane.saveOrPublish();
    EXPECT_EQ (h.pane.getRefusalText(), bothRefusal);
    // Loading even the same preset again clears the refusal.
    h.load (h.plainCurve);
    EXPECT_EQ (h.pane.getRefusalText(), "");

    h.pane.saveOrPublish();
    // Leaving publish mode clears the refusal and turns the button back into "Save", whose tooltip
    // reads "Save" in both modes.
    h.pane.setPublishMode (false);
    EXPECT_EQ (h.pane.getRefusalText(), "");
    EXPECT_EQ (h.pane.getSaveButton().getText(), "Save");
    EXPECT_EQ (h.pane.getSaveButton().getTooltip(), "Save");

    // Edit mode has no prerequisites.
    h.clickSave();
    EXPECT_EQ (h.saved, 1);
    EXPECT_EQ (h.pane.getRefusalText(), "");
}

TEST_F (EditPane, SavesTrimmedTitleAndArtistTheDescriptionAsTypedAndTheTagsJoined)
{
    PaneHarness h;
    h.load (h.userCurve);
    h.pane.getTitleEditor().setText ("  Crunchier  ", false);
    h.pane.getArtistEditor().setText (" Ann ", false);
    h.typeDescription ("  Two\nlines ");

    h.clickSave();

    EXPECT_EQ (h.saved, 1);
    const auto stored = Service::readPresetBrowserMetadata (h.userCurve);
    EXPECT_EQ (stored.name, "Crunchier");
    EXPECT_EQ (stored.author, "Ann");
    // The description is stored exactly as typed, leading blanks and newline included.
    EXPECT_EQ (stored.description, "  Two\nlines ");
    // The tags are joined with ", " in their loaded spelling.
    EXPECT_EQ (stored.tags, "Tube, fuzzy");
}

TEST_F (EditPane, AFactoryPresetGetsAnOverrideAndItsFileStaysAsItWas)
{
    PaneHarness h;
    juce::MemoryBlock before;
    ASSERT_TRUE (h.factoryCurve.loadFileAsData (before));
    h.load (h.factoryCurve);
    // The override is stored under this key instead of in the factory file.
    const auto key = h.lib.f.controller.getSelectedItem()->factoryKey;
    h.pane.getTitleEditor().setText ("Glow Up", false);
    test_support::MouseDriver mouse (h.openTags().getContent());
    // Row 3 centred at y = 91.
    mouse.click ({ 40.0f, 26.0f * 3 + 13.0f }); // "Saturation"

    h.clickSave();

    EXPECT_EQ (h.saved, 1);
    const auto stored = Service::FactoryOverrides::get (key);
    EXPECT_EQ (stored.name, "Glow Up");
    EXPECT_EQ (stored.tags, "Saturation");
    juce::MemoryBlock after;
    ASSERT_TRUE (h.factoryCurve.loadFileAsData (after));
    // The factory file stays byte for byte as it was.
    EXPECT_EQ (after, before);
}

TEST_F (EditPane, ASaveTheLibraryRefusesLeavesThePaneAsTyped)
{
    PaneHarness h;
    h.load (h.userCurve);
    h.pane.getTitleEditor().setText ("Renamed", false);
    const auto before = h.userCurve.loadFileAsString();
    {
        test_support::ReadOnlyFolder locked (h.lib.f.lib.transferFunctionUser);
        // Where the platform cannot make the folder read-only, the test is skipped instead of
        // passing.
        if (!locked.isActive())
            GTEST_SKIP() << "the folder could not be made read-only here";
        h.clickSave();
    }
    // A failed write fires no onSaved and leaves the typed title and the file on disk untouched.
    EXPECT_EQ (h.saved, 0);
    EXPECT_EQ (h.pane.getTitleEditor().getText(), "Renamed");
    EXPECT_EQ (h.userCurve.loadFileAsString(), before);
}

TEST_F (EditPane, LaysOutTheTopRowTheDescriptionAndTheButtons)
{
    PaneHarness h;
    auto& p = h.pane;
    // The top row shares 700 - 16 - 2 x 6 = 672 px: 269 + 202 + 201 = 672.
    EXPECT_EQ (p.getTitleEditor().getBounds(), juce::Rectangle<int> (8, 8, 269, 26)); // 0.4 x 672 = 268.8
    EXPECT_EQ (p.getArtistEditor().getBounds(), juce::Rectangle<int> (283, 8, 202, 26));
    EXPECT_EQ (p.getTagsButton().getBounds(), juce::Rectangle<int> (491, 8, 201, 26));
    EXPECT_EQ (p.getDescriptionEditor().getBounds(), juce::Rectangle<int> (8, 54, 684, 408));
    // Save and Cancel split the 684-px inner width with a 4-px gap: 340 + 4 + 340.
    EXPECT_EQ (p.getSaveButton().getBounds(), juce::Rectangle<int> (8, 466, 340, 26));
    EXPECT_EQ (p.getCancelButton().getBounds(), juce::Rectangle<int> (352, 466, 340, 26));

    p.setPublishMode (true); // 36 pixels kept for the refusal
    // Everything below the top row moves up by 36 px, so the description shrinks from 408 to 372.
    EXPECT_EQ (p.getSaveButton().getBounds(), juce::Rectangle<int> (8, 430, 340, 26));
    EXPECT_EQ (p.getDescriptionEditor().getBounds(), juce::Rectangle<int> (8, 54, 684, 372));

    // 0.3 x 15 = 4.5 rounds to the even 4.
    p.setBounds (0, 0, 43, 200);
    // 43 - 16 - 12 leaves 15 px for the three fields; 0.4 x 15 = 6.
    EXPECT_EQ (p.getTitleEditor().getBounds(), juce::Rectangle<int> (8, 8, 6, 26));
    EXPECT_EQ (p.getArtistEditor().getBounds(), juce::Rectangle<int> (20, 8, 4, 26));
    EXPECT_EQ (p.getTagsButton().getBounds(), juce::Rectangle<int> (30, 8, 5, 26));

    test_support::MouseDriver mouse (h.parent);
    // Back to full size so the Cancel button is large enough to click at its centre.
    p.setBounds (h.parent.getLocalBounds());
    mouse.click (p.getCancelButton().getBounds().toFloat().getCentre());
    EXPECT_EQ (h.cancelled, 1);
}

TEST_F (EditPane, TheTagListBelongsToThePaneAndOnlyTheButtonOrEscapeClosesIt)
{
    PaneHarness h;
    h.load (h.userCurve);
    auto& dropdown = h.openTags();
    // The dropdown is a child of the pane rather than of a desktop window.
    EXPECT_EQ (dropdown.getParentComponent(), &h.pane);

    h.pane.setVisible (false);
    h.pane.setVisible (true);
    h.load (h.plainCurve);
    h.pane.setPublishMode (true);
    EXPECT_TRUE (h.pane.getTagsButton().isDropdownOpen());
    // isShowing needs the parent on the desktop, which a test parent may not be.
    EXPECT_TRUE (dropdown.isShowing() || !h.parent.isOnDesktop());
    EXPECT_EQ (dropdown.getParentComponent(), &h.pane);

    test_support::MouseDriver mouse (h.pane);
    // Pressing the tags button again closes the dropdown.
    mouse.click (h.pane.getTagsButton().getBounds().toFloat().getCentre());
    EXPECT_FALSE (h.pane.getTagsButton().isDropdownOpen());
    h.openTags();
    // Escape typed in the dropdown's search box also closes it.
    dropdown.getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (h.pane.getTagsButton().isDropdownOpen());
}

TEST_F (EditPane, RendersThePaneWithARefusal)
{
    PaneHarness h;
    h.pane.setPublishMode (true);
    h.load (h.userCurve);
    h.typeDescription ("  ");
    h.clickSave();
    ASSERT_EQ (h.pane.getRefusalText(), descriptionRefusal);
    for (const float scale : { 1.0f, 2.0f })
    {
        // On the editor's background, as the browser shows it.
        const auto image = test_support::renderDrawing (700, 500, scale,
                                                        [&h] (juce::Graphics& g)
                                                        {
                                                            g.fillAll (ui_core::tokens::colors()[5]);
                                                            h.parent.paintEntireComponent (g, false);
                                                        });
        test_support::saveImage (image, "preset_edit_pane_refusal_" + juce::String ((int) scale) + "x");
        // The refusal's red shows under the buttons.
        const auto below = (juce::Rectangle<int> (8, 460, 684, 32).toFloat() * scale).toNearestInt();
        int red = 0;
        for (int y = below.getY(); y < below.getBottom(); ++y)
            for (int x = below.getX(); x < below.getRight(); ++x)
                if (const auto c = test_support::pixelAt (image, x, y); c.getRed() > c.getGreen() + 60)
                    ++red;
        EXPECT_GT (red, 20);
    }
}
