/*
 * Tests the preset query helpers on hand-built BrowserItems. makeItem fills the fields and calls
 * buildSearchText, which has to be called again whenever a field changes later. The search text is
 * then split by tokeniseSearchText and checked by matches together with the query's tags, type
 * filter and folder. sortBrowserItems orders items per mode and sortModeLabel names a mode. Every
 * test is a table of cases with a message naming the failing one.
 */
#include "services/presets/BrowserItemSort.h"

#include <gtest/gtest.h>

using namespace Service;

namespace
{
// Defaults give a transfer function with system tag Single in the factory root; callers override
// only what a case needs.
BrowserItem makeItem (const juce::String& name, PresetType type = PresetType::TransferFunction,
                      const juce::StringArray& tags = {}, const juce::StringArray& systemTags = { "Single" },
                      const juce::String& folder = {})
{
    BrowserItem item;
    item.name = name;
    item.type = type;
    item.tags = tags;
    item.systemTags = systemTags;
    item.folder = folder;
    // Called last because the search text is derived from the fields set above.
    item.buildSearchText();
    return item;
}

std::vector<juce::String> names (const std::vector<BrowserItem>& items)
{
    std::vector<juce::String> result;
    for (const auto& item : items)
        result.push_back (item.name);
    return result;
}
} // namespace

TEST (BrowserQuery, SearchTextKeepsItsFourBlanksAndLowerCase)
{
    // Name, author, description, tags and system tags are joined by single blanks. With author,
    // description and tags empty this leaves four blanks between "warm" and "single".
    EXPECT_EQ (makeItem ("Warm").searchText, juce::String ("warm    single"));

    auto item = makeItem ("Grit", PresetType::FullPatch, { "Tube", "Fuzz" }, { "KXD", "Blend" });
    item.author = "ANN";
    item.description = "Loud Stuff";
    // Author and description were set after makeItem, so the search text has to be rebuilt to
    // include them.
    item.buildSearchText();
    EXPECT_EQ (item.searchText, juce::String ("grit ann loud stuff tube fuzz kxd blend"));
}

