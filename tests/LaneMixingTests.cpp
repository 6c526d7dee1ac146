/*
 * Checks the three ways LaneMixer combines its lanes into one curve of kCurveTableSize samples.
 * Blend forms a weighted sum, Scan crossfades between neighbouring lanes by morph position, and
 * Series feeds each lane's output through the next lane with a drive gain. Most tests load Drawn
 * lanes with useCurves, compute a reference by hand, normalise it by its peak as the mixes are
 * expected to, and compare. Later tests cover 128-point thumbnail rows at several positions,
 * mixing without allocation, and refreshMorphDependentLanes, which recomputes Equation and Spline
 * tables at a morph value and announces the change through the callback.
 */
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/LaneMixer.h"
#include "dsp/MorphGesture.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace dsp_core;
using Mode = LaneMixer::MixerMode;

namespace
{
// The number of samples in every table and in every mix output.
constexpr int N = kCurveTableSize;
using Curve = std::vector<double>;

Curve identity()
{
    Curve c ((size_t) N);
    for (int j = 0; j < N; ++j)
        c[(size_t) j] = curveIndexToX (j);
    return c;
}

Curve mixOf (const LaneMixer& mixer, Mode mode)
{
    // The output is prefilled with -123, so any sample a mix fails to write stands out in the
    // comparison.
    Curve out ((size_t) N, -123.0);
    switch (mode)
    {
        case Mode::Blend:
            mixer.mixBlend (out.data());
            break;
        case Mode::Scan:
            mixer.mixScan (out.data());
            break;
        case Mode::Series:
            mixer.mixSeries (out.data());
            break;
    }
    return out;
}

Curve normalised (Curve c)
{
    // Mirrors the normalisation expected of the mixer: the curve is scaled by the inverse of its
    // largest absolute value, but only when that peak is above 1e-12. Nearer silence is returned
    // unchanged. A NaN sample never raises the peak, because std::max keeps its first argument
    // when the comparison is false.
    double peak = 0.0;
    for (double v : c)
        peak = std::max (peak, std::abs (v));
    if (peak > 1e-12)
        for (double& v : c)
            v *= 1.0 / peak;
    return c;
}

void expectCurvesNear (const Curve& actual, const Curve& expected, double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    // Tracks the largest absolute difference and where it occurs, so a failure reports one sample
    // instead of every mismatch.
    double worst = 0.0;
    size_t worstIndex = 0;
    for (size_t j = 0; j < actual.size(); ++j)
        if (const double d = std::abs (actual[j] - expected[j]); !(d <= worst))
        {
            worst = d;
            worstIndex = j;
        }
    EXPECT_LE (worst, tolerance) << "at sample " << worstIndex << ": " << actual[worstIndex] << " vs "
                                 << expected[worstIndex];
}

// A mixer whose lanes in use hold the given curves (Drawn), every weight 0.
void useCurves (LaneMixer& mixer, const std::vector<Curve>& curves)
{
    mixer.numLanes = (int) curves.size();
    for (size_t i = 0; i < curves.size(); ++i)
    {
        auto& lane = mixer.lanes[i];
        // Each lane is reset to its defaults, then made Drawn with the given table and an id equal
        // to its index. Lanes past numLanes keep whatever they held.
        lane.resetToDefault();
        lane.contentType = LaneMixer::ContentType::Drawn;
        lane.laneId = (int) i;
        lane.table = curves[i];
    }
}

Curve randomCurve (std::mt19937& rng)
{
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    Curve c ((size_t) N);
    for (auto& v : c)
        v = dist (rng);
    return c;
}

std::vector<Curve> randomCurves (std::mt19937& rng, int count)
{
    std::vector<Curve> curves;
    for (int i = 0; i < count; ++i)
        curves.push_back (randomCurve (rng));
    return curves;
}
} // namespace

