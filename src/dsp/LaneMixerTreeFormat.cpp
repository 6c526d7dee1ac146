#include "dsp/LaneMixerTreeFormat.h"

#include "dsp/ZlibStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dsp_core::lane_tree
{
//==============================================================================================
// Typed property reads. A property of another type than expected counts as absent; numbers of
// another numeric type are converted only when they fit.

std::int64_t readInt64 (const juce::ValueTree& tree, const juce::Identifier& name, std::int64_t fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr)
        return fallback;
    if (v->isInt() || v->isInt64() || v->isBool())
        return (std::int64_t) static_cast<juce::int64> (*v);
    if (v->isDouble())
    {
        const double d = *v;
        if (std::isfinite (d) && std::abs (d) < 9.0e18)
            return (std::int64_t) d;
    }
    return fallback;
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto v = readInt64 (tree, name, fallback);
    return (int) std::clamp<std::int64_t> (v, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max());
}

// Non-finite values give the fallback too: they would poison every mix.
double readDouble (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || !(v->isDouble() || v->isInt() || v->isInt64() || v->isBool()))
        return fallback;
    const double d = *v;
    return std::isfinite (d) ? d : fallback;
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || !(v->isBool() || v->isInt() || v->isInt64()))
        return fallback;
    return static_cast<bool> (*v);
}

std::string readString (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || !v->isString())
        return {};
    return v->toString().toStdString();
}

const juce::MemoryBlock* readBinary (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);
    return v != nullptr ? v->getBinaryData() : nullptr;
}

//==============================================================================================
// Little-endian sample codecs.

void appendDoubleLE (std::vector<std::uint8_t>& out, double value)
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b)
        out.push_back ((std::uint8_t) (bits >> (8 * b)));
}

double readDoubleLE (const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b)
        bits |= (std::uint64_t) p[b] << (8 * b);
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

float readFloatLE (const std::uint8_t* p)
{
    std::uint32_t bits = 0;
    for (int b = 0; b < 4; ++b)
        bits |= (std::uint32_t) p[b] << (8 * b);
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

juce::MemoryBlock compressZlib (const void* data, size_t size)
{
    return zlib_streams::deflateHuffmanOnly (data, size);
}

// A curve stream that fills its cap holds every sample the curve can have, so it counts as read;
// a corrupt or cut-off stream is unreadable: a cut-off curve is not a curve.
bool inflateZlib (const juce::MemoryBlock& compressed, std::int64_t maxBytes, std::vector<std::uint8_t>& out)
{
    return zlib_streams::inflateCapped (compressed.getData(), compressed.getSize(), maxBytes, out)
           != zlib_streams::InflateResult::Damaged;
}

// Replaces anything that is not a finite number, so that no stored value can put a NaN or an
// infinity into a mix.
void makeFinite (std::vector<double>& table)
{
    for (auto& v : table)
        if (!std::isfinite (v))
            v = 0.0;
}

LaneMixer::MixerMode toMixerMode (int stored)
{
    return stored >= 0 && stored <= 2 ? (LaneMixer::MixerMode) stored : LaneMixer::MixerMode::Blend;
}

// An unknown content type loads as a drawn curve: it keeps its stored samples, if any.
LaneMixer::ContentType toContentType (int stored)
{
    return stored >= 0 && stored <= 4 ? (LaneMixer::ContentType) stored : LaneMixer::ContentType::Drawn;
}

bool canBeRegenerated (const LaneMixer::Lane& lane)
{
    switch (lane.contentType)
    {
        case LaneMixer::ContentType::Harmonic:
            return lane.harmonicNumber != 0;
        case LaneMixer::ContentType::Equation:
            return !lane.equationText.empty();
        case LaneMixer::ContentType::Spline:
            return !lane.anchors.empty();
        default:
            return false;
    }
}

double finiteClamped (double v, double lo, double hi)
{
    return std::isfinite (v) ? std::clamp (v, lo, hi) : 0.0;
}
} // namespace dsp_core::lane_tree
