/*
 * Unit tests for the lane expression pipeline. They cover how user text is split into a base part
 * and a harmonic part, and the operators and functions ExpressionContext accepts. They also cover
 * the length limit and CompiledLaneExpression, which compiles one part and evaluates it into a
 * kCurveTableSize table. It does so either by sampling the expression over x or by weighting the
 * harmonics of a shared 40-term Chebyshev basis. Evaluation is expected to fail after a failed
 * compile and whenever a sample or weight is NaN or infinite.
 */
#include "dsp/ChebyshevBasis.h"
#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveTable.h"
#include "dsp/ExpressionContext.h"
#include "dsp/UnifiedExpressionParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace dsp_core;

namespace
{
// Built once, on the first call, and then shared by every test that asks for it: 40 harmonics over
// the range -1 to 1.
const ChebyshevBasis& basis40()
{
    static const ChebyshevBasis basis = []
    {
        ChebyshevBasis b (40);
        b.build (-1.0, 1.0);
        return b;
    }();
    return basis;
}

// Largest absolute sample, or 0 for an empty vector; the tests use it to check that normalisation
// scales the peak to exactly 1.
double peakOf (const std::vector<double>& v)
{
    double peak = 0.0;
    for (double s : v)
        peak = std::max (peak, std::abs (s));
    return peak;
}
} // namespace

// The cases show the rules. Text is cut at the first semicolon, and anything after a second one is
// dropped. A lone part counts as base when it holds an x in either case, even inside a name such
// as exp, and as harmonic otherwise. Parts are trimmed, and an empty part leaves its has-flag
// false.
TEST (LaneExpression, SplitsTextIntoBaseAndHarmonicParts)
{
    struct Case
    {
        const char* text;
        const char* base;
        bool hasBase;
        const char* harmonic;
        bool hasHarmonic;
    };
    const Case cases[] = {
        { "sin(pi*x)", "sin(pi*x)", true, "", false },
        { "  1/n  ", "", false, "1/n", true },
        { "exp(-n)", "exp(-n)", true, "", false }, // contains an x, so it is a base expression
        { "X*2", "X*2", true, "", false },
        { "x^2; 1/n", "x^2", true, "1/n", true },
        { "x^2;", "x^2", true, "", false },
        { " ; 1/n ; ignored", "", false, "1/n", true },
        { ";;", "", false, "", false },
        { "   ", "", false, "", false },
    };
    for (const auto& c : cases)
    {
        const auto parts = splitUnifiedExpression (c.text);
        EXPECT_EQ (parts.base, juce::String (c.base)) << c.text;
        EXPECT_EQ (parts.hasBase, c.hasBase) << c.text;
        EXPECT_EQ (parts.harmonic, juce::String (c.harmonic)) << c.text;
        EXPECT_EQ (parts.hasHarmonic, c.hasHarmonic) << c.text;
    }
}

