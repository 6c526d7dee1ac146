/*
 * Reads and writes the community catalogue cache as XML, and converts browser items to and from
 * value trees. One field list, written by writeItemAttributes and read back by readItem, serves
 * both the cache file and the value trees, so the two forms hold the same fields. The constructor
 * runs load, which first clears the items and cursor and then fills them from the one-file form,
 * or takes the cursor from the older meta file. save rewrites the whole file through
 * writeXmlAtomically and removes the meta file only after that write succeeds.
 */
#include "services/community/CommunityCatalogStore.h"

#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"
#include "services/community/XmlNesting.h"
#include "services/presets/PresetTags.h"

#include <limits>

namespace Service
{
namespace
{
const juce::Identifier catalogTag ("CommunityCatalog");
const juce::Identifier metaTag ("CommunityCatalogMeta");
const juce::Identifier presetTag ("preset");

// The "preset" attributes, in the order they are written.
namespace attribute
{
const juce::Identifier slug ("slug"), title ("title"), author ("author"), description ("description"),
    tags ("tags"), type ("type"), fileSize ("fileSize"), downloadCount ("downloadCount"),
    createdAt ("createdAt"), updatedAt ("updatedAt");
}

// Milliseconds since 1970; an empty text gives 0, which the sync code reads as "never synced" for
// both lastSyncMs and lastPopularSyncMs.
juce::int64 timeFromIso (const juce::String& text)
{
    return text.isEmpty() ? 0 : juce::Time::fromISO8601 (text).toMilliseconds();
}

// A 32-bit decimal integer; 0 for anything else. (The framework's reader overflows on long digit
// runs, and the file may have been edited or damaged.)
int intFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (p.isEmpty())
        return 0;
    juce::int64 value = 0;
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        // The bound is one past the int maximum so that the most negative int can be read.
        // "-2147483648" reaches 2147483648 here, passes, and is negated to the minimum, while
        // "2147483648" also passes here but fails the range check below and gives 0. Stopping at
        // the bound keeps the 64-bit value from overflowing on long digit runs.
        if (value > (juce::int64) std::numeric_limits<int>::max() + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ? 0
                                                                                              : (int) value;
}

// One tag per line; empty lines stay as empty tags.
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    int start = 0;
    // "a\n\nb" gives "a", "", "b"; a trailing newline adds a last empty tag.
    for (;;)
    {
        const auto end = text.indexOfChar (start, '\n');
        lines.add (text.substring (start, end < 0 ? text.length() : end));
        if (end < 0)
            return lines;
        start = end + 1;
    }
}

// One field list for the value tree of the interface and the XML element the store writes and
// reads directly (saving 20000 items through value trees would double the work).
template <typename SetAttribute>
void writeItemAttributes (const BrowserItem& item, SetAttribute&& set)
{
    // Every value is passed as text: the type as "preset" or "curve", numbers in decimal, the
    // creation time as ISO 8601 with milliseconds, and the tags joined with newlines for
    // splitLines to take apart.
    set (attribute::slug, item.slug);
    set (attribute::title, item.name);
    set (attribute::author, item.author);
    set (attribute::description, item.description);
    set (attribute::tags, item.tags.joinIntoString ("\n"));
    set (attribute::type, item.type == PresetType::FullPatch ? "preset" : "curve");
    set (attribute::fileSize, juce::String (item.fileSize));
    set (attribute::downloadCount, juce::String (item.downloadCount));
    set (attribute::createdAt, juce::Time (item.createdAtMs).toISO8601 (true));
    set (attribute::updatedAt, item.updatedAt);
}

template <typename GetAttribute>
std::optional<BrowserItem> readItem (GetAttribute&& get)
{
    // A missing type reads as a curve. Any other unknown type makes the whole item unreadable, so
    // load skips it and treeToItem returns nothing.
    const auto typeText = get (attribute::type);
    BrowserItem item;
    if (typeText.isEmpty() || typeText == "curve")
        item.type = PresetType::TransferFunction;
    else if (typeText == "preset")
        item.type = PresetType::FullPatch;
    else
        return std::nullopt;

    item.isRemote = true;
    item.isFactory = false;
    item.slug = get (attribute::slug);
    item.name = get (attribute::title);
    item.author = get (attribute::author);
    item.description = get (attribute::description);
    item.tags = splitLines (get (attribute::tags));
    item.fileSize = intFromText (get (attribute::fileSize));
    item.downloadCount = intFromText (get (attribute::downloadCount));
    item.createdAtMs = timeFromIso (get (attribute::createdAt));
    item.updatedAt = get (attribute::updatedAt);
    item.systemTags = onlineSystemTags (item.type);
    item.buildSearchText();
    return item;
}
} // namespace

