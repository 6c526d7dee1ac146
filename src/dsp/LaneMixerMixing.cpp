// The three lane mixes, the preset thumbnail and the refresh of morph-dependent lanes.

#include "dsp/LaneMixer.h"

#include "dsp/CompiledLaneExpression.h"
#include "dsp/CpuFeatures.h"
#include "dsp/CurveTable.h"
#include "dsp/MorphGesture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dsp_core
{
namespace
{
constexpr int N = kCurveTableSize;
constexpr double silenceThreshold = 1e-12;
constexpr double ln4 = 1.3862943611198906;

// A lane's weight in Blend and Series; a NaN counts as 0.
double laneWeight (const LaneMixer::Lane& lane, double blend, double mod0, double mod1)
{
    const double w = lane.amplitude + blend * lane.blendDepth + mod0 * lane.modulationDepth[0]
                     + mod1 * lane.modulationDepth[1];
    return std::isnan (w) ? 0.0 : w;
}

double seriesDrive (double weight)
{
    return std::exp ((2.0 * std::clamp (weight, 0.0, 1.0) - 1.0) * ln4);
}

// How many samples of a lane table a reader may use. The size is read once and bounded, because
// a structural change on another thread may be under way.
size_t usableSize (const LaneMixer::Lane& lane)
{
    return std::min (lane.table.size(), (size_t) N);
}

// Largest |y|, NaN samples ignored; a peak above the silence threshold is scaled to 1.
template <typename T>
void normalisePeak (T* samples, int count)
{
    double peak = 0.0;
    for (int j = 0; j < count; ++j)
    {
        const double a = std::abs ((double) samples[j]);
        peak = a > peak ? a : peak;
    }
    if (peak > silenceThreshold)
    {
        const double scale = 1.0 / peak;
        for (int j = 0; j < count; ++j)
            samples[j] = (T) (samples[j] * scale);
    }
}

// Linear lookup that never reads past a curve's end: samples beyond it count as 0, as in the
// Blend and Scan mixes.
double lookupCurve (const double* table, size_t size, double x)
{
    if (size >= (size_t) N)
        return lookupTableLinear (table, x);
    if (size == 0)
        return 0.0;

    constexpr int last = N - 1;
    x = std::isnan (x) ? 0.0 : std::clamp (x, -2.0, 2.0);
    const double a = (x + 1.0) * 0.5 * last;
    const int k = std::clamp (static_cast<int> (std::floor (a)), 0, last);
    const int k1 = std::min (k + 1, last);
    const double v0 = (size_t) k < size ? table[k] : 0.0;
    const double v1 = (size_t) k1 < size ? table[k1] : 0.0;
    return v0 + (v1 - v0) * (a - k);
}

// One Series stage over the whole buffer: y <- lane(clamp(g y, -1, 1)), a NaN reading at x = 0.
// Both forms give exactly lookupTableLinear's result: (h + 1) * 8191.5 rounds once, as
// (h + 1) * 0.5 * 16383 does, the floor of a non-negative value is its truncation, and nothing
// is fused into a multiply-add. The portable form keeps the clamp and the NaN test free of
// branches (random curves would make them unpredictable); the AVX2 form does four samples at
// once with gathered table reads.
void applySeriesStagePortable (double* y, const double* table, double g)
{
    constexpr int last = N - 1;
    for (int j = 0; j < N; ++j)
    {
        double h = g * y[j];
        const bool isNaN = h != h;
        h = std::min (std::max (h, -1.0), 1.0);
        h = isNaN ? 0.0 : h;
        const double a = (h + 1.0) * (0.5 * last);
        const int k = static_cast<int> (a);
        const int k1 = std::min (k + 1, last);
        const double t0 = table[k];
        y[j] = t0 + (table[k1] - t0) * (a - k);
    }
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target ("avx2")]] void applySeriesStageAvx2 (double* y, const double* table, double g)
{
    constexpr int last = N - 1;
    const __m256d drive = _mm256_set1_pd (g);
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d minusOne = _mm256_set1_pd (-1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d scale = _mm256_set1_pd (0.5 * last);
    const __m128i lastIndex = _mm_set1_epi32 (last);
    const __m128i oneIndex = _mm_set1_epi32 (1);
    const __m256d everyLane = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));

    static_assert (N % 4 == 0);
    for (int j = 0; j < N; j += 4)
    {
        __m256d h = _mm256_mul_pd (drive, _mm256_loadu_pd (y + j));
        const __m256d isNaN = _mm256_cmp_pd (h, h, _CMP_UNORD_Q);
        h = _mm256_max_pd (_mm256_min_pd (h, one), minusOne);
        h = _mm256_blendv_pd (h, zero, isNaN);
        const __m256d a = _mm256_mul_pd (_mm256_add_pd (h, one), scale);
        const __m128i k = _mm256_cvttpd_epi32 (a);
        const __m128i k1 = _mm_min_epi32 (_mm_add_epi32 (k, oneIndex), lastIndex);
        const __m256d t0 = _mm256_mask_i32gather_pd (zero, table, k, everyLane, 8);
        const __m256d t1 = _mm256_mask_i32gather_pd (zero, table, k1, everyLane, 8);
        const __m256d f = _mm256_sub_pd (a, _mm256_cvtepi32_pd (k));
        _mm256_storeu_pd (y + j, _mm256_add_pd (t0, _mm256_mul_pd (_mm256_sub_pd (t1, t0), f)));
    }
}

