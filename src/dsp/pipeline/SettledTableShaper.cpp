/*
 * Shapes samples in place through a lookup table, two at a time with SSE2 or four with AVX2. Any
 * group the fast path rejects goes sample by sample through LookupTableSet::lookup, so each sample
 * gets either the vector result or the lookup's own. The vector paths turn each sample into a
 * table position, an integer index and a fraction. They gather the four points around each index
 * and pass them to catmullRomInto. Soft-knee tables skip the vector loops. AVX2 is used only when
 * it is requested and the processor reports it.
 */
#include "dsp/pipeline/SettledTableShaper.h"

#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/LiveTableCurve.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// This is defined only on x86; elsewhere the AVX2 functions and their dispatch branch are compiled
// out.
#define KXD_SHAPER_AVX2 1
#endif

namespace dsp_core::audio_pipeline
{
namespace
{
using shaper_detail::valueLimitOf;

#if KXD_SSE2
// Shapes data[0..1] in place; false, leaving them untouched, for a pair off the common path (input
// beyond the lookup's limit or NaN, an index whose points are not all inside the table, a result the
// lookup would limit).
forcedinline bool shapeTwo (const LookupTable& table, double* data)
{
    const __m128d x = _mm_loadu_pd (data);
    // Both lanes must pass (mask 3). A NaN compares false, so a NaN input also sends the pair to
    // the lookup.
    if (_mm_movemask_pd (_mm_cmple_pd (shaper_detail::absOf (x), _mm_set1_pd (LookupTableSet::inputLimit)))
        != 3)
        return false;
    // pos = (x + 1) / 2 * lastIndex, which puts x = -1 at 0 and x = 1 at lastIndex.
    const __m128d pos = _mm_mul_pd (_mm_mul_pd (_mm_add_pd (x, _mm_set1_pd (1.0)), _mm_set1_pd (0.5)),
                                    _mm_set1_pd (static_cast<double> (lookup_detail::lastIndex)));
    const __m128i index = _mm_cvttpd_epi32 (pos);
    // The index must lie in 1..lastIndex-2, so that the points index-1 through index+2 read below
    // are all inside the table.
    const __m128i inside =
        _mm_and_si128 (_mm_cmpgt_epi32 (index, _mm_set1_epi32 (0)),
                       _mm_cmplt_epi32 (index, _mm_set1_epi32 (lookup_detail::lastIndex - 1)));
    if ((_mm_movemask_ps (_mm_castsi128_ps (inside)) & 3) != 3)
        return false;

    const __m128d t = _mm_sub_pd (pos, _mm_cvtepi32_pd (index));
    const double* a = table.samples.data() + _mm_cvtsi128_si32 (index) - 1;
    const double* b =
        table.samples.data() + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1))) - 1;
    // Each load takes two consecutive points. Unpacking the low and high halves puts the first
    // sample's point in lane 0 and the second's in lane 1, giving one vector for each of the four
    // points.
    const __m128d a01 = _mm_loadu_pd (a), a23 = _mm_loadu_pd (a + 2);
    const __m128d b01 = _mm_loadu_pd (b), b23 = _mm_loadu_pd (b + 2);
    __m128d y;
    catmullRomInto (y, _mm_unpacklo_pd (a01, b01), _mm_unpackhi_pd (a01, b01), _mm_unpacklo_pd (a23, b23),
                    _mm_unpackhi_pd (a23, b23), t);
    // A result beyond the table's value limit would be limited by the lookup, so the pair is left
    // for the lookup to produce that value.
    if (_mm_movemask_pd (_mm_cmple_pd (shaper_detail::absOf (y), _mm_set1_pd (valueLimitOf (table)))) != 3)
        return false;
    _mm_storeu_pd (data, y);
    return true;
}
#endif