TEST (LaneMixing, BlendOfTheDefaultSetFollowsTheBlendAmount)
{
    LaneMixer mixer;
    // Blend amount 0: only lane 0 (the identity) has weight.
    EXPECT_EQ (mixOf (mixer, Mode::Blend), identity());

    // At blend amount 1 the default set is expected to weigh the identity at 1, H3 at 1, H5 at
    // 0.5, and so on, halving per lane down to H19 at 2^-8. That sum is then normalised.
    mixer.setBlendAmount (1.0);
    Curve expected ((size_t) N);
    for (int j = 0; j < N; ++j)
    {
        const double x = curveIndexToX (j);
        double sum = x;
        double weight = 1.0;
        for (int h = 3; h <= 19; h += 2, weight *= 0.5)
            sum += weight * harmonicValue (h, x);
        expected[(size_t) j] = sum;
    }
    expectCurvesNear (mixOf (mixer, Mode::Blend), normalised (expected), 1e-12);

    // Modulation adds its share to the weight: a slot-2 depth on lane 1 brings in H3 alone.
    mixer.setBlendAmount (0.0);
    // Blend amount 0 and lane 0 at amplitude 0 leave a single weight: lane 1's slot-2 depth 0.5
    // times modulation value 1. Normalising removes that factor 0.5.
    mixer.setLaneAmplitude (0, 0.0);
    mixer.setLaneModulationDepth (1, 1, 0.5);
    mixer.setModulationValue (1, 1.0);
    Curve h3 ((size_t) N);
    for (int j = 0; j < N; ++j)
        h3[(size_t) j] = harmonicValue (3, curveIndexToX (j));
    expectCurvesNear (mixOf (mixer, Mode::Blend), normalised (h3), 1e-12);
}

TEST (LaneMixing, BlendSkipsSilentNegativeAndNaNWeights)
{
    LaneMixer mixer;
    std::mt19937 rng (7);
    useCurves (mixer, { randomCurve (rng), randomCurve (rng), randomCurve (rng) });
    EXPECT_EQ (mixOf (mixer, Mode::Blend), Curve ((size_t) N, 0.0)); // every weight 0: silence

    // Negative and NaN amplitudes count as no weight, so only lane 2 contributes. Its weight of
    // 0.25 disappears in normalisation.
    mixer.lanes[0].amplitude = -0.7;
    mixer.lanes[1].amplitude = std::numeric_limits<double>::quiet_NaN();
    mixer.lanes[2].amplitude = 0.25;
    expectCurvesNear (mixOf (mixer, Mode::Blend), normalised (mixer.lanes[2].table), 1e-15);
}

TEST (LaneMixing, BlendOfManyLanesMatchesTheWeightedSum)
{
    LaneMixer mixer;
    std::mt19937 rng (11);
    const auto curves = randomCurves (rng, 40);
    useCurves (mixer, curves);
    // Drawing weights from -0.2 upwards makes some lanes fall at or below the 1e-12 cutoff, so
    // they are skipped.
    std::uniform_real_distribution<double> weight (-0.2, 1.0);
    mixer.setBlendAmount (0.3);
    Curve expected ((size_t) N, 0.0);
    for (int i = 0; i < 40; ++i)
    {
        mixer.lanes[(size_t) i].amplitude = weight (rng);
        mixer.lanes[(size_t) i].blendDepth = weight (rng);
        // The weight is the amplitude plus the blend amount times the blend depth. For example,
        // amplitude 0.5 and depth -0.4 give 0.5 - 0.12 = 0.38.
        const double w = mixer.lanes[(size_t) i].amplitude + 0.3 * mixer.lanes[(size_t) i].blendDepth;
        if (w > 1e-12)
            for (int j = 0; j < N; ++j)
                expected[(size_t) j] += w * curves[(size_t) i][(size_t) j];
    }
    expectCurvesNear (mixOf (mixer, Mode::Blend), normalised (expected), 1e-12);
}

TEST (LaneMixing, ScanCrossfadesNeighboursAndIgnoresAmplitudes)
{
    LaneMixer mixer;
    std::mt19937 rng (3);
    const auto curves = randomCurves (rng, 4);
    useCurves (mixer, curves); // every amplitude 0: Scan does not care

    mixer.setMorphPosition (0.5); // p = 1.5: halfway between lanes 1 and 2
    Curve mean ((size_t) N);
    for (int j = 0; j < N; ++j)
        mean[(size_t) j] = 0.5 * curves[1][(size_t) j] + 0.5 * curves[2][(size_t) j];
    expectCurvesNear (mixOf (mixer, Mode::Scan), normalised (mean), 1e-15);

    // With four lanes, morph 1 gives p = 3: the last lane alone.
    mixer.setMorphPosition (1.0);
    expectCurvesNear (mixOf (mixer, Mode::Scan), normalised (curves[3]), 1e-15);

    // A lane with an empty table counts as zeros.
    mixer.lanes[3].table.clear();
    mixer.setMorphPosition (5.0 / 6.0); // p = 2.5
    // At p = 2.5 the mix is half of lane 2 plus half of the emptied lane 3, whose samples count as
    // zeros.
    Curve half ((size_t) N);
    for (int j = 0; j < N; ++j)
        half[(size_t) j] = 0.5 * curves[2][(size_t) j];
    expectCurvesNear (mixOf (mixer, Mode::Scan), normalised (half), 1e-15);

    // One lane: its own curve, normalised; none: zeros.
    useCurves (mixer, { Curve ((size_t) N, 0.5) });
    // A constant curve of 0.5 normalises to 1 at every sample.
    EXPECT_EQ (mixOf (mixer, Mode::Scan), Curve ((size_t) N, 1.0));
}

