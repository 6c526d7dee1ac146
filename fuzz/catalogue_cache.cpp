// The community catalogue cache: an XML file in the user's folder (with, in the older form, a meta
// file beside it), read whenever the browser starts. The input is split in two: its first byte says
// how much of the rest is the meta file, the remainder is the catalogue file. Whatever loads must
// save and load again to the same items and cursor.
#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "services/AppFolders.h"
#include "services/community/CommunityCatalogStore.h"

#include <cstdint>

namespace
{
void writeBytes (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk() && size > 0)
        out.write (data, size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto root = scratchFolder();
    static const Service::AppFolders::ScopedRoots roots (
        { root.getChildFile ("user"), root.getChildFile ("all") });

    const auto metaBytes = std::min<std::size_t> (data[0] * 4u, size - 1);
    const auto* rest = data + 1;
    const auto folder = Service::AppFolders::perUserMakerFolder();
    folder.createDirectory();
    writeBytes (folder.getChildFile (Service::CommunityCatalogStore::metaFileName), rest, metaBytes);
    writeBytes (folder.getChildFile (Service::CommunityCatalogStore::catalogFileName), rest + metaBytes,
                size - 1 - metaBytes);

    std::vector<juce::String> slugs;
    juce::String cursor;
    {
        Service::CommunityCatalogStore store (nullptr);
        KXD_FUZZ_CHECK (store.items.size() <= size);
        for (const auto& item : store.items)
            slugs.push_back (item.slug);
        cursor = store.lastSyncIso;
        KXD_FUZZ_CHECK (store.save());
    }

    Service::CommunityCatalogStore reloaded (nullptr);
    KXD_FUZZ_CHECK (reloaded.lastSyncIso == cursor);
    KXD_FUZZ_CHECK (reloaded.items.size() == slugs.size());
    for (std::size_t i = 0; i < slugs.size() && i < reloaded.items.size(); ++i)
        KXD_FUZZ_CHECK (reloaded.items[i].slug == slugs[i]);
    return 0;
}
