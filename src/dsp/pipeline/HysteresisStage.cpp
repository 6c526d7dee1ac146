#include "dsp/pipeline/HysteresisStage.h"

#include <algorithm>
#include <limits>

namespace dsp_core::audio_pipeline
{
namespace
{
constexpr double kIndexStepsPerUnit = 0.5 * lookup_detail::lastIndex;

// The live transfer function as the model's anhysteretic curve: value as LookupTableSet::evaluate and
// slope as LookupTableSet::evaluateSlope. Outside a table handover both come from one index mapping
// and one fetch of the active table, inlined into the integration step.
struct LiveTableCurve
{
    const LookupTableSet& set;
    const LookupTable* settled; // the active table, or null while a handover crossfade runs

    [[gnu::noinline]] void duringHandover (double x, double& value, double& slope) const
    {
        value = set.evaluate (x);
        slope = set.evaluateSlope (x);
    }

    forcedinline void operator() (double x, double& value, double& slope) const
    {
        if (settled == nullptr)
        {
            duringHandover (x, value, slope);
            return;
        }

        const LookupTable& table = *settled;
        // The same input limits as LookupTableSet::lookup, taken as rarely-taken branches so they stay
        // off the integration's dependency chain.
        if (!(std::abs (x) <= LookupTableSet::inputLimit)) [[unlikely]]
            x = std::isnan (x) ? 0.0 : std::copysign (LookupTableSet::inputLimit, x);
        double kneeFactor = 1.0;
        if (table.softKnee) [[unlikely]]
        {
            const double a = std::abs (x);
            if (a >= LookupTableSet::kneeLimit)
                kneeFactor = 0.0;
            else if (a > LookupTableSet::kneeThreshold)
                kneeFactor = std::cos ((a - LookupTableSet::kneeThreshold) * LookupTableSet::kneeRate
                                       * juce::MathConstants<double>::halfPi);
            x = LookupTableSet::softKnee (x);
        }

        int i;
        double t;
        lookup_detail::mapIndex (x, i, t);
        double p[4];
        lookup_detail::fetch4 (table, table.edgeMode, i, p);

        const double c1 = p[2] - p[0];
        const double c2 = 2.0 * p[0] - 5.0 * p[1] + 4.0 * p[2] - p[3];
        const double c3 = -p[0] + 3.0 * p[1] - 3.0 * p[2] + p[3];
        const double y = 0.5 * (2.0 * p[1] + c1 * t + c2 * t * t + c3 * t * t * t);
        value = y;
        if (table.edgeMode == kEdgeLinearExtrapolate && !(std::abs (y) <= LookupTableSet::extrapolationLimit))
            [[unlikely]]
            value = lookup_detail::limitExtrapolated (y);

        const double d = 0.5 * (c1 + 2.0 * t * c2 + 3.0 * t * t * c3);
        const double s = d * kIndexStepsPerUnit * kneeFactor;
        slope = s;
        if (!std::isfinite (s)) [[unlikely]]
            slope = 0.0;
    }

#if KXD_HYSTERESIS_PACKED
    // Both channels at once. Returns false, leaving the work to the scalar form, for anything off
    // the common path: a handover, the soft knee, an index at the table ends, an input or result
    // at a limit.
    forcedinline bool operator() (__m128d x, __m128d& value, __m128d& slope) const
    {
        if (settled == nullptr || settled->softKnee)
            return false;

        const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        if (_mm_movemask_pd (_mm_cmple_pd (_mm_and_pd (x, absMask), _mm_set1_pd (LookupTableSet::inputLimit)))
            != 3)
            return false;

        const __m128d pos = _mm_mul_pd (_mm_mul_pd (_mm_add_pd (x, _mm_set1_pd (1.0)), _mm_set1_pd (0.5)),
                                        _mm_set1_pd (static_cast<double> (lookup_detail::lastIndex)));
        const __m128i index = _mm_cvttpd_epi32 (pos);
        const int i0 = _mm_cvtsi128_si32 (index);
        const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
        constexpr int lastInterior = lookup_detail::lastIndex - 2;
        if (i0 < 1 || i0 > lastInterior || i1 < 1 || i1 > lastInterior)
            return false;
        const __m128d t = _mm_sub_pd (pos, _mm_cvtepi32_pd (index));

        const double* a = settled->samples.data() + (i0 - 1);
        const double* b = settled->samples.data() + (i1 - 1);
        const __m128d p0 = _mm_loadh_pd (_mm_load_sd (a), b);
        const __m128d p1 = _mm_loadh_pd (_mm_load_sd (a + 1), b + 1);
        const __m128d p2 = _mm_loadh_pd (_mm_load_sd (a + 2), b + 2);
        const __m128d p3 = _mm_loadh_pd (_mm_load_sd (a + 3), b + 3);

        const auto mul = [] (double k, __m128d v) { return _mm_mul_pd (_mm_set1_pd (k), v); };
        const __m128d c1 = _mm_sub_pd (p2, p0);
        const __m128d c2 =
            _mm_sub_pd (_mm_add_pd (_mm_sub_pd (mul (2.0, p0), mul (5.0, p1)), mul (4.0, p2)), p3);
        const __m128d c3 = _mm_add_pd (
            _mm_sub_pd (_mm_add_pd (_mm_xor_pd (p0, _mm_set1_pd (-0.0)), mul (3.0, p1)), mul (3.0, p2)), p3);
        const __m128d y = mul (0.5, _mm_add_pd (_mm_add_pd (_mm_add_pd (mul (2.0, p1), _mm_mul_pd (c1, t)),
                                                            _mm_mul_pd (_mm_mul_pd (c2, t), t)),
                                                _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (c3, t), t), t)));
        const __m128d d = mul (0.5, _mm_add_pd (_mm_add_pd (c1, _mm_mul_pd (mul (2.0, t), c2)),
                                                _mm_mul_pd (_mm_mul_pd (mul (3.0, t), t), c3)));
        const __m128d s = mul (kIndexStepsPerUnit, d);

