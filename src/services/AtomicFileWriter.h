#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace Service
{
// The one way the program writes a file it owns: the content goes to a temporary file of its own in
// the target's folder (a unique name, created exclusively), is flushed to the disk and checked, and
// only then renamed over the target. The target is thus either untouched or completely replaced;
// on any failure the temporary file is removed and false returned. Writers of one file in several
// threads or processes (two hosts, two plug-in instances) do not disturb each other: each write
// lands whole and the last rename wins. A target that is a symbolic link is written through it: the
// file the link (or chain of links) ends at is replaced, and the link stays. (The framework's
// replace-with-data deletes the target when given no bytes and does not report a failed write.)
namespace AtomicFileWriter
{
// Writes the content through `writeContent`, which returns false to abandon the write. `fileMode`
// (for example 0600 for secrets) gives the new file exactly these permission bits from the moment
// it is created; without it the file gets the usual permissions.
bool write (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent,
            std::optional<int> fileMode = std::nullopt);

bool write (const juce::File& target, const void* data, size_t size,
            std::optional<int> fileMode = std::nullopt);
} // namespace AtomicFileWriter
} // namespace Service
