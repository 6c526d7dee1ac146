#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/CurveSegmentTable.h"
#include "dsp/pipeline/HysteresisModel.h"

#include <cmath>
#include <limits>

namespace dsp_core::audio_pipeline
{
namespace shaper_detail
{
inline double valueLimitOf (const LookupTable& table)
{
    return table.edgeMode == kEdgeLinearExtrapolate ? LookupTableSet::extrapolationLimit
                                                    : std::numeric_limits<double>::max();
}

#if KXD_SSE2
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
        set.evaluateWithSlope (x, value, slope);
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
            kneeFactor = LookupTableSet::applySoftKnee (x);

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
        const double s = d * lookup_detail::indexStepsPerUnit * kneeFactor;
        slope = s;
        if (!std::isfinite (s)) [[unlikely]]
            slope = 0.0;
    }

#if KXD_SSE2
    static constexpr double kPositionPerUnit = CurveSegmentTable::kPositionPerUnit;

    // The settled table's segment rows for two lanes, transposed (each v holds one coefficient of
    // both rows), with the segment each starts at.
    struct RowPair
    {
        __m128d v0, v1, v2, v3;
        __m128d segment;
    };

    // Both channels at once are read at table positions (x + 1) kPositionPerUnit from the segment
    // rows, which exist while a table is settled and has no soft knee.
    bool hasRows() const
    {
        return rows != nullptr;
    }

    // The segments of these positions, as the lookup indexes them; past the outermost rows the curve
    // is their straight line, read with t beyond [0, 1).
    static forcedinline __m128i segmentsOf (__m128d position)
    {
        return _mm_cvttpd_epi32 (
            _mm_min_pd (_mm_max_pd (position, _mm_set1_pd (CurveSegmentTable::kFirstRow)),
                        _mm_set1_pd (CurveSegmentTable::kLastRow)));
    }

    // Loads the rows of the segments these positions fall in.
    forcedinline void fetchRows (__m128d position, RowPair& pair) const
    {
        const __m128i segment = segmentsOf (position);
        const double* a = &rows[_mm_cvtsi128_si32 (segment)].v0;
        const double* b = &rows[_mm_cvtsi128_si32 (_mm_shuffle_epi32 (segment, _MM_SHUFFLE (1, 1, 1, 1)))].v0;
        const __m128d a01 = _mm_load_pd (a), a23 = _mm_load_pd (a + 2);
        const __m128d b01 = _mm_load_pd (b), b23 = _mm_load_pd (b + 2);
        pair.v0 = _mm_unpacklo_pd (a01, b01);
        pair.v1 = _mm_unpackhi_pd (a01, b01);
        pair.v2 = _mm_unpacklo_pd (a23, b23);
        pair.v3 = _mm_unpackhi_pd (a23, b23);
        pair.segment = _mm_cvtepi32_pd (segment);
    }

    // True if these positions fall in the rows' segments. Rows fetched ahead for a predicted
    // position are checked this way, off the dependency chain of the value that needs them.
    static forcedinline bool holds (const RowPair& pair, __m128d position)
    {
        return _mm_movemask_pd (_mm_cmpeq_pd (_mm_cvtepi32_pd (segmentsOf (position)), pair.segment)) == 3;
    }

    // Value and slope at positions the rows hold. Returns false, leaving the work to the scalar form,
    // for anything off the common path: a position beyond the lookup's input limit (or NaN), a
    // mirrored edge, a result at a limit.
    forcedinline bool evaluateRows (const RowPair& pair, __m128d position, __m128d& value,
                                    __m128d& slope) const
    {
        const __m128d t = _mm_sub_pd (position, pair.segment);
        const __m128d t2 = _mm_mul_pd (t, t);
        // The row's products with the slope's constant factors do not depend on t, so they are ready
        // before the position is.
        const __m128d s1 = _mm_mul_pd (_mm_set1_pd (kPositionPerUnit), pair.v1);
        const __m128d s2 = _mm_mul_pd (_mm_set1_pd (2.0 * kPositionPerUnit), pair.v2);
        const __m128d s3 = _mm_mul_pd (_mm_set1_pd (3.0 * kPositionPerUnit), pair.v3);
        value = _mm_add_pd (_mm_add_pd (pair.v0, _mm_mul_pd (pair.v1, t)),
                            _mm_mul_pd (t2, _mm_add_pd (pair.v2, _mm_mul_pd (pair.v3, t))));
        slope = _mm_add_pd (s1, _mm_mul_pd (t, _mm_add_pd (s2, _mm_mul_pd (s3, t))));
        // The lookup limits its input; a position that far out (never reached by the model's bounded
        // field) is left to the scalar form, which applies the limit.
        const __m128d withinInputLimit = _mm_cmple_pd (
            shaper_detail::absOf (t), _mm_set1_pd (LookupTableSet::inputLimit * kPositionPerUnit));
        return shaper_detail::pairInRange (*settled, value, slope, withinInputLimit);
    }
#endif
};
} // namespace dsp_core::audio_pipeline