        // Non-finite results and, when extrapolating, results beyond +24 dB go the scalar way.
        const __m128d finiteLimit = _mm_set1_pd (std::numeric_limits<double>::max());
        const double valueLimit = settled->edgeMode == kEdgeLinearExtrapolate
                                      ? LookupTableSet::extrapolationLimit
                                      : std::numeric_limits<double>::max();
        const __m128d ok = _mm_and_pd (_mm_cmple_pd (_mm_and_pd (y, absMask), _mm_set1_pd (valueLimit)),
                                       _mm_cmple_pd (_mm_and_pd (s, absMask), finiteLimit));
        if (_mm_movemask_pd (ok) != 3)
            return false;

        value = y;
        slope = s;
        return true;
    }
#endif
};

LiveTableCurve curveAtThisSample (const LookupTableSet& set)
{
    return { set, set.isCrossfading() ? nullptr : &set.table (set.getActiveIndex()) };
}

double smoothstep (double p)
{
    return (3.0 - 2.0 * p) * p * p;
}
} // namespace

HysteresisStage::HysteresisStage (LookupTableSet* tableSet)
    : tables (tableSet)
{
}

void HysteresisStage::setLoopWidth (double width)
{
    for (auto& model : models)
        model.setLoopWidth (width);
}

void HysteresisStage::armEnableTransition()
{
    requested = true;
    active = false;
    startWarmUp();
}

void HysteresisStage::startWarmUp()
{
    transition = Transition::WarmUp;
    transitionPosition = 0;
    for (auto& model : models)
        model.clearState();
}

void HysteresisStage::prepareToPlay (double sampleRate, int, int)
{
    if (tables != nullptr)
        tables->setSampleRate (sampleRate);

    for (int ch = 0; ch < kModelChannels; ++ch)
    {
        auto& model = models[(size_t) ch];
        model.prepare (sampleRate);
        // The callbacks serve whoever steps the model through processSample; the stage itself steps
        // it with the same curve inlined.
        model.setTransferFunction (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluate (x) : x;
            });
        model.setTransferSlope (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluateSlope (x) : 1.0;
            });
    }

    makeupGain.reset (sampleRate, 0.01);
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
    transition = Transition::Idle;
    transitionPosition = 0;
    transitionLength = std::max (1, static_cast<int> (0.025 * sampleRate));
    active = requested;
}

