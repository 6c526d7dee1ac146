/*
 * Tests the brush kernel and the brush strategies on curves of dsp_core::kCurveTableSize samples,
 * each read through a SampleReader lambda over a std::vector. The helpers build seeded random
 * curves, inclusive index ranges and the list of indices a brush wrote, so each test compares a
 * strategy's output with a value worked out by hand or by a plain oracle. Noise brushes get their
 * std::mt19937 from the test, which makes every stroke reproducible from its seed. BrushSettings
 * is checked for the parameters each size preset writes and for the strategy each brush type
 * selects.
 */
#include "dsp/CurveTable.h"
#include "editing/BrushKernel.h"
#include "editing/BrushSettings.h"
#include "editing/RollerBrushStrategy.h"
#include "editing/SmudgeBrushStrategy.h"
#include "editing/SprayBrushStrategy.h"
#include "editing/StandardBrushStrategy.h"
#include "editing/TextureBrushStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace transfer_function_editor::Services;

namespace
{
constexpr int kSize = dsp_core::kCurveTableSize;

// The lambda captures the vector by reference, so the vector must outlive every call of the
// reader. The index is cast to size_t unchecked, so calls must stay within 0 to size - 1.
SampleReader readerOf (const std::vector<double>& curve)
{
    return [&curve] (int i) { return curve[(size_t) i]; };
}

// Deterministic for a given seed: values are uniform in [-spread, spread), so seed 3 with spread
// 0.5 always gives the same curve within ±0.5.
std::vector<double> randomCurve (unsigned seed, double spread = 1.0)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> noise (-spread, spread);
    std::vector<double> curve ((size_t) kSize);
    for (auto& v : curve)
        v = noise (rng);
    return curve;
}

std::vector<int> indicesOf (const std::vector<BrushSample>& samples)
{
    std::vector<int> indices;
    for (const auto& s : samples)
        indices.push_back (s.index);
    return indices;
}

// Both ends are inclusive: range (4920, 5080) holds 161 indices, and first > last gives an empty
// vector.
std::vector<int> range (int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back (i);
    return r;
}
} // namespace

// Each case names the falloff, radius, centre and optional boundary, and lists exactly the indices
// the kernel must write, in ascending order.
TEST (BrushKernel, FalloffsWindowsAndBoundaries)
{
    struct Case
    {
        const char* name;
        std::uint8_t falloff;
        int radius;
        int centre;
        std::optional<int> boundary;
        std::vector<int> written;
    };

    // Clipping traced: centre 5 with radius 24 spans -19..29 and keeps 0..29, and kSize - 3 keeps
    // kSize - 27 up to kSize - 1. With boundary 8192 the window never writes the boundary or past
    // it, so 8180 stops at 8191 and 8200 starts at 8193. Hann at distance 79 of 80 weighs 0.5 -
    // 0.5·cos(π/80) ≈ 0.0004, under 0.001, while distance 78 weighs about 0.0015.
    const std::vector<Case> cases {
        { "Gaussian radius 80 sigma 0.4 covers +-80", 0, 80, 5000, {}, range (4920, 5080) },
        { "Hamming keeps its edge weight 0.08", 1, 80, 5000, {}, range (4920, 5080) },
        { "Hann drops its two outermost weights below 0.001", 2, 80, 5000, {}, range (4922, 5078) },
        { "Triangle skips +-radius", 3, 80, 5000, {}, range (4921, 5079) },
        { "radius 0 writes the centre only", 0, 0, 5000, {}, { 5000 } },
        { "radius 0 Triangle writes the centre only", 3, 0, 5000, {}, { 5000 } },
        { "falloff 4 writes nothing", 4, 80, 5000, {}, {} },
        { "clipped at the table start", 0, 24, 5, {}, range (0, 29) },
        { "clipped at the table end", 0, 24, kSize - 3, {}, range (kSize - 27, kSize - 1) },
        { "boundary right of the centre", 0, 24, 8180, 8192, range (8156, 8191) },
        { "boundary left of the centre", 0, 24, 8200, 8192, range (8193, 8224) },
    };

    const std::vector<double> flat ((size_t) kSize, 0.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrushParameters parameters;
        parameters.falloff = c.falloff;
        parameters.radius = c.radius;
        // The cases expect the centre to be written even at radius 0, and falloff 4, beyond the
        // four known shapes, to yield an empty list.
        const auto samples =
            computeFalloffSamples (c.centre, 1.0, readerOf (flat), parameters, kSize, c.boundary);
        EXPECT_EQ (indicesOf (samples), c.written);
        // On a flat 0 curve with target 1 the new value is the weight itself.
        for (const auto& s : samples)
            EXPECT_DOUBLE_EQ (s.newValue, s.weight);
    }

    // The Gaussian edge value follows from distance over sigma·radius: 80 / (0.4·80) = 2.5, and
    // exp(-2.5²/2) = exp(-3.125).
    EXPECT_NEAR (gaussianFalloff (80, 80, 0.4), std::exp (-3.125), 1e-15);
    // Hamming at the edge is 0.54 + 0.46·cos(π) = 0.08, Hann at half the radius is 0.5 +
    // 0.5·cos(π/2) = 0.5, and Triangle at 20 of 80 is 1 - 0.25 = 0.75.
    EXPECT_NEAR (falloffWeight (1, 80, 80, 0.4), 0.08, 1e-15);
    EXPECT_NEAR (falloffWeight (2, 40, 80, 0.4), 0.5, 1e-15);
    EXPECT_NEAR (falloffWeight (3, 20, 80, 0.4), 0.75, 1e-15);
}