TEST (LaneMixing, SeriesDrivesEachLaneIntoTheNext)
{
    struct Case
    {
        double amplitude;
        double drive; // 4^(2c - 1)
    };
    // The amplitude is clamped to 0..1 before the drive, so 7 drives like 1, giving 4. With the
    // identity as the lane's curve, the result is the driven input clipped to -1..1 and then
    // normalised.
    for (const auto& c : { Case { 0.5, 1.0 }, Case { 1.0, 4.0 }, Case { 0.0, 0.25 }, Case { 7.0, 4.0 } })
    {
        LaneMixer mixer;
        useCurves (mixer, { identity() });
        mixer.lanes[0].amplitude = c.amplitude;
        Curve expected ((size_t) N);
        for (int j = 0; j < N; ++j)
            expected[(size_t) j] = std::clamp (c.drive * curveIndexToX (j), -1.0, 1.0);
        expectCurvesNear (mixOf (mixer, Mode::Series), normalised (expected), 1e-12);
    }

    // No lane in use: the identity, unnormalised; an empty table is skipped.
    LaneMixer mixer;
    // The single lane has an empty table, so it is skipped and the input identity passes through
    // untouched.
    useCurves (mixer, { Curve() });
    mixer.lanes[0].table.clear();
    EXPECT_EQ (mixOf (mixer, Mode::Series), identity());
}

TEST (LaneMixing, SeriesMatchesTheReferenceLookupChain)
{
    LaneMixer mixer;
    std::mt19937 rng (5);
    const auto curves = randomCurves (rng, 12);
    useCurves (mixer, curves);
    std::uniform_real_distribution<double> weight (-0.5, 1.5);
    for (int i = 0; i < 12; ++i)
        mixer.lanes[(size_t) i].amplitude = weight (rng);
    mixer.lanes[4].amplitude = std::numeric_limits<double>::quiet_NaN();  // counts as weight 0
    mixer.lanes[7].table[100] = std::numeric_limits<double>::quiet_NaN(); // a NaN in a curve is read at x = 0

    Curve expected = identity();
    for (int i = 0; i < 12; ++i)
    {
        double w = mixer.lanes[(size_t) i].amplitude;
        w = std::isnan (w) ? 0.0 : w;
        // exp((2w - 1) * ln 4) equals 4^(2w - 1), the same drive as in the previous test, with w
        // clamped to 0..1 first.
        const double g = std::exp ((2.0 * std::clamp (w, 0.0, 1.0) - 1.0) * 1.3862943611198906);
        for (auto& y : expected)
        {
            // A NaN carried from an earlier lane goes into the lookup as NaN, so the reference
            // follows whatever the table lookup does with it.
            const double h =
                std::isnan (y) ? std::numeric_limits<double>::quiet_NaN() : std::clamp (g * y, -1.0, 1.0);
            y = lookupTableLinear (curves[(size_t) i], h);
        }
    }
    const auto actual = mixOf (mixer, Mode::Series);
    const auto reference = normalised (expected);
    // The first pass requires NaN at exactly the same samples. The second compares only the
    // samples that are not NaN.
    for (int j = 0; j < N; ++j)
        ASSERT_EQ (std::isnan (actual[(size_t) j]), std::isnan (reference[(size_t) j])) << j;
    for (int j = 0; j < N; ++j)
    {
        if (!std::isnan (reference[(size_t) j]))
        {
            ASSERT_NEAR (actual[(size_t) j], reference[(size_t) j], 1e-12) << j;
        }
    }
}

