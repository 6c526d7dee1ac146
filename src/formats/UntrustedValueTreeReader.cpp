#include "formats/UntrustedValueTreeReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plugin_preset
{
namespace
{
// Deeper nesting than any stored state uses; bounds the recursion of the framework's reader.
constexpr int maxNestingDepth = 32;

// Walks the bytes exactly as the framework's reader consumes them, from `start`.
class Walker
{
public:
    Walker (const std::uint8_t* d, size_t n, size_t start = 0)
        : data (d)
        , size (n)
        , pos (start)
    {
    }

    bool tree (int depth)
    {
        if (depth > maxNestingDepth || !countNode())
            return false;

        size_t typeLength = 0;
        if (!string (typeLength) || typeLength == 0)
            return false;

        std::int64_t numProps = 0;
        // Each property takes at least a one-character name, its terminator and a size byte.
        if (!compressedInt (numProps) || numProps < 0 || (std::uint64_t) numProps > remaining() / 3)
            return false;

        for (std::int64_t i = 0; i < numProps; ++i)
        {
            size_t nameLength = 0;
            if (!countNode() || !string (nameLength) || nameLength == 0 || !value (depth + 1))
                return false;
        }

        std::int64_t numChildren = 0;
        // Each child takes at least a type character, its terminator and two count bytes.
        if (!compressedInt (numChildren) || numChildren < 0 || (std::uint64_t) numChildren > remaining() / 4)
            return false;

        for (std::int64_t i = 0; i < numChildren; ++i)
            if (!tree (depth + 1))
                return false;
        return true;
    }

    size_t remaining() const { return size - pos; }
    size_t position() const { return pos; }

private:
    // var markers of the framework's stream form
    enum : std::uint8_t
    {
        markerInt = 1,
        markerBoolTrue = 2,
        markerBoolFalse = 3,
        markerDouble = 4,
        markerString = 5,
        markerInt64 = 6,
        markerArray = 7,
        markerBinary = 8,
    };

    bool value (int depth)
    {
        if (depth > maxNestingDepth)
            return false;

        std::int64_t numBytes = 0;
        if (!compressedInt (numBytes))
            return false;
        if (numBytes <= 0)
            return true; // read as void, nothing follows
        if ((std::uint64_t) numBytes > remaining())
            return false;

        const auto marker = data[pos++];
        const auto payload = (size_t) numBytes - 1;
        switch (marker)
        {
            case markerInt:
                return skip (4);
            case markerInt64:
            case markerDouble:
                return skip (8);
            case markerBoolTrue:
            case markerBoolFalse:
                return true;
            case markerArray:
            {
                std::int64_t count = 0;
                if (!compressedInt (count) || count < 0 || (std::uint64_t) count > remaining())
                    return false;
                for (std::int64_t i = 0; i < count; ++i)
                    if (!countNode() || !value (depth + 1))
                        return false;
                return true;
            }
            case markerString:
            case markerBinary:
            default:
                return skip (payload);
        }
    }

    bool countNode() { return ++nodes <= maxValueTreeNodes; }

    bool skip (size_t n)
    {
        if (n > remaining())
            return false;
        pos += n;
        return true;
    }

    // A zero-terminated string; the terminator must lie inside the data.
    bool string (size_t& length)
    {
        const void* end = std::memchr (data + pos, 0, remaining());
        if (end == nullptr)
            return false;
        length = (size_t) (static_cast<const std::uint8_t*> (end) - (data + pos));
        pos += length + 1;
        return true;
    }

    bool compressedInt (std::int64_t& result)
    {
        if (remaining() < 1)
            return false;
        const auto sizeByte = data[pos++];
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || (size_t) numBytes > remaining())
            return false;
        std::uint32_t v = 0;
        for (int i = 0; i < numBytes; ++i)
            v |= (std::uint32_t) data[pos++] << (8 * i);
        const auto asInt = (std::int64_t) (std::int32_t) v;
        result = (sizeByte & 0x80) != 0 ? -asInt : asInt;
        return true;
    }

    const std::uint8_t* data;
    size_t size;
    size_t pos;
    size_t nodes = 0;
};
} // namespace

namespace
{
// The length of the well-formed tree at the start of the bytes, 0 when there is none.
size_t wellFormedTreeLength (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return 0;
    Walker walker (static_cast<const std::uint8_t*> (data), numBytes);
    return walker.tree (0) ? walker.position() : 0;
}

// The tree at the stream's position with its properties; of its children those whose type is in
// `keptChildTypes` (each without children of its own), the others skipped. Only for walked bytes.
juce::ValueTree readOutline (juce::MemoryInputStream& in, const std::uint8_t* data, size_t size,
                             const std::vector<juce::Identifier>* keptChildTypes)
{
    juce::ValueTree tree (in.readString());
    for (int i = in.readCompressedInt(); i > 0; --i)
    {
        const auto name = in.readString();
        tree.setProperty (name, juce::var::readFromStream (in), nullptr);
    }
    for (int i = in.readCompressedInt(); i > 0; --i)
    {
        const auto start = (size_t) in.getPosition();
        const auto type = in.readString();
        in.setPosition ((juce::int64) start);
        if (keptChildTypes != nullptr
            && std::any_of (keptChildTypes->begin(), keptChildTypes->end(),
                            [&type] (const juce::Identifier& kept) { return kept.toString() == type; }))
        {
            tree.appendChild (readOutline (in, data, size, nullptr), nullptr);
            continue;
        }
        Walker skipped (data, size, start);
        skipped.tree (1);
        in.setPosition ((juce::int64) skipped.position());
    }
    return tree;
}
} // namespace

bool isWellFormedValueTreeData (const void* data, size_t numBytes)
{
    return wellFormedTreeLength (data, numBytes) > 0;
}

bool isFiniteNumber (const juce::var& value)
{
    return (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
           && std::isfinite (static_cast<double> (value));
}

juce::String untrustedText (const juce::var& value, const juce::String& fallback)
{
    if (value.isDouble() && !std::isfinite (static_cast<double> (value)))
        return fallback;
    return value.toString();
}

juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes)
{
    size_t bytesUsed = 0;
    return readUntrustedValueTree (data, numBytes, bytesUsed);
}

juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes, size_t& bytesUsed)
{
    bytesUsed = wellFormedTreeLength (data, numBytes);
    if (bytesUsed == 0)
        return {};
    // Only the walked bytes: the framework's reader then cannot run into the next tree.
    return juce::ValueTree::readFromData (data, bytesUsed);
}

juce::ValueTree readUntrustedValueTreeOutline (const void* data, size_t numBytes,
                                               const std::vector<juce::Identifier>& childTypes)
{
    const auto length = wellFormedTreeLength (data, numBytes);
    if (length == 0)
        return {};
    // The bytes are well formed: the framework's own reading of the parts that are kept is safe,
    // and what is skipped is measured by walking it again.
    juce::MemoryInputStream in (data, length, false);
    return readOutline (in, static_cast<const std::uint8_t*> (data), length, &childTypes);
}
} // namespace plugin_preset
