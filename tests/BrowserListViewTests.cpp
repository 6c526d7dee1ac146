#include "services/presets/PresetFileMetadata.h"
#include "support/BrowserListHarness.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/FullPatchFixture.h"
#include "support/MessagePump.h"
#include "support/PresetBrowserFixture.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/TextStyle.h"

#include <gtest/gtest.h>

using Calls = std::vector<juce::String>;
using SyncState = Gui::PresetBrowserListView::SyncState;
using RowAction = Gui::PresetBrowserListView::RowAction;
using test_support::averageColour;
using test_support::coloursNear;
using test_support::pixelAt;

namespace
{
// A library of four rows in A-Z order: 0 "Factory Curve" (factory, by Zarvel), 1 "Plain" (a user
// curve without author), 2 "Warm" (a user curve by Ann, described "Dark"), 3 "Warm Tape" (a user
// full patch by Ada).
struct BrowserList : test_support::DefaultThemeTest, test_support::PresetBrowserFixture
{
    test_support::BrowserListHarness h { controller };
    juce::File factoryCurve, plain, warm, fullPatch;

    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        factoryCurve = curve (lib.transferFunctionFactory, "Factory Curve.tfunc", "Zarvel");
        plain = curve (lib.transferFunctionUser, "Plain.tfunc", "");
        warm = curve (lib.transferFunctionUser, "Warm.tfunc");
        ASSERT_TRUE (Service::rewritePresetFileMetadata (warm, { "Warm", "Dark", "", "Ann", 0, {}, -1, -1 }));
        fullPatch = lib.put (lib.fullPatchUser, "Warm Tape.kxdpreset",
                             test_support::valueTreeBytes (test_support::fullPatch()));
        controller.reloadLocalLibrary();
        ASSERT_EQ (rowNames(), juce::StringArray ("Factory Curve", "Plain", "Warm", "Warm Tape"));
        h.list.refresh();
    }

    void select (const juce::File& file) { controller.setSelectedIndex (controller.indexOfFile (file)); }

    // Rows named "Row 00" ... in the user's curve folder, listed after the four above.
    void addRows (int count)
    {
        for (int i = 0; i < count; ++i)
            curve (lib.transferFunctionUser, "Row " + juce::String (i).paddedLeft ('0', 2) + ".tfunc");
        controller.reloadLocalLibrary();
        h.list.refresh();
    }
};

juce::Image renderAt (juce::Component& c, float scale, const juce::String& name)
{
    auto image = test_support::renderComponent (c, scale);
    test_support::saveImage (image, name + "-" + juce::String (scale, 0) + "x");
    return image;
}
} // namespace