TEST (BrushKernel, StandardBlendsTowardTheTarget)
{
    // Every written sample must equal old·(1 - w) + w·target with target -0.25. The brush must
    // also report that it draws directly and is applied once per draw, not continuously.
    const auto curve = randomCurve (3, 0.5);
    BrushParameters parameters;
    StandardBrushStrategy standard;
    const auto samples = standard.computeSamples (700, -0.25, readerOf (curve), parameters, kSize, {});
    ASSERT_FALSE (samples.empty());
    for (const auto& s : samples)
        EXPECT_NEAR (s.newValue, curve[(size_t) s.index] * (1.0 - s.weight) + s.weight * -0.25, 1e-15);
    EXPECT_TRUE (standard.isDirectDraw());
    EXPECT_FALSE (standard.needsContinuousApplication());
}

TEST (RollerBrush, MovingAverageMatchesANaiveOracle)
{
    // The plain definition: the mean of 2h + 1 samples, the curve continued in lines beyond the ends.
    const auto naive = [] (const std::vector<double>& curve, int radius)
    {
        const int n = (int) curve.size();
        // h is the half-width. Radius 10 gives h = 3 and a 7-sample window, while radius 3 gives h
        // = 0, so the average is the curve itself.
        const int h = (int) (0.3 * radius);
        // Beyond each end the curve continues along its first or last step, clamped to ±0.1. With
        // curve[0] = -1 and curve[1] = 0.4, the step 1.4 becomes 0.1, so at (-2) is -1.2.
        const double s0 = std::clamp (curve[1] - curve[0], -0.1, 0.1);
        const double s1 = std::clamp (curve[(size_t) n - 1] - curve[(size_t) n - 2], -0.1, 0.1);
        const auto at = [&] (int k)
        {
            if (k < 0)
                return curve[0] + k * s0;
            // k = n lies one step past the last sample, hence the factor (k - n + 1).
            if (k >= n)
                return curve[(size_t) n - 1] + (k - n + 1) * s1;
            return curve[(size_t) k];
        };
        std::vector<double> average ((size_t) n);
        for (int k = 0; k < n; ++k)
        {
            double sum = 0.0;
            for (int j = k - h; j <= k + h; ++j)
                sum += at (j);
            average[(size_t) k] = sum / (2 * h + 1);
        }
        return average;
    };

    for (const int radius : { 3, 10, 100, 400 })
    {
        for (const unsigned seed : { 1u, 2u })
        {
            SCOPED_TRACE (testing::Message() << "radius " << radius << " seed " << seed);
            auto curve = randomCurve (seed);
            // Steep ends exercise the slope limit; gentle ones the plain continuation.
            curve[0] = seed == 1 ? -1.0 : curve[1] - 0.01;
            curve[(size_t) kSize - 1] = seed == 1 ? 1.0 : curve[(size_t) kSize - 2] + 0.02;

            const auto fast = RollerBrushStrategy::movingAverage (readerOf (curve), kSize, radius);
            const auto expected = naive (curve, radius);
            ASSERT_EQ (fast.size(), expected.size());
            double worst = 0.0;
            for (size_t k = 0; k < fast.size(); ++k)
                worst = std::max (worst, std::abs (fast[k] - expected[k]));
            // The oracle sums each window afresh, so the tolerance allows only rounding
            // differences against the fast version, for windows of up to 241 samples at radius
            // 400.
            EXPECT_LT (worst, 1e-12);
        }
    }
}