const bool cpuHasAvx2 = cpu_features::hasAvx2();
#endif

void applySeriesStage (double* y, const double* table, double g)
{
#if defined(__x86_64__) || defined(__i386__)
    if (cpuHasAvx2)
        return applySeriesStageAvx2 (y, table, g);
#endif
    applySeriesStagePortable (y, table, g);
}

// Adds the weighted lanes over one block of the output. Lanes go four at a time, so that each
// output sample is loaded and stored once per four lanes; lanes shorter than the block's end
// (never the case for a model that keeps its invariant) are added one by one up to their end.
// Compiled twice below, for AVX2 and for the baseline, and chosen at run time; no FMA either way,
// so both give the same bits.
[[gnu::always_inline]] inline void addWeightedBlockBody (double* out, int start, int length,
                                                         const double* const* sources, const double* weights,
                                                         const int* sizes, int numSources)
{
    const int end = start + length;
    int s = 0;
    for (; s + 4 <= numSources; s += 4)
    {
        if (sizes[s] < end || sizes[s + 1] < end || sizes[s + 2] < end || sizes[s + 3] < end)
            break;
        const double* t0 = sources[s] + start;
        const double* t1 = sources[s + 1] + start;
        const double* t2 = sources[s + 2] + start;
        const double* t3 = sources[s + 3] + start;
        const double w0 = weights[s], w1 = weights[s + 1], w2 = weights[s + 2], w3 = weights[s + 3];
        for (int j = 0; j < length; ++j)
            out[j] = (((out[j] + w0 * t0[j]) + w1 * t1[j]) + w2 * t2[j]) + w3 * t3[j];
    }
    for (; s < numSources; ++s)
    {
        const double* t = sources[s] + start;
        const double w = weights[s];
        for (int j = 0; j < std::min (end, sizes[s]) - start; ++j)
            out[j] += w * t[j];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Plain target attributes and our own dispatch rather than target_clones: an ifunc resolver runs
// before sanitizer runtimes are set up and crashes ThreadSanitizer builds at load.
[[gnu::target ("avx2")]] void addWeightedBlockAvx2 (double* out, int start, int length,
                                                    const double* const* sources, const double* weights,
                                                    const int* sizes, int numSources)
{
    addWeightedBlockBody (out, start, length, sources, weights, sizes, numSources);
}
#endif

void addWeightedBlock (double* out, int start, int length, const double* const* sources,
                       const double* weights, const int* sizes, int numSources)
{
#if defined(__x86_64__) || defined(__i386__)
    if (cpuHasAvx2)
        return addWeightedBlockAvx2 (out, start, length, sources, weights, sizes, numSources);
#endif
    addWeightedBlockBody (out, start, length, sources, weights, sizes, numSources);
}

// Where each lane's curve comes from at one thumbnail position.
struct ThumbnailSource
{
    const double* samples = nullptr;
    size_t size = 0;
};

void normalizeThumbnailRow (float* row, int count)
{
    normalisePeak (row, count);
}

void mixScanThumbnail (float* row, const ThumbnailSource* sources, int numLanes, double position)
{
    constexpr int points = LaneMixer::kThumbnailPoints;
    for (int i = 0; i < points; ++i)
    {
        const double x = 2.0 * (i / (double) (points - 1)) - 1.0;
        double value = 0.0;
        if (numLanes == 1)
            value = lookupCurve (sources[0].samples, sources[0].size, x);
        else if (numLanes > 1)
        {
            const double q = std::isnan (position) ? 0.0 : std::clamp (position, 0.0, 1.0);
            const double g = (numLanes - 1) * q;
            const int a = std::clamp ((int) std::floor (g), 0, numLanes - 1);
            const int b = std::min (a + 1, numLanes - 1);
            const double f = g - a;
            value = (1.0 - f) * lookupCurve (sources[a].samples, sources[a].size, x)
                    + f * lookupCurve (sources[b].samples, sources[b].size, x);
        }
        row[i] = (float) value;
    }
}
} // namespace

//==================================================================================================
void LaneMixer::mixBlend (double* output) const
{
    std::fill (output, output + N, 0.0);

    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    const double blend = blendAmount;
    const double mod0 = modulationValue[0];
    const double mod1 = modulationValue[1];

    // Gather the sounding lanes first, then add them block by block so that the block of the output
    // stays in the first-level cache while every lane streams past it once.
    std::array<const double*, kMaxLanes> sources {};
    std::array<double, kMaxLanes> weights {};
    std::array<int, kMaxLanes> sizes {};
    int numSources = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[(size_t) i];
        const double w = std::max (laneWeight (lane, blend, mod0, mod1), 0.0);
        const auto size = usableSize (lane);
        if (w <= silenceThreshold || size == 0)
            continue;
        sources[(size_t) numSources] = lane.table.data();
        weights[(size_t) numSources] = w;
        sizes[(size_t) numSources] = (int) size;
        ++numSources;
    }

    constexpr int block = 1024;
    for (int start = 0; start < N; start += block)
        addWeightedBlock (output + start, start, std::min (block, N - start), sources.data(), weights.data(),
                          sizes.data(), numSources);

    normalisePeak (output, N);
}