TEST (LaneMixing, SilenceAndNaNSamplesAreLeftAlone)
{
    LaneMixer mixer;
    useCurves (mixer, { Curve ((size_t) N, 1e-13), Curve ((size_t) N, 0.5) });
    // Lane 0 alone at weight 1 gives 1e-13 everywhere, which is below the cutoff, so the mix is
    // not scaled.
    mixer.lanes[0].amplitude = 1.0;
    EXPECT_EQ (mixOf (mixer, Mode::Blend), Curve ((size_t) N, 1e-13)); // peak not above 1e-12

    mixer.lanes[1].amplitude = 1.0;
    // Both lanes now weigh 1, so every sample is 0.5 + 1e-13 except sample 10, which is NaN. The
    // peak comes from the other samples, so sample 11 normalises to 1.
    mixer.lanes[1].table[10] = std::numeric_limits<double>::quiet_NaN();
    const auto out = mixOf (mixer, Mode::Blend);
    EXPECT_TRUE (std::isnan (out[10]));
    EXPECT_DOUBLE_EQ (out[11], 1.0); // the NaN did not count towards the peak
}

TEST (LaneMixing, MixesAllocateNothing)
{
    LaneMixer mixer;
    mixer.setBlendAmount (1.0);
    Curve out ((size_t) N);
    // The guard spans all three mixes, so any one of them that allocates fails the test.
    test_support::RealtimeGuard guard;
    mixer.mixBlend (out.data());
    mixer.mixScan (out.data());
    mixer.mixSeries (out.data());
    EXPECT_TRUE (test_support::isRealtimeSafe (guard));
}

