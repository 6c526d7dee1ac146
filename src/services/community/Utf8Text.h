#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Service
{
// Decodes bytes from outside as UTF-8. Invalid or cut-off sequences (a reply cut at a size limit
// may end inside a character) become U+FFFD instead of being read past their end.
juce::String decodeUtf8Lossy (const void* data, size_t numBytes);
} // namespace Service
