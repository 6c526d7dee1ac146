#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// One zlib stream (zlib header, window bits 15, memory level 8) in, or out, of a block of memory.
// Shared by every reader and writer of compressed curve data: the lane model's stored form and the
// preset files.
namespace dsp_core::zlib_streams
{
enum class InflateResult
{
    Complete,   // the stream's end marker was reached
    CapReached, // maxBytes were produced before the end marker: the rest was not read
    Damaged     // corrupt, cut off before its end marker, empty, or too large to hand to zlib
};

// Inflates at most maxBytes, so that a few bytes of hostile stream cannot inflate to gigabytes.
// `out` holds what was produced for Complete and CapReached, and is empty for Damaged.
InflateResult inflateCapped (const void* data, size_t size, std::int64_t maxBytes,
                             std::vector<std::uint8_t>& out);

// Deflates with Huffman coding only: curve data are float samples whose low mantissa bytes are
// noise, so string matching finds next to nothing in them (a 65536-byte curve shrinks to 91.8% with
// the default strategy and to 91.7% with Huffman coding alone) yet costs four times as long. Any
// zlib reader inflates the result. Empty on failure.
juce::MemoryBlock deflateHuffmanOnly (const void* data, size_t size);

// Deflates at compression level 9 with the default strategy: the form that preset files store,
// byte for byte what zlib's compress2 gives at that level. Empty on failure.
juce::MemoryBlock deflateBestCompression (const void* data, size_t size);
} // namespace dsp_core::zlib_streams