CommunityCatalogStore::CommunityCatalogStore (ZarvelCommunityClient* clientToUse,
                                              const dsp_core::MillisecondClock& clockToUse)
    : client (clientToUse)
    , folder (AppFolders::perUserMakerFolder())
    , clock (clockToUse)
{
    load();
}

void CommunityCatalogStore::load()
{
    // Everything is cleared first, so each early return below leaves an empty catalogue with no
    // cursor. An empty lastSyncIso makes dispatchSync choose a cold sync next time.
    items.clear();
    lastSyncIso.clear();
    lastSyncMs = 0;
    lastPopularSyncMs = 0;

    const auto catalog = parseXmlSafely (getCatalogFile());
    const bool isCatalog = catalog != nullptr && catalog->hasTagName (catalogTag.toString());
    if (isCatalog && catalog->hasAttribute ("schemaVersion"))
    {
        // The one-file form; a meta file beside it is older than it and not read.
        if (catalog->getStringAttribute ("schemaVersion").getIntValue() != schemaVersion)
            return;
        readCursor (*catalog);
    }
    else if (const auto meta = parseXmlSafely (getMetaFile()))
    {
        // A meta file of another schema means the catalogue file is of that schema too: start
        // empty and let the next (cold) sync replace it.
        if (!meta->hasTagName (metaTag.toString())
            || meta->getStringAttribute ("schemaVersion").getIntValue() != twoFileSchemaVersion)
            return;
        readCursor (*meta);
    }

    if (!isCatalog)
        return;
    // Every child element is read, whatever its tag; one that readItem rejects is skipped and the
    // rest still load.
    for (const auto* child : catalog->getChildIterator())
        if (auto item = readItem ([child] (const juce::Identifier& name)
                                  { return child->getStringAttribute (name); }))
            items.push_back (std::move (*item));
}

void CommunityCatalogStore::readCursor (const juce::XmlElement& element)
{
    // The cursor is kept as the service's own text, which a delta sync sends back as its "since"
    // value. It is also kept in milliseconds for the interval checks; a missing attribute gives ""
    // and 0.
    lastSyncIso = element.getStringAttribute ("lastSyncIso");
    lastSyncMs = timeFromIso (lastSyncIso);
    lastPopularSyncMs = timeFromIso (element.getStringAttribute ("lastPopularSyncIso"));
}

bool CommunityCatalogStore::save()
{
    juce::XmlElement catalog (catalogTag);
    catalog.setAttribute ("schemaVersion", schemaVersion);
    catalog.setAttribute ("lastSyncIso", lastSyncIso);
    // Written only when set, so a time of 0 comes back from load as 0 through the missing
    // attribute.
    if (lastPopularSyncMs > 0)
        catalog.setAttribute ("lastPopularSyncIso", juce::Time (lastPopularSyncMs).toISO8601 (true));
    // Prepended from the last item: appending walks the whole child list every time.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        const auto& item = *it;
        // Prepending from the back leaves the file's children in the items' order; the root owns
        // each element once it is added.
        auto* element = new juce::XmlElement (presetTag);
        catalog.prependChildElement (element);
        writeItemAttributes (item, [element] (const juce::Identifier& name, const juce::String& value)
                             { element->setAttribute (name, value); });
    }
    // A failed write returns before anything is deleted, so both files on disk stay as they were.
    if (!writeXmlAtomically (getCatalogFile(), catalog))
        return false;
    // The older form's cursor belongs to an older catalogue.
    getMetaFile().deleteFile();
    return true;
}

juce::ValueTree CommunityCatalogStore::itemToTree (const BrowserItem& item)
{
    // The same attributes that save writes, held as tree properties. treeToItem reads them back
    // through readItem, where a missing property reads as an empty text.
    juce::ValueTree tree (presetTag);
    writeItemAttributes (item, [&tree] (const juce::Identifier& name, const juce::String& value)
                         { tree.setProperty (name, value, nullptr); });
    return tree;
}

std::optional<BrowserItem> CommunityCatalogStore::treeToItem (const juce::ValueTree& tree)
{
    return readItem ([&tree] (const juce::Identifier& name) { return tree.getProperty (name).toString(); });
}

bool writeXmlAtomically (const juce::File& target, const juce::XmlElement& xml)
{
    // An existing folder counts as success; only a folder that cannot be made stops the write.
    if (!target.getParentDirectory().createDirectory())
        return false;
    return AtomicFileWriter::write (target,
                                    [&xml] (juce::OutputStream& out)
                                    {
                                        xml.writeTo (out);
                                        return true;
                                    });
}

bool writeTreeAtomically (const juce::File& target, const juce::ValueTree& tree)
{
    // createXml gives null for a tree it cannot turn into XML, which returns false without
    // touching the target.
    const auto xml = tree.createXml();
    return xml != nullptr && writeXmlAtomically (target, *xml);
}
} // namespace Service
