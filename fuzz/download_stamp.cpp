// The stamp a downloaded preset gets before it is saved: the server's bytes, read as a preset tree
// and written back with the preset's slug in its metadata, or kept as they came.
#include "FuzzCheck.h"
#include "formats/UntrustedValueTreeReader.h"
#include "services/community/DownloadTarget.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the slug's length; slugs as the service gives them (checked before a
    // download starts) are lower-case letters, digits and dashes.
    const std::size_t slugLength = size > 0 ? std::min<std::size_t> (data[0] % 24, size - 1) : 0;
    juce::String slug;
    for (std::size_t i = 1; i <= slugLength; ++i)
        slug += juce::String::charToString ("abcdefghijklmnopqrstuvwxyz0123456789-"[data[i] % 37]);
    const std::size_t offset = size > 0 ? 1 + slugLength : 0;
    const juce::MemoryBlock bytes (data + offset, size - offset);

    const auto stamped = Service::withRemoteSlug (bytes, slug);
    // (The framework compares empty blocks through a null pointer: no input, nothing to stamp.)
    if (bytes.isEmpty())
    {
        KXD_FUZZ_CHECK (stamped.isEmpty());
        return 0;
    }
    if (stamped == bytes)
        return 0;

    // What changed is a well-formed tree that carries the slug, and stamping it again keeps it.
    const auto root = plugin_preset::readUntrustedValueTree (stamped.getData(), stamped.getSize());
    KXD_FUZZ_CHECK (root.isValid());
    KXD_FUZZ_CHECK (root.getChildWithName ("metadata").getProperty ("remoteSlug").toString() == slug);
    KXD_FUZZ_CHECK (Service::withRemoteSlug (stamped, slug) == stamped);
    return 0;
}
