/*
 * Checks how PresetBrowserTreeView turns a library folder tree into rows, reports mouse presses
 * and paints. Each test builds a tree either from a real browser fixture or from the hand-made
 * chain below, then reads the rows back through describe, drives the mouse over 28-pixel rows, or
 * renders the component and samples pixels. Row indices in the press and paint checks count the
 * "Search Online" row as row 0, so a tree's first folder row is row 1. The tree never moves its
 * highlight by itself; only selectRow sets it.
 */
#include "support/BrowserMenuFixture.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/PresetBrowserTreeView.h"

#include <gtest/gtest.h>

using Gui::PresetBrowserTreeView;
using test_support::BrowserMenuFixture;

namespace
{
using PresetBrowserTree = test_support::DefaultThemeTest;

// A row as "label|path|kind|count|depth".
std::vector<juce::String> describe (const PresetBrowserTreeView& tree)
{
    // Each row becomes one string so a whole tree compares against a list in a single EXPECT_EQ,
    // and a mismatch prints every field.
    std::vector<juce::String> rows;
    for (const auto& row : tree.getRows())
        rows.push_back (row.label + "|" + row.path + "|" + juce::String (row.kind) + "|"
                        + juce::String (row.count) + "|" + juce::String (row.depth));
    return rows;
}

// A library root with a chain of folders below it, `depth` deep, each holding one preset.
Service::BrowserFolderNode chain (int depth)
{
    // For chain (2) this yields the root with 1 and 2, then "F1" (path "F1") with 1 and 2, then
    // "F2" (path "F1/F2") with 1 and 1.
    Service::BrowserFolderNode root { "Transfer Function", {}, 1, depth, {}, {} };
    auto* node = &root;
    juce::String path;
    for (int level = 1; level <= depth; ++level)
    {
        const auto name = "F" + juce::String (level);
        path = path.isEmpty() ? name : path + "/" + name;
        node->children.push_back ({ name, path, 1, depth - level + 1, {}, {} });
        // The next level hangs off the child just pushed, so each children vector holds exactly
        // one node and the pointer is only taken after that push.
        node = &node->children.back();
    }
    return root;
}

// Counts the pixels in `area` whose colour lies within `tolerance` of `colour`; an empty area
// gives 0.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test_support::coloursNear (test_support::pixelAt (image, x, y), colour, tolerance))
                ++count;
    return count;
}
} // namespace

