/*
 * Tests PresetBrowserPanel in local mode over two controllers that share the fixture's source and
 * libraries: the fixture's full-patch controller and a second one built with 1 as its last
 * argument, which the tests treat as a lane browser. Every owner callback either controller or
 * panel fires is appended to events as a short string, so one comparison checks the order of
 * loads, typing, uploads and closes. open reloads the library and replaces the panel before each
 * use. The tests cover which children show, the layout geometry, keys, mouse clicks, the publish
 * and edit flow, the result count, a vanished folder, reopening, the delete confirmation in a
 * desktop window, and rendering.
 */
#include "services/presets/PresetFileMetadata.h"
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PresetBrowserFixture.h"
#include "support/ReadOnlyFolder.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Service;
using Events = std::vector<juce::String>;
using test_support::pumpUntil;

namespace
{
// Both browsers over the test's libraries, as the editor builds them: a panel over the full-patch
// controller and one over a lane browser's; the owner's callbacks write into `events`.
struct BrowserPanel : ::testing::Test, test_support::PresetBrowserFixture
{
    PresetBrowserController curveController { &source, lib.fullPatches.get(), lib.transferFunctions.get(),
                                              1 };
    std::unique_ptr<Gui::PresetBrowserPanel> panel;
    std::unique_ptr<Gui::PresetBrowserPanel> curvePanel;

    // Both controllers get the same callbacks, so events shows which kind of load happened, not
    // which controller did it.
    BrowserPanel()
    {
        for (auto* browser : { &controller, &curveController })
        {
            browser->onLoadPreset = [this] (const juce::File& file)
            { events.push_back ("load " + file.getFileName()); };
            browser->onLoadCurve = [this] (const juce::File& file)
            { events.push_back ("curve " + file.getFileName()); };
            browser->onCloseRequested = [this] { events.push_back ("close"); };
        }
    }

    // Reloads the library and builds a fresh panel at 640×420 with its owner callbacks wired.
    Gui::PresetBrowserPanel& open (PresetBrowserController& browser,
                                   std::unique_ptr<Gui::PresetBrowserPanel>& slot)
    {
        browser.reloadLocalLibrary();
        // The reset must happen before the new panel is made; otherwise the old panel's destructor
        // would remove the callbacks the new one has just installed.
        slot.reset(); // the old panel takes its controller callbacks with it
        slot = std::make_unique<Gui::PresetBrowserPanel> (browser);
        slot->setSize (640, 420);
        slot->onTypedText = [this] (const juce::String& text) { events.push_back ("typed " + text); };
        slot->onUploadRequested = [this] { events.push_back ("upload"); };
        // The events resetForOpen produces are cleared, so each test starts from an empty record.
        slot->resetForOpen();
        events.clear();
        return *slot;
    }
    Gui::PresetBrowserPanel& openFull() { return open (controller, panel); }
    Gui::PresetBrowserPanel& openCurves() { return open (curveController, curvePanel); }

    // The place the tests expect a deleted preset to land: the Trash "files" folder under the
    // temporary home.
    juce::File trashed (const juce::File& file) const
    {
        return lib.temp.file ("user-home/.local/share/Trash/files").getChildFile (file.getFileName());
    }

    // Creates a user curve and rewrites its metadata with a description, the tag "Warm" and an
    // author, checking that the rewrite succeeded.
    juce::File describedCurve (const juce::String& name)
    {
        const auto file = curve (lib.transferFunctionUser, name + ".tfunc");
        BrowserMetadata metadata;
        metadata.name = name;
        metadata.description = "Bright and wide";
        metadata.tags = "Warm";
        metadata.author = "Me";
        EXPECT_TRUE (rewritePresetFileMetadata (file, metadata));
        return file;
    }
};

bool shown (juce::Component& c)
{
    return c.isVisible();
}
} // namespace

