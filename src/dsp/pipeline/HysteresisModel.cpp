/*
 * Sets up the per-sample constants and state, the installed curve callbacks, the loop-width ramp,
 * and the two anhysteretic curves that the integrator evaluates. Prepare must come before
 * processing, because it sets the time step and resets the shape parameters.
 */
#include "dsp/pipeline/HysteresisModel.h"

namespace dsp_core::audio_pipeline
{
HysteresisModel::HysteresisModel()
{
    // With the default scale parameter of -1, s is 4a, which is 1 when a is 0.25, so invScale is
    // 1.
    invScale = 1.0 / (scaleParameter < 0.0 ? 4.0 * a : scaleParameter);
}

void HysteresisModel::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    T = 1.0 / newSampleRate;
    halfT = 0.5 * T;
    sixthT = T / 6.0;
    // The reversibility value ramps linearly over 10 ms.
    reversibility.reset (newSampleRate, 0.01);
    clearState();
    // Prepare replaces the field defaults: a = 1, k = 0.4 and s = 1, with the inverses kept
    // consistent.
    a = 1.0;
    invA = 1.0;
    k = 0.4;
    scaleParameter = 1.0;
    invScale = 1.0;
}

void HysteresisModel::setTransferFunction (CurveFunction valueFunction)
{
    valueCallback = std::move (valueFunction);
    hasValueCallback = static_cast<bool> (valueCallback);
}

void HysteresisModel::setTransferSlope (CurveFunction slopeFunction)
{
    slopeCallback = std::move (slopeFunction);
    hasSlopeCallback = static_cast<bool> (slopeCallback);
}

void HysteresisModel::setLoopWidth (double width)
{
    // A width of 0 maps to c = 0.98, 0.5 maps to 0.515, and 1 maps to 0.05. Widths outside 0..1
    // are clamped.
    reversibility.setTargetValue (0.98 - 0.93 * std::clamp (width, 0.0, 1.0));
}

double HysteresisModel::processSample (double x)
{
    if (hasValueCallback)
        return step<true> (x, CallbackCurve { *this });
    // The Langevin fallback reads Q unscaled, because its step template argument is false.
    return step<false> (x, LangevinCurve {});
}

void HysteresisModel::CallbackCurve::operator() (double q, double& value, double& slope) const
{
    value = model.valueCallback (q);
    if (model.hasSlopeCallback)
    {
        slope = model.slopeCallback (q);
        return;
    }
    // The argument moves by ±h·invScale but is divided by 2h, so the estimate is the callback's
    // slope times invScale.
    constexpr double h = 1e-4;
    slope = (model.valueCallback (q + h * model.invScale) - model.valueCallback (q - h * model.invScale))
            / (2.0 * h);
}

void HysteresisModel::LangevinCurve::operator() (double q, double& value, double& slope) const
{
    // Near zero, L(q) ≈ q/3 with slope 1/3. This avoids subtracting the large, nearly equal terms
    // coth(q) and 1/q.
    if (std::abs (q) <= 1e-4)
    {
        value = q / 3.0;
        slope = 1.0 / 3.0;
        return;
    }
    const double cothQ = 1.0 / std::tanh (q);
    value = cothQ - 1.0 / q;
    // This is the derivative of coth(q) − 1/q, using d coth/dq = 1 − coth².
    slope = 1.0 / (q * q) - cothQ * cothQ + 1.0;
}
} // namespace dsp_core::audio_pipeline
