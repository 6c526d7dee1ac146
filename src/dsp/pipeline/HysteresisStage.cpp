#include "dsp/pipeline/HysteresisStage.h"

#include <algorithm>
#include <limits>

namespace dsp_core::audio_pipeline
{
namespace
{
constexpr double kIndexStepsPerUnit = 0.5 * lookup_detail::lastIndex;

#if KXD_HYSTERESIS_PACKED
// Two lookups in the lanes of one register, bit for bit LookupTableSet::lookup: the same operations
// in the same order. preparePair refuses (returns false) whatever is off the common path:
// the soft knee, an input beyond the lookup's limit or NaN, an index whose four points are not all
// inside the table.
struct PairCubic
{
    __m128d p1, c1, c2, c3, t;
};

forcedinline __m128d absOf (__m128d v)
{
    return _mm_and_pd (v, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
}

forcedinline __m128d scaled (double k, __m128d v)
{
    return _mm_mul_pd (_mm_set1_pd (k), v);
}

forcedinline bool preparePair (const LookupTable& table, __m128d x, PairCubic& k)
{
    if (table.softKnee)
        return false;
    if (_mm_movemask_pd (_mm_cmple_pd (absOf (x), _mm_set1_pd (LookupTableSet::inputLimit))) != 3)
        return false;

    const __m128d pos = _mm_mul_pd (_mm_mul_pd (_mm_add_pd (x, _mm_set1_pd (1.0)), _mm_set1_pd (0.5)),
                                    _mm_set1_pd (static_cast<double> (lookup_detail::lastIndex)));
    const __m128i index = _mm_cvttpd_epi32 (pos);
    const int i0 = _mm_cvtsi128_si32 (index);
    const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
    constexpr int lastInterior = lookup_detail::lastIndex - 2;
    if (i0 < 1 || i0 > lastInterior || i1 < 1 || i1 > lastInterior)
        return false;
    k.t = _mm_sub_pd (pos, _mm_cvtepi32_pd (index));

    const double* a = table.samples.data() + (i0 - 1);
    const double* b = table.samples.data() + (i1 - 1);
    const __m128d p0 = _mm_loadh_pd (_mm_load_sd (a), b);
    const __m128d p1 = _mm_loadh_pd (_mm_load_sd (a + 1), b + 1);
    const __m128d p2 = _mm_loadh_pd (_mm_load_sd (a + 2), b + 2);
    const __m128d p3 = _mm_loadh_pd (_mm_load_sd (a + 3), b + 3);

    k.p1 = p1;
    k.c1 = _mm_sub_pd (p2, p0);
    k.c2 = _mm_sub_pd (_mm_add_pd (_mm_sub_pd (scaled (2.0, p0), scaled (5.0, p1)), scaled (4.0, p2)), p3);
    k.c3 = _mm_add_pd (
        _mm_sub_pd (_mm_add_pd (_mm_xor_pd (p0, _mm_set1_pd (-0.0)), scaled (3.0, p1)), scaled (3.0, p2)),
        p3);
    return true;
}

forcedinline __m128d pairValue (const PairCubic& k)
{
    const __m128d t = k.t;
    return scaled (0.5, _mm_add_pd (_mm_add_pd (_mm_add_pd (scaled (2.0, k.p1), _mm_mul_pd (k.c1, t)),
                                                _mm_mul_pd (_mm_mul_pd (k.c2, t), t)),
                                    _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (k.c3, t), t), t)));
}

forcedinline double valueLimitOf (const LookupTable& table)
{
    return table.edgeMode == kEdgeLinearExtrapolate ? LookupTableSet::extrapolationLimit
                                                    : std::numeric_limits<double>::max();
}

// False for a non-finite value or slope, or a value the lookup would limit to +24 dB.
forcedinline bool pairInRange (const LookupTable& table, __m128d value, __m128d slope)
{
    const __m128d ok =
        _mm_and_pd (_mm_cmple_pd (absOf (value), _mm_set1_pd (valueLimitOf (table))),
                    _mm_cmple_pd (absOf (slope), _mm_set1_pd (std::numeric_limits<double>::max())));
    return _mm_movemask_pd (ok) == 3;
}
#endif

// Shapes a channel through a settled table, as LookupTableSet::processBlock does outside a handover.
void shapeSettled (const LookupTable& table, double* data, int numSamples)
{
    int k = 0;
#if KXD_HYSTERESIS_PACKED
    const __m128d limit = _mm_set1_pd (valueLimitOf (table));
    for (; k + 1 < numSamples; k += 2)
    {
        PairCubic cubic;
        if (preparePair (table, _mm_loadu_pd (data + k), cubic))
        {
            const __m128d y = pairValue (cubic);
            if (_mm_movemask_pd (_mm_cmple_pd (absOf (y), limit)) == 3)
            {
                _mm_storeu_pd (data + k, y);
                continue;
            }
        }
        data[k] = LookupTableSet::lookup (table, data[k]);
        data[k + 1] = LookupTableSet::lookup (table, data[k + 1]);
    }
#endif
    for (; k < numSamples; ++k)
        data[k] = LookupTableSet::lookup (table, data[k]);
}

// The live transfer function as the model's anhysteretic curve: value as LookupTableSet::evaluate and
// slope as LookupTableSet::evaluateSlope. Outside a table handover both come from one index mapping
// and one fetch of the active table, inlined into the integration step.
struct LiveTableCurve
{
    const LookupTableSet& set;
    const LookupTable* settled;         // the active table, or null while a handover crossfade runs
    const CurveSegmentTable::Row* rows; // the settled table's segment rows, or null

