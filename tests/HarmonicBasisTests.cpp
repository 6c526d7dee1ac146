/*
 * Checks the harmonic basis and curve helpers against closed forms. Table n holds H_n sampled at
 * curveIndexToX(k), with odd n following sin(n asin x) and even n following cos(n acos x), and
 * table 0 holds only zeros. weightedSum reads the nearest sample of each table, without
 * interpolation, and adds them scaled by coefficients indexed by harmonic. build fills the tables
 * once, and getShared returns one basis per harmonic count while it is held.
 */
#include "dsp/ChebyshevBasis.h"
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dsp_core;

namespace
{
// Built once for the file: the 200-harmonic basis is 26 MB.
const ChebyshevBasis& basis200()
{
    static const auto basis = ChebyshevBasis::getShared (200);
    return *basis;
}

// Index 0 is the silent table, so harmonic 1 sits at index 1 and a basis of n harmonics takes n +
// 1 coefficients.
std::vector<double> onlyHarmonic (int count, int harmonic, double coefficient = 1.0)
{
    std::vector<double> c ((size_t) count, 0.0);
    c[(size_t) harmonic] = coefficient;
    return c;
}

// Reference H_n from the closed forms, returning x itself for n = 1.
double directHarmonic (int n, double x)
{
    return n == 1 ? x : (n % 2 != 0 ? std::sin (n * std::asin (x)) : std::cos (n * std::acos (x)));
}
} // namespace

TEST (HarmonicBasis, TablesHoldTheHarmonicCurvesAndTableZeroIsSilent)
{
    const auto& basis = basis200();
    ASSERT_TRUE (basis.isBuilt());
    ASSERT_EQ (basis.getTableSize(), kCurveTableSize);
    ASSERT_EQ (basis.getMaxHarmonic(), 200);

    for (double v : basis.getTable (0))
        ASSERT_EQ (v, 0.0);

    // The recurrence must agree with sin(n asin x) / cos(n acos x), signs included, at every harmonic.
    for (int n = 1; n <= 200; ++n)
    {
        const auto& table = basis.getTable (n);
        ASSERT_EQ (table.size(), (size_t) kCurveTableSize);
        // Every 97th sample is compared, which spreads the checks over the whole table without
        // visiting all kCurveTableSize samples of each harmonic.
        for (int k = 0; k < kCurveTableSize; k += 97)
            ASSERT_NEAR (table[(size_t) k], directHarmonic (n, curveIndexToX (k)), 1e-10)
                << "n " << n << " k " << k;
        // The last sample sits at x = 1. Odd n alternate in pairs, 3 giving -1 and 5 giving +1,
        // and even n give 1.
        EXPECT_EQ (table.back(), n % 2 != 0 && (n / 2) % 2 != 0 ? -1.0 : 1.0) << n; // H_n(1) exactly
    }
    EXPECT_EQ (basis.getTable (3)[0], 1.0); // H_3(-1) = -3 + 4
}

