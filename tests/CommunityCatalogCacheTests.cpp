#include "services/AppFolders.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/XmlNesting.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/SmallFileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using Service::AppFolders;
using Service::BrowserItem;
using Service::CommunityCatalogStore;
using Service::CommunityPreset;
using Service::PresetType;
using test_support::ScopedFileSizeLimit;
using test_support::SmallFileSystem;
using test_support::TempFolder;

namespace
{
BrowserItem onlineItem (const juce::String& slug, PresetType type, juce::StringArray tags,
                        juce::int64 createdAtMs)
{
    BrowserItem item;
    item.type = type;
    item.slug = slug;
    item.name = "Title of " + slug;
    item.author = "ada";
    item.description = "line one\nline two & <three> \"quoted\"";
    item.tags = std::move (tags);
    item.systemTags = { type == PresetType::FullPatch ? "KXD" : "Transfer Function" };
    item.createdAtMs = createdAtMs;
    item.isRemote = true;
    item.fileSize = 123456;
    item.downloadCount = 42;
    item.updatedAt = "2024-05-01 10:20:30";
    item.buildSearchText();
    return item;
}

// A change as a sync reply lists it; a long description makes the catalogue file large.
CommunityPreset change (const juce::String& slug, const juce::String& updatedAt)
{
    CommunityPreset entry;
    entry.slug = slug;
    entry.title = "Title of " + slug;
    entry.type = "curve";
    entry.description = juce::String::repeatedString ("description ", 40);
    entry.updatedAt = updatedAt;
    return entry;
}

class CatalogCache : public ::testing::Test
{
protected:
    TempFolder home { "kxd-catalog" };
    AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };

    juce::File catalogFile() const { return home.file ("config/Zarvel Instruments/community-catalog.xml"); }
    juce::File metaFile() const { return home.file ("config/Zarvel Instruments/community-catalog.meta.xml"); }

    void writeMeta (const juce::String& attributes) const
    {
        home.writeText ("config/Zarvel Instruments/community-catalog.meta.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CommunityCatalogMeta " + attributes
                            + "/>\r\n");
    }

    void writeCatalog (const juce::String& children) const
    {
        home.writeText ("config/Zarvel Instruments/community-catalog.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CommunityCatalog>" + children
                            + "</CommunityCatalog>\r\n");
    }
};
} // namespace

TEST_F (CatalogCache, NeitherFileGivesAnEmptyStoreAndNothingIsWritten)
{
    CommunityCatalogStore store (nullptr);
    EXPECT_TRUE (store.items.empty());
    EXPECT_EQ (store.lastSyncIso, "");
    EXPECT_EQ (store.lastSyncMs, 0);
    EXPECT_EQ (store.lastPopularSyncMs, 0);
    EXPECT_EQ (store.syncState, CommunityCatalogStore::SyncState::Idle);
    EXPECT_FALSE (home.file ("config").exists());
}

TEST_F (CatalogCache, ItemsAndCursorRoundTripThroughBothFiles)
{
    {
        CommunityCatalogStore store (nullptr);
        store.items = { onlineItem ("a1", PresetType::TransferFunction, { "Bass", "Warm" }, 1714558830123),
                        onlineItem ("b2", PresetType::FullPatch, { "Line\nfeed", "", "x" }, 0),
                        onlineItem ("c3", PresetType::TransferFunction, {}, 1000000000123) };
        store.lastSyncIso = "2024-05-01T10:20:30Z";
        store.lastPopularSyncMs = 1714558800000;
        store.save();
    }
    // Line feeds inside an attribute must be written as references to survive the reader.
    EXPECT_TRUE (catalogFile().loadFileAsString().contains ("Bass&#10;Warm"));
    EXPECT_FALSE (juce::File (catalogFile().getFullPathName() + ".tmp").exists());

    CommunityCatalogStore reloaded (nullptr);
    ASSERT_EQ (reloaded.items.size(), 3u);
    EXPECT_EQ (reloaded.items[0],
               onlineItem ("a1", PresetType::TransferFunction, { "Bass", "Warm" }, 1714558830123));
    // A tag holding a line feed cannot survive one-tag-per-line: it comes back as two tags.
    EXPECT_EQ (reloaded.items[1].tags, juce::StringArray ("Line", "feed", "", "x"));
    EXPECT_EQ (reloaded.items[1].type, PresetType::FullPatch);
    EXPECT_EQ (reloaded.items[1].systemTags, juce::StringArray ("KXD"));
    EXPECT_EQ (reloaded.items[1].createdAtMs, 0);
    EXPECT_EQ (reloaded.items[2].createdAtMs, 1000000000123);
    EXPECT_EQ (reloaded.lastSyncIso, "2024-05-01T10:20:30Z");
    EXPECT_EQ (reloaded.lastSyncMs, 1714558830000);
    EXPECT_EQ (reloaded.lastPopularSyncMs, 1714558800000);
}

