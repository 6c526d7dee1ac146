#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace Service
{
// The one way the program writes a file it owns: the content goes to a sibling named after the
// target with ".tmp" appended, is flushed to the disk and checked, and only then renamed over the
// target. The target is thus either untouched or completely replaced; on any failure the temporary
// file is removed and false returned. (The framework's replace-with-data deletes the target when
// given no bytes and does not report a failed write.)
namespace AtomicFileWriter
{
// Writes the content through `writeContent`, which returns false to abandon the write. `fileMode`
// (for example 0600 for secrets) gives the new file exactly these permission bits from the moment
// it is created; without it the file gets the usual permissions.
bool write (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent,
            std::optional<int> fileMode = std::nullopt);

bool write (const juce::File& target, const void* data, size_t size,
            std::optional<int> fileMode = std::nullopt);

// The sibling the content is first written to.
juce::File temporaryFileFor (const juce::File& target);
} // namespace AtomicFileWriter
} // namespace Service