TEST (HarmonicBasis, WeightedSumCases)
{
    const auto& basis = basis200();
    // On [-1, 1] with steps of 2 / 16383, sample 8192 sits at -1 + 8192 * 2 / 16383 = 1 / 16383,
    // the sample nearest x = 0.
    const double atSample8192 = 1.0 / 16383.0;
    const double h3At8192 = 3.0 * atSample8192 - 4.0 * std::pow (atSample8192, 3.0);

    struct Case
    {
        std::string name;
        double x;
        std::vector<double> coefficients;
        double expected;
    };

    // A basis of 200 needs 201 coefficients, so 200 counts as short and the sum is 0.
    const std::vector<Case> cases {
        { "one coefficient short gives 0", 0.5, std::vector<double> (200, 1.0), 0.0 },
        { "no coefficients give 0", 0.5, {}, 0.0 },
        { "H3 at 0 reads the nearest sample 8192", 0.0, onlyHarmonic (201, 3), h3At8192 },
        { "H3 at 1", 1.0, onlyHarmonic (201, 3), -1.0 },
        { "H3 above 1 holds the last sample", 5.0, onlyHarmonic (201, 3), -1.0 },
        { "H3 at -1", -1.0, onlyHarmonic (201, 3), 1.0 },
        { "coefficient 0 is ignored", 0.3, onlyHarmonic (201, 0, 5.0), 0.0 },
        { "more coefficients than harmonics are ignored", 1.0, onlyHarmonic (250, 1, 2.0), 2.0 },
        { "coefficients scale and add", 1.0,
          []
          {
              auto c = onlyHarmonic (201, 2, 0.5);
              c[1] = 0.25;
              return c;
          }(),
          0.75 },
        { "NaN reads at 0", std::numeric_limits<double>::quiet_NaN(), onlyHarmonic (201, 1), atSample8192 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (basis.weightedSum (c.x, c.coefficients), c.expected, 1e-12) << c.name;

    // No interpolation: everything up to half a sample step from sample 8192 reads that sample.
    const double halfStep = 1.0 / 16383.0;
    const auto identity = onlyHarmonic (201, 1);
    EXPECT_EQ (basis.weightedSum (atSample8192 + 0.99 * halfStep, identity), basis.getTable (1)[8192]);
    EXPECT_EQ (basis.weightedSum (atSample8192 - 0.99 * halfStep, identity), basis.getTable (1)[8192]);
}

TEST (HarmonicBasis, BuildHappensOnceAndSmallerBasesWork)
{
    ChebyshevBasis basis (40);
    EXPECT_FALSE (basis.isBuilt());
    EXPECT_EQ (basis.getTableSize(), 0);
    EXPECT_EQ (basis.weightedSum (0.5, onlyHarmonic (41, 1)), 0.0); // not built yet

    basis.build (-1.0, 1.0);
    // On [-1, 1], x = 0.5 maps to (0.5 + 1) * 16383 / 2 = 12287.25, so sample 12287 is read.
    EXPECT_NEAR (basis.weightedSum (0.5, onlyHarmonic (41, 40)),
                 std::cos (40 * std::acos (curveIndexToX (12287))), 1e-10);
    const auto before = basis.getTable (7);

    basis.build (0.0, 1.0); // a built basis stays as it is
    EXPECT_EQ (basis.getTable (7), before);

    // Other bounds on a fresh basis: sample k sits at lower + k (upper - lower) / 16383.
    ChebyshevBasis half (2);
    half.build (0.0, 1.0);
    EXPECT_EQ (half.getTable (1).front(), 0.0);
    EXPECT_EQ (half.getTable (1).back(), 1.0);
    // H_2 at x = 0 is cos(2 acos 0) = cos(pi) = -1.
    EXPECT_EQ (half.getTable (2).front(), -1.0);

    ChebyshevBasis none (0);
    // With no harmonics, any coefficients sum to 0.
    none.build (-1.0, 1.0);
    EXPECT_EQ (none.weightedSum (0.5, { 1.0, 1.0 }), 0.0);
}

TEST (HarmonicBasis, SharedBasesAreReusedWhileAlive)
{
    // Both a and b are held, so the second call must return the first basis, already built.
    const auto a = ChebyshevBasis::getShared (12);
    const auto b = ChebyshevBasis::getShared (12);
    EXPECT_EQ (a.get(), b.get());
    EXPECT_TRUE (a->isBuilt());
    EXPECT_NE (ChebyshevBasis::getShared (13).get(), a.get());
}

TEST (HarmonicCurves, HarmonicAndDefaultCurves)
{
    struct Case
    {
        int harmonic;
        double x;
        double expected;
    };
    const std::vector<Case> cases {
        { 1, 0.3, 0.3 },
        { 3, 0.5, 3 * 0.5 - 4 * 0.125 },                 // slope +3 at 0
        { 2, 0.5, 2 * 0.25 - 1 },                        // T_2
        { 5, 0.2, 5 * 0.2 - 20 * 0.008 + 16 * 0.00032 }, // T_5 keeps its sign
        { 7, 0.1, std::sin (7 * std::asin (0.1)) },
        { 3, 2.0, -1.0 }, // beyond [-1, 1] reads the end
    };
    for (const auto& c : cases)
        EXPECT_NEAR (harmonicValue (c.harmonic, c.x), c.expected, 1e-12) << c.harmonic << " at " << c.x;

    std::vector<double> curve;
    fillHarmonicCurve (curve, 4, -0.5);
    ASSERT_EQ (curve.size(), (size_t) kCurveTableSize);
    // H_4(-1) = cos(4 pi) = 1, so the first sample equals the scale -0.5.
    EXPECT_DOUBLE_EQ (curve[0], -0.5);

    fillDefaultCurve (curve);
    ASSERT_EQ (curve.size(), (size_t) kCurveTableSize);
    // The default curve is tanh(2x) / tanh(2), which meets -1 and 1 exactly at its ends.
    EXPECT_EQ (curve.front(), -1.0);
    EXPECT_EQ (curve.back(), 1.0);
    for (int i = 0; i < kCurveTableSize; i += 501)
        EXPECT_NEAR (curve[(size_t) i], std::tanh (2.0 * curveIndexToX (i)) / std::tanh (2.0), 1e-15);
}