// Which children show is decided by the mode, the browser kind, who owns the search text and
// whether anything is filtered.
TEST_F (BrowserPanel, ChildrenShowByModeKindSearchOwnerAndFilters)
{
    describedCurve ("Mine"); // tagged "Warm", so the tag filter still lists it
    // Each case gives the browser kind (0 full patch, 1 lane), whether an edit is open, whether
    // the owner holds the search text and whether the "Warm" tag filter is on, then the expected
    // visibility of the search box, the tag pills and the browse controls. For example, the lane
    // browser with the tag on shows the box, the pills and the browse controls; any edit case
    // hides all three.
    const struct
    {
        int kind;
        bool edit, external, tagged;
        bool search, pills, browse;
    } cases[] = {
        { 0, false, false, false, false, true, true }, // the full-patch browser shows a type pill
        { 0, true, false, false, false, false, false }, { 1, false, false, false, true, false, true },
        { 1, false, true, false, false, false, true },  { 1, false, false, true, true, true, true },
        { 1, true, false, true, false, false, false },
    };
    for (const auto& c : cases)
    {
        auto& browser = c.kind == 0 ? controller : curveController;
        // Each case opens a new panel, so state from an earlier case's panel does not carry over.
        auto& p = c.kind == 0 ? openFull() : openCurves();
        // The full patch browser starts at all types; its type pill shows once one is chosen.
        browser.query.typeFilter = c.kind == 0 ? 2 : browser.query.typeFilter;
        if (c.tagged)
            browser.toggleTag ("Warm");
        p.setExternalSearch (c.external);
        p.refreshFromController();
        // An edit needs a selected row before the edit button is pressed.
        if (c.edit)
        {
            browser.setSelectedIndex (0);
            p.getListView().onEditClicked (0);
        }
        SCOPED_TRACE (juce::String ("kind ") + juce::String (c.kind) + (c.edit ? " edit" : "")
                      + (c.external ? " external" : "") + (c.tagged ? " tagged" : ""));
        EXPECT_EQ (p.isEditMode(), c.edit);
        EXPECT_EQ (shown (p.getSearchBox()), c.search);
        EXPECT_EQ (shown (p.getTagPills()), c.pills);
        for (juce::Component* child :
             { (juce::Component*) &p.getListView(), (juce::Component*) &p.getTreeView(),
               (juce::Component*) &p.getInitButton(), (juce::Component*) &p.getSortButton(),
               (juce::Component*) &p.getFilterButton(), (juce::Component*) &p.getOkButton() })
            EXPECT_EQ (shown (*child), c.browse) << child->getName();
        EXPECT_EQ (shown (p.getEditPane()), c.edit);
        // The tag and type filters are reset so the next case starts unfiltered.
        if (c.tagged)
            browser.toggleTag ("Warm");
        browser.query.typeFilter = 0;
    }
}

