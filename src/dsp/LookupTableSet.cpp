#include "dsp/LookupTableSet.h"

namespace dsp_core
{
namespace
{
constexpr double maxEndSlope = 16.0;
} // namespace

LookupTableSet::LookupTableSet()
{
    for (auto& table : tables)
        for (int i = 0; i < kCurveTableSize; ++i)
            table.samples[(size_t) i] = 2.0 * (static_cast<double> (i) / lookup_detail::lastIndex) - 1.0;
}

double LookupTableSet::slopeAt (const LookupTable& table, double x)
{
    x = sanitiseInput (x);
    const double kneeSlope = table.softKnee ? applySoftKnee (x) : 1.0;

    int i;
    double t;
    lookup_detail::mapIndex (x, i, t);
    double p[4];
    lookup_detail::fetch4 (table, table.edgeMode, i, p);
    return lookup_detail::slopeOf (p, t, kneeSlope);
}

void LookupTableSet::takePendingTable()
{
    if (!pending.load())
        return;

    const int a = activeIndex;
    const int p = previousIndex;
    const int w = writeIndex;

    if (!crossfading.load (std::memory_order_relaxed))
    {
        activeIndex = w;
        previousIndex = a;
        writeIndex = p;
        fadeFrom = &tables[(size_t) a];
    }
    else
    {
        // Freeze what is heard into the outgoing table so that the new fade starts from it.
        const auto weights = currentWeights();
        auto& frozen = tables[(size_t) p];
        const auto& active = tables[(size_t) a];
        for (size_t k = 0; k < (size_t) kCurveTableSize; ++k)
            frozen.samples[k] = weights.to * active.samples[k] + weights.from * frozen.samples[k];
        frozen.leftSlope = weights.to * active.leftSlope + weights.from * frozen.leftSlope;
        frozen.rightSlope = weights.to * active.rightSlope + weights.from * frozen.rightSlope;
        frozen.edgeMode = tables[(size_t) w].edgeMode;
        frozen.softKnee = tables[(size_t) w].softKnee;

        activeIndex = w;
        writeIndex = a;
        fadeFrom = &frozen;
    }
    fadeTo = &tables[(size_t) w];

    // The fade is marked running before pending is released, so a render side that sees pending
    // false also sees the fade and holds its next table back.
    crossfadePosition = 0;
    if (crossfadeLength > 0)
        crossfading.exchange (true);
    pending.store (false);
    if (crossfadeLength <= 0)
        wakeIfTableWanted();
}

void LookupTableSet::shapeCrossfading (double* const* channels, int numChannels, int sample)
{
    const auto w = currentWeights();
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double& s = channels[ch][sample];
        s = crossfadeLookup (*fadeFrom, *fadeTo, s, w.from, w.to);
    }
    if (++crossfadePosition >= crossfadeLength)
        endCrossfade();
}

void LookupTableSet::processBlock (double* const* channels, int numChannels, int numSamples)
{
    takePendingTable();

    int n = 0;
    while (n < numSamples && crossfading.load (std::memory_order_relaxed))
        shapeCrossfading (channels, numChannels, n++);

    if (n >= numSamples)
        return;
    const auto& active = tables[(size_t) activeIndex];
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double* data = channels[ch];
        for (int k = n; k < numSamples; ++k)
            data[k] = lookup (active, data[k]);
    }
}

void LookupTableSet::processBlock (juce::AudioBuffer<double>& buffer)
{
    processBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void LookupTableSet::setSampleRate (double rate)
{
    sampleRate = rate;
    // A rate that is not a positive finite number gives no fade rather than an undefined cast.
    const double samples = rate * 5.0 / 1000.0;
    crossfadeLength = samples >= 0.0 ? static_cast<int> (std::min (samples, 1.0e9)) : 0;
    if (crossfading.load() && crossfadePosition >= crossfadeLength)
        endCrossfade();
}

bool LookupTableSet::canAcceptTable() const
{
    // pending first: the audio thread marks the fade before it releases pending. Sequentially
    // consistent throughout, so that either this sees the set ready or the audio thread sees a
    // table marked wanted (markTableWanted) and wakes the render side.
    return !pending.load() && !crossfading.load();
}

void LookupTableSet::publishWriteTable (std::int64_t structureVersion, int edgeMode, bool softKnee)
{
    auto& table = tables[(size_t) writeIndex];
    table.structureVersion = structureVersion;
    table.edgeMode = edgeMode;
    table.softKnee = softKnee;
    if (edgeMode == kEdgeLinearExtrapolate)
    {
        const auto& s = table.samples;
        table.leftSlope = std::clamp (s[1] - s[0], -maxEndSlope, maxEndSlope);
        table.rightSlope =
            std::clamp (s[(size_t) lookup_detail::lastIndex] - s[(size_t) lookup_detail::lastIndex - 1],
                        -maxEndSlope, maxEndSlope);
    }
    else
    {
        table.leftSlope = 0.0;
        table.rightSlope = 0.0;
    }
    pending.store (true);
}
} // namespace dsp_core
