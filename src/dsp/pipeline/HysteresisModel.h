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
class HysteresisModel
{
public:
    using CurveFunction = std::function<double (double)>;

    static constexpr double kAlpha = 0.0016;                   // inter-domain coupling
    static constexpr double kOutputLimit = 15.848931924611135; // +24 dB
    static constexpr double kInputLimit = 10.0;
    static constexpr double kDivergenceLimit = 20.0;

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

    // Steps two independent models (the two channels) in lock-step: the same arithmetic as two calls
    // of processSampleWith, interleaved so that the two latency-bound integrations overlap.
    template <typename Curve>
    static void processPairWith (HysteresisModel& first, HysteresisModel& second, double& x0, double& x1,
                                 const Curve& curve);

    void clearState()
    {
        M = 0.0;
        Hp = 0.0;
    }

    double getMagnetisation() const { return M; }
    double getReversibilityTarget() const { return reversibility.getTargetValue(); }
    double getSampleRate() const { return sampleRate; }

private:
    struct StepStart
    {
        double c, h, hMid, hd;
    };

    // The part of a step before the integration; false for a non-finite input, which clears the state.
    bool beginStep (double x, StepStart& start);
    double finishStep (const StepStart& start, double next);

    template <bool ScaleArgument, typename Curve>
    double step (double x, const Curve& curve);

    template <bool ScaleArgument, typename Curve>
    double derivative (double m, double h, double hd, double c, const Curve& curve) const;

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
    double Ms = 1.0;    // saturation magnetisation
    double a = 0.25;    // anhysteretic shape
    double invA = 4.0;
    double k = 0.47875; // coercivity
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> reversibility { 0.17 };
    double T = 1.0 / 768000.0;
    double sampleRate = 768000.0;
    // A negative scale parameter means s = 4a; the curve is read at Q / s.
    double scaleParameter = -1.0;
    double invScale = 1.0;

    CurveFunction valueCallback, slopeCallback;
    bool hasValueCallback = false, hasSlopeCallback = false;
};

//==============================================================================
template <bool ScaleArgument, typename Curve>
forcedinline double HysteresisModel::derivative (double m, double h, double hd, double c,
                                                 const Curve& curve) const
{
    const double q = (h + kAlpha * m) * invA;
    double L, dL;
    curve (ScaleArgument ? q * invScale : q, L, dL);

    const double md = Ms * L - m;
    const double dM = std::signbit (delta) == std::signbit (md) ? 1.0 : 0.0;

    const double t = 1.0 - c * kAlpha * invA * dL;
    if (std::abs (t) < 1e-15)
        return 0.0;

    const double r = c * invA * hd * dL;
    const double u = (1.0 - c) * delta * k - kAlpha * md;
    if (std::abs (u) < 1e-15)
        return r / t;

    // ((1 - c) dM Md / u Hd + r) / t over one common denominator: the integration is a chain of
    // dependent steps, and one division instead of two shortens every link of it.
    return ((1.0 - c) * dM * md * hd + r * u) / (u * t);
}

inline bool HysteresisModel::beginStep (double x, StepStart& start)
{
    if (!std::isfinite (x))
    {
        clearState();
        return false;
    }

    start.c = reversibility.getNextValue();
    start.h = std::clamp (x, -kInputLimit, kInputLimit);
    const double dh = start.h - Hp;
    start.hd = std::clamp (dh / T, -1e6, 1e6);
    if (dh > 1e-12)
        delta = 1.0;
    else if (dh < -1e-12)
        delta = -1.0;
    start.hMid = 0.5 * (start.h + Hp);
    return true;
}

inline double HysteresisModel::finishStep (const StepStart& start, double next)
{
    if (std::isfinite (next) && std::abs (next) <= kDivergenceLimit)
    {
        M = next;
        Hp = start.h;
        return std::clamp (next, -kOutputLimit, kOutputLimit);
    }

    clearState();
    return 0.0;
}