TEST_F (BrowserPanel, LayoutCarvesTheInsetAreaTopToBottom)
{
    curve (lib.transferFunctionUser, "Mine.tfunc");
    auto& p = openCurves();
    curveController.toggleTag ("Warm");
    // The expected rectangles follow a 14 px inset and 8 px gaps on a 600×400 panel. The search
    // row is 572 wide (600 − 28). The button row sits at y 50 (14 + 28 + 8), the pills at 82 and
    // the lists at 112. The list height is 244, down to 8 above the OK button at y 364 (400 − 14 −
    // 22). The tree is 160 wide and the list starts at 182 (14 + 160 + 8).
    p.setSize (600, 400);

    EXPECT_EQ (p.getOkButton().getBounds(), juce::Rectangle<int> (536, 364, 50, 22));
    EXPECT_EQ (p.getSearchBox().getBounds(), juce::Rectangle<int> (14, 14, 572, 28));
    EXPECT_EQ (p.getInitButton().getBounds(), juce::Rectangle<int> (14, 50, 60, 24));
    EXPECT_EQ (p.getSortButton().getBounds(), juce::Rectangle<int> (486, 50, 100, 24));
    EXPECT_EQ (p.getFilterButton().getBounds(), juce::Rectangle<int> (382, 50, 100, 24));
    EXPECT_EQ (p.getTagPills().getBounds(), juce::Rectangle<int> (14, 82, 572, 22));
    EXPECT_EQ (p.getTreeView().getBounds(), juce::Rectangle<int> (14, 112, 160, 244));
    EXPECT_EQ (p.getListView().getBounds(), juce::Rectangle<int> (182, 112, 404, 244));
    EXPECT_EQ (p.getSpinner().getBounds(), p.getListView().getBounds());

    // Too small for any of it: nothing gets a negative size.
    p.setSize (20, 10);
    for (auto* child : p.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getName();
}

TEST_F (BrowserPanel, KeysStepTypeAndClose)
{
    curve (lib.transferFunctionUser, "A.tfunc");
    curve (lib.transferFunctionUser, "B.tfunc");
    auto& full = openFull();
    const juce::KeyPress down (juce::KeyPress::downKey), up (juce::KeyPress::upKey);

    // On the full-patch browser a printable key is handed to the owner as typed text.
    EXPECT_TRUE (full.keyPressed (juce::KeyPress ('q', {}, 'q')));
    EXPECT_EQ (takeEvents(), Events { "typed q" }) << "the preset bar owns the full browser's search";

    // With nothing selected, Down selects the first row. Up at the first row does nothing, and
    // Down at the last does nothing, so the only load left after these presses is B.
    EXPECT_TRUE (full.keyPressed (down));
    EXPECT_EQ (selectedName(), "A") << "from no selection, the first row";
    EXPECT_EQ (takeEvents(), Events { "load A.tfunc" });
    EXPECT_TRUE (full.keyPressed (up));
    EXPECT_TRUE (full.keyPressed (down));
    EXPECT_TRUE (full.keyPressed (down));
    EXPECT_EQ (selectedName(), "B");
    EXPECT_EQ (takeEvents(), Events { "load B.tfunc" }) << "Up at the first and Down at the last do nothing";
    EXPECT_FALSE (full.keyPressed (juce::KeyPress (juce::KeyPress::F5Key))) << "not printable";

    auto& lane = openCurves();
    auto& box = lane.getSearchBox();
    // On the lane browser a printable key goes into its own search box. The query follows
    // asynchronously, which is why the test pumps until it matches.
    EXPECT_TRUE (lane.keyPressed (juce::KeyPress ('b', {}, 'b')));
    EXPECT_EQ (box.getText(), "b");
    ASSERT_TRUE (pumpUntil ([&] { return curveController.query.text == "b"; })) << "the box searches";
    EXPECT_TRUE (events.empty());

    // Escape first empties a non-empty box; only a second Escape on the empty box closes the
    // browser.
    box.onEscape();
    EXPECT_EQ (box.getText(), "");
    ASSERT_TRUE (pumpUntil ([&] { return curveController.query.text.isEmpty(); }));
    EXPECT_TRUE (curveController.isOpen) << "a non-empty box is cleared first";
    box.onEscape();
    EXPECT_FALSE (curveController.isOpen);
    EXPECT_EQ (takeEvents(), Events { "close" });

    // Once the owner holds the search text, typed keys and Escape both go to the owner.
    lane.setExternalSearch (true);
    EXPECT_TRUE (lane.keyPressed (juce::KeyPress ('c', {}, 'c')));
    EXPECT_EQ (takeEvents(), Events { "typed c" });
    EXPECT_TRUE (lane.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (takeEvents(), Events { "close" });
}

TEST_F (BrowserPanel, LocalRowsLoadOnClickAndCloseOnDoubleClick)
{
    curve (lib.transferFunctionUser, "A.tfunc");
    curve (lib.transferFunctionUser, "B.tfunc");
    auto& lane = openCurves();
    test_support::MouseDriver mouse (lane);
    // A point 60 px into the list and 16 px down within the given row, using the list's row
    // height.
    const auto rowPoint = [&] (int row)
    {
        return (lane.getListView().getPosition()
                + juce::Point<int> (60, Gui::PresetBrowserListView::rowHeight * row + 16))
            .toFloat();
    };

    // The click selects and loads on the lane controller only, and the browser stays open.
    mouse.click (rowPoint (1));
    EXPECT_EQ (selectedName(), "(none)") << "the full browser is not touched";
    EXPECT_EQ (curveController.selectedIndex, 1);
    EXPECT_EQ (takeEvents(), Events { "curve B.tfunc" });
    EXPECT_TRUE (curveController.isOpen);

    // A double click loads the row and then asks to close; the last two events are that load and
    // the close.
    mouse.doubleClick (rowPoint (0));
    const auto calls = takeEvents();
    ASSERT_GE (calls.size(), 2u);
    EXPECT_EQ (calls.back(), "close");
    EXPECT_EQ (calls[calls.size() - 2], "curve A.tfunc");
    EXPECT_FALSE (curveController.isOpen);

    // A click past the last row clears the selection to -1 and fires no callback.
    lane.getListView().onRowClicked (7);
    EXPECT_EQ (curveController.selectedIndex, -1) << "outside the results";
    EXPECT_TRUE (events.empty());
}

// Only a save that the publish action opened asks the owner to upload.
TEST_F (BrowserPanel, OnlyASavedPublishAsksForTheUpload)
{
    curve (lib.transferFunctionFactory, "Factory.tfunc");
    describedCurve ("Mine");
    describedCurve ("Other");
    auto& p = openCurves();
    ASSERT_EQ (curveController.results.size(), 3u);
    const auto row = [&] (const juce::String& name)
    {
        for (size_t i = 0; i < curveController.results.size(); ++i)
            if (curveController.results[i].name == name)
                return (int) i;
        return -1;
    };

    // Publishing a factory preset selects it but opens no edit pane.
    p.getListView().onPublishClicked (row ("Factory"));
    ASSERT_NE (curveController.getSelectedItem(), nullptr);
    EXPECT_EQ (curveController.getSelectedItem()->name, "Factory");
    EXPECT_FALSE (p.isEditMode()) << "a factory preset is not published";

    // Publishing a user preset opens the edit pane in publish mode; Escape leaves both edit and
    // publish mode.
    p.getListView().onPublishClicked (row ("Mine"));
    ASSERT_TRUE (p.isEditMode());
    EXPECT_TRUE (p.getEditPane().isPublishMode());
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.isEditMode());
    EXPECT_FALSE (p.getEditPane().isPublishMode());

    // Saving an edit opened with the edit button closes the pane without asking for an upload.
    p.getListView().onEditClicked (row ("Other"));
    ASSERT_TRUE (p.isEditMode());
    p.getEditPane().saveOrPublish();
    EXPECT_FALSE (p.isEditMode());
    EXPECT_FALSE (std::count (events.begin(), events.end(), "upload")) << "an edit is not a publish";

    // Saving after the publish button closes the pane and asks the owner to upload exactly once.
    p.getListView().onPublishClicked (row ("Mine"));
    ASSERT_TRUE (p.isEditMode());
    p.getEditPane().saveOrPublish();
    EXPECT_FALSE (p.isEditMode());
    EXPECT_EQ (std::count (events.begin(), events.end(), "upload"), 1);
}

TEST_F (BrowserPanel, StatusLineCountsTheResults)
{
    auto& p = openCurves();
    // The count uses "result" for exactly one and "results" for any other number, including zero.
    EXPECT_EQ (p.getStatusText(), "0 results");
    curve (lib.transferFunctionUser, "One.tfunc");
    curveController.reloadLocalLibrary();
    EXPECT_EQ (p.getStatusText(), "1 result");
    for (int i = 0; i < 11; ++i)
        curve (lib.transferFunctionUser, "More " + juce::String (i) + ".tfunc");
    curveController.reloadLocalLibrary();
    EXPECT_EQ (p.getStatusText(), "12 results");
    EXPECT_EQ (p.getHintText(), "Preset Browser: (esc) to exit");
}

// A folder the user filtered by goes away: the whole library shows again.
TEST_F (BrowserPanel, AVanishedFolderClearsTheFolderFilter)
{
    curve (lib.transferFunctionUser, "Drums/Kick.tfunc");
    curve (lib.transferFunctionUser, "Pad.tfunc");
    auto& p = openCurves();
    const auto& rows = p.getTreeView().getRows();
    const auto drums =
        std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.label == "Drums"; });
    ASSERT_NE (drums, rows.end());
    // Filters the tree by the Drums folder, leaving only Kick.
    p.getTreeView().onRowClicked ((int) (drums - rows.begin()));
    ASSERT_EQ (curveController.results.size(), 1u);

    // After the folder is removed from disk and the source reloaded, applying filters drops the
    // stale folder filter. Only Pad remains, and the tree highlight returns to the "Local" row.
    ASSERT_TRUE (lib.transferFunctionUser.getChildFile ("Drums").deleteRecursively());
    source.reload();
    curveController.applyFilters();
    EXPECT_TRUE (curveController.query.folder.isEmpty());
    EXPECT_EQ (curveController.results.size(), 1u);
    EXPECT_EQ (p.getTreeView().getHighlightedRow(), 1) << "back on \"Local\"";
    EXPECT_EQ (p.getStatusText(), "1 result");
}

