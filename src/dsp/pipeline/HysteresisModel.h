#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KXD_HYSTERESIS_PACKED 1
#endif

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

    // Steps two independent models (the two channels) in lock-step, interleaved so that the two
    // latency-bound integrations overlap: the same model as two calls of processSampleWith. A curve
    // that can be read at table positions (atPosition) takes a reassociated, shorter chain that agrees
    // with those calls to rounding; any other curve gives their exact arithmetic.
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
    double derivative (double m, double qField, const StepStart& s, const Curve& curve) const;

#if KXD_HYSTERESIS_PACKED
    template <typename Curve>
    static __m128d derivativePair (const HysteresisModel& m0, const HysteresisModel& m1, __m128d m,
                                   __m128d position, __m128d qField, const StepStart& s0, const StepStart& s1,
                                   const Curve& curve, __m128d positionPerF, __m128d& positionStep);
#endif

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
                                                 const Curve& curve) const
{
    double L, dL;
    curve (qField + s.qPerM * m, L, dL);

    const double md = Ms * L - m;
    const double dM = std::signbit (delta) == std::signbit (md) ? 1.0 : 0.0;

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
forcedinline void HysteresisModel::processPairWith (HysteresisModel& m0, HysteresisModel& m1, double& x0,
                                                    double& x1, const Curve& curve)
{
    StepStart s0, s1; // filled by beginStep; left unset (no zeroing) on the hot path
    const bool ok0 = m0.beginStep<true> (x0, s0);
    const bool ok1 = m1.beginStep<true> (x1, s1);
    if (!(ok0 && ok1))
    {
        // Rare: a non-finite input, which has cleared its model already. Step the other one alone.
        x0 = ok0 ? m0.integrate (s0, curve) : 0.0;
        x1 = ok1 ? m1.integrate (s1, curve) : 0.0;
        return;
    }

#if KXD_HYSTERESIS_PACKED
    if constexpr (requires (__m128d p, __m128d & v) {
                      {
                          curve.atPosition (p, v, v)
                          } -> std::same_as<bool>;
                      {
                          Curve::kPositionPerUnit
                          } -> std::convertible_to<double>;
                  })
    {
        // Both channels as the two lanes of one register. The curve is read at a table position,
        // (Q / s + 1) kPositionPerUnit; within a step that position moves linearly with the previous
        // stage's derivative, so each stage's position is one multiply-add off the chain's last link
        // instead of going through M and Q first. Reassociated that way, the result differs from the
        // scalar step only by rounding.
        const __m128d M = _mm_set_pd (m1.M, m0.M);
        const __m128d halfT = _mm_set_pd (m1.halfT, m0.halfT);
        const __m128d T = _mm_set_pd (m1.T, m0.T);
        const __m128d q0 = _mm_set_pd (s1.q0, s0.q0);
        const __m128d qMid = _mm_set_pd (s1.qMid, s0.qMid);
        const __m128d q1 = _mm_set_pd (s1.q1, s0.q1);
        const __m128d qPerM = _mm_set_pd (s1.qPerM, s0.qPerM);
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d scale = _mm_set1_pd (Curve::kPositionPerUnit);
        // Each stage's starting position, (qField + 1) scale + perM M: one multiply-add from M.
        const __m128d perM = _mm_mul_pd (scale, qPerM);
        const __m128d atM = _mm_mul_pd (perM, M);
        const __m128d start0 = _mm_add_pd (_mm_mul_pd (_mm_add_pd (q0, one), scale), atM);
        const __m128d startMid = _mm_add_pd (_mm_mul_pd (_mm_add_pd (qMid, one), scale), atM);
        const __m128d start1 = _mm_add_pd (_mm_mul_pd (_mm_add_pd (q1, one), scale), atM);
        const __m128d perHalfStep = _mm_mul_pd (perM, halfT);
        const __m128d perStep = _mm_mul_pd (perM, T);

        // Each call also returns the next stage's position offset, positionPerF F, from a division of
        // its own, so the next lookup does not wait for a multiply after F.
        __m128d step1, step2, step3, unused;
        const __m128d f1 = derivativePair (m0, m1, M, start0, q0, s0, s1, curve, perHalfStep, step1);
        const __m128d f2 =
            derivativePair (m0, m1, _mm_add_pd (M, _mm_mul_pd (halfT, f1)), _mm_add_pd (startMid, step1),
                            qMid, s0, s1, curve, perHalfStep, step2);
        const __m128d f3 = derivativePair (m0, m1, _mm_add_pd (M, _mm_mul_pd (halfT, f2)),
                                           _mm_add_pd (startMid, step2), qMid, s0, s1, curve, perStep, step3);
        const __m128d f4 =
            derivativePair (m0, m1, _mm_add_pd (M, _mm_mul_pd (T, f3)), _mm_add_pd (start1, step3), q1, s0,
                            s1, curve, _mm_setzero_pd(), unused);
        const __m128d sum =
            _mm_add_pd (_mm_add_pd (f1, _mm_mul_pd (_mm_set1_pd (2.0), _mm_add_pd (f2, f3))), f4);
        const __m128d next = _mm_add_pd (M, _mm_mul_pd (_mm_set_pd (m1.sixthT, m0.sixthT), sum));
        x0 = m0.finishStep (s0, _mm_cvtsd_f64 (next));
        x1 = m1.finishStep (s1, _mm_cvtsd_f64 (_mm_unpackhi_pd (next, next)));
        return;
    }
#endif

    const double a1 = m0.derivative (m0.M, s0.q0, s0, curve);
    const double b1 = m1.derivative (m1.M, s1.q0, s1, curve);
    const double a2 = m0.derivative (m0.M + m0.halfT * a1, s0.qMid, s0, curve);
    const double b2 = m1.derivative (m1.M + m1.halfT * b1, s1.qMid, s1, curve);
    const double a3 = m0.derivative (m0.M + m0.halfT * a2, s0.qMid, s0, curve);
    const double b3 = m1.derivative (m1.M + m1.halfT * b2, s1.qMid, s1, curve);
    const double a4 = m0.derivative (m0.M + m0.T * a3, s0.q1, s0, curve);
    const double b4 = m1.derivative (m1.M + m1.T * b3, s1.q1, s1, curve);
    x0 = m0.finishStep (s0, m0.M + m0.sixthT * (a1 + 2.0 * (a2 + a3) + a4));
    x1 = m1.finishStep (s1, m1.M + m1.sixthT * (b1 + 2.0 * (b2 + b3) + b4));
}

#if KXD_HYSTERESIS_PACKED
template <typename Curve>
forcedinline __m128d HysteresisModel::derivativePair (const HysteresisModel& m0, const HysteresisModel& m1,
                                                      __m128d m, __m128d position, __m128d qField,
                                                      const StepStart& s0, const StepStart& s1,
                                                      const Curve& curve, __m128d positionPerF,
                                                      __m128d& positionStep)
{
    __m128d L, dL;
    if (curve.atPosition (position, L, dL))
    {
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d alpha = _mm_set1_pd (kAlpha);
        const __m128d md = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (Ms), L), m);

        // Irreversible part only where delta and Md have the same sign bit (dM = 1).
        const __m128d delta = _mm_set_pd (m1.delta, m0.delta);
        const __m128i differ = _mm_castpd_si128 (_mm_xor_pd (delta, md));
        const __m128i signs = _mm_srai_epi32 (_mm_shuffle_epi32 (differ, _MM_SHUFFLE (3, 3, 1, 1)), 31);

        const __m128d t = _mm_sub_pd (one, _mm_mul_pd (_mm_set_pd (s1.tPerSlope, s0.tPerSlope), dL));
        const __m128d r = _mm_mul_pd (_mm_set_pd (s1.rPerSlope, s0.rPerSlope), dL);
        // u = uConstant - alpha (Ms L - M), with the M part formed while the curve is still being read.
        const __m128d u =
            _mm_sub_pd (_mm_add_pd (_mm_set_pd (s1.uConstant, s0.uConstant), _mm_mul_pd (alpha, m)),
                        _mm_mul_pd (alpha, _mm_mul_pd (_mm_set1_pd (Ms), L)));

        // Near-singular denominators take the scalar path below, which handles them as the model says.
        const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const __m128d tiny = _mm_set1_pd (1e-15);
        const __m128d singular = _mm_or_pd (_mm_cmplt_pd (_mm_and_pd (t, absMask), tiny),
                                            _mm_cmplt_pd (_mm_and_pd (u, absMask), tiny));
        if (_mm_movemask_pd (singular) == 0) [[likely]]
        {
            const __m128d gain = _mm_set_pd (s1.irreversibleGain, s0.irreversibleGain);
            const __m128d irreversible = _mm_andnot_pd (_mm_castsi128_pd (signs), _mm_mul_pd (gain, md));
            const __m128d numerator = _mm_add_pd (irreversible, _mm_mul_pd (r, u));
            const __m128d denominator = _mm_mul_pd (u, t);
            const __m128d f = _mm_div_pd (numerator, denominator);
            positionStep = _mm_mul_pd (positionPerF, f);
            return f;
        }
    }

    double lanes[2];
    _mm_storeu_pd (lanes, m);
    double fields[2];
    _mm_storeu_pd (fields, qField);
    const __m128d f = _mm_set_pd (m1.derivative (lanes[1], fields[1], s1, curve),
                                  m0.derivative (lanes[0], fields[0], s0, curve));
    positionStep = _mm_mul_pd (positionPerF, f);
    return f;
}
#endif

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