template <bool ScaleArgument, typename Curve>
inline double HysteresisModel::step (double x, const Curve& curve)
{
    StepStart s {};
    if (!beginStep (x, s))
        return 0.0;

    const double k1 = T * derivative<ScaleArgument> (M, Hp, s.hd, s.c, curve);
    const double k2 = T * derivative<ScaleArgument> (M + 0.5 * k1, s.hMid, s.hd, s.c, curve);
    const double k3 = T * derivative<ScaleArgument> (M + 0.5 * k2, s.hMid, s.hd, s.c, curve);
    const double k4 = T * derivative<ScaleArgument> (M + k3, s.h, s.hd, s.c, curve);
    return finishStep (s, M + k1 / 6.0 + k2 / 3.0 + k3 / 3.0 + k4 / 6.0);
}

template <typename Curve>
inline void HysteresisModel::processPairWith (HysteresisModel& m0, HysteresisModel& m1, double& x0,
                                              double& x1, const Curve& curve)
{
    StepStart s0 {}, s1 {};
    const bool ok0 = m0.beginStep (x0, s0);
    const bool ok1 = m1.beginStep (x1, s1);
    if (!(ok0 && ok1))
    {
        // Rare: a non-finite input. Step the healthy channel on its own.
        if (ok0)
        {
            const double a1 = m0.T * m0.derivative<true> (m0.M, m0.Hp, s0.hd, s0.c, curve);
            const double a2 = m0.T * m0.derivative<true> (m0.M + 0.5 * a1, s0.hMid, s0.hd, s0.c, curve);
            const double a3 = m0.T * m0.derivative<true> (m0.M + 0.5 * a2, s0.hMid, s0.hd, s0.c, curve);
            const double a4 = m0.T * m0.derivative<true> (m0.M + a3, s0.h, s0.hd, s0.c, curve);
            x0 = m0.finishStep (s0, m0.M + a1 / 6.0 + a2 / 3.0 + a3 / 3.0 + a4 / 6.0);
        }
        else
            x0 = 0.0;
        if (ok1)
        {
            const double b1 = m1.T * m1.derivative<true> (m1.M, m1.Hp, s1.hd, s1.c, curve);
            const double b2 = m1.T * m1.derivative<true> (m1.M + 0.5 * b1, s1.hMid, s1.hd, s1.c, curve);
            const double b3 = m1.T * m1.derivative<true> (m1.M + 0.5 * b2, s1.hMid, s1.hd, s1.c, curve);
            const double b4 = m1.T * m1.derivative<true> (m1.M + b3, s1.h, s1.hd, s1.c, curve);
            x1 = m1.finishStep (s1, m1.M + b1 / 6.0 + b2 / 3.0 + b3 / 3.0 + b4 / 6.0);
        }
        else
            x1 = 0.0;
        return;
    }

    const double a1 = m0.T * m0.derivative<true> (m0.M, m0.Hp, s0.hd, s0.c, curve);
    const double b1 = m1.T * m1.derivative<true> (m1.M, m1.Hp, s1.hd, s1.c, curve);
    const double a2 = m0.T * m0.derivative<true> (m0.M + 0.5 * a1, s0.hMid, s0.hd, s0.c, curve);
    const double b2 = m1.T * m1.derivative<true> (m1.M + 0.5 * b1, s1.hMid, s1.hd, s1.c, curve);
    const double a3 = m0.T * m0.derivative<true> (m0.M + 0.5 * a2, s0.hMid, s0.hd, s0.c, curve);
    const double b3 = m1.T * m1.derivative<true> (m1.M + 0.5 * b2, s1.hMid, s1.hd, s1.c, curve);
    const double a4 = m0.T * m0.derivative<true> (m0.M + a3, s0.h, s0.hd, s0.c, curve);
    const double b4 = m1.T * m1.derivative<true> (m1.M + b3, s1.h, s1.hd, s1.c, curve);
    x0 = m0.finishStep (s0, m0.M + a1 / 6.0 + a2 / 3.0 + a3 / 3.0 + a4 / 6.0);
    x1 = m1.finishStep (s1, m1.M + b1 / 6.0 + b2 / 3.0 + b3 / 3.0 + b4 / 6.0);
}
} // namespace dsp_core::audio_pipeline