TEST (RollerBrush, StepsTowardTheAverageAndGrowsWhileHeld)
{
    const auto curve = randomCurve (9, 0.8);
    BrushParameters parameters;
    parameters.radius = 200;
    parameters.strength = 0.5;
    RollerBrushStrategy roller;
    roller.beginStroke();
    // beginStroke takes no parameters, so this 0.5 is the roller's own starting roll strength.
    EXPECT_EQ (roller.getRollStrength(), 0.5);

    const int centre = 100; // near the start: the edge fade applies below radius / 2
    const auto samples = roller.computeSamples (centre, 0.0, readerOf (curve), parameters, kSize, {});
    const auto& average = roller.getAverageCache();
    ASSERT_EQ (average.size(), (size_t) kSize);
    for (const auto& s : samples)
    {
        // The edge fade is the distance to the nearer end over 100, capped at 1. Index 30 fades to
        // 0.3 and index 0 to 0.
        const double edge = std::min (1.0, std::min (s.index, kSize - 1 - s.index) / 100.0);
        const double old = curve[(size_t) s.index];
        // The expected step is 0.5 · 0.5 = 0.25 times the weight, the edge fade and the gap to the
        // cached average, clamped to [-1, 1].
        const double expected =
            std::clamp (old + 0.5 * 0.5 * s.weight * edge * (average[(size_t) s.index] - old), -1.0, 1.0);
        EXPECT_NEAR (s.newValue, expected, 1e-15) << s.index;
    }
    // Centre 100 with radius 200 reaches below 0, so the written samples start at index 0.
    EXPECT_EQ (samples.front().index, 0);
    EXPECT_EQ (samples.front().newValue, curve[0]); // the edge fade leaves the end in place

    // advanceStroke returns the new roll strength, 0.5 + 0.15 = 0.65. A tick of 0.05 adds 0.03 to
    // reach 0.68, and ten more advances would pass 2, so the strength is capped at 1.0.
    EXPECT_DOUBLE_EQ (roller.advanceStroke(), 0.65);
    roller.continuousTick (0.05);
    EXPECT_DOUBLE_EQ (roller.getRollStrength(), 0.68);
    // After the stroke is advanced and ticked, the cache the previous computeSamples filled is
    // empty.
    EXPECT_TRUE (roller.getAverageCache().empty());
    for (int i = 0; i < 10; ++i)
        roller.advanceStroke();
    EXPECT_EQ (roller.getRollStrength(), 1.0);

    // At radius 3 the average is the curve itself: the roller changes nothing.
    parameters.radius = 3;
    roller.beginStroke();
    for (const auto& s : roller.computeSamples (5000, 0.0, readerOf (curve), parameters, kSize, {}))
        EXPECT_EQ (s.newValue, curve[(size_t) s.index]);
}

