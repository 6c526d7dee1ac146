/*
 * Tests the preset browser's tag filter from end to end, from the filter source that maps checkbox
 * ticks onto a browser controller's query to the button, dropdown, search box and rows a user
 * sees. A TaggedPresetLibrary filled by fillLibrary supplies the controllers.
 * makeControllerFilterSource wraps one of them as a TagCheckboxSource, whose toggle, isChecked and
 * getCheckedCount the tests call directly or reach through mouse clicks. ToolbarWithFilter hosts
 * the PresetBrowserFilterButton, whose dropdown holds a search box, a viewport and a content
 * component with rows built from the source's sections. The search box reports through a posted
 * message, so each search pumps messages before any rows are read, and countedSource supplies
 * synthetic sections of any size.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/RepaintCounter.h"
#include "support/TaggedPresetLibrary.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/presets/ControllerFilterSource.h"
#include "ui/presets/LocalEditSource.h"
#include "ui/presets/PresetBrowserFilterButton.h"

#include <gtest/gtest.h>

using Gui::PresetBrowserFilterButton;
using Gui::TagCheckboxSource;
using test_support::TaggedPresetLibrary;

namespace
{
using TagFilter = test_support::DefaultThemeTest;

// Curves tagged in mixed case, a Scan patch and a one-lane patch: counts Single 4, KXD 2,
// Saturation 2, Warm 2, Grit 1, SATURATED 1, Scan 1.
void fillLibrary (TaggedPresetLibrary& lib)
{
    // The counts listed above come from these exact strings, so changing a tag here changes the
    // expected sections and rows in several tests below.
    lib.curve ("A", "Saturation, Warm");
    lib.curve ("B", "Saturation, Grit");
    lib.curve ("C", "SATURATED");
    lib.patch ("P1", 3, 1, "Warm");
    lib.patch ("P2", 1, 0, "");
    lib.open();
}

// Sections as lines: "Title: tag, tag".
std::vector<juce::String> describe (const std::vector<TagCheckboxSource::Section>& sections)
{
    std::vector<juce::String> lines;
    for (const auto& section : sections)
        lines.push_back (section.title + ": " + section.tags.joinIntoString (", "));
    return lines;
}

// Flattens the dropdown rows in the same way, marking headers with a leading "# " so an
// expectation can tell a heading from a tag with the same text.
std::vector<juce::String> describe (const std::vector<Gui::PresetBrowserFilterDropdown::Content::Row>& rows)
{
    std::vector<juce::String> lines;
    for (const auto& row : rows)
        lines.push_back ((row.isHeader ? "# " : "") + row.text);
    return lines;
}

// A source of one untitled section with `count` tags, ticking into `ticked` as the edit pane's does.
TagCheckboxSource countedSource (int count, juce::StringArray& ticked)
{
    // Static, so these objects outlive every source built here, whenever that source is called.
    static const auto noKind = Service::PresetType::Unknown;
    static const juce::StringArray noKeptTags;
    auto source = Gui::makeLocalEditSource (ticked, noKind, noKeptTags);
    // Only getSections is replaced; toggle and isChecked stay those of the local edit source, so
    // ticks land in `ticked`. With count 4 the section holds "Tag 0" to "Tag 3".
    source.getSections = [count]
    {
        TagCheckboxSource::Section section;
        for (int i = 0; i < count; ++i)
            section.tags.add ("Tag " + juce::String (i));
        return std::vector<TagCheckboxSource::Section> { section };
    };
    return source;
}

// The browser's toolbar area: the filter button at the right of a 900 x 600 parent.
struct ToolbarWithFilter
{
    juce::Component parent;
    PresetBrowserFilterButton button;

    // The default bounds put the button's right edge at 780, which the layout test uses to check
    // that the dropdown is right-aligned.
    ToolbarWithFilter (TagCheckboxSource source, juce::Rectangle<int> buttonBounds = { 700, 10, 80, 28 })
        : button (std::move (source), "Filter")
    {
        // The parent's 600 px height is what limits how far down the dropdown may grow.
        parent.setBounds (0, 0, 900, 600);
        parent.addAndMakeVisible (button);
        button.setBounds (buttonBounds);
    }

    Gui::PresetBrowserFilterDropdown& dropdown() { return button.getDropdown(); }
    std::vector<juce::String> rows() { return describe (dropdown().getContent().getRows()); }

    // Types into the search box as a user would; the box reports the change through a posted message.
    void search (const juce::String& text)
    {
        // The second argument sends the change notification, which the box delivers later as a
        // message.
        dropdown().getSearchBox().setText (text, true);
        // The stored search text is trimmed, so "  SCAN " is awaited as "SCAN". A failed ASSERT
        // here returns from this helper only, not from the calling test.
        ASSERT_TRUE (test_support::pumpUntil ([&] { return dropdown().getSearchText() == text.trim(); }));
    }

    // Calls keyPressed directly, so the key reaches the box whether or not it holds keyboard
    // focus.
    void pressEscape() { dropdown().getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }
};

// The opaque pixels of the caption area: on a transparent image they are the text's fully covered
// ones, since the fill is translucent.
juce::Colour meanOpaqueColour (const juce::Image& image, juce::Rectangle<int> area, int& count)
{
    // Averages only fully opaque pixels and reports their number through `count`. When none are
    // found it returns a default Colour, so callers check `count` before trusting the colour.
    double r = 0, g = 0, b = 0;
    count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = test_support::pixelAt (image, x, y); c.getAlpha() == 255)
            {
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
                ++count;
            }
    if (count == 0)
        return {};
    return juce::Colour ((juce::uint8) std::lround (r / count), (juce::uint8) std::lround (g / count),
                         (juce::uint8) std::lround (b / count));
}
} // namespace

TEST_F (TagFilter, ControllerSourceMapsTheTypeTagsToTheTypeFilterPerBrowserKind)
{
    // kind picks the browser: 0 lists full patches and 1 is the lane browser. typeFilter 0 means
    // no type, 1 means Full Patch and 2 means Transfer Function, which is what the isChecked
    // checks below rely on.
    struct Case
    {
        const char* name;
        int kind;
        int typeBefore;
        bool online;
        const char* tag;
        int typeAfter;
        std::vector<juce::String> events; // how the browser re-queried, if at all
    };
    const Case cases[] = {
        { "full patch ticked", 0, 0, false, "Full Patch", 1, { "results" } },
        { "full patch unticked", 0, 1, false, "Full Patch", 0, { "results" } },
        { "transfer function replaces full patch", 0, 1, false, "Transfer Function", 2, { "results" } },
        { "transfer function unticked", 0, 2, false, "Transfer Function", 0, { "results" } },
        { "full patch online", 0, 2, true, "Full Patch", 1, { "loading" } },
        { "lane browser never clears its type", 1, 2, false, "Transfer Function", 2, {} },
        { "lane browser sets it when lost", 1, 0, false, "Transfer Function", 2, { "results" } },
        { "lane browser ignores full patch", 1, 2, false, "Full Patch", 2, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TaggedPresetLibrary lib;
        fillLibrary (lib);
        auto& controller = lib.controller (c.kind);
        controller.query.typeFilter = c.typeBefore;
        controller.onlineMode = c.online;
        const auto source = Gui::makeControllerFilterSource (controller);

        // toggle and the other members are called through a const source, because it is a set of
        // callables bound to the controller, which they change.
        source.toggle (c.tag);

        EXPECT_EQ (controller.query.typeFilter, c.typeAfter);
        // A re-query shows up as "results" offline and as "loading" in online mode. An empty list
        // means the toggle changed nothing.
        EXPECT_EQ (lib.takeEvents(), c.events);
        EXPECT_TRUE (controller.query.tags.isEmpty()) << "a type tag never enters the tag filter";
        EXPECT_EQ (source.isChecked ("Full Patch"), c.typeAfter == 1);
        EXPECT_EQ (source.isChecked ("Transfer Function"), c.typeAfter == 2);
        // Results are checked only after an offline re-query. A row's type is one less than the
        // filter value, e.g. typeFilter 2 keeps rows whose type is 1.
        if (!c.online && !c.events.empty())
        {
            for (const auto& row : controller.results)
                EXPECT_TRUE (c.typeAfter == 0 || (int) row.type == c.typeAfter - 1) << row.name;
        }
    }
}

TEST_F (TagFilter, ControllerSourceSendsOtherTagsToTheTagFilterAndCountsTheTypeFilterAsOne)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    auto& controller = lib.f.controller;
    const auto source = Gui::makeControllerFilterSource (controller);
    EXPECT_EQ (source.getCheckedCount(), 0);

    source.toggle ("Grit");
    source.toggle ("full patch"); // not the type tag: the comparison is exact
    // Tags are kept in the order they were ticked.
    EXPECT_EQ (controller.query.tags, juce::StringArray ({ "Grit", "full patch" }));
    EXPECT_EQ (controller.query.typeFilter, 0);
    EXPECT_TRUE (source.isChecked ("GRIT")) << "other tags compare ignoring case";
    EXPECT_EQ (source.getCheckedCount(), 2);

    source.toggle ("Full Patch");
    EXPECT_EQ (source.getCheckedCount(), 3);
    EXPECT_EQ (lib.f.rowNames(), juce::StringArray()) << "no full patch carries both tags";

    // The lower-case "grit" unticks "Grit", because removal compares ignoring case as isChecked
    // does.
    source.toggle ("grit");
    EXPECT_EQ (controller.query.tags, juce::StringArray ({ "full patch" }));
    EXPECT_EQ (source.getCheckedCount(), 2);

    // The lane browser's fixed type filter counts too.
    EXPECT_EQ (Gui::makeControllerFilterSource (lib.curves).getCheckedCount(), 1);
}

TEST_F (TagFilter, SectionsListTypeOnlyInTheFullPatchBrowserThenTheGroupsByCount)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    // Sound Character runs by descending count: Saturation and Warm have 2, Grit and SATURATED
    // have 1, and the ticked Vintage with 0 comes last.
    const std::vector<juce::String> groups { "Lane Config: Scan",
                                             "Sound Character: Saturation, Warm, Grit, SATURATED, Vintage" };
    for (const int kind : { 0, 1 })
    {
        SCOPED_TRACE (kind);
        auto& controller = lib.controller (kind);
        // Vintage stays listed only because it is ticked. A tag with no presets and no tick would
        // not appear.
        controller.toggleTag ("Vintage"); // ticked, though no preset carries it any longer
        auto expected = groups;
        // Only the full-patch browser (kind 0) gets the Type section, and it comes first.
        if (kind == 0)
            expected.insert (expected.begin(), "Type: Full Patch, Transfer Function");
        EXPECT_EQ (describe (Gui::buildFilterSections (controller)), expected);
    }

    // The counts follow the search text: only C carries "saturated".
    lib.f.controller.setSearchText ("saturated");
    // Lane Config drops out because C carries no Scan. Type stays, and Vintage stays because it is
    // ticked.
    EXPECT_EQ (describe (Gui::buildFilterSections (lib.f.controller)),
               (std::vector<juce::String> { "Type: Full Patch, Transfer Function",
                                            "Sound Character: SATURATED, Vintage" }));
}

TEST_F (TagFilter, SearchListsMatchingTagsUnderTheirHeadingsIgnoringCase)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    ToolbarWithFilter toolbar (Gui::makeControllerFilterSource (lib.f.controller));
    toolbar.button.toggleDropdown();
    ASSERT_TRUE (toolbar.button.isDropdownOpen());

    struct Case
    {
        const char* text;
        std::vector<juce::String> rows;
    };
    // Matching is a substring test that ignores case and surrounding spaces: "sat" finds both
    // Saturation and SATURATED. Headings appear only above sections that have a match, and no
    // match at all leaves a single "No matches" heading.
    const Case cases[] = {
        { "sat", { "# Sound Character", "Saturation", "SATURATED" } },
        { "  SCAN ", { "# Lane Config", "Scan" } },
        { "trans", { "# Type", "Transfer Function" } },
        { "velvet", { "# No matches" } },
        { "",
          { "# Type", "Full Patch", "Transfer Function", "# Lane Config", "Scan", "# Sound Character",
            "Saturation", "Warm", "Grit", "SATURATED" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        toolbar.search (c.text);
        EXPECT_EQ (toolbar.rows(), c.rows);
        // Every row is 26 px, headings included, so "sat" gives 3 rows and a height of 78.
        EXPECT_EQ (toolbar.dropdown().getContent().getHeight(), 26 * (int) c.rows.size());
    }
}

TEST_F (TagFilter, RowClicksToggleTagsAndHeadingsDoNothing)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    ToolbarWithFilter toolbar (Gui::makeControllerFilterSource (lib.f.controller));
    int filterChanges = 0;
    toolbar.button.onFilterChanged = [&] { ++filterChanges; };
    toolbar.button.toggleDropdown();
    auto& content = toolbar.dropdown().getContent();
    test_support::MouseDriver mouse (content);
    // Clicks land at the vertical middle of a row. With no search the rows are 0 Type, 1 Full
    // Patch, 2 Transfer Function, 3 Lane Config, 4 Scan, 5 Sound Character, 6 Saturation, 7 Warm,
    // 8 Grit and 9 SATURATED. Row 40 lies past the end.
    auto clickRow = [&] (int row) { mouse.click ({ 40.0f, 26.0f * (float) row + 13.0f }); };

    clickRow (0);  // "Type"
    clickRow (3);  // "Lane Config"
    clickRow (40); // below the last row
    EXPECT_EQ (filterChanges, 0);
    EXPECT_EQ (lib.takeEvents(), std::vector<juce::String>());

    clickRow (1); // "Full Patch"
    clickRow (8); // "Grit"
    EXPECT_EQ (filterChanges, 2);
    EXPECT_EQ (lib.f.controller.query.typeFilter, 1);
    EXPECT_EQ (lib.f.controller.query.tags, juce::StringArray ({ "Grit" }));
    // The count is 2: the type filter counts as one, plus Grit.
    EXPECT_EQ (toolbar.button.getButtonText(), "Filter (2)");
    // The rows were rebuilt from the new counts: no full patch carries Grit, the list stays.
    EXPECT_EQ (toolbar.rows().size(), 10u);

    // Ticked boxes are filled with the accent; the row under the mouse is tinted until it leaves.
    const auto& palette = ui_core::tokens::colors();
    const int w = content.getWidth();
    // Covers the right-hand end of a row, inset 4 px from its top, where the hover tint shows and
    // no box or text is drawn.
    auto rowEnd = [w] (int row) { return juce::Rectangle<int> (w - 16, 26 * row + 4, 12, 18); };
    mouse.move ({ 40.0f, 26.0f * 2 + 13.0f }); // "Transfer Function"
    auto image = test_support::renderComponent (content);
    // The ticked rows are Full Patch (row 1) and Grit (row 8). Their box centres at x 16 should
    // carry the accent.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 16, 26 * 1 + 13), palette[45]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 16, 26 * 8 + 13), palette[45]));
    // This is the centre of Scan's box on row 4, which is unticked.
    EXPECT_EQ (test_support::maxAlpha (image, { 13, 26 * 4 + 10, 6, 6 }), 0) << "an unticked box is empty";
    // The hovered row 2 is tinted with the text colour at alpha 0.05, and 0.05 x 255 is about 13.
    EXPECT_NEAR (test_support::maxAlpha (image, rowEnd (2)), 13, 1) << "the text colour at 0.05";
    EXPECT_EQ (test_support::maxAlpha (image, rowEnd (4)), 0);
    mouse.exit();
    image = test_support::renderComponent (content);
    EXPECT_EQ (test_support::maxAlpha (image, rowEnd (2)), 0);

    toolbar.search ("zzz");
    // With no matches, row 0 is the "No matches" heading, so the click must not change the filter.
    clickRow (0); // "No matches"
    EXPECT_EQ (filterChanges, 2);
}

TEST_F (TagFilter, EscapeClearsTheSearchFirstAndThenClosesAndReopeningStartsEmpty)
{
    juce::StringArray ticked;
    ToolbarWithFilter toolbar (countedSource (4, ticked));
    toolbar.button.toggleDropdown();
    // Only "Tag 2" contains the character 2 among Tag 0 to Tag 3.
    toolbar.search ("2");
    EXPECT_EQ (toolbar.rows(), std::vector<juce::String> { "Tag 2" });

    // The first Escape with text in the box only clears it, and the dropdown stays open.
    toolbar.pressEscape();
    EXPECT_TRUE (toolbar.button.isDropdownOpen());
    EXPECT_TRUE (toolbar.dropdown().getSearchBox().isEmpty());
    // The rows are rebuilt only after the box's posted change message arrives, so the test pumps
    // until all four are back.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return toolbar.rows().size() == 4; }));

    // With the box already empty, Escape closes the dropdown and detaches it from its parent.
    toolbar.pressEscape();
    EXPECT_FALSE (toolbar.button.isDropdownOpen());
    EXPECT_EQ (toolbar.dropdown().getParentComponent(), nullptr);

    // Reopen, type, close with the button, reopen: empty every time.
    toolbar.button.toggleDropdown();
    // The dropdown is attached to the toolbar's parent, not to the button.
    EXPECT_EQ (toolbar.dropdown().getParentComponent(), &toolbar.parent);
    toolbar.search ("3");
    test_support::MouseDriver mouse (toolbar.parent);
    // (740, 24) lies inside the button's bounds of 700 to 780 by 10 to 38, so this click closes
    // the dropdown with "3" still typed.
    mouse.click ({ 740.0f, 24.0f });
    EXPECT_FALSE (toolbar.button.isDropdownOpen());
    mouse.click ({ 740.0f, 24.0f });
    EXPECT_TRUE (toolbar.button.isDropdownOpen());
    // Reopening starts with an empty search, even though the dropdown was closed while "3" was
    // typed.
    EXPECT_TRUE (toolbar.dropdown().getSearchBox().isEmpty());
    EXPECT_EQ (toolbar.dropdown().getSearchText(), "");
    EXPECT_EQ (toolbar.rows().size(), 4u);
}

TEST_F (TagFilter, DropdownHangsUnderTheButtonRightAlignedAndSizedByItsRows)
{
    struct Case
    {
        int rows;
        int buttonY;
        int height;
    };
    const Case cases[] = {
        { 20, 10, 300 },                // 26 x 20 + 34 = 554 wanted, capped at 300; it scrolls
        { 5, 10, 164 },  { 1, 10, 80 }, // 60 wanted, raised to the minimum
        { 8, 400, 164 },                // 242 wanted, 164 left above the parent's bottom margin
        { 20, 500, 80 },                // 64 left: the minimum wins and it reaches past the parent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + " rows below y " + juce::String (c.buttonY));
        juce::StringArray ticked;
        ToolbarWithFilter toolbar (countedSource (c.rows, ticked), { 700, c.buttonY, 80, 28 });
        toolbar.button.toggleDropdown();
        // x is the button's right edge less the dropdown width: 780 - 136 = 644. y leaves a 4 px
        // gap below the 28 px button, e.g. 10 + 28 + 4 = 42.
        EXPECT_EQ (toolbar.dropdown().getBounds(), juce::Rectangle<int> (644, c.buttonY + 32, 136, c.height));
        auto& viewport = toolbar.dropdown().getViewport();
        // The viewport sits 30 px below the dropdown's top and ends 4 px above its bottom: a
        // height of 164 gives 130, exactly five rows.
        EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (0, 30, 136, c.height - 34));
        // The content keeps its full height of 26 px per row even when the dropdown is capped, so
        // the viewport scrolls over it.
        EXPECT_EQ (toolbar.dropdown().getContent().getHeight(), 26 * c.rows);
        EXPECT_EQ (toolbar.dropdown().getContent().getWidth(), 136 - viewport.getScrollBarThickness());
    }
}

// A catalogue's worth of tags: a paint draws only the rows the viewport shows, wherever it is
// scrolled (each tag row drawn asks the source whether it is ticked), and moving the pointer
// repaints only the rows whose tint changes.
TEST_F (TagFilter, ALongListPaintsAndRepaintsOnlyTheRowsInView)
{
    juce::StringArray ticked;
    auto source = countedSource (50000, ticked);
    juce::StringArray asked;
    // Wraps the original isChecked, captured by value, so that every tag a paint asks about is
    // recorded in order.
    source.isChecked = [&asked, isChecked = source.isChecked] (const juce::String& tag)
    {
        asked.add (tag);
        return isChecked (tag);
    };
    ToolbarWithFilter toolbar (std::move (source));
    toolbar.button.toggleDropdown();
    auto& dropdown = toolbar.dropdown();
    auto& viewport = dropdown.getViewport();
    auto& content = dropdown.getContent();
    ASSERT_EQ (content.getRows().size(), 50000u);

    // The positions are the top, the middle of row 1000, and past the end. The last one is clamped
    // by the viewport, so the actual top is read back below.
    for (const int scrolledTo : { 0, 26 * 1000 + 13, 26 * 50000 })
    {
        viewport.setViewPosition (0, scrolledTo);
        const auto top = viewport.getViewPositionY();
        juce::StringArray inView;
        // Rows from top / 26 to (top + viewHeight - 1) / 26 are visible. Here the dropdown is
        // capped at 300, so the view is 266 high, and top 26013 gives rows 1000 to 1010.
        for (int row = top / 26; row <= (top + viewport.getViewHeight() - 1) / 26; ++row)
            inView.add ("Tag " + juce::String (row));
        // Cleared here so that only the paint below is recorded, not calls made while the dropdown
        // opened.
        asked.clear();
        test_support::saveImage (test_support::renderComponent (dropdown),
                                 "tag-dropdown-scrolled-" + juce::String (top));
        // Comparing the arrays checks both that every visible row was asked and that no row
        // outside the view was.
        EXPECT_TRUE (asked == inView) << "scrolled to " << top << ": " << asked.size() << " rows drawn from "
                                      << asked[0] << ", " << inView.size() << " in view from " << inView[0];
    }

    viewport.setViewPosition (0, 0);
    const int w = content.getWidth();
    const auto row = [w] (int i) { return juce::Rectangle<int> (0, 26 * i, w, 26).toString(); };
    using Areas = std::vector<juce::String>;
    test_support::MouseDriver mouse (content);
    test_support::RepaintCounter repaints (content);
    // This point lies inside row 2, which is 52 to 78.
    mouse.move ({ 40.0f, 26.0f * 2 + 5.0f });
    const auto repainted = [&repaints]
    {
        Areas areas;
        for (const auto& area : repaints.areas())
            areas.push_back (area.toString());
        return areas;
    };
    // Entering a row repaints only that row's full-width strip.
    EXPECT_EQ (repainted(), Areas { row (2) }) << "entering a row";
    repaints.reset();
    mouse.move ({ 60.0f, 26.0f * 2 + 20.0f });
    EXPECT_EQ (repaints.count(), 0) << "moving within the row";
    mouse.move ({ 60.0f, 26.0f * 3 + 1.0f });
    // Crossing into a new row repaints the old row to clear its tint and the new row to draw it,
    // and nothing else.
    EXPECT_EQ (repainted(), (Areas { row (2), row (3) })) << "to the next row";
    EXPECT_EQ (repaints.count(), 2);
    repaints.reset();
    mouse.exit();
    // Leaving the content clears the tint of the last hovered row only.
    EXPECT_EQ (repainted(), Areas { row (3) }) << "leaving";
    EXPECT_EQ (repaints.count(), 1);
}

TEST_F (TagFilter, ButtonShowsTheActiveCountInTheAccentColours)
{
    TaggedPresetLibrary lib;
    fillLibrary (lib);
    const auto source = Gui::makeControllerFilterSource (lib.f.controller);
    // The toolbar gets a copy of the source. Both copies act on the same controller, so toggles
    // made through `source` are what the button counts.
    ToolbarWithFilter toolbar (source);
    const auto& palette = ui_core::tokens::colors();
    const auto& input = ui_core::tokens::input();

    struct Case
    {
        const char* text;
        juce::Colour fill, textColour;
    };
    const Case cases[] = {
        { "Filter", input.background.withAlpha (0.4f), palette[8] },
        { "Filter (3)", palette[45].withAlpha (0.15f), palette[45] },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        if (juce::String (c.text) != "Filter")
        {
            // Grit and Warm count two, and the Full Patch type filter counts one, which gives
            // "Filter (3)".
            source.toggle ("Grit");
            source.toggle ("Warm");
            source.toggle ("Full Patch");
        }
        EXPECT_EQ (toolbar.button.getButtonText(), c.text);
        // Rendered at 2x, so every rectangle below is in doubled coordinates; { 6, 20, 8, 16 } is
        // { 3, 10, 4, 8 } at 1x.
        const auto image =
            test_support::renderComponent (toolbar.button, 2.0f); // more fully covered text pixels
        // Left of the centred caption, inside the outline: the fill alone (2x coordinates).
        EXPECT_TRUE (
            test_support::coloursNear (test_support::averageColour (image, { 6, 20, 8, 16 }), c.fill, 3))
            << test_support::averageColour (image, { 6, 20, 8, 16 }).toDisplayString (true);
        int textPixels = 0;
        const auto text = meanOpaqueColour (image, { 16, 6, 128, 44 }, textPixels); // inside the outline
        // Requires more than ten opaque pixels so that the average reflects the caption rather
        // than a few stray edge pixels.
        EXPECT_GT (textPixels, 10);
        EXPECT_TRUE (test_support::coloursNear (text, c.textColour, 2)) << text.toDisplayString (true);
    }
}

TEST_F (TagFilter, ReopeningGivesTheSearchBoxTheFocus)
{
    // Keyboard focus needs a real window, so the test is skipped where no display exists.
    KXD_SKIP_WITHOUT_DISPLAY();
    juce::StringArray ticked;
    ToolbarWithFilter toolbar (countedSource (3, ticked));
    test_support::ScopedDesktopWindow desktop (toolbar.parent);
    auto& box = toolbar.dropdown().getSearchBox();
    toolbar.button.toggleDropdown();
    // Some displays never give the test window focus, and the test skips rather than fails there.
    if (!test_support::pumpUntil ([&] { return box.hasKeyboardFocus (false); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";

    toolbar.search ("1");
    toolbar.button.toggleDropdown();
    // Closing the dropdown takes the focus away from the search box.
    EXPECT_FALSE (box.hasKeyboardFocus (false));
    toolbar.button.toggleDropdown();
    // Reopening gives the box the focus again, and the text typed before closing is gone.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return box.hasKeyboardFocus (false); }));
    EXPECT_TRUE (box.isEmpty());
}