// Every click goes to one callback only, chosen by the row, the zone and the button; the row click
// never comes along with an action.
TEST_F (BrowserList, ClicksReachOneCallbackByRowZoneAndButton)
{
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    struct Case
    {
        const char* what;
        juce::File* selected;
        int row;
        int fromRight; // x = content width - fromRight
        juce::ModifierKeys button;
        Calls expected;
    };
    const Case cases[] = {
        { "bin, right end of its zone", &warm, 2, 11, left, { "delete 2" } },
        { "bin, left end of its zone", &warm, 2, 38, left, { "delete 2" } },
        { "pencil, right end", &warm, 2, 39, left, { "edit 2" } },
        { "pencil, left end", &warm, 2, 66, left, { "edit 2" } },
        { "upload, right end", &warm, 2, 67, left, { "publish 2" } },
        { "upload, left end", &warm, 2, 94, left, { "publish 2" } },
        { "left of the icons", &warm, 2, 95, left, { "row 2" } },
        { "right margin", &warm, 2, 10, left, { "row 2" } },
        { "full patch upload", &fullPatch, 3, 80, left, { "publish 3" } },
        { "factory bin", &factoryCurve, 0, 24, left, { "delete 0" } },
        { "factory pencil", &factoryCurve, 0, 52, left, { "edit 0" } },
        { "factory has no upload", &factoryCurve, 0, 80, left, { "row 0" } },
        { "unselected pencil selects", &warm, 1, 52, left, { "row 1" } },
        { "unselected bin selects", &warm, 3, 24, left, { "row 3" } },
        { "right button on the bin", &warm, 2, 24, right, { "right 2" } },
        { "right button elsewhere", &warm, 0, 200, right, { "right 0" } },
        { "below the last row", &warm, 5, 200, left, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select (*c.selected);
        EXPECT_EQ (h.click (h.rowPoint (c.row, c.fromRight), c.button), c.expected);
    }

    // A file of no preset kind (saved with another extension) can be listed but never published.
    const auto odd = lib.put (lib.fullPatchUser, "Odd.txt", juce::MemoryBlock ("x", 1));
    ASSERT_TRUE (controller.selectFile (odd));
    h.list.refresh();
    const int oddRow = controller.selectedIndex;
    ASSERT_EQ (controller.getSelectedItem()->type, Service::PresetType::Unknown);
    EXPECT_EQ (h.click (h.rowPoint (oddRow, 80)), Calls { "row " + juce::String (oddRow) });
    EXPECT_EQ (h.click (h.rowPoint (oddRow, 52)), Calls { "edit " + juce::String (oddRow) });

    select (warm);
    h.calls.clear();
    test_support::MouseDriver (h.window).doubleClick (h.rowPoint (1, 200));
    EXPECT_EQ (h.calls, (Calls { "row 1", "row 1", "double 1" }));
}

TEST_F (BrowserList, RowsWithoutIconsKeepTheirZones)
{
    // Icons that failed to parse are not drawn, but the actions stay where the user expects them.
    Gui::PresetBrowserListView::Content content;
    Calls calls;
    content.onDeleteClicked = [&calls] (int row) { calls.push_back ("delete " + juce::String (row)); };
    content.onRowClicked = [&calls] (int row) { calls.push_back ("row " + juce::String (row)); };
    content.setBounds (0, 0, 300, 0);
    content.setData (&controller, {});
    EXPECT_EQ (content.getHeight(), 4 * 32);
    select (warm);

    const auto image = test_support::renderComponent (content);
    const auto selectionOnly = pixelAt (image, 200, 70);
    EXPECT_EQ (test_support::countInk (image.getClippedImage ({ 300 - 94, 64, 84, 31 }), selectionOnly), 0);
    test_support::MouseDriver (content).click ({ 300 - 24, 80 });
    EXPECT_EQ (calls, Calls { "delete 2" });
}

// The message and the buttons that lead elsewhere when the list is empty, and the Offline pair.
TEST_F (BrowserList, EmptyStatesShowTheirMessageAndButtons)
{
    struct Case
    {
        bool online;
        SyncState state;
        const char* text;    // the search text; "warm" finds rows locally, "zzz" finds none
        const char* message; // empty: rows are listed
        juce::StringArray buttons;
    };
    // The list is 400 x 300: buttons at x 80, first y 168, second y 204.
    const Case cases[] = {
        { false, SyncState::Idle, "", nullptr, {} },
        { false, SyncState::Idle, "warm", nullptr, {} },
        { false, SyncState::Idle, "zzz", "No presets found", { "searchOnlineBtn@168" } },
        { false, SyncState::Offline, "zzz", "No presets found", { "searchOnlineBtn@168" } },
        { true, SyncState::Idle, "", "No presets found", {} },
        { true, SyncState::Idle, "zzz", "No presets found", { "searchLocalBtn@168" } },
        { true, SyncState::Failed, "", "No presets found", {} },
        { true, SyncState::Failed, "zzz", "No presets found", { "searchLocalBtn@168" } },
        { true, SyncState::Syncing, "", "Connecting...", {} },
        { true, SyncState::Syncing, "zzz", "Connecting...", {} },
        { true, SyncState::Offline, "", "Can't connect right now", { "searchLocalBtn@204", "retryBtn@168" } },
        { true,
          SyncState::Offline,
          "zzz",
          "Can't connect right now",
          { "searchLocalBtn@204", "retryBtn@168" } },
    };
    const auto font = ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.online ? "online " : "local ") + juce::String ((int) c.state) + " '"
                      + c.text + "'");
        controller.setOnlineMode (c.online); // without a community service the online list stays empty
        controller.setSearchText (c.text);
        h.list.setSyncState (c.state);
        h.list.refresh();

        EXPECT_EQ (h.visibleButtons(), c.buttons);
        for (auto* button :
             { &h.list.getSearchOnlineButton(), &h.list.getSearchLocalButton(), &h.list.getRetryButton() })
        {
            if (button->isVisible())
            {
                EXPECT_EQ (button->getBounds().withY (0), juce::Rectangle<int> (80, 0, 240, 28));
            }
        }

        auto& content = h.list.getContent();
        if (c.message == nullptr)
        {
            EXPECT_FALSE (controller.results.empty());
            continue;
        }
        ASSERT_EQ (content.getHeight(), 32);
        const auto drawn = test_support::renderComponent (content);
        const auto expected = test_support::renderDrawing (
            content.getWidth(), 32, 1.0f,
            [&] (juce::Graphics& g)
            {
                g.setColour (ui_core::tokens::colors()[11]);
                g.setFont (font);
                g.drawText (c.message, 0, 0, content.getWidth(), 32, juce::Justification::centred, true);
            });
        EXPECT_TRUE (test_support::sameImages (drawn, expected)) << "message \"" << c.message << "\"";
    }
    renderAt (h.window, 1.0f, "browser-list-offline-empty");
    renderAt (h.window, 2.0f, "browser-list-offline-empty");

    // The buttons report through their callbacks.
    EXPECT_EQ (h.click (h.list.getRetryButton().getBounds().getCentre().toFloat()), Calls { "retry" });
    EXPECT_EQ (h.click (h.list.getSearchLocalButton().getBounds().getCentre().toFloat()), Calls { "local" });
    controller.setOnlineMode (false);
    h.list.refresh();
    EXPECT_EQ (h.click (h.list.getSearchOnlineButton().getBounds().getCentre().toFloat()),
               Calls { "online" });
}