// Each opening starts with an empty search, "Local" highlighted and the list shown.
TEST_F (BrowserPanel, OpeningAgainStartsFresh)
{
    describedCurve ("Mine");
    curve (lib.transferFunctionUser, "Drums/Kick.tfunc");
    auto& p = openCurves();
    // A typed search, a tree selection and an open edit pane give resetForOpen something to clear.
    p.keyPressed (juce::KeyPress ('m', {}, 'm'));
    ASSERT_TRUE (pumpUntil ([&] { return curveController.query.text == "m"; }));
    p.getTreeView().onRowClicked (2);
    p.getListView().onEditClicked (0);
    ASSERT_TRUE (p.isEditMode());

    // Reopening empties the search box and the query, highlights "Local", leaves edit mode and
    // shows the list again.
    p.resetForOpen();
    EXPECT_EQ (p.getSearchBox().getText(), "");
    EXPECT_EQ (curveController.query.text, "");
    EXPECT_EQ (p.getTreeView().getHighlightedRow(), 1);
    EXPECT_FALSE (p.isEditMode());
    EXPECT_TRUE (p.getListView().isVisible());
    EXPECT_EQ (p.getStatusText(), juce::String (curveController.results.size()) + " results");
}

// Tests of the delete confirmation: the panel sits in a window so that the dialog can hold the
// keyboard the way it does for a user.
struct BrowserDelete : BrowserPanel
{
    juce::File a, b;

