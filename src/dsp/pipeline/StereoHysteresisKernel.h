#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/pipeline/HysteresisModel.h"

#include <concepts>
#include <limits>

namespace dsp_core::audio_pipeline
{
#if KXD_SSE2
// A curve the stereo step can read from per-segment rows at table positions, both lanes at once.
template <typename Curve>
concept RowReadableCurve = requires (const Curve& curve, typename Curve::RowPair& rows, __m128d p, __m128d& v)
{
    {
        curve.hasRows()
        } -> std::same_as<bool>;
    curve.fetchRows (p, rows);
    {
        Curve::holds (rows, p)
        } -> std::same_as<bool>;
    {
        curve.evaluateRows (rows, p, v, v)
        } -> std::same_as<bool>;
    {
        Curve::kPositionPerUnit
        } -> std::convertible_to<double>;
};

// Steps two hysteresis models (the two channels) in lock-step over a run of samples: the channels are
// the two lanes of one register, so that the two latency-bound integrations overlap, and the models'
// state stays in registers for the whole run. Same equations as processSampleWith on each model; the
// curve is read at table positions, (Q / s + 1) kPositionPerUnit, and within a step that position
// moves linearly with the previous stage's derivative, so each stage's position is one multiply-add
// off the chain's last link instead of going through M and Q first. Reassociated that way, results
// agree with the single-model step to rounding.
//
// The chain of each step runs through four curve readings, and a reading's row fetch (position to
// index to load) would sit on it. Rows are therefore fetched ahead, for where each stage is predicted
// to read (the previous sample's last derivative for the second stage, the second stage's derivative
// for the fourth, the fourth stage for the next sample's first), and a stage only checks that its rows
// hold its position, refetching in the rare case they do not.
class StereoHysteresisKernel
{
public:
    template <RowReadableCurve Curve>
    static void run (HysteresisModel& first, HysteresisModel& second, double* x0, double* x1, int numSamples,
                     const Curve& curve);

private:
    // The same for the whole run.
    struct Constants
    {
        __m128d rate, T, halfT, sixthT;
        __m128d qScale, qPerM, invA, k;
        __m128d scale, perHalfStep, perStep, perM;
    };

    // What one step shares between its four derivative evaluations, both lanes.
    struct Step
    {
        __m128d q0, qMid, q1;
        __m128d tPerSlope, rPerSlope, uConstant, irreversibleGain, delta;
    };