TEST_F (PresetBrowserTree, RowsFollowTheLibrariesWithTheLocalHeaderOnlyInTheLaneBrowser)
{
    struct Case
    {
        const char* what;
        bool emptyLibrary;
        int browserKind;
        std::vector<juce::String> expected;
    };
    // A kind of 2 with a count of -1 marks "Search Online"; kind 0 rows come from full patches,
    // kind 1 rows from transfer functions, and the depth is the indent level.
    const std::vector<Case> cases {
        { "full-patch browser: a root row per library, its folders one level in",
          false,
          0,
          { "Search Online||2|-1|0", "Full Patch||0|2|0", "User|User|0|1|1", "Transfer Function||1|8|0",
            "Bass|Bass|1|1|1", "Presets|Presets|1|3|1", "User|User|1|3|1", "Drums|User/Drums|1|1|2" } },
        { "lane browser: \"Local\" with the total stands for the hidden root",
          false,
          1,
          { "Search Online||2|-1|0", "Local||2|8|0", "Bass|Bass|1|1|1", "Presets|Presets|1|3|1",
            "User|User|1|3|1", "Drums|User/Drums|1|1|2" } },
        { "empty full-patch browser", true, 0, { "Search Online||2|-1|0" } },
        { "empty lane browser", true, 1, { "Search Online||2|-1|0", "Local||2|0|0" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetBrowserTreeView tree;
        tree.setSize (160, 300);
        if (c.emptyLibrary)
        {
            test_support::PresetBrowserFixture f;
            Service::PresetBrowserController browser { &f.source, f.lib.fullPatches.get(),
                                                       f.lib.transferFunctions.get(), c.browserKind };
            browser.reloadLocalLibrary();
            const auto folders = f.source.buildFolderTree (browser.query);
            // An empty library has no menu fixture, so its folder tree is built straight from the
            // browser's query; the last argument asks for the lane layout.
            tree.setFolderTree (folders.roots, folders.totalCount, c.browserKind == 1);
        }
        else
        {
            BrowserMenuFixture f;
            f.showTree (tree, c.browserKind == 1 ? f.curveController : f.controller);
        }
        EXPECT_EQ (describe (tree), c.expected);
        EXPECT_TRUE (tree.getRows().front().isSearchOnline);
        // Rows are 28 px tall, so eight rows give a 224-px content component.
        EXPECT_EQ (tree.getContent().getHeight(), 28 * (int) c.expected.size());
        // The content is as wide as the view minus the vertical scroll bar's thickness, even when
        // the bar is hidden.
        EXPECT_EQ (tree.getContent().getWidth(), 160 - tree.getViewport().getScrollBarThickness());
    }
}

TEST_F (PresetBrowserTree, PressesReportTheRowAndNeverMoveTheHighlight)
{
    PresetBrowserTreeView tree;
    tree.setSize (160, 300);
    std::vector<juce::String> pressed;
    tree.onRowClicked = [&pressed] (int row) { pressed.push_back ("left " + juce::String (row)); };
    tree.onRowRightClicked = [&pressed] (int row) { pressed.push_back ("right " + juce::String (row)); };
    test_support::MouseDriver mouse (tree);

    // With no tree set there are no rows, so a press at row 0's height reports nothing.
    mouse.click ({ 40.0f, 10.0f });
    EXPECT_TRUE (pressed.empty()) << "no rows before the first tree";

    tree.setFolderTree ({ chain (2) }, 2, false); // Search Online, the root, F1, F2: 112 px
    // The highlight is set here, and the presses below must leave it on row 1.
    tree.selectRow (1);
    // y = 85 falls in row 3, which spans 84 to 111.
    mouse.click ({ 40.0f, 28.0f * 3 + 1 });
    // y = 83 is row 2's last pixel line, so it still reports row 2.
    mouse.click ({ 40.0f, 28.0f * 2 + 27 }, juce::ModifierKeys::rightButtonModifier);
    // A middle-button press is reported through onRowClicked, as "left 0".
    mouse.click ({ 40.0f, 10.0f }, juce::ModifierKeys::middleButtonModifier);
    // y = 113 is one pixel past the 112-px content, so no row is reported.
    mouse.click ({ 40.0f, 28.0f * 4 + 1 });
    mouse.click ({ 40.0f, 250.0f }, juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (pressed, (std::vector<juce::String> { "left 3", "right 2", "left 0" }))
        << "presses below the last row report nothing";
    EXPECT_EQ (tree.getHighlightedRow(), 1);

    tree.setFolderTree ({ chain (1) }, 1, false);
    EXPECT_EQ (tree.getHighlightedRow(), 1) << "a rebuild keeps the highlight";
}

TEST_F (PresetBrowserTree, PaintsTheHighlightTheOnlineAccentAndCapsDeepIndents)
{
    const auto& palette = ui_core::tokens::colors();
    PresetBrowserTreeView tree;
    tree.setSize (160, 300);
    EXPECT_EQ (test_support::countInk (test_support::renderComponent (tree)), 0) << "nothing before a tree";

    // Eight rows in all, 224 px, with F6 at depth 6 in row 7.
    tree.setFolderTree ({ chain (6) }, 6, true); // Search Online, Local, F1 .. F6 at depths 1 .. 6
    tree.selectRow (1);
    const auto image = test_support::renderComponent (tree);
    // Each band covers one 28-px row across the first 140 px.
    const auto rowBand = [] (int row) { return juce::Rectangle<int> (0, 28 * row, 140, 28); };

    // The highlight strip sits in the row's two leftmost columns at 10 % alpha, about 25.5 out of
    // 255.
    EXPECT_NEAR (test_support::maxAlpha (image, { 0, 28, 2, 28 }), 0.1f * 255, 1.0f)
        << "the highlighted row's strip";
    EXPECT_EQ (test_support::maxAlpha (image, { 0, 56, 2, 28 }), 0);
    EXPECT_GT (pixelsNear (image, rowBand (0), palette[45], 40), 0) << "\"Search Online\" in the accent";
    EXPECT_EQ (pixelsNear (image, rowBand (1), palette[45], 40), 0);

    // Reference images at 1x and 2x, painted over the palette's entry 5 as the browser background.
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderDrawing (160, 300, scale,
                                                              [&tree] (juce::Graphics& g)
                                                              {
                                                                  g.fillAll (ui_core::tokens::colors()[5]);
                                                                  tree.paintEntireComponent (g, false);
                                                              }),
                                 "browser-tree-" + juce::String (scale, 0) + "x");

    auto& scrollBar = tree.getViewport().getVerticalScrollBar();
    EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::thumbColourId), palette[18]);
    tree.setSize (160, 100);
    // Eight rows need 224 px, more than the 100 px now available.
    EXPECT_TRUE (scrollBar.isVisible()) << "8 rows do not fit in 100 px";
    EXPECT_FALSE (tree.getViewport().getHorizontalScrollBar().isVisible());

    // 30 px inside: an indent of 6 x 12 would push the count (right-aligned in 40 px after the
    // label) out of the row; capped at the inner width it ends at the row's right inset.
    tree.setSize (30 + tree.getViewport().getScrollBarThickness(), 300);
    const auto narrow = test_support::renderComponent (tree);
    const auto deepest = juce::Rectangle<int> (0, 28 * 7, 30, 28);
    const auto ink = test_support::inkBounds (narrow.getClippedImage (deepest));
    ASSERT_FALSE (ink.isEmpty()) << "the deepest folder's count is drawn";
    // The count of the deepest folder ends at x = 27 or earlier, inside the 30-px row rather than
    // past its edge.
    EXPECT_LE (ink.getRight(), 27);
}