TEST (LaneExpression, ParserDialectMatchesWhatUsersType)
{
    struct Case
    {
        const char* text;
        double x;
        double expected; // NaN: must not compile
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Worked sums: floor(-1.5) = -2, ceil(1.2) = 2, round(2.5) = 3, trunc(-1.7) = -1. frac keeps
    // the sign of its argument. logn(8, 2) = 3 and root(16, 4) = 2. fmod(7, 3) = 1 and 7 % 4 = 3.
    // With x = 2, min = 1, max = 2 and avg(2, 4) = 3.
    const Case cases[] = {
        { "2^3^2", 0.0, 512.0 },                  // power is right-associative
        { "-x^2", 3.0, -9.0 },                    // power binds tighter than the sign
        { "SIN(X) + Pi", 0.0, std::numbers::pi }, // names ignore case
        { "x = 1", 1.0, 1.0 },                    // a lone "=" compares...
        { "x = 1", 2.0, 0.0 },                    // ...and never assigns
        { "x == 2", 2.0, 1.0 },
        { "x <= 2", 3.0, 0.0 },
        { "x != 2", 3.0, 1.0 },
        { "inf", 0.0, inf },
        { "-infinity", 0.0, -inf },
        { "epsilon", 0.0, std::numeric_limits<double>::epsilon() },
        { "floor(-1.5) + ceil(1.2) + round(2.5) + trunc(-1.7)", 0.0, -2.0 + 2.0 + 3.0 - 1.0 },
        { "frac(-1.25)", 0.0, -0.25 },
        { "pow(2, 10) + hypot(3, 4)", 0.0, 1029.0 },
        { "clamp(-1, x, 1)", 5.0, 1.0 },
        { "sgn(x) + abs(x)", -2.0, 1.0 },
        { "erf(0) + sinc(0)", 0.0, 1.0 },
        { "erfc(0) + log1p(0) + expm1(0) + cbrt(27)", 0.0, 4.0 },
        { "sec(0) + csc(pi / 2) + cot(pi / 4)", 0.0, 3.0 },
        { "logn(8, 2) + root(16, 4)", 0.0, 5.0 },
        { "atan2(1, 1) * 4", 0.0, std::numbers::pi },
        { "fmod(7, 3) + 7 % 4", 0.0, 4.0 },
        { "min(1, x, 3) + max(1, x) + avg(2, 4)", 2.0, 1.0 + 2.0 + 3.0 },
        { "log(e)", 0.0, nan }, // undefined symbol
        { "y * x", 0.0, nan },  // undefined symbol
        { "sin(x", 0.0, nan },  // syntax error
        { "x := 3", 0.0, nan }, // no assignment at all
        { "", 0.0, nan },
    };
    for (const auto& c : cases)
    {
        // A fresh context per case keeps each compile independent of the ones before it.
        ExpressionContext ctx;
        const bool ok = ctx.compile (c.text);
        if (std::isnan (c.expected))
        {
            EXPECT_FALSE (ok) << c.text;
            continue;
        }
        ASSERT_TRUE (ok) << c.text;
        ctx.x = c.x;
        const double value = ctx.value();
        // x is read back after evaluation to show that "x = 1" compared rather than assigned.
        EXPECT_EQ (ctx.x, c.x) << c.text;
        // Infinities are compared exactly, because subtracting two equal infinities gives NaN,
        // which EXPECT_NEAR would reject.
        if (std::isinf (c.expected))
            EXPECT_EQ (value, c.expected) << c.text;
        else
            EXPECT_NEAR (value, c.expected, 1e-12) << c.text;
    }
}

// With a limit L, the first loop stops at length L+1 or L+2, just past the limit. The second stops
// at the longest "x+x..." string no longer than L, so both sides of the boundary are tried.
TEST (LaneExpression, RejectsOverlongText)
{
    juce::String longText ("x");
    while (longText.length() <= ExpressionContext::maxExpressionLength)
        longText << "+x";
    CompiledLaneExpression expr;
    EXPECT_FALSE (expr.compile (longText, true));
    EXPECT_FALSE (expr.isCompiled());

    juce::String fits ("x");
    while (fits.length() + 2 <= ExpressionContext::maxExpressionLength)
        fits << "+x";
    EXPECT_TRUE (expr.compile (fits, true));
}

TEST (LaneExpression, CompileKeepsStateOnlyOnSuccess)
{
    CompiledLaneExpression expr;
    ASSERT_TRUE (expr.compile ("x^2; 1/n", false));
    EXPECT_EQ (expr.getSource(), juce::String ("x^2; 1/n"));
    EXPECT_FALSE (expr.isHarmonicMode()); // only the base part is compiled

    // A failed compile drops the previously compiled expression and its source, and evaluate then
    // refuses to run.
    EXPECT_FALSE (expr.compile ("sin(", true));
    EXPECT_FALSE (expr.isCompiled());
    EXPECT_TRUE (expr.getSource().isEmpty());
    std::vector<double> out;
    EXPECT_FALSE (expr.evaluate (0.0, basis40(), out));

    // Whitespace alone leaves no part to compile.
    EXPECT_FALSE (expr.compile ("  ", true));
}

TEST (LaneExpression, EvaluatesBaseAndHarmonicForms)
{
    std::vector<double> out;
    CompiledLaneExpression expr;

    // Base form: sampled at x_j, m visible.
    ASSERT_TRUE (expr.compile ("x * m", false));
    ASSERT_TRUE (expr.evaluate (0.5, basis40(), out));
    // Index j maps to x through curveIndexToX, so with m = 0.5 each sample is half its x.
    ASSERT_EQ (out.size(), (size_t) kCurveTableSize);
    for (int j : { 0, 1, 8191, 16383 })
        EXPECT_DOUBLE_EQ (out[(size_t) j], curveIndexToX (j) * 0.5);

    // 1/x never divides by zero (16383 is odd) and normalises to +-1.
    ASSERT_TRUE (expr.compile ("1/x", true));
    ASSERT_TRUE (expr.evaluate (0.0, basis40(), out));
    EXPECT_DOUBLE_EQ (peakOf (out), 1.0);
    EXPECT_DOUBLE_EQ (out[8192], 1.0);
    EXPECT_DOUBLE_EQ (out[8191], -1.0);

    // log(x) is NaN for negative x.
    ASSERT_TRUE (expr.compile ("log(x)", true));
    // One NaN sample is enough to fail the whole evaluation.
    EXPECT_FALSE (expr.evaluate (0.0, basis40(), out));

    // Harmonic form: 1/n weights harmonics 1..40 by 1, 1/2, ..., 1/40.
    ASSERT_TRUE (expr.compile ("1/n", false));
    EXPECT_TRUE (expr.isHarmonicMode());
    ASSERT_TRUE (expr.evaluate (0.0, basis40(), out));
    // Index k holds the weight of harmonic k; index 0 stays 0.
    std::vector<double> weights (41, 0.0);
    for (int k = 1; k <= 40; ++k)
        weights[(size_t) k] = 1.0 / k;
    for (int j : { 0, 1000, 8192, 16383 })
        EXPECT_NEAR (out[(size_t) j], basis40().weightedSum (curveIndexToX (j), weights), 1e-12);

    // Harmonic form sees m too, and an all-zero result stays zero under normalisation.
    ASSERT_TRUE (expr.compile ("m * (n == 3)", true));
    ASSERT_TRUE (expr.evaluate (0.0, basis40(), out));
    // With m = 0 every weight is 0, and the table stays 0 instead of being divided by a zero peak.
    EXPECT_EQ (peakOf (out), 0.0);
    // With m = 1 only harmonic 3 has weight, so the last sample is H_3(1) and the normalised peak
    // is 1.
    ASSERT_TRUE (expr.evaluate (1.0, basis40(), out));
    EXPECT_NEAR (out[16383], -1.0, 1e-12); // H_3(1) = -1
    EXPECT_NEAR (peakOf (out), 1.0, 1e-12);

    ASSERT_TRUE (expr.compile ("1/(n-2)", false)); // infinite at n = 2
    // An infinite harmonic weight fails evaluation just as a NaN sample does.
    EXPECT_FALSE (expr.evaluate (0.0, basis40(), out));
}
