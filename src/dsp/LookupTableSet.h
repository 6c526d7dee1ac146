#pragma once

#include "dsp/IRenderTrigger.h"
#include "dsp/LookupTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cmath>
#include <cstdint>

namespace dsp_core
{
// Three lookup tables of the transfer function y = f(x) and the lock-free handover between the
// render side and the audio thread. One table is active, one is the outgoing side of a crossfade,
// the third is written by the render side. A finished table is published as pending; the audio
// thread takes it in at the next block start and crossfades to it with (3 - 2g) g^2 over 5 ms.
//
// Only the audio thread rotates the indices, clears `pending` and moves the fade. The render side
// writes the write table only after it has seen `pending` and `crossfading` both false
// (canAcceptTable), and must serialise itself: there is one writer at a time.
//
// The table is read in five places, which must agree with each other to rounding (the lookup tests
// compare them): `lookup` and `slopeAt` here, the reference (with `evaluateWithSlope`, both at once);
// `LiveTableCurve`, the hysteresis integration's scalar read of the playing table; `SettledTableShaper`, the
// vector waveshaper; `CurveSegmentTable`, the tables as one cubic row per segment; and
// `StereoHysteresisKernel`, which reads those rows for two channels at once. All evaluate the same
// Catmull-Rom cubic on inputs limited to `inputLimit`; the scalar forms share lookup_detail::mapIndex and
// `applySoftKnee`, and the vector forms leave soft-knee tables to the scalar ones.
class LookupTableSet
{
public:
    static constexpr double kneeThreshold = 0.95;
    static constexpr double kneeLimit = 1.0285398163397448; // 0.95 + 0.05 * pi / 2
    static constexpr double kneeRange = 1.0 - 0.95;
    static constexpr double kneeRate = 12.732395447351628; // 40 / pi

    // Results of LinearExtrapolate lookups stay within +24 dB.
    static constexpr double extrapolationLimit = 15.848931924611135;
    // Inputs are limited to this magnitude before indexing, so the index always fits an int.
    // Everything the lookups promise holds well inside it.
    static constexpr double inputLimit = 250000.0;

    LookupTableSet();

    LookupTableSet (const LookupTableSet&) = delete;
    LookupTableSet& operator= (const LookupTableSet&) = delete;

    static double softKnee (double x);
    // Bends x through the soft knee and returns the knee's own slope there (1 below the knee, falling
    // to 0 at kneeLimit): a curve's slope after the knee is its slope at the bent x times this.
    static double applySoftKnee (double& x);
    static double lookup (const LookupTable& table, double x);
    static double slopeAt (const LookupTable& table, double x);
    static double crossfadeLookup (const LookupTable& from, const LookupTable& to, double x,
                                   double fromWeight, double toWeight);

    //==============================================================================
    // Audio thread

    // Once at the start of every block, before any sample is shaped.
    void takePendingTable();
    // takePendingTable, then shapes every sample, advancing a running fade one step per sample.
    void processBlock (juce::AudioBuffer<double>& buffer);
    void processBlock (double* const* channels, int numChannels, int numSamples);
    // The current value at x with the fade at its present position; does not advance.
    double evaluate (double x) const;
    // dy/dx of the active table; ignores a running fade.
    double evaluateSlope (double x) const { return slopeAt (tables[(size_t) activeIndex], x); }
    // evaluate and evaluateSlope together, bit for bit, with one index mapping and one fetch of the
    // active table (which is the incoming side of a fade).
    void evaluateWithSlope (double x, double& value, double& slope) const;
    // Once per sample, by callers that shape through evaluate.
    void advanceCrossfade();

    // Not concurrently with the audio-thread calls above (the processor calls it from prepareToPlay).
    void setSampleRate (double rate);

    //==============================================================================
    // Render side (one writer at a time)

    // True when the write table may be filled: nothing pending, no fade running.
    bool canAcceptTable() const;
    // The table to fill. Only valid to write after canAcceptTable() returned true.
    LookupTable& writeTable() { return tables[(size_t) writeIndex]; }
    // Writes the trailer of the filled write table (end slopes from its samples) and publishes it.
    void publishWriteTable (std::int64_t structureVersion, int edgeMode, bool softKnee);

    // A render side that had to hold a table back marks it wanted; the audio thread then wakes the
    // ready trigger (without locking) as soon as the set can accept a table again, instead of
    // leaving the table to the renderer's next timer tick. Mark, then check canAcceptTable again.
    void markTableWanted() { tableWanted.store (true); }
    // Set while no audio-thread call runs (or before the trigger goes away); may be null.
    void setReadyTrigger (IRenderTrigger* trigger) { readyTrigger.store (trigger); }