TEST_F (CatalogCache, TheFilesHaveTheirDocumentedLayout)
{
    CommunityCatalogStore store (nullptr);
    store.items = { onlineItem ("a1", PresetType::FullPatch, { "Bass" }, 0) };
    store.save();

    // The cursor is on the catalogue's root, in the same file as the items.
    const auto text = catalogFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<CommunityCatalog schemaVersion=\"6\" lastSyncIso=\"\">")) << text;
    EXPECT_FALSE (text.contains ("lastPopularSyncIso")) << text;
    EXPECT_FALSE (metaFile().exists());

    const auto xml = juce::parseXML (catalogFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("CommunityCatalog"));
    const auto* preset = xml->getChildByName ("preset");
    ASSERT_NE (preset, nullptr);
    const char* order[] = { "slug", "title",    "author",        "description", "tags",
                            "type", "fileSize", "downloadCount", "createdAt",   "updatedAt" };
    ASSERT_EQ (preset->getNumAttributes(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (preset->getAttributeName (i), order[i]);
    EXPECT_EQ (preset->getStringAttribute ("type"), "preset");
    EXPECT_EQ (preset->getStringAttribute ("createdAt"), juce::Time (0).toISO8601 (true));
}

TEST_F (CatalogCache, AMetaFileOfAnotherSchemaLeavesTheCatalogueUnread)
{
    writeCatalog ("<preset slug=\"a1\" type=\"curve\"/>");
    const struct
    {
        const char* name;
        juce::String meta; // empty: no meta file
        size_t expectedItems;
        const char* expectedCursor;
    } rows[] = {
        { "schema 4", "<CommunityCatalogMeta schemaVersion=\"4\" lastSyncIso=\"2024-01-01T00:00:00Z\"/>", 0,
          "" },
        { "foreign root", "<Other schemaVersion=\"5\"/>", 0, "" },
        { "schema 5", "<CommunityCatalogMeta schemaVersion=\"5\" lastSyncIso=\"2024-01-01T00:00:00Z\"/>", 1,
          "2024-01-01T00:00:00Z" },
        { "missing", {}, 1, "" },
        { "not xml", "<<<", 1, "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        metaFile().deleteFile();
        if (row.meta.isNotEmpty())
            home.writeText ("config/Zarvel Instruments/community-catalog.meta.xml", row.meta);
        CommunityCatalogStore store (nullptr);
        EXPECT_EQ (store.items.size(), row.expectedItems);
        EXPECT_EQ (store.lastSyncIso, row.expectedCursor);
    }

    // The next save replaces the catalogue, in the current form, and the meta file goes.
    writeMeta ("schemaVersion=\"4\"");
    CommunityCatalogStore store (nullptr);
    store.save();
    EXPECT_TRUE (catalogFile().loadFileAsString().contains ("schemaVersion=\"6\""));
    EXPECT_FALSE (catalogFile().loadFileAsString().contains ("a1"));
    EXPECT_FALSE (metaFile().exists());
}

TEST_F (CatalogCache, OneFileHoldsTheCursorWithTheItemsAndAnOlderTwoFileCacheIsTakenOver)
{
    // A cache of the older form, the cursor in its own meta file, is read as it always was.
    const auto popularMs = juce::Time::fromISO8601 ("2024-01-02T00:00:00.000Z").toMilliseconds();
    writeMeta ("schemaVersion=\"5\" lastSyncIso=\"2024-01-01T00:00:00Z\" "
               "lastPopularSyncIso=\"2024-01-02T00:00:00.000Z\"");
    writeCatalog ("<preset slug=\"a1\" type=\"curve\"/>");
    {
        CommunityCatalogStore store (nullptr);
        ASSERT_EQ (store.items.size(), 1u);
        EXPECT_EQ (store.lastSyncIso, "2024-01-01T00:00:00Z");
        EXPECT_EQ (store.lastPopularSyncMs, popularMs);
        store.save();
    }
    // The save puts the cursor into the catalogue file and removes the meta file.
    EXPECT_FALSE (metaFile().exists());
    const auto xml = juce::parseXML (catalogFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("schemaVersion"), "6");
    EXPECT_EQ (xml->getStringAttribute ("lastSyncIso"), "2024-01-01T00:00:00Z");

    // A meta file beside the one-file form is not read: the catalogue's own cursor is the one that
    // matches its items.
    writeMeta ("schemaVersion=\"5\" lastSyncIso=\"2030-01-01T00:00:00Z\"");
    {
        CommunityCatalogStore reloaded (nullptr);
        EXPECT_EQ (reloaded.items.size(), 1u);
        EXPECT_EQ (reloaded.lastSyncIso, "2024-01-01T00:00:00Z");
        EXPECT_EQ (reloaded.lastPopularSyncMs, popularMs);
    }

    // A one-file catalogue of another schema starts empty, as an older meta file of another schema
    // does.
    home.writeText ("config/Zarvel Instruments/community-catalog.xml",
                    "<CommunityCatalog schemaVersion=\"7\" lastSyncIso=\"2024-01-01T00:00:00Z\">"
                    "<preset slug=\"a1\" type=\"curve\"/></CommunityCatalog>");
    CommunityCatalogStore other (nullptr);
    EXPECT_TRUE (other.items.empty());
    EXPECT_EQ (other.lastSyncIso, "");
}

TEST_F (CatalogCache, ElementsAreReadLeniently)
{
    writeMeta ("schemaVersion=\"5\"");
    writeCatalog ("<preset slug=\"bundle\" type=\"bundle\"/>"
                  "<preset slug=\"untyped\" fileSize=\"12abc\" downloadCount=\"99999999999999999999\" "
                  "createdAt=\"yesterday\"/>"
                  "<somethingElse slug=\"other-tag\" type=\"preset\" tags=\"\"/>"
                  "<preset slug=\"upper\" type=\"CURVE\"/>"
                  "<preset slug=\"padded\" fileSize=\" 123 \" downloadCount=\"&#9;7&#10;\"/>");
    CommunityCatalogStore store (nullptr);
    ASSERT_EQ (store.items.size(), 3u);
    const auto& untyped = store.items[0];
    EXPECT_EQ (untyped.slug, "untyped");
    EXPECT_EQ (untyped.type, PresetType::TransferFunction);
    EXPECT_EQ (untyped.systemTags, juce::StringArray ("Transfer Function"));
    EXPECT_EQ (untyped.fileSize, 0);
    EXPECT_EQ (untyped.downloadCount, 0);
    EXPECT_EQ (untyped.createdAtMs, 0);
    EXPECT_TRUE (untyped.isRemote);
    EXPECT_TRUE (untyped.searchText.contains ("transfer function"));
    EXPECT_EQ (store.items[1].slug, "other-tag"); // any child element counts
    EXPECT_EQ (store.items[1].type, PresetType::FullPatch);
    EXPECT_TRUE (store.items[1].tags.isEmpty());
    // Numbers padded with white space (the trimmed text must outlive its reading).
    EXPECT_EQ (store.items[2].fileSize, 123);
    EXPECT_EQ (store.items[2].downloadCount, 7);
}

TEST_F (CatalogCache, DamagedUtf8IsReadAsReplacementCharacters)
{
    writeMeta ("schemaVersion=\"5\"");
    // A stray byte in a value and a character cut off at the very end: the framework's reader would
    // decode the last one past the end of the text.
    const char bytes[] = "<?xml version=\"1.0\"?><CommunityCatalog><preset slug=\"a\xff\" type=\"preset\"/>"
                         "</CommunityCatalog>\xf0";
    ASSERT_TRUE (catalogFile().replaceWithData (bytes, sizeof (bytes) - 1));
    CommunityCatalogStore store (nullptr);
    ASSERT_EQ (store.items.size(), 1u);
    EXPECT_EQ (store.items[0].slug, juce::String::fromUTF8 ("a\xef\xbf\xbd"));
}

TEST_F (CatalogCache, DeeplyNestedOrDamagedFilesReadAsEmpty)
{
    writeMeta ("schemaVersion=\"5\"");
    const struct
    {
        const char* name;
        juce::String content;
    } rows[] = {
        { "nested a million deep", juce::String::repeatedString ("<a>", 1000000) },
        { "cut off", "<?xml version=\"1.0\"?><CommunityCatalog><preset slug=\"a" },
        { "binary", juce::String::repeatedString ("\x01\x02", 100) },
        // JUCE's reader loops for ever on a processing instruction followed by text in an element.
        { "instruction inside an element",
          "<?xml version=\"1.0\"?><CommunityCatalog><?x?>text</CommunityCatalog>" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        home.writeText ("config/Zarvel Instruments/community-catalog.xml", row.content);
        CommunityCatalogStore store (nullptr);
        EXPECT_TRUE (store.items.empty());
    }
}

TEST (XmlHazardScan, CountsElementDepthOutsideQuotesCommentsAndSections)
{
    using Service::XmlHazard;
    const struct
    {
        const char* text;
        int depth; // the smallest limit the text stays within
    } rows[] = {
        { "<a/>", 0 },
        { "<a></a>", 1 },
        { "<a><b/><b/><b/></a>", 1 },
        { "<a><b><c/></b></a>", 2 },
        { "<a x=\"<b><c>\" y='/>'></a>", 1 },
        { "<?xml version=\"1.0\"?><!-- <a><b> --><a><![CDATA[<b><c>]]></a>", 1 },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (Service::findXmlHazard (row.text, row.depth), XmlHazard::none) << row.text;
        EXPECT_EQ (Service::findXmlHazard (row.text, row.depth - 1),
                   row.depth > 0 ? XmlHazard::nestedTooDeep : XmlHazard::none)
            << row.text;
    }
}

TEST (XmlHazardScan, RefusesInstructionMarksAfterTheRootStartsAndMalformedCharacterReferences)
{
    using Service::XmlHazard;
    const struct
    {
        const char* text;
        XmlHazard expected;
    } rows[] = {
        { "<?xml version=\"1.0\"?><?style x?><!-- c --><a><b/></a>", XmlHazard::none },
        { "<a><?x?>text</a>", XmlHazard::instructionInsideElement },
        // The reader ends the second tag at '+' and meets the instruction among the root's children,
        // where a scan to the tag's '>' would have taken it for part of the tag.
        { "<a>\r\n<b c=\"d\"?>\r\n<e +<?x v=\"1\"?>\r\n<f>", XmlHazard::instructionInsideElement },
        // Harmless to the reader, but nothing we write has them: refused all the same.
        { "<a x='<?'></a>", XmlHazard::instructionInsideElement },
        { "<a><!-- <? --><![CDATA[<?]]></a>", XmlHazard::instructionInsideElement },
        { "<a b=\"&#10;&#x41;&amp;\">&#X4f;&#0;</a>", XmlHazard::none },
        // The reader reads past the end of the text after a hexadecimal reference cut off there.
        { "<a>&#xd", XmlHazard::malformedCharacterReference },
        { "<a b=\"&#12\"/>", XmlHazard::malformedCharacterReference },
        { "<a>&#;</a>", XmlHazard::malformedCharacterReference },
        { "<a>&#x4g;</a>", XmlHazard::malformedCharacterReference },
    };
    for (const auto& row : rows)
        EXPECT_EQ (Service::findXmlHazard (row.text, 8), row.expected) << row.text;
}

TEST_F (CatalogCache, AFailedWriteKeepsThePreviousFiles)
{
    CommunityCatalogStore store (nullptr);
    store.items = { onlineItem ("a1", PresetType::FullPatch, {}, 0) };
    store.save();
    const auto before = catalogFile().loadFileAsString();

    // Not one byte may be written.
    const ScopedFileSizeLimit nothingFits (0);
    store.items.push_back (onlineItem ("b2", PresetType::FullPatch, {}, 0));
    store.save();
    EXPECT_EQ (catalogFile().loadFileAsString(), before);
}

TEST_F (CatalogCache, OnAFullDiskTheCursorStaysWithTheCatalogueItCameWith)
{
    SmallFileSystem disk (1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot();
    const AppFolders::ScopedRoots onDisk (
        { disk.root().getChildFile ("config"), disk.root().getChildFile ("shared") });

    std::vector<CommunityPreset> changes;
    for (int i = 0; i < 300; ++i)
        changes.push_back (change ("new-" + juce::String (i), "2024-02-01T00:00:00Z"));
    {
        CommunityCatalogStore store (nullptr);
        store.applyDelta ({ change ("a1", "2024-01-01T00:00:00Z") });
        // Room for a small file, not for the grown catalogue: a later sync's save fails.
        ASSERT_TRUE (disk.fill (16 * 1024));
        store.applyDelta (changes);
        EXPECT_EQ (store.lastSyncIso, "2024-02-01T00:00:00Z"); // this run goes on with what it has
        EXPECT_EQ (store.items.size(), 301u);
    }

    // After a restart the cursor must not have passed changes the cache never got.
    CommunityCatalogStore restarted (nullptr);
    EXPECT_EQ (restarted.items.size(), 1u);
    EXPECT_EQ (restarted.lastSyncIso, "2024-01-01T00:00:00Z");

    // With room again, the next sync's save stores both.
    disk.unfill();
    restarted.applyDelta (changes);
    CommunityCatalogStore again (nullptr);
    EXPECT_EQ (again.items.size(), 301u);
    EXPECT_EQ (again.lastSyncIso, "2024-02-01T00:00:00Z");
}