    void SetUp() override
    {
        a = curve (lib.transferFunctionUser, "A.tfunc");
        b = curve (lib.transferFunctionUser, "B.tfunc");
        openCurves();
    }

    // Overlays dismissed by a test are deleted on a later turn of the message loop.
    void TearDown() override
    {
        juce::Component::SafePointer<juce::Component> last (curvePanel->getDeleteOverlay());
        if (last == nullptr)
            return;
        curvePanel->dismissDeleteDialog();
        EXPECT_TRUE (pumpUntil ([&] { return last == nullptr; }));
    }

    // Sends the key through the window's peer, so it reaches whatever holds keyboard focus;
    // without a peer it returns false.
    bool press (const juce::KeyPress& key)
    {
        auto* peer = curvePanel->getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }
};

TEST_F (BrowserDelete, TheConfirmedPresetIsTheOneAskedAbout)
{
    // The dialog needs a real window to take focus; without a display the test is skipped.
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedDesktopWindow window (*curvePanel);
    auto& p = *curvePanel;

    p.getListView().onDeleteClicked (0);
    auto* overlay = p.getDeleteOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &p) << "over the top-level component";
    EXPECT_EQ (overlay->getBounds(), p.getLocalBounds());
    EXPECT_EQ (overlay->dialog.getMessage(), "Are you sure you want to delete \"A\"?");
    // If the window never receives focus, the key checks below mean nothing, so the test skips.
    if (!pumpUntil ([&] { return overlay->hasKeyboardFocus (true); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";

    // Down and a letter are consumed by the dialog: the selection stays on A and nothing reaches
    // the search box or the owner.
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (press (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (curveController.getSelectedItem()->name, "A") << "the keys stay with the dialog";
    EXPECT_EQ (p.getSearchBox().getText(), "");
    EXPECT_TRUE (events.empty());

    // A catalogue sync or the owner moves the selection anyway.
    curveController.setSelectedIndex (1);
    overlay->dialog.onConfirm();
    EXPECT_TRUE (trashed (a).existsAsFile());
    EXPECT_FALSE (a.exists());
    EXPECT_TRUE (b.existsAsFile());
    EXPECT_EQ (p.getDeleteOverlay(), nullptr);
    // The overlay is detached from the panel at once but deleted only on a later turn of the
    // message loop.
    EXPECT_EQ (overlay->getParentComponent(), nullptr) << "removed at once";
    juce::Component::SafePointer<juce::Component> gone (overlay);
    EXPECT_TRUE (pumpUntil ([&] { return gone == nullptr; })) << "deleted on a later turn";

    // Escape answers the dialog.
    p.getListView().onDeleteClicked (0);
    ASSERT_NE (p.getDeleteOverlay(), nullptr);
    // The Escape check runs only if the new overlay receives focus on this display.
    if (pumpUntil ([&] { return p.getDeleteOverlay()->hasKeyboardFocus (true); }, 2000))
    {
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (p.getDeleteOverlay(), nullptr);
        EXPECT_TRUE (curveController.isOpen) << "Escape closed the dialog, not the browser";
        EXPECT_TRUE (b.existsAsFile());
    }
}

TEST_F (BrowserDelete, APresetGoneBeforeTheAnswerTakesNoOtherWithIt)
{
    auto& p = *curvePanel;
    p.getListView().onDeleteClicked (0);
    ASSERT_NE (p.getDeleteOverlay(), nullptr);
    // A is removed behind the dialog's back and the selection moved to B; confirming must then
    // trash nothing, and B stays where it is.
    ASSERT_TRUE (a.deleteFile());
    curveController.setSelectedIndex (1);
    p.getDeleteOverlay()->dialog.onConfirm();
    EXPECT_TRUE (b.existsAsFile());
    EXPECT_FALSE (trashed (b).exists());
    EXPECT_EQ (p.getDeleteOverlay(), nullptr);

    p.getListView().onDeleteClicked (0);
    juce::Component::SafePointer<juce::Component> cancelled (p.getDeleteOverlay());
    // Cancelling removes the overlay without touching the file and deletes it on a later turn.
    p.getDeleteOverlay()->dialog.onCancel();
    EXPECT_TRUE (b.existsAsFile());
    EXPECT_EQ (p.getDeleteOverlay(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return cancelled == nullptr; }));
}

TEST_F (BrowserDelete, AFailedDeleteSaysSoAndKeepsThePreset)
{
    auto& p = *curvePanel;
    // A read-only folder makes the move to the trash fail; the test is skipped where the folder
    // cannot be locked.
    test_support::ReadOnlyFolder locked (lib.transferFunctionUser);
    if (!locked.isActive())
        GTEST_SKIP() << "cannot make the folder read-only here";
    p.getListView().onDeleteClicked (0);
    // The failure is reported on the status line, the dialog is dismissed anyway, and A stays in
    // the results.
    p.getDeleteOverlay()->dialog.onConfirm();
    EXPECT_EQ (p.getStatusText(), "Delete failed");
    EXPECT_EQ (p.getDeleteOverlay(), nullptr) << "dismissed all the same";
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_NE (curveController.indexOfFile (a), -1);
}

TEST_F (BrowserPanel, LocalBrowserWithASelectionRenders)
{
    curve (lib.transferFunctionUser, "Drums/Kick.tfunc");
    curve (lib.transferFunctionUser, "Pad.tfunc");
    curve (lib.transferFunctionFactory, "Factory Sine.tfunc");
    auto& p = openCurves();
    // Selects the second row so the rendering shows a selection; images are saved at 1x and 2x,
    // with the width scaling from 640.
    p.getListView().onRowClicked (1);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (p, scale);
        EXPECT_EQ (image.getWidth(), (int) (640 * scale));
        const auto file =
            test_support::saveImage (image, "browser-panel-local-" + juce::String ((int) scale) + "x");
        EXPECT_TRUE (file.existsAsFile());
    }
}