    [[gnu::noinline]] void duringHandover (double x, double& value, double& slope) const
    {
        value = set.evaluate (x);
        slope = set.evaluateSlope (x);
    }

    forcedinline void operator() (double x, double& value, double& slope) const
    {
        if (settled == nullptr)
        {
            duringHandover (x, value, slope);
            return;
        }

        const LookupTable& table = *settled;
        // The same input limits as LookupTableSet::lookup, taken as rarely-taken branches so they stay
        // off the integration's dependency chain.
        if (!(std::abs (x) <= LookupTableSet::inputLimit)) [[unlikely]]
            x = std::isnan (x) ? 0.0 : std::copysign (LookupTableSet::inputLimit, x);
        double kneeFactor = 1.0;
        if (table.softKnee) [[unlikely]]
        {
            const double a = std::abs (x);
            if (a >= LookupTableSet::kneeLimit)
                kneeFactor = 0.0;
            else if (a > LookupTableSet::kneeThreshold)
                kneeFactor = std::cos ((a - LookupTableSet::kneeThreshold) * LookupTableSet::kneeRate
                                       * juce::MathConstants<double>::halfPi);
            x = LookupTableSet::softKnee (x);
        }

        int i;
        double t;
        lookup_detail::mapIndex (x, i, t);
        double p[4];
        lookup_detail::fetch4 (table, table.edgeMode, i, p);

        const double c1 = p[2] - p[0];
        const double c2 = 2.0 * p[0] - 5.0 * p[1] + 4.0 * p[2] - p[3];
        const double c3 = -p[0] + 3.0 * p[1] - 3.0 * p[2] + p[3];
        const double y = 0.5 * (2.0 * p[1] + c1 * t + c2 * t * t + c3 * t * t * t);
        value = y;
        if (table.edgeMode == kEdgeLinearExtrapolate && !(std::abs (y) <= LookupTableSet::extrapolationLimit))
            [[unlikely]]
            value = lookup_detail::limitExtrapolated (y);

        const double d = 0.5 * (c1 + 2.0 * t * c2 + 3.0 * t * t * c3);
        const double s = d * kIndexStepsPerUnit * kneeFactor;
        slope = s;
        if (!std::isfinite (s)) [[unlikely]]
            slope = 0.0;
    }

#if KXD_HYSTERESIS_PACKED
    static constexpr double kPositionPerUnit = CurveSegmentTable::kPositionPerUnit;

