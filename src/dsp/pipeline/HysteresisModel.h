#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace dsp_core::audio_pipeline
{
// One channel of the Jiles-Atherton magnetic hysteresis model, integrated with fourth-order
// Runge-Kutta once per sample. Its anhysteretic curve is the drawn transfer function (value and slope
// callbacks); without callbacks it falls back to the Langevin function.
//
// processSampleWith() takes the curve as a template argument so that the eight curve evaluations of
// every step inline into the integration; processSample() goes through the installed callbacks.
// StereoHysteresisKernel steps two models as the lanes of one register.
class HysteresisModel
{
public:
    using CurveFunction = std::function<double (double)>;

    static constexpr double kAlpha = 0.0016;                   // inter-domain coupling
    static constexpr double kOutputLimit = 15.848931924611135; // +24 dB
    static constexpr double kInputLimit = 10.0;
    static constexpr double kDivergenceLimit = 20.0;
    static constexpr double Ms = 1.0; // saturation magnetisation

    HysteresisModel();

    void prepare (double sampleRate);

    void setTransferFunction (CurveFunction valueFunction);
    void setTransferSlope (CurveFunction slopeFunction);

    // 0 gives a thin, nearly reversible loop (c = 0.98), 1 a wide one (c = 0.05); ramped over 10 ms.
    void setLoopWidth (double width);

    double processSample (double x);

    // One step with the anhysteretic curve given as a callable curve (q, value&, slope&) evaluated at
    // Q / s, the argument the value and slope callbacks would receive.
    template <typename Curve>
    double processSampleWith (double x, const Curve& curve)
    {
        return step<true> (x, curve);
    }

    void clearState()
    {
        M = 0.0;
        Hp = 0.0;
    }

    double getMagnetisation() const { return M; }
    double getReversibilityTarget() const { return reversibility.getTargetValue(); }
    double getSampleRate() const { return sampleRate; }

private:
    friend class StereoHysteresisKernel;

    // What one step shares between its four derivative evaluations.
    struct StepStart
    {
        double c, h, hMid, hd;
        double q0, qMid, q1;     // the curve argument's field part at Hp, (H + Hp) / 2 and H
        double qPerM;            // the curve argument per unit of magnetisation
        double tPerSlope;        // t = 1 - tPerSlope L'
        double rPerSlope;        // r = rPerSlope L'
        double uConstant;        // u = uConstant - alpha Md
        double irreversibleGain; // (1 - c) Hd
        double delta;            // field direction
    };

    // The part of a step before the integration; false for a non-finite input, which clears the state.
    template <bool ScaleArgument>
    bool beginStep (double x, StepStart& start);
    double finishStep (const StepStart& start, double next);
    template <typename Curve>
    double integrate (const StepStart& start, const Curve& curve);

    template <bool ScaleArgument, typename Curve>
    double step (double x, const Curve& curve);

    template <typename Curve>
    static double derivative (double m, double qField, const StepStart& s, const Curve& curve);

    // The installed callbacks as a curve; a missing slope is taken as a central difference.
    struct CallbackCurve
    {
        const HysteresisModel& model;
        void operator() (double q, double& value, double& slope) const;
    };

    struct LangevinCurve
    {
        void operator() (double q, double& value, double& slope) const;
    };

    double M = 0.0;     // magnetisation, the output state
    double Hp = 0.0;    // previous field (input)
    double delta = 1.0; // field direction
    double a = 0.25;    // anhysteretic shape
    double invA = 4.0;
    double k = 0.47875; // coercivity
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> reversibility { 0.17 };
    double T = 1.0 / 768000.0;
    double halfT = 0.5 / 768000.0;
    double sixthT = 1.0 / (6.0 * 768000.0);
    double sampleRate = 768000.0;
    // A negative scale parameter means s = 4a; the curve is read at Q / s.
    double scaleParameter = -1.0;
    double invScale = 1.0;

    CurveFunction valueCallback, slopeCallback;
    bool hasValueCallback = false, hasSlopeCallback = false;
};

//==============================================================================
// Derivative F(M, H) with the curve read at Q / s = qField + qPerM M. The model's formula is
// ((1 - c) dM Md / u Hd + r) / t; it is taken over one common denominator, because the integration is
// a chain of dependent steps and one division instead of two shortens every link of it.
template <typename Curve>
forcedinline double HysteresisModel::derivative (double m, double qField, const StepStart& s,
                                                 const Curve& curve)
{
    double L, dL;
    curve (qField + s.qPerM * m, L, dL);

    const double md = Ms * L - m;
    const double dM = std::signbit (s.delta) == std::signbit (md) ? 1.0 : 0.0;

    const double t = 1.0 - s.tPerSlope * dL;
    if (std::abs (t) < 1e-15)
        return 0.0;

    const double r = s.rPerSlope * dL;
    const double u = s.uConstant - kAlpha * md;
    if (std::abs (u) < 1e-15)
        return r / t;

    return (s.irreversibleGain * dM * md + r * u) / (u * t);
}

template <bool ScaleArgument>
inline bool HysteresisModel::beginStep (double x, StepStart& s)
{
    if (!std::isfinite (x))
    {
        clearState();
        return false;
    }

    const double c = reversibility.getNextValue();
    s.c = c;
    s.h = std::clamp (x, -kInputLimit, kInputLimit);
    const double dh = s.h - Hp;
    s.hd = std::clamp (dh * sampleRate, -1e6, 1e6);
    if (dh > 1e-12)
        delta = 1.0;
    else if (dh < -1e-12)
        delta = -1.0;
    s.delta = delta;
    s.hMid = 0.5 * (s.h + Hp);

    // Q = (H + alpha M) / a, read by the curve callbacks at Q / s.
    const double qScale = ScaleArgument ? invA * invScale : invA;
    s.q0 = Hp * qScale;
    s.qMid = s.hMid * qScale;
    s.q1 = s.h * qScale;
    s.qPerM = kAlpha * qScale;
    s.tPerSlope = c * kAlpha * invA;
    s.rPerSlope = c * invA * s.hd;
    s.uConstant = (1.0 - c) * delta * k;
    s.irreversibleGain = (1.0 - c) * s.hd;
    return true;
}

inline double HysteresisModel::finishStep (const StepStart& s, double next)
{
    if (std::isfinite (next) && std::abs (next) <= kDivergenceLimit)
    {
        M = next;
        Hp = s.h;
        return std::clamp (next, -kOutputLimit, kOutputLimit);
    }

    clearState();
    return 0.0;
}

// Fourth-order Runge-Kutta over one sample: k_i = T F_i, M' = M + (k1 + 2 k2 + 2 k3 + k4) / 6.
template <bool ScaleArgument, typename Curve>
inline double HysteresisModel::step (double x, const Curve& curve)
{
    StepStart s;
    if (!beginStep<ScaleArgument> (x, s))
        return 0.0;
    return integrate (s, curve);
}

template <typename Curve>
inline double HysteresisModel::integrate (const StepStart& s, const Curve& curve)
{
    const double f1 = derivative (M, s.q0, s, curve);
    const double f2 = derivative (M + halfT * f1, s.qMid, s, curve);
    const double f3 = derivative (M + halfT * f2, s.qMid, s, curve);
    const double f4 = derivative (M + T * f3, s.q1, s, curve);
    return finishStep (s, M + sixthT * (f1 + 2.0 * (f2 + f3) + f4));
}
} // namespace dsp_core::audio_pipeline