    bool isPending() const { return pending.load(); }
    bool isCrossfading() const { return crossfading.load(); }

    //==============================================================================
    // Inspection (audio thread, or tests while no other thread runs)
    const LookupTable& table (int index) const { return tables[(size_t) index]; }
    int getActiveIndex() const { return activeIndex; }
    int getPreviousIndex() const { return previousIndex; }
    int getWriteIndex() const { return writeIndex; }
    double getSampleRate() const { return sampleRate; }
    int getCrossfadeLength() const { return crossfadeLength; }
    int getCrossfadePosition() const { return crossfadePosition; }

    struct Weights
    {
        double from, to;
    };
    // The crossfade weights at the current position.
    Weights currentWeights() const;

private:
    static double sanitiseInput (double x)
    {
        return std::isnan (x) ? 0.0 : std::clamp (x, -inputLimit, inputLimit);
    }

    void shapeCrossfading (double* const* channels, int numChannels, int sample);
    void endCrossfade();
    void wakeIfTableWanted();

    std::array<LookupTable, 3> tables;
    int activeIndex = 0;
    int previousIndex = 1;
    int writeIndex = 2;
    std::atomic<bool> pending { false };
    double sampleRate = 44100.0;
    int crossfadeLength = 441;
    int crossfadePosition = 0;
    std::atomic<bool> crossfading { false };
    const LookupTable* fadeFrom = nullptr;
    const LookupTable* fadeTo = nullptr;
    std::atomic<bool> tableWanted { false };
    std::atomic<IRenderTrigger*> readyTrigger { nullptr };
};

//==============================================================================
namespace lookup_detail
{
constexpr int lastIndex = kCurveTableSize - 1;
constexpr int mirrorPeriod = 2 * lastIndex;

inline int mirrorIndex (int k)
{
    k = ((k % mirrorPeriod) + mirrorPeriod) % mirrorPeriod;
    return k > lastIndex ? mirrorPeriod - k : k;
}

// Sample k of a table under an edge mode; the slopes are the table's own.
inline double fetch (const LookupTable& table, int edgeMode, int k)
{
    if (k >= 0 && k <= lastIndex)
        return table.samples[(size_t) k];
    if (edgeMode == kEdgeLinearExtrapolate)
        return k < 0 ? table.samples[0] + k * table.leftSlope
                     : table.samples[(size_t) lastIndex] + (k - lastIndex) * table.rightSlope;
    if (edgeMode == kEdgeMirror)
        return table.samples[(size_t) mirrorIndex (k)];
    return table.samples[(size_t) std::clamp (k, 0, lastIndex)];
}

inline void fetch4 (const LookupTable& table, int edgeMode, int i, double (&p)[4])
{
    if (i >= 1 && i <= lastIndex - 2)
    {
        const double* s = table.samples.data() + (i - 1);
        p[0] = s[0];
        p[1] = s[1];
        p[2] = s[2];
        p[3] = s[3];
        return;
    }
    for (int j = 0; j < 4; ++j)
        p[j] = fetch (table, edgeMode, i - 1 + j);
}

// Truncation toward zero, as the tables have always been indexed.
inline void mapIndex (double x, int& i, double& t)
{
    const double pos = (x + 1.0) * 0.5 * lastIndex;
    i = static_cast<int> (pos);
    t = pos - i;
}

constexpr double indexStepsPerUnit = 0.5 * lastIndex; // 8191.5

// dy/dx of the cubic through p at t, in input units, times the knee's own slope; 0 where not finite.
inline double slopeOf (const double (&p)[4], double t, double kneeSlope)
{
    const double d = 0.5
                     * ((p[2] - p[0]) + 2.0 * t * (2.0 * p[0] - 5.0 * p[1] + 4.0 * p[2] - p[3])
                        + 3.0 * t * t * (-p[0] + 3.0 * p[1] - 3.0 * p[2] + p[3]));
    const double slope = d * indexStepsPerUnit * kneeSlope;
    return std::isfinite (slope) ? slope : 0.0;
}

inline double limitExtrapolated (double y)
{
    if (!std::isfinite (y))
        return 0.0;
    return std::clamp (y, -LookupTableSet::extrapolationLimit, LookupTableSet::extrapolationLimit);
}
} // namespace lookup_detail

inline double LookupTableSet::softKnee (double x)
{
    const double a = std::abs (x);
    if (a <= kneeThreshold)
        return x;
    const double s = x >= 0.0 ? 1.0 : -1.0;
    if (a >= kneeLimit)
        return s;
    return s
           * (kneeThreshold
              + kneeRange * std::sin ((a - kneeThreshold) * kneeRate * juce::MathConstants<double>::halfPi));
}

inline double LookupTableSet::applySoftKnee (double& x)
{
    const double a = std::abs (x);
    double kneeSlope = 1.0;
    if (a >= kneeLimit)
        kneeSlope = 0.0;
    else if (a > kneeThreshold)
        kneeSlope = std::cos ((a - kneeThreshold) * kneeRate * juce::MathConstants<double>::halfPi);
    x = softKnee (x);
    return kneeSlope;
}

inline double LookupTableSet::lookup (const LookupTable& table, double x)
{
    x = sanitiseInput (x);
    if (table.softKnee)
        x = softKnee (x);
    int i;
    double t;
    lookup_detail::mapIndex (x, i, t);
    double p[4];
    lookup_detail::fetch4 (table, table.edgeMode, i, p);
    const double y = catmullRom (p[0], p[1], p[2], p[3], t);
    return table.edgeMode == kEdgeLinearExtrapolate ? lookup_detail::limitExtrapolated (y) : y;
}

inline double LookupTableSet::crossfadeLookup (const LookupTable& from, const LookupTable& to, double x,
                                               double fromWeight, double toWeight)
{
    x = sanitiseInput (x);
    if (to.softKnee)
        x = softKnee (x);
    int i;
    double t;
    lookup_detail::mapIndex (x, i, t);
    double a[4], b[4];
    lookup_detail::fetch4 (from, to.edgeMode, i, a);
    lookup_detail::fetch4 (to, to.edgeMode, i, b);
    const double y = catmullRom (fromWeight * a[0] + toWeight * b[0], fromWeight * a[1] + toWeight * b[1],
                                 fromWeight * a[2] + toWeight * b[2], fromWeight * a[3] + toWeight * b[3], t);
    return to.edgeMode == kEdgeLinearExtrapolate ? lookup_detail::limitExtrapolated (y) : y;
}

inline LookupTableSet::Weights LookupTableSet::currentWeights() const
{
    const double g = crossfadeLength > 0
                         ? std::clamp (static_cast<double> (crossfadePosition) / crossfadeLength, 0.0, 1.0)
                         : 1.0;
    const double to = (3.0 - 2.0 * g) * g * g;
    return { 1.0 - to, to };
}

inline double LookupTableSet::evaluate (double x) const
{
    if (crossfading.load (std::memory_order_relaxed))
    {
        const auto w = currentWeights();
        return crossfadeLookup (*fadeFrom, *fadeTo, x, w.from, w.to);
    }
    return lookup (tables[(size_t) activeIndex], x);
}

inline void LookupTableSet::evaluateWithSlope (double x, double& value, double& slope) const
{
    const LookupTable& active = tables[(size_t) activeIndex];
    x = sanitiseInput (x);
    const double kneeSlope = active.softKnee ? applySoftKnee (x) : 1.0;
    int i;
    double t;
    lookup_detail::mapIndex (x, i, t);
    double b[4];
    lookup_detail::fetch4 (active, active.edgeMode, i, b);

    double y;
    if (crossfading.load (std::memory_order_relaxed))
    {
        jassert (fadeTo == &active);
        const auto w = currentWeights();
        double a[4];
        lookup_detail::fetch4 (*fadeFrom, active.edgeMode, i, a);
        y = catmullRom (w.from * a[0] + w.to * b[0], w.from * a[1] + w.to * b[1], w.from * a[2] + w.to * b[2],
                        w.from * a[3] + w.to * b[3], t);
    }
    else
    {
        y = catmullRom (b[0], b[1], b[2], b[3], t);
    }
    value = active.edgeMode == kEdgeLinearExtrapolate ? lookup_detail::limitExtrapolated (y) : y;
    slope = lookup_detail::slopeOf (b, t, kneeSlope);
}

inline void LookupTableSet::advanceCrossfade()
{
    if (!crossfading.load (std::memory_order_relaxed))
        return;
    if (++crossfadePosition >= crossfadeLength)
        endCrossfade();
}

inline void LookupTableSet::endCrossfade()
{
    crossfading.exchange (false);
    wakeIfTableWanted();
}

inline void LookupTableSet::wakeIfTableWanted()
{
    // Sequentially consistent, not relaxed: this load follows the exchange that ended the fade, and
    // markTableWanted raises the flag before it reads the fade flag; with weaker orders both sides
    // could miss each other on a weakly ordered processor and the wanted table would never come.
    if (tableWanted.load() && tableWanted.exchange (false))
        if (auto* trigger = readyTrigger.load())
            trigger->requestRender();
}
} // namespace dsp_core