    // Both channels at once, at table positions (x + 1) kPositionPerUnit, from the settled table's
    // segment rows. Returns false, leaving the work to the scalar form, for anything off the common
    // path: a handover, the soft knee, a position at the table ends (or beyond, or NaN), a result at
    // a limit.
    forcedinline bool atPosition (__m128d position, __m128d& value, __m128d& slope) const
    {
        if (rows == nullptr)
            return false;
        const __m128i index = _mm_cvttpd_epi32 (position);
        const int i0 = _mm_cvtsi128_si32 (index);
        const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
        // One unsigned compare per lane covers both ends (and the NaN/overflow index INT_MIN).
        constexpr unsigned span = CurveSegmentTable::kLastRow - CurveSegmentTable::kFirstRow;
        if ((unsigned) (i0 - CurveSegmentTable::kFirstRow) > span
            || (unsigned) (i1 - CurveSegmentTable::kFirstRow) > span) [[unlikely]]
            return false;
        const __m128d t = _mm_sub_pd (position, _mm_cvtepi32_pd (index));

        const double* a = &rows[i0].v0;
        const double* b = &rows[i1].v0;
        const __m128d a01 = _mm_load_pd (a), a23 = _mm_load_pd (a + 2);
        const __m128d b01 = _mm_load_pd (b), b23 = _mm_load_pd (b + 2);
        const __m128d t2 = _mm_mul_pd (t, t);
        const __m128d t3 = _mm_mul_pd (t2, t);
        const __m128d k = _mm_set1_pd (kPositionPerUnit);
        const __m128d slopeT = _mm_mul_pd (_mm_set1_pd (2.0 * kPositionPerUnit), t);
        const __m128d slopeT2 = _mm_mul_pd (_mm_set1_pd (3.0 * kPositionPerUnit), t2);

        // The powers of t are ready before the row arrives, so every term is one multiply after it.
        const __m128d v0 = _mm_unpacklo_pd (a01, b01), v1 = _mm_unpackhi_pd (a01, b01);
        const __m128d v2 = _mm_unpacklo_pd (a23, b23), v3 = _mm_unpackhi_pd (a23, b23);
        value = _mm_add_pd (_mm_add_pd (v0, _mm_mul_pd (v1, t)),
                            _mm_add_pd (_mm_mul_pd (v2, t2), _mm_mul_pd (v3, t3)));
        slope =
            _mm_add_pd (_mm_add_pd (_mm_mul_pd (v1, k), _mm_mul_pd (v2, slopeT)), _mm_mul_pd (v3, slopeT2));
        return pairInRange (*settled, value, slope);
    }
#endif
};

LiveTableCurve curveAtThisSample (const LookupTableSet& set)
{
    return { set, set.isCrossfading() ? nullptr : &set.table (set.getActiveIndex()), nullptr };
}

// The same, with the segment rows of the settled table, built first if they describe another one.
LiveTableCurve curveAtThisSample (const LookupTableSet& set, CurveSegmentTable& segments)
{
    auto curve = curveAtThisSample (set);
    if (curve.settled != nullptr)
    {
        segments.update (*curve.settled);
        curve.rows = segments.rowsFor (*curve.settled);
    }
    return curve;
}

double smoothstep (double p)
{
    return (3.0 - 2.0 * p) * p * p;
}
} // namespace

HysteresisStage::HysteresisStage (SeamlessTransferFunction* transferFunction)
    : tables (transferFunction != nullptr ? &transferFunction->getLookupTables() : nullptr)
{
}

HysteresisStage::HysteresisStage (LookupTableSet* tableSet)
    : tables (tableSet)
{
}

void HysteresisStage::setLoopWidth (double width)
{
    for (auto& model : models)
        model.setLoopWidth (width);
}

void HysteresisStage::armEnableTransition()
{
    requested = true;
    active = false;
    startWarmUp();
}

void HysteresisStage::startWarmUp()
{
    transition = Transition::WarmUp;
    transitionPosition = 0;
    for (auto& model : models)
        model.clearState();
}

void HysteresisStage::prepareToPlay (double sampleRate, int, int)
{
    if (tables != nullptr)
        tables->setSampleRate (sampleRate);

    for (int ch = 0; ch < kModelChannels; ++ch)
    {
        auto& model = models[(size_t) ch];
        model.prepare (sampleRate);
        // The callbacks serve whoever steps the model through processSample; the stage itself steps
        // it with the same curve inlined.
        model.setTransferFunction (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluate (x) : x;
            });
        model.setTransferSlope (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluateSlope (x) : 1.0;
            });
    }

    segments.allocate();
    makeupGain.reset (sampleRate, 0.01);
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
    transition = Transition::Idle;
    transitionPosition = 0;
    transitionLength = std::max (1, static_cast<int> (0.025 * sampleRate));
    active = requested;
}

