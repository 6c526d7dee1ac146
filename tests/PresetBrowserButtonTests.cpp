/*
 * Tests the preset browser's toolbar parts: the Init and OK caption buttons, the sort button's
 * label, menu, pick handling and real popup, the row of active-filter pills, and a full toolbar
 * render. A TaggedPresetLibrary holds two tagged curves and one patch, and lib.controller(kind)
 * picks the controller a part works on, where kind 0 is the full-patch browser. Changes go through
 * the controller's query, and lib.takeEvents() returns what was recorded since the last call, so
 * the tests can see whether and how a change re-queried. Most tests are tables of cases, each case
 * on a fresh library.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/TaggedPresetLibrary.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/ControllerFilterSource.h"
#include "ui/presets/PresetBrowserActiveTagPills.h"
#include "ui/presets/PresetBrowserButtons.h"
#include "ui/presets/PresetBrowserFilterButton.h"
#include "ui/presets/PresetBrowserSortButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Gui::PresetBrowserActiveTagPills;
using Gui::PresetBrowserSortButton;
using Service::BrowserSortMode;
using test_support::TaggedPresetLibrary;

namespace
{
using BrowserButtons = test_support::DefaultThemeTest;

// Amber is tagged Grit and Warm, Basalt only Grit, and Cinder, the one patch, Warm. The later
// row-name and pill checks rely on these three.
void fillLibrary (TaggedPresetLibrary& lib)
{
    lib.curve ("Amber", "Grit, Warm");
    lib.curve ("Basalt", "Grit");
    lib.patch ("Cinder", 3, 1, "Warm");
    // Called after all three entries are added.
    lib.open();
}

// Rounds the caption font's text width up, as the pill and Clear-all widths below are measured.
int captionWidth (const juce::String& text)
{
    return (int) std::ceil (
        ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font.getStringWidthFloat (text));
}

// The pills of a full-patch browser, laid out in a 900-pixel row.
struct PillRow
{
    // The parent is 900 by 22 and the pills fill it. Each onChanged call is counted, so a test can
    // tell a change from a press that did nothing.
    PillRow (TaggedPresetLibrary& lib, int kind)
        : pills (lib.controller (kind))
    {
        parent.setBounds (0, 0, 900, 22);
        parent.addAndMakeVisible (pills);
        pills.setBounds (parent.getLocalBounds());
        pills.onChanged = [this] { ++changes; };
    }

    juce::Component parent;
    PresetBrowserActiveTagPills pills;
    int changes = 0;
};

// A component filling itself with the editor's background, so the rendered toolbar reads as on screen.
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (ui_core::tokens::colors()[5]); }
};
} // namespace

TEST_F (BrowserButtons, InitAndOkActOnThePressOfAnyMouseButton)
{
    Gui::PresetBrowserInitButton init;
    Gui::PresetBrowserOkButton ok;
    // Both buttons go through their shared base, so one loop body checks each.
    for (auto* button :
         { static_cast<Gui::BrowserCaptionButton*> (&init), static_cast<Gui::BrowserCaptionButton*> (&ok) })
    {
        SCOPED_TRACE (button->getCaption());
        juce::Component parent;
        parent.setBounds (0, 0, 100, 40);
        parent.addAndMakeVisible (*button);
        button->setBounds (10, 6, 60, 28);
        test_support::MouseDriver mouse (parent);
        // With onClick unset, a click must do nothing and must not fail.
        mouse.click ({ 30.0f, 20.0f }); // no callback set: nothing happens

        int clicks = 0;
        button->onClick = [&clicks] { ++clicks; };
        mouse.press ({ 30.0f, 20.0f });
        // The callback fires on the press, before the release.
        EXPECT_EQ (clicks, 1) << "on the press, before the release";
        mouse.release ({ 30.0f, 20.0f });
        // A right-button click fires it too.
        mouse.click ({ 30.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (clicks, 2);
        mouse.click ({ 90.0f, 20.0f }); // beside the button
        EXPECT_EQ (clicks, 2);
        // Removes the button before the loop body ends, because the local parent is destroyed
        // while init and ok outlive it.
        parent.removeChildComponent (button);
    }
    EXPECT_EQ (init.getCaption(), "Init");
    EXPECT_EQ (ok.getCaption(), "OK");
}

TEST_F (BrowserButtons, SortMenuTicksTheCurrentOrderAndTheLabelFallsBackToAZ)
{
    TaggedPresetLibrary lib;
    PresetBrowserSortButton button (lib.f.controller);
    struct Case
    {
        int mode;
        const char* label;
        int tickedId; // 0: none
    };
    // The sort modes map to menu ids 4→1, 0→2, 1→3, 2→4 and 3→5. Modes 7 and -1 match no entry, so
    // the label falls back to "A-Z" and nothing is ticked.
    const Case cases[] = {
        { 4, "Most Downloaded", 1 }, { 0, "A-Z", 2 }, { 1, "Logical", 3 }, { 2, "Newest", 4 },
        { 3, "Oldest", 5 },          { 7, "A-Z", 0 }, { -1, "A-Z", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // Out-of-range integers are cast into the enum on purpose, to reach the fallback.
        lib.f.controller.query.sortMode = (BrowserSortMode) c.mode;
        EXPECT_EQ (button.getLabel(), c.label);
        const auto entries = test_support::entriesOf (button.buildSortMenu());
        ASSERT_EQ (entries.size(), 5u);
        const char* texts[] = { "Most Downloaded", "A-Z", "Logical", "Newest", "Oldest" };
        // The menu always has the same five entries in the same order, numbered 1 to 5 and all
        // enabled. Only the tick moves.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (entries[i].text, texts[i]);
            EXPECT_EQ (entries[i].id, (int) i + 1);
            EXPECT_TRUE (entries[i].enabled);
            EXPECT_EQ (entries[i].ticked, entries[i].id == c.tickedId);
        }
    }
}

TEST_F (BrowserButtons, SortPickWritesANewOrderAndRequeriesLocallyOrOnline)
{
    struct Case
    {
        const char* name;
        bool online;
        int pick;
        BrowserSortMode after;
        std::vector<juce::String> events;
    };
    // The query starts sorted A-Z. Picking id 4 (Newest) re-queries locally ("results"). Picking
    // id 2 (A-Z, already current), 0 (dismissed) or the unknown id 6 changes nothing and records
    // no event. Online, picking id 1 records "loading" instead.
    const Case cases[] = {
        { "newest", false, 4, BrowserSortMode::Newest, { "results" } },
        { "the current order", false, 2, BrowserSortMode::AZ, {} },
        { "dismissed", false, 0, BrowserSortMode::AZ, {} },
        { "unknown id", false, 6, BrowserSortMode::AZ, {} },
        { "most downloaded online", true, 1, BrowserSortMode::MostDownloaded, { "loading" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TaggedPresetLibrary lib;
        fillLibrary (lib);
        lib.f.controller.onlineMode = c.online;
        PresetBrowserSortButton button (lib.f.controller);
        button.setBounds (0, 0, 120, 28);
        // A render taken before the pick, so the test can see whether the label changed.
        const auto before = test_support::renderComponent (button);

        button.handleSortMenuResult (c.pick);

        EXPECT_EQ (lib.f.controller.query.sortMode, c.after);
        EXPECT_EQ (lib.takeEvents(), c.events);
        // The picture stays the same exactly when the order stays A-Z.
        EXPECT_EQ (test_support::sameImages (before, test_support::renderComponent (button)),
                   c.after == BrowserSortMode::AZ);
    }

    // The re-query sorts: the patch was made in 2025, the curves were written just now.
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    PresetBrowserSortButton button (lib.f.controller);
    // Oldest (id 5) puts Cinder first, and Newest (id 4) then moves it to the last of the three
    // rows.
    button.handleSortMenuResult (5);
    EXPECT_EQ (lib.f.controller.query.sortMode, BrowserSortMode::Oldest);
    EXPECT_EQ (lib.f.rowNames()[0], "Cinder");
    button.handleSortMenuResult (4);
    EXPECT_EQ (lib.f.rowNames()[2], "Cinder");
}

TEST_F (BrowserButtons, ARealSortMenuOpensInThePopupLookPicksAndOutlivesItsButtonHarmlessly)
{
    // The real popup needs a display; without one, the test is skipped.
    KXD_SKIP_WITHOUT_DISPLAY();
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    juce::Component window;
    window.setBounds (100, 100, 300, 80);
    auto button = std::make_unique<PresetBrowserSortButton> (lib.f.controller);
    window.addAndMakeVisible (*button);
    button->setBounds (150, 20, 120, 28);
    // Puts the window on the desktop so the popup menu has somewhere to open.
    test_support::ScopedDesktopWindow desktop (window);
    auto* modal = juce::ModalComponentManager::getInstance();
    test_support::MouseDriver mouse (window);

    // A right-button click opens the menu as well.
    mouse.click ({ 200.0f, 30.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() > 0; }));
    auto* menu = modal->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    // The open menu draws with the button's own popup look-and-feel, which takes the dropdown-menu
    // popup style.
    EXPECT_EQ (&menu->getLookAndFeel(),
               static_cast<const juce::LookAndFeel*> (&button->getPopupLookAndFeel()));
    EXPECT_EQ (button->getPopupLookAndFeel().getStyle(), ui_core::styles::dropdownMenu().popup);
    for (int i = 0; i < 4; ++i) // Most Downloaded, A-Z, Logical, Newest
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (
        test_support::pumpUntil ([&] { return lib.f.controller.query.sortMode == BrowserSortMode::Newest; }));
    // Picking an item closes the menu.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() == 0; }));

    // Open again and destroy the button under the open menu: the menu goes, the query stays.
    mouse.click ({ 200.0f, 30.0f });
    ASSERT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() > 0; }));
    // The button is destroyed while its menu is still open.
    button.reset();
    // This bounded wait's result is ignored: the menu may or may not close by itself, and the next
    // line closes any that is left.
    test_support::pumpUntil ([&] { return modal->getNumModalComponents() == 0; }, 1000);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() == 0; }));
    // Gives any result still posted time to arrive; the unchanged Newest order shows it reached no
    // button.
    test_support::pumpMessages (50); // any result still posted arrives at no button
    EXPECT_EQ (lib.f.controller.query.sortMode, BrowserSortMode::Newest);
}

TEST_F (BrowserButtons, PillsLineUpTheTypeAndTheTagsThenClearAll)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    // A type filter of 2 shows as a "Transfer Function" pill ahead of the tag pills.
    lib.f.controller.query.typeFilter = 2;
    lib.f.controller.toggleTag ("Grit");
    // A tag that no preset carries still gets a pill, and a long label keeps its full width.
    lib.f.controller.toggleTag ("A very long tag that runs past the row");
    PillRow row (lib, 0);
    row.pills.refresh();

    ASSERT_TRUE (row.pills.isVisible());
    EXPECT_EQ (row.pills.getPreferredHeight(), 22);
    const auto& pills = row.pills.getPills();
    ASSERT_EQ (pills.size(), 3u);
    const juce::String labels[] = { "Transfer Function", "Grit", "A very long tag that runs past the row" };
    int x = 0;
    for (size_t i = 0; i < pills.size(); ++i)
    {
        SCOPED_TRACE (labels[i]);
        EXPECT_EQ (pills[i].label, labels[i]);
        EXPECT_EQ (pills[i].isTypeFilter, i == 0);
        // Worked layout: each pill is its caption width plus 24 wide and 22 high; the first starts
        // at 0, and each next one starts 4 pixels after the last one's right edge.
        EXPECT_EQ (pills[i].bounds, juce::Rectangle<int> (x, 0, captionWidth (labels[i]) + 24, 22));
        x = pills[i].bounds.getRight() + 4;
    }
    // Clear all starts 8 pixels after the last pill and is its caption width plus 8 wide.
    EXPECT_EQ (row.pills.getClearAllBounds(), juce::Rectangle<int> (pills.back().bounds.getRight() + 8, 0,
                                                                    captionWidth ("Clear all") + 8, 22));

    // The lane browser shows no type pill; with no tag the row hides.
    PillRow lanes (lib, 1);
    lanes.pills.refresh();
    EXPECT_FALSE (lanes.pills.isVisible());
    EXPECT_EQ (lanes.pills.getPreferredHeight(), 0);
    // After a tag is toggled on the curves controller, the lane row shows that one tag, starting
    // at x 0 with no type pill before it.
    lib.curves.toggleTag ("Warm");
    lanes.pills.refresh();
    ASSERT_EQ (lanes.pills.getPills().size(), 1u);
    EXPECT_FALSE (lanes.pills.getPills()[0].isTypeFilter);
    EXPECT_EQ (lanes.pills.getPills()[0].bounds.getX(), 0);
}

TEST_F (BrowserButtons, APressAnywhereOnAPillRemovesItsFilterAndAGapDoesNothing)
{
    struct Case
    {
        const char* name;
        int kind;
        // Click points are computed from the laid-out row, so they follow the measured text
        // widths.
        std::function<juce::Point<float> (const PresetBrowserActiveTagPills&)> where;
        int typeAfter;
        juce::StringArray tagsAfter;
        bool changed;
    };
    // The offset is measured from a pill's left edge; y 11 is the middle of the 22-pixel row.
    auto pillAt = [] (size_t index, float fromLeft)
    {
        return [index, fromLeft] (const PresetBrowserActiveTagPills& p)
        { return p.getPills()[index].bounds.toFloat().getTopLeft() + juce::Point<float> (fromLeft, 11.0f); };
    };
    // Two pixels past a pill's right edge, inside the 4-pixel gap after pill 0 or the 8-pixel gap
    // before Clear all after pill 2.
    auto gapAfter = [] (size_t index)
    {
        return [index] (const PresetBrowserActiveTagPills& p)
        { return juce::Point<float> ((float) p.getPills()[index].bounds.getRight() + 2.0f, 11.0f); };
    };
    // Each case starts with pills for type 1, Grit and Warm, in that order. The cross is 8 pixels
    // in from the Warm pill's right edge. Clear all empties the tags but keeps type 1. In the lane
    // row, pill 0 is Grit, and the type filter reads 2 before and after the click.
    const Case cases[] = {
        { "type pill, on its label", 0, pillAt (0, 8.0f), 0, { "Grit", "Warm" }, true },
        { "tag pill, on its label", 0, pillAt (1, 4.0f), 1, { "Warm" }, true },
        { "tag pill, on its cross",
          0,
          [] (const PresetBrowserActiveTagPills& p)
          { return juce::Point<float> ((float) p.getPills()[2].bounds.getRight() - 8.0f, 11.0f); },
          1,
          { "Grit" },
          true },
        { "the gap between pills", 0, gapAfter (0), 1, { "Grit", "Warm" }, false },
        { "the gap before Clear all", 0, gapAfter (2), 1, { "Grit", "Warm" }, false },
        { "Clear all keeps the type",
          0,
          [] (const PresetBrowserActiveTagPills& p) { return p.getClearAllBounds().toFloat().getCentre(); },
          1,
          {},
          true },
        { "past Clear all",
          0,
          [] (const PresetBrowserActiveTagPills& p)
          { return juce::Point<float> ((float) p.getClearAllBounds().getRight() + 20.0f, 11.0f); },
          1,
          { "Grit", "Warm" },
          false },
        { "lane browser tag", 1, pillAt (0, 4.0f), 2, { "Warm" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TaggedPresetLibrary lib;
        fillLibrary (lib);
        auto& controller = lib.controller (c.kind);
        if (c.kind == 0)
            controller.query.typeFilter = 1;
        controller.toggleTag ("Grit");
        controller.toggleTag ("Warm");
        PillRow row (lib, c.kind);
        row.pills.refresh();
        // Drains the events from setup, so only the click's events are counted.
        lib.takeEvents();

        test_support::MouseDriver mouse (row.parent);
        // The right button is used, since a press of any mouse button acts.
        mouse.click (c.where (row.pills), juce::ModifierKeys::rightButtonModifier);

        EXPECT_EQ (controller.query.typeFilter, c.typeAfter);
        EXPECT_EQ (controller.query.tags, c.tagsAfter);
        EXPECT_EQ (row.changes, c.changed ? 1 : 0);
        // An event is recorded exactly when the filters changed.
        EXPECT_EQ (lib.takeEvents().empty(), !c.changed) << "a change re-queries the browser";
    }
}

TEST_F (BrowserButtons, ClickingTheOnlyTypePillResetsTheFilterAndEmptiesTheRow)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    lib.f.controller.query.typeFilter = 1;
    // Re-queries with type 1, which leaves only the patch, Cinder.
    lib.f.controller.applyFilters();
    EXPECT_EQ (lib.f.rowNames(), juce::StringArray ({ "Cinder" }));
    PillRow row (lib, 0);
    row.pills.refresh();
    ASSERT_EQ (row.pills.getPills().size(), 1u);
    EXPECT_EQ (row.pills.getPreferredHeight(), 22);

    test_support::MouseDriver mouse (row.parent);
    mouse.click (row.pills.getPills()[0].bounds.toFloat().getCentre());

    EXPECT_EQ (lib.f.controller.query.typeFilter, 0);
    EXPECT_EQ (lib.f.rowNames(), juce::StringArray ({ "Amber", "Basalt", "Cinder" }));
    EXPECT_EQ (row.changes, 1);
    // The preferred height drops to 0 right after the click; the row hides only after the refresh.
    EXPECT_EQ (row.pills.getPreferredHeight(), 0);
    row.pills.refresh();
    EXPECT_FALSE (row.pills.isVisible());
}

TEST_F (BrowserButtons, RendersTheToolbarWithAnOpenDropdownAndThreePills)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    auto& controller = lib.f.controller;
    Backdrop parent;
    parent.setBounds (0, 0, 900, 600);
    Gui::PresetBrowserInitButton init;
    Gui::PresetBrowserFilterButton filter (Gui::makeControllerFilterSource (controller), "Filter");
    PresetBrowserSortButton sort (controller);
    PresetBrowserActiveTagPills pills (controller);
    for (juce::Component* c :
         { static_cast<juce::Component*> (&init), static_cast<juce::Component*> (&filter),
           static_cast<juce::Component*> (&sort), static_cast<juce::Component*> (&pills) })
        parent.addAndMakeVisible (c);
    init.setBounds (8, 8, 56, 28);
    filter.setBounds (636, 8, 110, 28);
    sort.setBounds (754, 8, 138, 28);
    pills.setBounds (8, 44, 884, 22);

    // A second source over the same controller; each toggle through it changes that controller's
    // query. The three toggles give three pills and the "Filter (3)" label.
    const auto source = Gui::makeControllerFilterSource (controller);
    source.toggle ("Full Patch");
    source.toggle ("Grit");
    source.toggle ("Warm");
    controller.query.sortMode = BrowserSortMode::Newest;
    pills.refresh();
    // The dropdown is opened before the renders, so it appears in them.
    filter.toggleDropdown();
    ASSERT_EQ (pills.getPills().size(), 3u);
    EXPECT_EQ (filter.getButtonText(), "Filter (3)");

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (parent, scale);
        // The expected width truncates 900 times the scale.
        EXPECT_EQ (image.getWidth(), (int) (900 * scale));
        test_support::saveImage (image, "preset_browser_toolbar_" + juce::String ((int) scale) + "x");
        // The dropdown's panel shows below the filter button, right-aligned with it, in its own colour.
        const auto dropdown = filter.getDropdown().getBounds();
        // Worked: the right edge is 746, equal to the filter's 636 + 110, so a width of 136 starts
        // at 610. The top is the filter's bottom 36 plus 4, so 40. The height is 26 * 8 + 34 =
        // 242.
        EXPECT_EQ (dropdown, juce::Rectangle<int> (610, 40, 136, 26 * 8 + 34));
        // A 16 by 6 patch ending 8 pixels from the right and 6 pixels from the bottom. It is
        // scaled to the render scale, and its average colour must be within 2 of palette entry 1.
        const auto emptyCorner =
            juce::Rectangle<int> (dropdown.getRight() - 24, dropdown.getBottom() - 12, 16, 6);
        EXPECT_TRUE (test_support::coloursNear (
            test_support::averageColour (image, (emptyCorner.toFloat() * scale).toNearestInt()),
            ui_core::tokens::colors()[1], 2));
    }
}