void LaneMixer::mixScan (double* output) const
{
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    std::fill (output, output + N, 0.0);
    if (count == 0)
        return;

    if (count == 1)
    {
        const auto& lane = lanes[0];
        std::copy_n (lane.table.data(), usableSize (lane), output);
    }
    else
    {
        const double morph = morphPosition;
        const double p = (count - 1) * (std::isnan (morph) ? 0.0 : morph);
        const int a = std::clamp ((int) std::floor (p), 0, count - 1);
        const int b = std::min (a + 1, count - 1);
        const double f = p - a;

        const auto& laneA = lanes[(size_t) a];
        const auto& laneB = lanes[(size_t) b];
        const auto sizeA = (int) usableSize (laneA);
        const auto sizeB = (int) usableSize (laneB);
        const double* ta = laneA.table.data();
        const double* tb = laneB.table.data();
        const double wa = 1.0 - f;
        if (sizeA == N && sizeB == N)
        {
            for (int j = 0; j < N; ++j)
                output[j] = wa * ta[j] + f * tb[j];
        }
        else
        {
            for (int j = 0; j < N; ++j)
                output[j] = wa * (j < sizeA ? ta[j] : 0.0) + f * (j < sizeB ? tb[j] : 0.0);
        }
    }

    normalisePeak (output, N);
}

void LaneMixer::mixSeries (double* output) const
{
    for (int j = 0; j < N; ++j)
        output[j] = curveIndexToX (j);

    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    if (count == 0)
        return;

    const double blend = blendAmount;
    const double mod0 = modulationValue[0];
    const double mod1 = modulationValue[1];

    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[(size_t) i];
        const auto size = usableSize (lane);
        if (size == 0)
            continue;

        const double g = seriesDrive (laneWeight (lane, blend, mod0, mod1));
        const double* table = lane.table.data();
        if (size == (size_t) N)
            applySeriesStage (output, table, g);
        else
            for (int j = 0; j < N; ++j)
                output[j] = lookupCurve (table, size, std::clamp (g * output[j], -1.0, 1.0));
    }

    normalisePeak (output, N);
}