void HysteresisStage::reset()
{
    for (auto& model : models)
        model.clearState();
    transition = Transition::Idle;
    transitionPosition = 0;
}

void HysteresisStage::process (juce::AudioBuffer<double>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || tables == nullptr)
        return;

    if (transition == Transition::Idle)
    {
        if (requested && !active)
            startWarmUp();
        else if (!requested && active)
        {
            transition = Transition::FadeOut;
            transitionPosition = 0;
        }
        active = requested;
    }

    if (transition == Transition::Idle && !requested)
    {
        // The plain waveshaper. Outside a table handover every sample is a lookup in the active
        // table, taken two at a time; a handover is left to the table set's own block processing.
        takePendingTable();
        if (tables->isCrossfading())
        {
            tables->processBlock (buffer);
            return;
        }
        const auto& table = tables->table (tables->getActiveIndex());
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            shapeSettled (table, buffer.getWritePointer (ch), numSamples);
        return;
    }

    takePendingTable();

    auto* const* channels = buffer.getArrayOfWritePointers();
    const int modelChannels = std::min (buffer.getNumChannels(), kModelChannels);
    int done = 0;
    while (done < numSamples)
    {
        if (transition == Transition::Idle)
        {
            if (active)
                processSteady (channels, modelChannels, done, numSamples);
            else
                processPlain (channels, buffer.getNumChannels(), done, numSamples);
            break;
        }

        const int chunk = std::min (numSamples - done, transitionLength - transitionPosition);
        processTransition (channels, modelChannels, done, done + chunk);
        done += chunk;
        transitionPosition += chunk;
        if (transitionPosition >= transitionLength)
            finishTransition();
    }
}

void HysteresisStage::takePendingTable()
{
    // A table taken in may reuse the storage the segment rows were built from.
    if (tables->isPending())
        segments.invalidate();
    tables->takePendingTable();
}

void HysteresisStage::finishTransition()
{
    transitionPosition = 0;
    switch (transition)
    {
        case Transition::WarmUp:
            transition = Transition::FadeIn;
            break;
        case Transition::FadeIn:
            active = true;
            transition = requested ? Transition::Idle : Transition::FadeOut;
            break;
        case Transition::FadeOut:
            active = false;
            if (requested)
                startWarmUp();
            else
                transition = Transition::Idle;
            break;
        case Transition::Idle:
            break;
    }
}

void HysteresisStage::processSteady (double* const* channels, int numChannels, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        const double g = makeupGain.getNextValue();
        const auto curve = curveAtThisSample (*tables, segments);
        if (numChannels == 2)
        {
            double y0 = channels[0][i], y1 = channels[1][i];
            HysteresisModel::processPairWith (models[0], models[1], y0, y1, curve);
            channels[0][i] = y0 * g;
            channels[1][i] = y1 * g;
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = models[(size_t) ch].processSampleWith (channels[ch][i], curve) * g;
        }
        tables->advanceCrossfade();
    }
}

// The plain curve after a fade-out that ended inside the block (the pending table was taken already).
void HysteresisStage::processPlain (double* const* channels, int numChannels, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = tables->evaluate (channels[ch][i]);
        tables->advanceCrossfade();
    }
}

void HysteresisStage::processTransition (double* const* channels, int numChannels, int start, int end)
{
    const double length = static_cast<double> (transitionLength);
    for (int i = start; i < end; ++i)
    {
        const double w = smoothstep ((i - start + transitionPosition) / length);
        const double g = makeupGain.getNextValue();
        const auto curve = curveAtThisSample (*tables);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& model = models[(size_t) ch];
            const double x = channels[ch][i];
            const double plain = tables->evaluate (x);
            switch (transition)
            {
                case Transition::WarmUp:
                    model.processSampleWith (x * w, curve);
                    channels[ch][i] = plain;
                    break;
                case Transition::FadeIn:
                    channels[ch][i] = model.processSampleWith (x, curve) * g * w + plain * (1.0 - w);
                    break;
                case Transition::FadeOut:
                    channels[ch][i] = model.processSampleWith (x, curve) * g * (1.0 - w) + plain * w;
                    break;
                case Transition::Idle:
                    break;
            }
        }
        tables->advanceCrossfade();
    }
}
} // namespace dsp_core::audio_pipeline