TEST_F (BrowserList, TooltipsNameTheActionUnderTheMouse)
{
    select (warm);
    const struct
    {
        int row, fromRight;
        RowAction action;
        const char* tooltip;
    } cases[] = {
        { 2, 24, RowAction::Delete, "Delete Preset" },
        { 2, 52, RowAction::Edit, "Edit Preset Metadata" },
        { 2, 80, RowAction::Publish, "Publish to ZarvelCommunity" },
        { 3, 24, RowAction::None, nullptr }, // an unselected row has no zones
    };
    test_support::MouseDriver mouse (h.window);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip == nullptr ? "none" : c.tooltip);
        mouse.move (h.rowPoint (c.row, c.fromRight));
        EXPECT_EQ (h.list.getHoveredAction(), c.action);
        if (c.tooltip != nullptr)
        {
            EXPECT_EQ (h.list.getContent().getTooltip(), c.tooltip);
        }
    }
    mouse.move (h.rowPoint (2, 24));
    mouse.exit();
    EXPECT_EQ (h.list.getHoveredAction(), RowAction::None);
}

// The pointer's row and the row tooltips come from where the pointer really is, so they need a
// window on a display.
TEST_F (BrowserList, ThePointerNamesTheRowUnderIt)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    select (warm);
    h.window.setTopLeftPosition (860, 40); // a corner away from other tests' windows and menus
    test_support::ScopedDesktopWindow window (h.window);
    const struct
    {
        juce::Point<float> at;
        int row;
        const char* tooltip;
    } cases[] = {
        { h.rowPoint (2, 200), 2, "Warm by Ann : Dark" },
        { h.rowPoint (3, 200), 3, "Warm Tape by Ada : Gentle odd harmonics" },
        { h.rowPoint (1, 200), 1, "Plain" },
        { { 200.0f, 250.0f }, -1, "" }, // in the list, below the rows
        { { 200.0f, 340.0f }, -1, "" }, // outside the list
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip);
        const auto screen = h.window.localPointToGlobal (c.at).roundToInt();
        // Tests beside this one may move the pointer: every try puts it back.
        EXPECT_TRUE (test_support::pumpUntil (
            [&]
            {
                juce::Desktop::setMousePosition (screen);
                return h.list.getHoveredRow() == c.row && h.list.getContent().getTooltip() == c.tooltip;
            }))
            << "row " << h.list.getHoveredRow() << ", tooltip \"" << h.list.getContent().getTooltip() << "\"";
    }
}