TEST (BrowserQuery, TokenisingSplitsAtBlanksAndDropsWhiteSpacePieces)
{
    struct Case
    {
        juce::String text;
        juce::StringArray words;
    };
    // Splitting happens at blanks only: quotes do not group words, and a form feed with blanks on
    // both sides yields no word.
    const std::vector<Case> cases {
        { " \t  \t", {} },
        { "CLEAN boost", { "clean", "boost" } },
        { "a\tb\nc\rd", { "a", "b", "c", "d" } },
        { "x \f y", { "x", "y" } }, // a form feed alone is no word
        { "\"hard clip\"", { "\"hard", "clip\"" } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tokeniseSearchText (c.text), c.words) << c.text;
}

TEST (BrowserQuery, MatchesAppliesTypeFolderTagAndWordTests)
{
    const auto cleanBoost = makeItem ("Sparkle", PresetType::TransferFunction, { "Clean Boost" });
    const auto tube = makeItem ("Valve", PresetType::FullPatch, { "Tube" }, { "KXD", "Series" }, "User/Bass");
    const auto singlePatch = makeItem ("One", PresetType::FullPatch, {}, { "KXD", "Single" }, "User");
    const auto customUsers =
        makeItem ("Custom", PresetType::TransferFunction, {}, { "Single" }, "Users/Live");
    const auto factory = makeItem ("Root", PresetType::TransferFunction, {}, { "Single" }, "");

    struct Case
    {
        const char* what;
        BrowserQuery query;
        const BrowserItem& item;
        bool expected;
    };
    // Defaults are no tags, type filter 0, folder kind 2 and A-Z sort; each case varies one or two
    // of these.
    auto q = [] (juce::String text, juce::StringArray tags = {}, int typeFilter = 0, juce::String folder = {},
                 int folderKind = 2)
    { return BrowserQuery { text, tags, typeFilter, BrowserSortMode::AZ, folder, folderKind }; };

    // Words match as case-insensitive substrings anywhere in the search text, every tag must be
    // present, and the folder test is a case-insensitive character prefix. That is why "User"
    // admits "Users/Live".
    const std::vector<Case> cases {
        { "blank text admits", q (" \t "), cleanBoost, true },
        { "two words in one tag", q ("CLEAN boost"), cleanBoost, true },
        { "a word that is missing", q ("clean fuzz"), cleanBoost, false },
        { "words match inside words", q ("parK"), cleanBoost, true },
        { "words may come from different fields", q ("sparkle  single"), cleanBoost, true },
        { "tag ignoring case", q ({}, { "tube" }), tube, true },
        { "every tag needed", q ({}, { "tube", "fuzz" }), tube, false },
        { "system tag Single on a transfer function", q ({}, { "Single" }), cleanBoost, true },
        { "system tag Single on a one-lane patch", q ({}, { "single" }), singlePatch, true },
        { "Single not on a Series patch", q ({}, { "Single" }), tube, false },
        { "type filter 1 admits full patches", q ({}, {}, 1), tube, true },
        { "type filter 1 refuses transfer functions", q ({}, {}, 1), cleanBoost, false },
        { "type filter 2 refuses full patches", q ({}, {}, 2), tube, false },
        { "unknown type filter filters nothing", q ({}, {}, 7), tube, true },
        { "type filter 1 with folder kind 1 admits nothing", q ({}, {}, 1, {}, 1), tube, false },
        { "type filter 1 with folder kind 1, transfer function", q ({}, {}, 1, {}, 1), cleanBoost, false },
        { "folder kind 0 refuses transfer functions", q ({}, {}, 0, {}, 0), cleanBoost, false },
        { "folder User admits User/Bass", q ({}, {}, 0, "User"), tube, true },
        { "folder User admits User", q ({}, {}, 0, "user"), singlePatch, true },
        { "folder User admits Users/Live", q ({}, {}, 0, "User"), customUsers, true },
        { "folder User refuses the factory root", q ({}, {}, 0, "User"), factory, false },
        { "folder is a prefix of characters", q ({}, {}, 0, "User/Ba"), tube, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.item.matches (c.query, tokeniseSearchText (c.query.text)), c.expected) << c.what;
}

TEST (BrowserQuery, SortOrders)
{
    auto timed = [] (const juce::String& name, juce::int64 time)
    {
        auto item = makeItem (name);
        item.createdAtMs = time;
        return item;
    };
    // The empty system tags keep these items from sharing a tag; only kind, folder and name tell
    // them apart.
    auto placed = [] (const juce::String& name, PresetType type, const juce::String& folder)
    { return makeItem (name, type, {}, {}, folder); };

    struct Case
    {
        const char* what;
        std::vector<BrowserItem> items;
        BrowserSortMode mode;
        std::vector<juce::String> expected;
    };
    // In the Newest case, times run from 5000 down to -10, and the two 2000 items tie and fall
    // back to name order (a, b). In the Logical case, full patches come before the transfer
    // function, the root folder comes first, and "Bass"/"bass" order by name (b1, b2).
    const std::vector<Case> cases {
        { "A-Z ignores case",
          { makeItem ("beta"), makeItem ("Alpha"), makeItem ("alpha2") },
          BrowserSortMode::AZ,
          { "Alpha", "alpha2", "beta" } },
        { "A-Z is not a collation",
          { makeItem ("_x"), makeItem ("Zed"), makeItem ("apple") },
          BrowserSortMode::AZ,
          { "apple", "Zed", "_x" } },
        { "Newest puts time 0 last, ties by name",
          { timed ("zero", 0), timed ("b", 2000), timed ("a", 2000), timed ("new", 5000),
            timed ("old", -10) },
          BrowserSortMode::Newest,
          { "new", "a", "b", "zero", "old" } },
        { "Oldest puts time 0 before positive times",
          { timed ("zero", 0), timed ("b", 2000), timed ("a", 2000), timed ("new", 5000),
            timed ("old", -10) },
          BrowserSortMode::Oldest,
          { "old", "zero", "a", "b", "new" } },
        { "Most Downloaded on local items is A-Z",
          { makeItem ("c"), makeItem ("A"), makeItem ("b") },
          BrowserSortMode::MostDownloaded,
          { "A", "b", "c" } },
        { "Logical: kind, then folder, then name",
          { placed ("t1", PresetType::TransferFunction, ""), placed ("u", PresetType::FullPatch, "User"),
            placed ("b2", PresetType::FullPatch, "bass"), placed ("b1", PresetType::FullPatch, "Bass"),
            placed ("root", PresetType::FullPatch, "") },
          BrowserSortMode::Logical,
          { "root", "b1", "b2", "u", "t1" } },
        { "a mode outside the five keeps the order",
          { makeItem ("b"), makeItem ("a") },
          (BrowserSortMode) 9,
          { "b", "a" } },
    };
    // Each case is copied because sorting works in place and the table is const.
    for (auto c : cases)
    {
        sortBrowserItems (c.items, c.mode);
        EXPECT_EQ (names (c.items), c.expected) << c.what;
    }

    std::vector<BrowserItem> downloads { makeItem ("few"), makeItem ("many"), makeItem ("Alpha") };
    downloads[0].downloadCount = 3;
    downloads[1].downloadCount = 40;
    // Descending by count: 40, 3 and then Alpha's default count, so local items without counts
    // fall to the end.
    sortBrowserItems (downloads, BrowserSortMode::MostDownloaded);
    EXPECT_EQ (names (downloads), (std::vector<juce::String> { "many", "few", "Alpha" }));
    EXPECT_EQ (sortModeLabel (BrowserSortMode::MostDownloaded), juce::String ("Most Downloaded"));
}
