#include "dsp/pipeline/SettledTableShaper.h"

#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/LiveTableCurve.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KXD_SHAPER_AVX2 1
#endif

namespace dsp_core::audio_pipeline
{
namespace
{
using shaper_detail::valueLimitOf;

#if KXD_SSE2
using shaper_detail::absOf;

// Two lookups in the lanes of one register, bit for bit LookupTableSet::lookup: the same operations
// in the same order. preparePair refuses (returns false) whatever is off the common path:
// the soft knee, an input beyond the lookup's limit or NaN, an index whose four points are not all
// inside the table.
struct PairCubic
{
    __m128d p1, c1, c2, c3, t;
};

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

#endif

// Two samples at a time.
void shapeBaseline (const LookupTable& table, double* data, int numSamples)
{
    int k = 0;
#if KXD_SSE2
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

#if KXD_SHAPER_AVX2
// Four samples at a time, each one's four points loaded as one vector and transposed; the cubic's
// operations are the lookup's, in the lookup's order, and there are no fused multiply-adds, so the
// result is the lookup's to the bit. Groups off the common path (input beyond the limit or NaN, an
// index whose points are not all inside the table, a result at the limit) take the lookup itself.
[[gnu::target ("avx2"), gnu::always_inline]] inline __m256d scaled4 (double factor, __m256d v)
{
    return _mm256_mul_pd (_mm256_set1_pd (factor), v);
}

[[gnu::target ("avx2")]] void shapeAvx2 (const LookupTable& table, double* data, int numSamples)
{
    int k = 0;
    const __m256d magnitudeMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const __m256d inputLimit = _mm256_set1_pd (LookupTableSet::inputLimit);
    const __m256d valueLimit = _mm256_set1_pd (valueLimitOf (table));
    const __m128i belowFirst = _mm_set1_epi32 (0);
    const __m128i pastLast = _mm_set1_epi32 (lookup_detail::lastIndex - 1);
    const double* samples = table.samples.data();

    for (; !table.softKnee && k + 3 < numSamples; k += 4)
    {
        const __m256d x = _mm256_loadu_pd (data + k);
        if (_mm256_movemask_pd (_mm256_cmp_pd (_mm256_and_pd (x, magnitudeMask), inputLimit, _CMP_LE_OQ))
            != 15)
            goto oneByOne;
        {
            const __m256d pos =
                _mm256_mul_pd (_mm256_mul_pd (_mm256_add_pd (x, _mm256_set1_pd (1.0)), _mm256_set1_pd (0.5)),
                               _mm256_set1_pd (static_cast<double> (lookup_detail::lastIndex)));
            const __m128i index = _mm256_cvttpd_epi32 (pos);
            const __m128i inside =
                _mm_and_si128 (_mm_cmpgt_epi32 (index, belowFirst), _mm_cmplt_epi32 (index, pastLast));
            if (_mm_movemask_ps (_mm_castsi128_ps (inside)) != 15)
                goto oneByOne;

            const __m256d t = _mm256_sub_pd (pos, _mm256_cvtepi32_pd (index));
            const __m256d r0 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 0) - 1);
            const __m256d r1 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 1) - 1);
            const __m256d r2 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 2) - 1);
            const __m256d r3 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 3) - 1);
            const __m256d lo01 = _mm256_unpacklo_pd (r0, r1), hi01 = _mm256_unpackhi_pd (r0, r1);
            const __m256d lo23 = _mm256_unpacklo_pd (r2, r3), hi23 = _mm256_unpackhi_pd (r2, r3);
            const __m256d p0 = _mm256_permute2f128_pd (lo01, lo23, 0x20);
            const __m256d p1 = _mm256_permute2f128_pd (hi01, hi23, 0x20);
            const __m256d p2 = _mm256_permute2f128_pd (lo01, lo23, 0x31);
            const __m256d p3 = _mm256_permute2f128_pd (hi01, hi23, 0x31);

            const __m256d c1 = _mm256_sub_pd (p2, p0);
            const __m256d c2 = _mm256_sub_pd (
                _mm256_add_pd (_mm256_sub_pd (scaled4 (2.0, p0), scaled4 (5.0, p1)), scaled4 (4.0, p2)), p3);
            const __m256d c3 = _mm256_add_pd (
                _mm256_sub_pd (_mm256_add_pd (_mm256_xor_pd (p0, _mm256_set1_pd (-0.0)), scaled4 (3.0, p1)),
                               scaled4 (3.0, p2)),
                p3);
            const __m256d y = scaled4 (
                0.5, _mm256_add_pd (_mm256_add_pd (_mm256_add_pd (scaled4 (2.0, p1), _mm256_mul_pd (c1, t)),
                                                   _mm256_mul_pd (_mm256_mul_pd (c2, t), t)),
                                    _mm256_mul_pd (_mm256_mul_pd (_mm256_mul_pd (c3, t), t), t)));
            if (_mm256_movemask_pd (_mm256_cmp_pd (_mm256_and_pd (y, magnitudeMask), valueLimit, _CMP_LE_OQ))
                != 15)
                goto oneByOne;
            _mm256_storeu_pd (data + k, y);
            continue;
        }
    oneByOne:
        for (int j = k; j < k + 4; ++j)
            data[j] = LookupTableSet::lookup (table, data[j]);
    }
    shapeBaseline (table, data + k, numSamples - k);
}
#endif
} // namespace

void shapeThroughSettledTable (const LookupTable& table, double* data, int numSamples,
                               VectorInstructions instructions)
{
#if KXD_SHAPER_AVX2
    if (instructions == VectorInstructions::Avx2Fma && cpu_features::hasAvx2())
        return shapeAvx2 (table, data, numSamples);
#else
    juce::ignoreUnused (instructions);
#endif
    shapeBaseline (table, data, numSamples);
}
} // namespace dsp_core::audio_pipeline