//==================================================================================================
bool LaneMixer::renderThumbnailCurves (float* output, const float* morphPositions) const
{
    if (output == nullptr || morphPositions == nullptr)
        return false;

    try
    {
        const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
        const auto mode = (MixerMode) mixerMode;

        // Lanes whose curve follows the morph get a curve of their own per position.
        struct MorphingLane
        {
            bool isEquation = false;
            CompiledLaneExpression expression;
            std::vector<double> curve;
            std::vector<SplineAnchorPoint> movedAnchors;
        };
        std::array<std::unique_ptr<MorphingLane>, kMaxLanes> morphing;
        for (int i = 0; i < count; ++i)
        {
            const auto& lane = lanes[(size_t) i];
            if (lane.contentType == ContentType::Equation && !lane.equationText.empty())
            {
                auto source = std::make_unique<MorphingLane>();
                if (source->expression.compile (juce::String (lane.equationText), true))
                {
                    source->isEquation = true;
                    morphing[(size_t) i] = std::move (source);
                }
            }
            else if (lane.contentType == ContentType::Spline
                     && std::any_of (lane.anchors.begin(), lane.anchors.end(),
                                     [] (const SplineAnchorPoint& a) { return a.morphGesture.size() >= 2; }))
            {
                morphing[(size_t) i] = std::make_unique<MorphingLane>();
            }
        }

        std::array<ThumbnailSource, kMaxLanes> sources {};
        for (int row = 0; row < kThumbnailRows; ++row)
        {
            const double p = morphPositions[row];
            float* out = output + row * kThumbnailPoints;

            for (int i = 0; i < count; ++i)
            {
                const auto& lane = lanes[(size_t) i];
                sources[(size_t) i] = { lane.table.data(), usableSize (lane) };
                if (auto* m = morphing[(size_t) i].get())
                {
                    const bool rendered =
                        m->isEquation ? m->expression.evaluate (p, *chebyshevBasis, m->curve)
                                      : renderSplineAtMorph (lane.anchors, p, m->movedAnchors, m->curve);
                    if (rendered)
                        sources[(size_t) i] = { m->curve.data(), std::min (m->curve.size(), (size_t) N) };
                }
            }

            if (mode == MixerMode::Scan)
                mixScanThumbnail (out, sources.data(), count, p);
            else if (mode == MixerMode::Series || mode == MixerMode::Blend)
            {
                for (int k = 0; k < kThumbnailPoints; ++k)
                {
                    const double x = 2.0 * (k / (double) (kThumbnailPoints - 1)) - 1.0;
                    double value = mode == MixerMode::Series ? x : 0.0;
                    for (int i = 0; i < count; ++i)
                    {
                        const auto& lane = lanes[(size_t) i];
                        const auto& source = sources[(size_t) i];
                        if (source.size == 0)
                            continue;
                        const double c = lane.amplitude + lane.blendDepth * p;
                        if (mode == MixerMode::Series)
                        {
                            const double g = seriesDrive (std::isnan (c) ? 0.0 : c);
                            value =
                                lookupCurve (source.samples, source.size, std::clamp (g * value, -1.0, 1.0));
                        }
                        else if (const double w = std::max (0.0, c); w > silenceThreshold)
                            value += w * lookupCurve (source.samples, source.size, x);
                    }
                    out[k] = (float) value;
                }
            }
            else
                continue; // an unknown mode leaves the caller's row as it was

            normalizeThumbnailRow (out, kThumbnailPoints);
        }

        for (int k = 0; k < kThumbnailRows * kThumbnailPoints; ++k)
            if (!std::isfinite (output[k]))
                return false;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

//==================================================================================================
CompiledLaneExpression* LaneMixer::cachedLaneExpression (const std::string& text)
{
    auto found = expressionCache.find (text);
    if (found == expressionCache.end())
    {
        auto compiled = std::make_unique<CompiledLaneExpression>();
        if (!compiled->compile (juce::String (text), true))
            compiled.reset(); // remember the failure too, so a bad text is not recompiled per morph
        found = expressionCache.emplace (text, std::move (compiled)).first;
    }
    return found->second.get();
}

void LaneMixer::refreshMorphDependentLanes (double morph)
{
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    bool changed = false;
    std::vector<SplineAnchorPoint> movedAnchors;
    std::vector<double> rendered;

    for (int i = 0; i < count; ++i)
    {
        auto& lane = lanes[(size_t) i];
        if (lane.contentType == ContentType::Equation && !lane.equationText.empty())
        {
            if (lane.table.size() != (size_t) N)
            {
                lane.table.assign ((size_t) N, 0.0);
                changed = true;
            }
            auto* expression = cachedLaneExpression (lane.equationText);
            if (expression == nullptr)
                continue;

            // Evaluated straight into the table: a failure keeps the samples computed before it.
            // The table has changed either way, so the failure is announced like a success
            // (otherwise the rendered curve would go stale until some unrelated change).
            std::fill (lane.table.begin(), lane.table.end(), 0.0);
            expression->evaluate (morph, *chebyshevBasis, lane.table);
            changed = true;
        }
        else if (lane.contentType == ContentType::Spline && !lane.anchors.empty())
        {
            if (renderSplineAtMorph (lane.anchors, morph, movedAnchors, rendered))
            {
                lane.anchors = movedAnchors;
                lane.table = rendered; // copies into the lane's own storage
                changed = true;
            }
        }
    }

    // Keep compiled forms only for the texts still in use.
    for (auto it = expressionCache.begin(); it != expressionCache.end();)
    {
        const bool inUse = std::any_of (lanes.begin(), lanes.begin() + count,
                                        [&] (const Lane& lane) {
                                            return lane.contentType == ContentType::Equation
                                                   && lane.equationText == it->first;
                                        });
        it = inUse ? std::next (it) : expressionCache.erase (it);
    }

    if (changed)
        notifyStructureChanged();
}
} // namespace dsp_core