void HysteresisStage::reset()
{
    for (auto& model : models)
        model.clearState();
    transition = Transition::Idle;
    transitionPosition = 0;
}

void HysteresisStage::process (juce::AudioBuffer<double>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || tables == nullptr)
        return;

    if (transition == Transition::Idle)
    {
        if (requested && !active)
            startWarmUp();
        else if (!requested && active)
        {
            transition = Transition::FadeOut;
            transitionPosition = 0;
        }
        active = requested;
    }

    if (transition == Transition::Idle && !requested)
    {
        tables->processBlock (buffer);
        return;
    }

    tables->takePendingTable();

    auto* const* channels = buffer.getArrayOfWritePointers();
    const int modelChannels = std::min (buffer.getNumChannels(), kModelChannels);
    int done = 0;
    while (done < numSamples)
    {
        if (transition == Transition::Idle)
        {
            if (active)
                processSteady (channels, modelChannels, done, numSamples);
            else
                processPlain (channels, buffer.getNumChannels(), done, numSamples);
            break;
        }

        const int chunk = std::min (numSamples - done, transitionLength - transitionPosition);
        processTransition (channels, modelChannels, done, done + chunk);
        done += chunk;
        transitionPosition += chunk;
        if (transitionPosition >= transitionLength)
            finishTransition();
    }
}

void HysteresisStage::finishTransition()
{
    transitionPosition = 0;
    switch (transition)
    {
        case Transition::WarmUp:
            transition = Transition::FadeIn;
            break;
        case Transition::FadeIn:
            active = true;
            transition = requested ? Transition::Idle : Transition::FadeOut;
            break;
        case Transition::FadeOut:
            active = false;
            if (requested)
                startWarmUp();
            else
                transition = Transition::Idle;
            break;
        case Transition::Idle:
            break;
    }
}

void HysteresisStage::processSteady (double* const* channels, int numChannels, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        const double g = makeupGain.getNextValue();
        const auto curve = curveAtThisSample (*tables);
        if (numChannels == 2)
        {
            double y0 = channels[0][i], y1 = channels[1][i];
            HysteresisModel::processPairWith (models[0], models[1], y0, y1, curve);
            channels[0][i] = y0 * g;
            channels[1][i] = y1 * g;
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = models[(size_t) ch].processSampleWith (channels[ch][i], curve) * g;
        }
        tables->advanceCrossfade();
    }
}

// The plain curve after a fade-out that ended inside the block (the pending table was taken already).
void HysteresisStage::processPlain (double* const* channels, int numChannels, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = tables->evaluate (channels[ch][i]);
        tables->advanceCrossfade();
    }
}

void HysteresisStage::processTransition (double* const* channels, int numChannels, int start, int end)
{
    const double length = static_cast<double> (transitionLength);
    for (int i = start; i < end; ++i)
    {
        const double w = smoothstep ((i - start + transitionPosition) / length);
        const double g = makeupGain.getNextValue();
        const auto curve = curveAtThisSample (*tables);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& model = models[(size_t) ch];
            const double x = channels[ch][i];
            const double plain = tables->evaluate (x);
            switch (transition)
            {
                case Transition::WarmUp:
                    model.processSampleWith (x * w, curve);
                    channels[ch][i] = plain;
                    break;
                case Transition::FadeIn:
                    channels[ch][i] = model.processSampleWith (x, curve) * g * w + plain * (1.0 - w);
                    break;
                case Transition::FadeOut:
                    channels[ch][i] = model.processSampleWith (x, curve) * g * (1.0 - w) + plain * w;
                    break;
                case Transition::Idle:
                    break;
            }
        }
        tables->advanceCrossfade();
    }
}
} // namespace dsp_core::audio_pipeline