TEST (NoiseBrushes, StrokesDrawFreshNoiseFromTheInjectedGenerator)
{
    using Factory = std::unique_ptr<NoiseBrushStrategy> (*) (std::mt19937);
    // Captureless lambdas convert to the Factory function pointer. Each takes the generator by
    // value, so every brush owns its own copy of the state.
    const std::vector<std::pair<const char*, Factory>> brushes {
        { "Spray",
          [] (std::mt19937 g) -> std::unique_ptr<NoiseBrushStrategy>
          { return std::make_unique<SprayBrushStrategy> (g); } },
        { "Smudge",
          [] (std::mt19937 g) -> std::unique_ptr<NoiseBrushStrategy>
          { return std::make_unique<SmudgeBrushStrategy> (g); } },
        { "Texture",
          [] (std::mt19937 g) -> std::unique_ptr<NoiseBrushStrategy>
          { return std::make_unique<TextureBrushStrategy> (g); } },
    };

    for (const auto& [name, make] : brushes)
    {
        SCOPED_TRACE (name);
        BrushParameters parameters;
        // The preset type comes from the name: a second letter 'p' marks Spray (2), a leading 'S'
        // otherwise Smudge (3), anything else Texture (4). All three use size 1.
        BrushSettings::applySizePreset (parameters, name[1] == 'p' ? 2 : name[0] == 'S' ? 3 : 4, 1);

        auto brush = make (std::mt19937 (2024));
        brush->beginStroke();
        const auto first = brush->generateNoise (0, kSize - 1, parameters, kSize);
        brush->beginStroke();
        const auto second = brush->generateNoise (0, kSize - 1, parameters, kSize);
        // The same generator, continued into a second stroke, must produce different noise.
        EXPECT_NE (first, second);

        // The same generator state gives the same first stroke: the generator is the only randomness.
        auto twin = make (std::mt19937 (2024));
        twin->beginStroke();
        EXPECT_EQ (twin->generateNoise (0, kSize - 1, parameters, kSize), first);

        // Every noise is centred: Spray by its phase, the others by the zero-crossing shift.
        EXPECT_NEAR (first[kSize / 2], 0.0, 1e-9);
        EXPECT_NEAR (second[kSize / 2], 0.0, 1e-9);
        // Peak magnitude over the whole table: it must be nonzero and must not exceed
        // noiseAmplitude beyond 1e-12 of rounding.
        const double peak = std::abs (*std::max_element (
            first.begin(), first.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }));
        EXPECT_GT (peak, 0.0);
        EXPECT_LE (peak, parameters.noiseAmplitude + 1e-12);
    }
}

TEST (NoiseBrushes, IntensityBuildsUpToItsCapAndTheCentreStaysPut)
{
    BrushParameters parameters;
    BrushSettings::applySizePreset (parameters, 2, 2);
    SprayBrushStrategy spray (std::mt19937 (5));
    spray.beginStroke();
    const std::vector<double> flat ((size_t) kSize, 0.25);

    const auto samples = spray.computeSamples (kSize / 2, 0.0, readerOf (flat), parameters, kSize, {});
    // After one computeSamples the intensity equals one build-up step, buildUpRate · 0.25.
    EXPECT_DOUBLE_EQ (spray.getIntensity(), parameters.buildUpRate * 0.25);
    const auto centre =
        std::find_if (samples.begin(), samples.end(), [] (const auto& s) { return s.index == kSize / 2; });
    ASSERT_NE (centre, samples.end());
    // The flat curve keeps its value 0.25 at the centre within 1e-12, whatever the intensity,
    // because the noise there is zero.
    EXPECT_NEAR (centre->newValue, 0.25, 1e-12);

    for (int i = 0; i < 100; ++i)
        spray.advanceStroke();
    // A hundred advances drive the intensity to its cap of 0.1 · 0.25 = 0.025, independent of the
    // build-up rate.
    EXPECT_DOUBLE_EQ (spray.getIntensity(), 0.1 * 0.25);
}

