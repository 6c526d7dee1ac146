#include "services/community/DownloadTarget.h"

#include "formats/UntrustedValueTreeReader.h"
#include "services/AtomicFileWriter.h"
#include "services/community/PresetDownload.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Service
{
namespace
{
const juce::Identifier metadataType ("metadata");
const juce::Identifier remoteSlugId ("remoteSlug");

juce::String remoteSlugOf (const juce::ValueTree& root)
{
    return plugin_preset::untrustedText (root.getChildWithName (metadataType).getProperty (remoteSlugId));
}

// The slug stamped in a file already there; empty for anything that is not a preset we could have
// saved (no file of a download's size is larger than the download cap).
juce::String storedSlugOf (const juce::File& file)
{
    if (file.getSize() > maxPresetDownloadBytes)
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return {};
    return remoteSlugOf (plugin_preset::readUntrustedValueTree (bytes.getData(), bytes.getSize()));
}

enum class Claim
{
    Claimed,
    Taken,
    Failed
};

// Creates the file empty, only when nothing of that name exists (not even a dangling link).
Claim claimName (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
        ::close (fd);
        return Claim::Claimed;
    }
    return errno == EEXIST ? Claim::Taken : Claim::Failed;
}
} // namespace

juce::String numberedFileName (const juce::String& fileName, int n)
{
    if (n <= 1)
        return fileName;
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto stem = dot > 0 ? fileName.substring (0, dot) : fileName;
    const auto extension = dot > 0 ? fileName.substring (dot) : juce::String();
    return stem + " " + juce::String (n) + extension;
}

juce::MemoryBlock withRemoteSlug (const juce::MemoryBlock& bytes, const juce::String& slug)
{
    auto root = plugin_preset::readUntrustedValueTree (bytes.getData(), bytes.getSize());
    if (!root.isValid())
        return bytes;

    auto metadata = root.getChildWithName (metadataType);
    if (!metadata.isValid())
    {
        metadata = juce::ValueTree (metadataType);
        root.addChild (metadata, 0, nullptr);
    }
    metadata.setProperty (remoteSlugId, slug, nullptr);

    // A tree read from odd bytes may not survive being written (names or text that are not valid
    // UTF-8 come back changed, and with them what follows): unless the written tree reads back as
    // one that writes the same bytes, the bytes are kept as they came. (Comparing the bytes rather
    // than the trees: the framework compares an empty binary value through a null pointer.)
    juce::MemoryOutputStream stamped;
    root.writeToStream (stamped);
    juce::MemoryOutputStream rewritten;
    plugin_preset::readUntrustedValueTree (stamped.getData(), stamped.getDataSize())
        .writeToStream (rewritten);
    if (rewritten.getDataSize() != stamped.getDataSize()
        || std::memcmp (rewritten.getData(), stamped.getData(), stamped.getDataSize()) != 0)
        return bytes;
    return stamped.getMemoryBlock();
}

juce::File saveDownloadedPreset (const juce::File& folder, const juce::String& fileName,
                                 const juce::String& slug, const juce::MemoryBlock& bytes)
{
    const auto content = withRemoteSlug (bytes, slug);
    const auto write = [&content] (const juce::File& target)
    { return AtomicFileWriter::write (target, content.getData(), content.getSize()); };

    for (int n = 1; n <= maxDownloadNameCandidates; ++n)
    {
        const auto candidate = folder.getChildFile (numberedFileName (fileName, n));
        // The name is a plain one already; this guards the folder's bounds all the same.
        if (candidate.getParentDirectory() != folder)
            return {};

        struct stat info
        {
        };
        if (::lstat (candidate.getFullPathName().toRawUTF8(), &info) == 0)
        {
            if (S_ISREG (info.st_mode) && slug.isNotEmpty() && storedSlugOf (candidate) == slug)
                return write (candidate) ? candidate : juce::File();
            continue;
        }
        if (errno != ENOENT)
            return {};

        switch (claimName (candidate))
        {
            case Claim::Claimed:
                if (write (candidate))
                    return candidate;
                candidate.deleteFile(); // the empty file claimed above
                return {};
            case Claim::Taken:
                continue; // made meanwhile by someone else
            case Claim::Failed:
                return {};
        }
    }
    return {};
}
} // namespace Service