TEST_F (BrowserList, RefreshScrollsToTheTopAndResizingRevealsTheSelection)
{
    addRows (50); // 54 rows of 32 px in a 300-px view
    auto& viewport = h.list.getViewport();
    controller.setSelectedIndex (40);
    h.list.setSize (400, 301);
    EXPECT_EQ (viewport.getViewPositionY(), 41 * 32 - 301) << "the row's bottom at the view's bottom";

    h.list.refresh();
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    viewport.setViewPosition (0, 1500);
    controller.setSelectedIndex (3);
    h.list.setSize (400, 300);
    EXPECT_EQ (viewport.getViewPositionY(), 3 * 32) << "the row's top at the view's top";

    viewport.setViewPosition (0, 50); // row 3 (96..127) in view: nothing moves
    h.list.setSize (400, 302);
    EXPECT_EQ (viewport.getViewPositionY(), 50);

    EXPECT_EQ (h.list.getContent().getHeight(), 54 * 32);
    EXPECT_EQ (h.list.getContent().getWidth(), 400 - viewport.getScrollBarThickness());
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
}

TEST_F (BrowserList, PaintsSelectionIconsAuthorsAndSeparators)
{
    const auto& palette = ui_core::tokens::colors();
    const auto background = test_support::BrowserListHarness::background();
    select (warm);
    const int w = h.contentWidth();
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = renderAt (h.window, scale, "browser-list-local");
        auto area = [scale] (int x, int y, int width, int height)
        { return juce::Rectangle<int> (x, y, width, height) * scale; };
        auto inkIn = [&] (juce::Rectangle<int> r)
        { return test_support::countInk (image.getClippedImage (r), background, 24); };

        // The selection fill on the selected row only (probed between the name and the icons).
        const auto selectedFill = background.overlaidWith (palette[8].withAlpha (0.1f));
        EXPECT_TRUE (coloursNear (averageColour (image, area (150, 66, 40, 20)), selectedFill, 3));
        for (const int row : { 0, 1, 3 })
            EXPECT_TRUE (coloursNear (averageColour (image, area (150, 32 * row + 2, 40, 20)), background, 3))
                << "row " << row;

        // Icons only on the selected local row: bin, pencil and upload in their slots.
        for (const int slot : { 0, 1, 2 })
            EXPECT_GT (inkIn (area (w - 38 - 28 * slot + 6, 64 + 8, 16, 16)), 10 * scale * scale)
                << "slot " << slot;
        EXPECT_EQ (inkIn (area (w - 94, 32, 84, 31)), 0) << "the unselected row without author";

        // The author of an unselected row, right-aligned against the right inset, in the secondary
        // text colour; the selected row shows none.
        const auto author =
            test_support::inkBounds (image.getClippedImage (area (w - 150, 96, 150, 31)), background, 40);
        EXPECT_NEAR (author.getRight() / scale, 150 - 10, 2.0);
        EXPECT_GT (author.getWidth(), 10 * scale);
        const auto authorAndName =
            test_support::inkBounds (image.getClippedImage (area (0, 96, w, 31)), background, 40);
        EXPECT_LT (authorAndName.getX() / scale, 14) << "the name starts at the left inset";

        // A separator under every row but the last.
        const auto separatorColour = palette[17].withAlpha (0.3f);
        for (const int row : { 0, 1, 2 })
            EXPECT_TRUE (coloursNear (pixelAt (image, (int) (200 * scale), (int) ((32 * row + 31) * scale)),
                                      (row == 2 ? selectedFill : background).overlaidWith (separatorColour),
                                      3))
                << "row " << row;
        EXPECT_TRUE (coloursNear (pixelAt (image, (int) (200 * scale), (int) (127 * scale)), background, 1))
            << "none under the last row";
        EXPECT_TRUE (coloursNear (pixelAt (image, (int) (4 * scale), (int) (31 * scale)), background, 1))
            << "separators leave an 8-px margin";
    }
}