// Two samples at a time.
void shapeBaseline (const LookupTable& table, double* data, int numSamples)
{
    int k = 0;
#if KXD_SSE2
    // The condition k + 1 < numSamples allows only whole pairs; an odd last sample goes through
    // the scalar loop below.
    for (; !table.softKnee && k + 1 < numSamples; k += 2)
        if (!shapeTwo (table, data + k))
            for (int j = k; j < k + 2; ++j)
                data[j] = LookupTableSet::lookup (table, data[j]);
#endif
    for (; k < numSamples; ++k)
        data[k] = LookupTableSet::lookup (table, data[k]);
}

#if KXD_SHAPER_AVX2
// The same for data[0..3], each sample's four points loaded as one vector and transposed.
[[gnu::target ("avx2"), gnu::always_inline]] inline bool shapeFour (const LookupTable& table, double* data)
{
    const __m256d magnitudeMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const __m256d x = _mm256_loadu_pd (data);
    if (_mm256_movemask_pd (_mm256_cmp_pd (_mm256_and_pd (x, magnitudeMask),
                                           _mm256_set1_pd (LookupTableSet::inputLimit), _CMP_LE_OQ))
        != 15)
        return false;
    const __m256d pos =
        _mm256_mul_pd (_mm256_mul_pd (_mm256_add_pd (x, _mm256_set1_pd (1.0)), _mm256_set1_pd (0.5)),
                       _mm256_set1_pd (static_cast<double> (lookup_detail::lastIndex)));
    // Truncation gives the four indices as 32-bit lanes of one 128-bit register.
    const __m128i index = _mm256_cvttpd_epi32 (pos);
    const __m128i inside =
        _mm_and_si128 (_mm_cmpgt_epi32 (index, _mm_set1_epi32 (0)),
                       _mm_cmplt_epi32 (index, _mm_set1_epi32 (lookup_detail::lastIndex - 1)));
    // All four lanes must be inside the table (mask 15).
    if (_mm_movemask_ps (_mm_castsi128_ps (inside)) != 15)
        return false;

    const __m256d t = _mm256_sub_pd (pos, _mm256_cvtepi32_pd (index));
    const double* samples = table.samples.data();
    const __m256d r0 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 0) - 1);
    const __m256d r1 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 1) - 1);
    const __m256d r2 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 2) - 1);
    const __m256d r3 = _mm256_loadu_pd (samples + _mm_extract_epi32 (index, 3) - 1);
    const __m256d lo01 = _mm256_unpacklo_pd (r0, r1), hi01 = _mm256_unpackhi_pd (r0, r1);
    const __m256d lo23 = _mm256_unpacklo_pd (r2, r3), hi23 = _mm256_unpackhi_pd (r2, r3);
    __m256d y;
    // r0..r3 each hold one sample's four points. Unpacking, then permute2f128 with 0x20 (low
    // halves) and 0x31 (high halves), transposes them into one vector per point across the four
    // samples.
    catmullRomInto (y, _mm256_permute2f128_pd (lo01, lo23, 0x20), _mm256_permute2f128_pd (hi01, hi23, 0x20),
                    _mm256_permute2f128_pd (lo01, lo23, 0x31), _mm256_permute2f128_pd (hi01, hi23, 0x31), t);
    if (_mm256_movemask_pd (_mm256_cmp_pd (_mm256_and_pd (y, magnitudeMask),
                                           _mm256_set1_pd (valueLimitOf (table)), _CMP_LE_OQ))
        != 15)
        return false;
    _mm256_storeu_pd (data, y);
    return true;
}

// Four samples at a time; the cubic is the lookup's own expression and there are no fused
// multiply-adds, so the result is the lookup's to the bit.
[[gnu::target ("avx2")]] void shapeAvx2 (const LookupTable& table, double* data, int numSamples)
{
    int k = 0;
    for (; !table.softKnee && k + 3 < numSamples; k += 4)
        if (!shapeFour (table, data + k))
            for (int j = k; j < k + 4; ++j)
                data[j] = LookupTableSet::lookup (table, data[j]);
    // The up to three samples left over go through the baseline, which can still take a pair of
    // them.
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
