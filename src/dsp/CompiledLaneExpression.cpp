/*
 * Compiles one part of a unified lane expression and evaluates it into a lane table. A base
 * expression is sampled in x at each table point. A harmonic expression gives weights in n that
 * are summed through a ChebyshevBasis. Evaluation then optionally scales the table to a peak of 1.
 */
#include "dsp/CompiledLaneExpression.h"

#include "dsp/ChebyshevBasis.h"
#include "dsp/CurveTable.h"
#include "dsp/UnifiedExpressionParts.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
// Harmonic expressions give the weights of harmonics 1 up to this one.
constexpr int maxExpressionHarmonic = 40;
} // namespace

bool CompiledLaneExpression::compile (const juce::String& text, bool shouldNormalise)
{
    // State is cleared first, so a failed compile leaves the object empty rather than holding the
    // previous expression.
    context.reset();
    source = {};
    normalise = shouldNormalise;
    harmonicMode = false;

    const auto parts = splitUnifiedExpression (text);
    juce::String chosen;
    bool chosenHarmonic = false;
    if (parts.hasBase)
        chosen = parts.base;
    else if (parts.hasHarmonic)
    {
        chosen = parts.harmonic;
        chosenHarmonic = true;
    }
    else
        return false;

    // The limit applies to the whole text, both parts, not only the part chosen.
    if (text.length() > ExpressionContext::maxExpressionLength)
        return false;

    // Compiled into a fresh context, installed only on success.
    auto fresh = std::make_unique<ExpressionContext>();
    if (!fresh->compile (chosen))
        return false;

    context = std::move (fresh);
    source = text;
    harmonicMode = chosenHarmonic;
    return true;
}

bool CompiledLaneExpression::evaluate (double m, const ChebyshevBasis& basis, std::vector<double>& out)
{
    if (context == nullptr)
        return false;

    auto& ctx = *context;
    ctx.m = m;
    out.resize ((size_t) kCurveTableSize, 0.0);

    if (!harmonicMode)
    {
        // Each mode fixes the variable it does not sample over: n is 0 for a base expression, x is
        // 0 for a harmonic one.
        ctx.n = 0.0;
        for (int j = 0; j < kCurveTableSize; ++j)
        {
            ctx.x = curveIndexToX (j);
            const double v = ctx.value();
            if (!std::isfinite (v))
                return false;
            out[(size_t) j] = v;
        }
    }
    else
    {
        const int highest = std::max (0, basis.getMaxHarmonic());
        std::vector<double> coefficients ((size_t) highest + 1, 0.0);
        ctx.x = 0.0;
        // Weights above 40 or above the basis's highest stay 0: with a 200-harmonic basis only
        // 1..40 are evaluated.
        for (int k = 1; k <= std::min (highest, maxExpressionHarmonic); ++k)
        {
            ctx.n = (double) k;
            const double v = ctx.value();
            if (!std::isfinite (v))
                return false;
            coefficients[(size_t) k] = v;
        }
        for (int j = 0; j < kCurveTableSize; ++j)
            out[(size_t) j] = basis.weightedSum (curveIndexToX (j), coefficients);
    }

    if (normalise)
    {
        // Scaling by 1/peak: with peak 0.5 every sample doubles, so the largest magnitude becomes
        // 1.
        double peak = 0.0;
        for (double v : out)
            peak = std::max (peak, std::abs (v));
        // A table near zero throughout is left unscaled rather than divided by almost nothing.
        if (peak > 1e-12)
        {
            const double scale = 1.0 / peak;
            for (double& v : out)
                v *= scale;
        }
    }
    return true;
}
} // namespace dsp_core