// Thousands of online rows are painted only where the clip region needs them: a repaint of any
// strip gives the same pixels as painting the whole list.
TEST_F (BrowserList, PaintingAStripGivesTheSamePixelsAsPaintingEverything)
{
    addRows (30);
    select (warm);
    auto& content = h.list.getContent();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto whole = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
        const int w = content.getWidth();
        for (const auto& strip :
             { juce::Rectangle<int> (0, 0, w, 20), juce::Rectangle<int> (0, 31, w, 2),
               juce::Rectangle<int> (0, 63, w, 33), juce::Rectangle<int> (37, 500, 150, 97),
               juce::Rectangle<int> (0, 33 * 32, w, 64) })
        {
            SCOPED_TRACE (strip.toString() + " at " + juce::String (scale));
            const auto part = content.createComponentSnapshot (strip, true, scale);
            EXPECT_TRUE (test_support::sameImages (
                part, whole.getClippedImage ((strip.toFloat() * scale).toNearestInt())));
        }
    }
}

// A row measures and lays out only what it can show of a name and an author: rows whose names and
// authors run to 100,000 characters look exactly as those whose run to 300.
TEST_F (BrowserList, OverlongNamesAndAuthorsLookAsTheirStart)
{
    const auto render = [this] (int length, float scale)
    {
        for (auto& item : controller.results)
        {
            item.name = "Name " + juce::String::repeatedString ("n", length);
            item.author = "By " + juce::String::repeatedString ("a", length);
        }
        h.list.refresh();
        return renderAt (h.window, scale, "browser-list-overlong-" + juce::String (length));
    };
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        EXPECT_TRUE (test_support::sameImages (render (100000, scale), render (300, scale)));
    }
}

// A theme change reaches the icons and the scroll bar when the owner restyles the list.
TEST_F (BrowserList, RestylingTakesTheNewThemesTints)
{
    select (warm);
    test_support::MouseDriver (h.window).move (h.rowPoint (2, 24));
    ASSERT_EQ (h.list.getHoveredAction(), RowAction::Delete);
    const auto oldHover = ui_core::tokens::colors()[54];

    ui_core::applyThemeSettings (ui_core::themeSettings(), 0.55f, 0.086f, 1.0f, 1.0f, true, 0.716f);
    const auto newHover = ui_core::tokens::colors()[54];
    ASSERT_FALSE (coloursNear (oldHover, newHover, 40));
    h.list.refreshTheme();

    const int w = h.contentWidth();
    const auto bin =
        test_support::renderComponent (h.window, 2.0f).getClippedImage ({ 2 * (w - 32), 2 * 72, 32, 32 });
    test_support::saveImage (bin, "browser-list-bin-hover-restyled-2x");
    auto pixelsNear = [&bin] (juce::Colour colour)
    { return bin.getWidth() * bin.getHeight() - test_support::countInk (bin, colour, 30); };
    EXPECT_GT (pixelsNear (newHover), 10);
    EXPECT_EQ (pixelsNear (oldHover), 0);
    EXPECT_EQ (h.list.getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               ui_core::tokens::colors()[18]);
}
