#pragma once

#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/CurveSegmentTable.h"
#include "dsp/pipeline/HysteresisModel.h"

#include <cmath>
#include <limits>

namespace dsp_core::audio_pipeline
{
namespace shaper_detail
{
constexpr double kIndexStepsPerUnit = 0.5 * lookup_detail::lastIndex;

inline double valueLimitOf (const LookupTable& table)
{
    return table.edgeMode == kEdgeLinearExtrapolate ? LookupTableSet::extrapolationLimit
                                                    : std::numeric_limits<double>::max();
}

#if KXD_HYSTERESIS_PACKED
forcedinline __m128d absOf (__m128d v)
{
    return _mm_and_pd (v, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
}

// False where a lane is not also valid, or has a non-finite value or slope, or a value the lookup
// would limit to +24 dB.
forcedinline bool pairInRange (const LookupTable& table, __m128d value, __m128d slope, __m128d valid)
{
    const __m128d ok =
        _mm_and_pd (_mm_cmple_pd (absOf (value), _mm_set1_pd (valueLimitOf (table))),
                    _mm_cmple_pd (absOf (slope), _mm_set1_pd (std::numeric_limits<double>::max())));
    return _mm_movemask_pd (_mm_and_pd (ok, valid)) == 3;
}
#endif
} // namespace shaper_detail

// The live transfer function as the hysteresis model's anhysteretic curve: value as
// LookupTableSet::evaluate and slope as LookupTableSet::evaluateSlope. Outside a table handover both
// come from one index mapping and one fetch of the active table, inlined into the integration step.
struct LiveTableCurve
{
    const LookupTableSet& set;
    const LookupTable* settled;         // the active table, or null while a handover crossfade runs
    const CurveSegmentTable::Row* rows; // the settled table's segment rows, or null

    // The curve as it plays at this sample position.
    static LiveTableCurve at (const LookupTableSet& tables)
    {
        return { tables, tables.isCrossfading() ? nullptr : &tables.table (tables.getActiveIndex()),
                 nullptr };
    }

    // The same, with the segment rows of the settled table, built first if they describe another one.
    static LiveTableCurve at (const LookupTableSet& tables, CurveSegmentTable& segments)
    {
        auto curve = at (tables);
        if (curve.settled != nullptr)
        {
            segments.update (*curve.settled);
            curve.rows = segments.rowsFor (*curve.settled);
        }
        return curve;
    }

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
        const double s = d * shaper_detail::kIndexStepsPerUnit * kneeFactor;
        slope = s;
        if (!std::isfinite (s)) [[unlikely]]
            slope = 0.0;
    }

#if KXD_HYSTERESIS_PACKED
    static constexpr double kPositionPerUnit = CurveSegmentTable::kPositionPerUnit;

    // Both channels at once, at table positions (x + 1) kPositionPerUnit, from the settled table's
    // segment rows. Returns false, leaving the work to the scalar form, for anything off the common
    // path: a handover, the soft knee, a position beyond the lookup's input limit (or NaN), a mirrored
    // edge, a result at a limit.
    forcedinline bool atPosition (__m128d position, __m128d& value, __m128d& slope) const
    {
        if (rows == nullptr)
            return false;
        // Past the outermost rows the curve is their straight line, read with t beyond [0, 1).
        const __m128d inRows = _mm_min_pd (_mm_max_pd (position, _mm_set1_pd (CurveSegmentTable::kFirstRow)),
                                           _mm_set1_pd (CurveSegmentTable::kLastRow));
        const __m128i index = _mm_cvttpd_epi32 (inRows);
        const int i0 = _mm_cvtsi128_si32 (index);
        const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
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
        // The lookup limits its input; a position that far out (never reached by the model's bounded
        // field) is left to the scalar form, which applies the limit.
        const __m128d withinInputLimit = _mm_cmple_pd (
            shaper_detail::absOf (t), _mm_set1_pd (LookupTableSet::inputLimit * kPositionPerUnit));
        return shaper_detail::pairInRange (*settled, value, slope, withinInputLimit);
    }
#endif
};
} // namespace dsp_core::audio_pipeline