TEST (BrushSettings, SizePresetsAndStrategies)
{
    struct Case
    {
        BrushType type;
        BrushSize size;
        int radius;
        double strength, noiseScale, buildUpRate, noiseAmplitude, noiseDetail;
        int octaves;
    };
    // Fields a preset leaves alone keep the values the test starts from (strength 0.5, octaves 7,
    // noise fields 0).
    const std::vector<Case> cases {
        { BrushType::Standard, BrushSize::Small, 24, 0.5, 0, 0, 0, 0, 7 },
        { BrushType::Standard, BrushSize::Large, 64, 0.5, 0, 0, 0, 0, 7 },
        { BrushType::Roller, BrushSize::Small, 100, 0.25, 0, 0, 0, 0, 7 },
        { BrushType::Roller, BrushSize::Large, 400, 1.0, 0, 0, 0, 0, 7 },
        { BrushType::Spray, BrushSize::Small, 100, 0.5, 15, 0.015, 0.12, 0.5, 4 },
        { BrushType::Spray, BrushSize::Medium, 200, 0.5, 10, 0.03, 0.15, 0.7, 4 },
        { BrushType::Smudge, BrushSize::Medium, 200, 0.5, 10, 0.05, 0.13, 0.7, 7 },
        { BrushType::Smudge, BrushSize::Large, 400, 0.5, 5, 0.07, 0.15, 1.0, 7 },
        { BrushType::Texture, BrushSize::Medium, 200, 0.5, 10, 0.05, 0.26, 0.7, 4 },
        { BrushType::Texture, BrushSize::Large, 400, 0.5, 5, 0.07, 0.3, 1.0, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << (int) c.type << " size " << (int) c.size);
        BrushSettings settings;
        // The checks below read falloff 2, sigma 0.3, strength 0.5, octaves 7 and persistence 0.9
        // from this aggregate. A preset overwrites the fields it writes, and all others must
        // survive.
        settings.parameters = { 2, 1, 0.3, 0.5, 0, 0, 0, 0, 7, 0.9 };
        settings.brushType = (std::uint8_t) c.type;
        settings.setSize ((std::uint8_t) c.size);
        const auto& p = settings.parameters;
        EXPECT_EQ (settings.brushSize, (std::uint8_t) c.size);
        EXPECT_EQ (p.radius, c.radius);
        EXPECT_EQ (p.strength, c.strength);
        EXPECT_EQ (p.noiseScale, c.noiseScale);
        EXPECT_EQ (p.buildUpRate, c.buildUpRate);
        EXPECT_EQ (p.noiseAmplitude, c.noiseAmplitude);
        EXPECT_EQ (p.noiseDetail, c.noiseDetail);
        EXPECT_EQ (p.octaves, c.octaves);
        // Persistence becomes 0.5 exactly where the preset sets 4 octaves (Spray and Texture) and
        // otherwise stays 0.9.
        EXPECT_EQ (p.persistence, c.octaves == 4 ? 0.5 : 0.9);
        EXPECT_EQ (p.falloff, 2);
        EXPECT_EQ (p.sigma, 0.3);

        // updateStrategy builds the strategy for brushType, and dynamic_cast checks its concrete
        // class.
        settings.updateStrategy();
        const auto* strategy = settings.strategy.get();
        const bool kindMatches =
            c.type == BrushType::Standard ? dynamic_cast<const StandardBrushStrategy*> (strategy) != nullptr
            : c.type == BrushType::Roller ? dynamic_cast<const RollerBrushStrategy*> (strategy) != nullptr
            : c.type == BrushType::Spray  ? dynamic_cast<const SprayBrushStrategy*> (strategy) != nullptr
            : c.type == BrushType::Smudge ? dynamic_cast<const SmudgeBrushStrategy*> (strategy) != nullptr
                                          : dynamic_cast<const TextureBrushStrategy*> (strategy) != nullptr;
        EXPECT_TRUE (kindMatches);
    }

    // An unknown type keeps the strategy, an unknown size the parameters.
    BrushSettings settings;
    // An unknown type 9 must leave the existing strategy object in place, compared by address.
    const auto* before = settings.strategy.get();
    settings.brushType = 9;
    settings.updateStrategy();
    EXPECT_EQ (settings.strategy.get(), before);
    settings.brushType = 0;
    settings.setSize (7);
    // 80 is neither Standard preset radius (24 or 64), so it is the radius a fresh BrushSettings
    // holds, left untouched by the unknown size 7.
    EXPECT_EQ (settings.parameters.radius, 80);
}