    static __m128d pair (double lane0, double lane1) { return _mm_set_pd (lane1, lane0); }
    static __m128d magnitude (__m128d v)
    {
        return _mm_and_pd (v, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    }
    static double lane (__m128d v, int index)
    {
        return index == 0 ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }

    template <typename Curve>
    static __m128d derivative (__m128d m, __m128d position, __m128d qField, const Step& s, const Constants& k,
                               const Curve& curve, typename Curve::RowPair& rows);

    template <typename Curve>
    [[gnu::noinline]] static __m128d scalarDerivatives (__m128d m, __m128d qField, const Step& s,
                                                        const Constants& k, const Curve& curve);

    static HysteresisModel::StepStart laneOf (const Step& s, const Constants& k, int index);
};

inline HysteresisModel::StepStart StereoHysteresisKernel::laneOf (const Step& s, const Constants& k,
                                                                  int index)
{
    HysteresisModel::StepStart start {};
    start.qPerM = lane (k.qPerM, index);
    start.tPerSlope = lane (s.tPerSlope, index);
    start.rPerSlope = lane (s.rPerSlope, index);
    start.uConstant = lane (s.uConstant, index);
    start.irreversibleGain = lane (s.irreversibleGain, index);
    start.delta = lane (s.delta, index);
    return start;
}

template <typename Curve>
__m128d StereoHysteresisKernel::scalarDerivatives (__m128d m, __m128d qField, const Step& s,
                                                   const Constants& k, const Curve& curve)
{
    return pair (HysteresisModel::derivative (lane (m, 0), lane (qField, 0), laneOf (s, k, 0), curve),
                 HysteresisModel::derivative (lane (m, 1), lane (qField, 1), laneOf (s, k, 1), curve));
}

// F(M, H) for both lanes, as HysteresisModel::derivative, with the curve read from rows that were
// fetched for a predicted position (and are refetched if they do not hold this one).
template <typename Curve>
forcedinline __m128d StereoHysteresisKernel::derivative (__m128d m, __m128d position, __m128d qField,
                                                         const Step& s, const Constants& k,
                                                         const Curve& curve, typename Curve::RowPair& rows)
{
    if (!Curve::holds (rows, position)) [[unlikely]]
        curve.fetchRows (position, rows);

    __m128d L, dL;
    if (curve.evaluateRows (rows, position, L, dL)) [[likely]]
    {
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d alpha = _mm_set1_pd (HysteresisModel::kAlpha);
        const __m128d msL = _mm_mul_pd (_mm_set1_pd (HysteresisModel::Ms), L);
        const __m128d md = _mm_sub_pd (msL, m);

        // Irreversible part only where delta and Md have the same sign bit (dM = 1).
        const __m128i differ = _mm_castpd_si128 (_mm_xor_pd (s.delta, md));
        const __m128i signs = _mm_srai_epi32 (_mm_shuffle_epi32 (differ, _MM_SHUFFLE (3, 3, 1, 1)), 31);

        const __m128d t = _mm_sub_pd (one, _mm_mul_pd (s.tPerSlope, dL));
        const __m128d r = _mm_mul_pd (s.rPerSlope, dL);
        // u = uConstant - alpha (Ms L - M), with the M part formed while the curve is still being read.
        const __m128d u =
            _mm_sub_pd (_mm_add_pd (s.uConstant, _mm_mul_pd (alpha, m)), _mm_mul_pd (alpha, msL));

        // Near-singular denominators take the scalar form, which handles them as the model says.
        const __m128d tiny = _mm_set1_pd (1e-15);
        const __m128d singular =
            _mm_or_pd (_mm_cmplt_pd (magnitude (t), tiny), _mm_cmplt_pd (magnitude (u), tiny));
        if (_mm_movemask_pd (singular) == 0) [[likely]]
        {
            const __m128d irreversible =
                _mm_andnot_pd (_mm_castsi128_pd (signs), _mm_mul_pd (s.irreversibleGain, md));
            const __m128d numerator = _mm_add_pd (irreversible, _mm_mul_pd (r, u));
            return _mm_div_pd (numerator, _mm_mul_pd (u, t));
        }
    }
    return scalarDerivatives (m, qField, s, k, curve);
}

template <RowReadableCurve Curve>
forcedinline void StereoHysteresisKernel::run (HysteresisModel& m0, HysteresisModel& m1, double* x0,
                                               double* x1, int numSamples, const Curve& curve)
{
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d half = _mm_set1_pd (0.5);
    const __m128d alpha = _mm_set1_pd (HysteresisModel::kAlpha);

    Constants k;
    k.rate = pair (m0.sampleRate, m1.sampleRate);
    k.T = pair (m0.T, m1.T);
    k.halfT = pair (m0.halfT, m1.halfT);
    k.sixthT = pair (m0.sixthT, m1.sixthT);
    // Q = (H + alpha M) / a, read by the curve at Q / s.
    k.qScale = pair (m0.invA * m0.invScale, m1.invA * m1.invScale);
    k.qPerM = _mm_mul_pd (alpha, k.qScale);
    k.invA = pair (m0.invA, m1.invA);
    k.k = pair (m0.k, m1.k);
    k.scale = _mm_set1_pd (Curve::kPositionPerUnit);
    k.perM = _mm_mul_pd (k.scale, k.qPerM);
    k.perHalfStep = _mm_mul_pd (k.perM, k.halfT);
    k.perStep = _mm_mul_pd (k.perM, k.T);

    const __m128d inputLimit = _mm_set1_pd (HysteresisModel::kInputLimit);
    const __m128d rateLimit = _mm_set1_pd (1e6);
    const __m128d directionThreshold = _mm_set1_pd (1e-12);
    const __m128d divergenceLimit = _mm_set1_pd (HysteresisModel::kDivergenceLimit);
    const __m128d outputLimit = _mm_set1_pd (HysteresisModel::kOutputLimit);
    const __m128d largest = _mm_set1_pd (std::numeric_limits<double>::max());

    // While neither width is ramping, c is each model's target and reading it advances nothing.
    if (!curve.hasRows())
    {
        // No rows to read (a table handover, a soft knee): the scalar steps read the curve themselves.
        for (int i = 0; i < numSamples; ++i)
        {
            x0[i] = m0.processSampleWith (x0[i], curve);
            x1[i] = m1.processSampleWith (x1[i], curve);
        }
        return;
    }

    const bool ramping = m0.reversibility.isSmoothing() || m1.reversibility.isSmoothing();
    __m128d c = pair (m0.reversibility.getTargetValue(), m1.reversibility.getTargetValue());

    __m128d M = pair (m0.M, m1.M);
    __m128d Hp = pair (m0.Hp, m1.Hp);
    __m128d delta = pair (m0.delta, m1.delta);

    // Rows fetched ahead: for the first and fourth stages, and for the second and third.
    typename Curve::RowPair outerRows, middleRows;
    curve.fetchRows (_mm_add_pd (_mm_mul_pd (_mm_add_pd (_mm_mul_pd (Hp, k.qScale), one), k.scale),
                                 _mm_mul_pd (k.perM, M)),
                     outerRows);
    __m128d lastDerivative = _mm_setzero_pd();

    for (int i = 0; i < numSamples; ++i)
    {
        const __m128d x = _mm_loadh_pd (_mm_load_sd (x0 + i), x1 + i);
        if (_mm_movemask_pd (_mm_cmple_pd (magnitude (x), largest)) != 3) [[unlikely]]
        {
            // A non-finite input clears its model; the scalar steps handle the sample.
            m0.M = lane (M, 0), m1.M = lane (M, 1);
            m0.Hp = lane (Hp, 0), m1.Hp = lane (Hp, 1);
            m0.delta = lane (delta, 0), m1.delta = lane (delta, 1);
            x0[i] = m0.processSampleWith (x0[i], curve);
            x1[i] = m1.processSampleWith (x1[i], curve);
            M = pair (m0.M, m1.M);
            Hp = pair (m0.Hp, m1.Hp);
            delta = pair (m0.delta, m1.delta);
            continue;
        }
        if (ramping)
            c = pair (m0.reversibility.getNextValue(), m1.reversibility.getNextValue());

        const __m128d h =
            _mm_min_pd (_mm_max_pd (x, _mm_set1_pd (-HysteresisModel::kInputLimit)), inputLimit);
        const __m128d dh = _mm_sub_pd (h, Hp);
        const __m128d hd = _mm_min_pd (_mm_max_pd (_mm_mul_pd (dh, k.rate), _mm_set1_pd (-1e6)), rateLimit);
        const __m128d rising = _mm_cmpgt_pd (dh, directionThreshold);
        const __m128d falling = _mm_cmplt_pd (dh, _mm_set1_pd (-1e-12));
        delta = _mm_or_pd (_mm_or_pd (_mm_and_pd (rising, one), _mm_and_pd (falling, _mm_set1_pd (-1.0))),
                           _mm_andnot_pd (_mm_or_pd (rising, falling), delta));
        const __m128d hMid = _mm_mul_pd (half, _mm_add_pd (h, Hp));

        Step s;
        s.q0 = _mm_mul_pd (Hp, k.qScale);
        s.qMid = _mm_mul_pd (hMid, k.qScale);
        s.q1 = _mm_mul_pd (h, k.qScale);
        s.tPerSlope = _mm_mul_pd (_mm_mul_pd (c, alpha), k.invA);
        s.rPerSlope = _mm_mul_pd (_mm_mul_pd (c, k.invA), hd);
        const __m128d irreversibleShare = _mm_sub_pd (one, c);
        s.uConstant = _mm_mul_pd (_mm_mul_pd (irreversibleShare, delta), k.k);
        s.irreversibleGain = _mm_mul_pd (irreversibleShare, hd);
        s.delta = delta;

        // Fourth-order Runge-Kutta. Each stage's starting position, (qField + 1) scale + perM M, is one
        // multiply-add from M; the stage's own offset follows from the previous derivative.
        const __m128d atM = _mm_mul_pd (k.perM, M);
        const __m128d start0 = _mm_add_pd (_mm_mul_pd (_mm_add_pd (s.q0, one), k.scale), atM);
        const __m128d startMid = _mm_add_pd (_mm_mul_pd (_mm_add_pd (s.qMid, one), k.scale), atM);
        const __m128d start1 = _mm_add_pd (_mm_mul_pd (_mm_add_pd (s.q1, one), k.scale), atM);

        curve.fetchRows (_mm_add_pd (startMid, _mm_mul_pd (k.perHalfStep, lastDerivative)), middleRows);
        const __m128d f1 = derivative (M, start0, s.q0, s, k, curve, outerRows);
        const __m128d f2 = derivative (_mm_add_pd (M, _mm_mul_pd (k.halfT, f1)),
                                       _mm_add_pd (startMid, _mm_mul_pd (k.perHalfStep, f1)), s.qMid, s, k,
                                       curve, middleRows);
        curve.fetchRows (_mm_add_pd (start1, _mm_mul_pd (k.perStep, f2)), outerRows);
        const __m128d f3 = derivative (_mm_add_pd (M, _mm_mul_pd (k.halfT, f2)),
                                       _mm_add_pd (startMid, _mm_mul_pd (k.perHalfStep, f2)), s.qMid, s, k,
                                       curve, middleRows);
        const __m128d f4 =
            derivative (_mm_add_pd (M, _mm_mul_pd (k.T, f3)), _mm_add_pd (start1, _mm_mul_pd (k.perStep, f3)),
                        s.q1, s, k, curve, outerRows);
        lastDerivative = f4;
        const __m128d sum =
            _mm_add_pd (_mm_add_pd (f1, _mm_mul_pd (_mm_set1_pd (2.0), _mm_add_pd (f2, f3))), f4);
        const __m128d next = _mm_add_pd (M, _mm_mul_pd (k.sixthT, sum));

        // A lane that diverged (or went non-finite) clears its model and outputs 0.
        const __m128d held = _mm_cmple_pd (magnitude (next), divergenceLimit);
        M = _mm_and_pd (held, next);
        Hp = _mm_and_pd (held, h);
        const __m128d y = _mm_and_pd (
            held, _mm_min_pd (_mm_max_pd (next, _mm_set1_pd (-HysteresisModel::kOutputLimit)), outputLimit));
        _mm_store_sd (x0 + i, y);
        _mm_storeh_pd (x1 + i, y);
    }

    m0.M = lane (M, 0), m1.M = lane (M, 1);
    m0.Hp = lane (Hp, 0), m1.Hp = lane (Hp, 1);
    m0.delta = lane (delta, 0), m1.delta = lane (delta, 1);
}
#endif
} // namespace dsp_core::audio_pipeline