TEST (LaneMixing, ThumbnailRowsFollowTheMorphPositions)
{
    LaneMixer mixer; // default set, Blend
    // Five rows of 128 floats, one per position, stored one after another. In Blend mode each
    // position acts as the blend amount, which is why row 0 is the identity and row 4 matches a
    // full blend.
    std::vector<float> rows (5 * 128, 0.0f);
    const float positions[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    ASSERT_TRUE (mixer.renderThumbnailCurves (rows.data(), positions));

    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (rows[(size_t) i], 2.0 * (i / 127.0) - 1.0, 1e-6) << i; // row 0: the identity

    mixer.setBlendAmount (1.0);
    Curve full ((size_t) N);
    mixer.mixBlend (full.data());
    // The last row is that mix at 128 points, normalised by its own peak.
    Curve expected (128);
    for (int i = 0; i < 128; ++i)
        expected[(size_t) i] = lookupTableLinear (full, 2.0 * (i / 127.0) - 1.0);
    expected = normalised (expected);
    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (rows[(size_t) (4 * 128 + i)], expected[(size_t) i], 1e-6) << i;

    // A null output or positions pointer makes the call return false.
    EXPECT_FALSE (mixer.renderThumbnailCurves (nullptr, positions));
    EXPECT_FALSE (mixer.renderThumbnailCurves (rows.data(), nullptr));
}

TEST (LaneMixing, ThumbnailEvaluatesMorphingLanesPerPosition)
{
    LaneMixer mixer;
    // Lane 0 becomes an Equation lane with a zero table, and lane 1 is the identity. In Scan at
    // position 0 only lane 0 counts, evaluated from its text rather than its table.
    useCurves (mixer, { Curve ((size_t) N, 0.0), Curve ((size_t) N, 0.0) });
    mixer.mixerMode = Mode::Scan;
    auto& equation = mixer.lanes[0];
    equation.contentType = LaneMixer::ContentType::Equation;
    equation.equationText = "x*(1-m) + x^2*m"; // a different shape at every morph
    mixer.lanes[1].table = identity();

    std::vector<float> rows (5 * 128, 0.0f);
    const float positions[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    ASSERT_TRUE (mixer.renderThumbnailCurves (rows.data(), positions));
    // Position 0 in Scan is lane 0 alone, evaluated at m = 0: the identity.
    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (rows[(size_t) i], 2.0 * (i / 127.0) - 1.0, 1e-6);
    // The lane's own (zero) table was not used, and the lane itself did not change.
    EXPECT_EQ (mixer.lanes[0].table, Curve ((size_t) N, 0.0));

    // An unknown mode leaves the caller's rows as they were; a non-finite curve gives false.
    mixer.mixerMode = (Mode) 9;
    std::vector<float> untouched (5 * 128, 0.5f);
    // It still returns true even though it writes nothing.
    EXPECT_TRUE (mixer.renderThumbnailCurves (untouched.data(), positions));
    EXPECT_EQ (untouched, std::vector<float> (5 * 128, 0.5f));
    mixer.mixerMode = Mode::Blend;
    // An infinity at the last sample of a weighted lane makes the mix non-finite, so rendering
    // reports false.
    mixer.lanes[1].amplitude = 1.0;
    mixer.lanes[1].table[(size_t) N - 1] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE (mixer.renderThumbnailCurves (rows.data(), positions));
}

TEST (LaneMixing, RefreshRecomputesEquationAndSplineLanesAtTheMorph)
{
    LaneMixer mixer;
    // Four identity lanes, set up as follows: lane 0 evaluates x*m, lane 1 names an undefined
    // identifier, lane 2 is a spline whose middle anchor follows a 64-sample gesture, and lane 3
    // stays Drawn.
    useCurves (mixer, { identity(), identity(), identity(), identity() });
    auto& equation = mixer.lanes[0];
    equation.contentType = LaneMixer::ContentType::Equation;
    equation.equationText = "x*m";
    auto& broken = mixer.lanes[1];
    broken.contentType = LaneMixer::ContentType::Equation;
    broken.equationText = "x*undefinedName";
    auto& spline = mixer.lanes[2];
    spline.contentType = LaneMixer::ContentType::Spline;
    SplineAnchorPoint left, middle, right;
    left.x = -1.0;
    left.y = -1.0;
    middle.x = 0.0;
    middle.y = 0.0;
    middle.homeX = 0.0;
    middle.homeY = 0.0;
    for (int k = 0; k < 64; ++k)
        middle.morphGesture.emplace_back (0.0, 0.5 * k / 63.0); // rises to y = 0.5 at morph 1
    right.x = 1.0;
    right.y = 1.0;
    spline.anchors = { left, middle, right };

    int calls = 0;
    // One refresh that changes several lanes must fire the callback once and raise
    // structureVersion by exactly one.
    mixer.setChangeCallback ([&] { ++calls; });
    const auto before = mixer.structureVersion.load();
    mixer.refreshMorphDependentLanes (1.0);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (mixer.structureVersion.load(), before + 1);

    // x*m at m = 1 is the identity, normalised to peak 1.
    expectCurvesNear (equation.table, identity(), 1e-15);
    EXPECT_EQ (broken.table, identity()); // does not compile: unchanged
    // The middle anchor moves to the gesture's value at morph 1, which is 0.5, and the table
    // passes through it there.
    EXPECT_NEAR (spline.anchors[1].y, 0.5, 1e-12);
    EXPECT_NEAR (lookupTableLinear (spline.table, 0.0), 0.5, 1e-6);
    EXPECT_EQ (mixer.lanes[3].table, identity()); // a drawn lane is never touched

    mixer.refreshMorphDependentLanes (0.25);
    expectCurvesNear (equation.table, identity(), 1e-15); // normalised again: same shape
    // Morph 0.25 lands a quarter of the way along the linear gesture: 0.5 * 0.25 = 0.125.
    EXPECT_NEAR (spline.anchors[1].y, 0.125, 1e-12);

    // A changed text is compiled afresh, not served from the previous compile.
    equation.equationText = "-x*m";
    broken.equationText = "x*m";
    mixer.refreshMorphDependentLanes (0.5);
    // -x*m normalised gives 1 at x = -1. The lane that failed before now compiles and gives -1
    // there.
    EXPECT_DOUBLE_EQ (equation.table[0], 1.0);
    EXPECT_DOUBLE_EQ (broken.table[0], -1.0);

    // Nothing depends on the morph: no notification.
    LaneMixer plain;
    int plainCalls = 0;
    plain.setChangeCallback ([&] { ++plainCalls; });
    // The default set holds no Equation or Spline lanes, so nothing is recomputed and no callback
    // fires.
    plain.refreshMorphDependentLanes (0.5);
    EXPECT_EQ (plainCalls, 0);
}

TEST (LaneMixing, RefreshKeepsWhatAFailedEvaluationComputed)
{
    LaneMixer mixer;
    useCurves (mixer, { identity() });
    auto& lane = mixer.lanes[0];
    lane.contentType = LaneMixer::ContentType::Equation;
    lane.equationText = "1/(x - m)"; // infinite where x meets m
    int calls = 0;
    mixer.setChangeCallback ([&] { ++calls; });

    // m is the x of sample 100, so the expression divides by zero exactly at that sample.
    const double m = curveIndexToX (100);
    mixer.refreshMorphDependentLanes (m);
    // Samples before the failing one keep their values, the rest are zero.
    EXPECT_DOUBLE_EQ (lane.table[0], 1.0 / (curveIndexToX (0) - m));
    EXPECT_EQ (lane.table[100], 0.0);
    EXPECT_EQ (lane.table[(size_t) N - 1], 0.0);
    // The table did change, so it is announced; otherwise the rendered curve would stay stale.
    EXPECT_EQ (calls, 1);
}
