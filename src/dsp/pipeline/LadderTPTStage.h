#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace dsp_core::audio_pipeline
{
namespace ladder_detail
{
struct FeedbackSolution
{
    double y;        // the ladder output
    double tanhOfKy; // tanh (k y), the saturated feedback
};

// Solves y = gamma (r - tanh (k y)) + s by Newton's method from the linear estimate (at most four
// steps, stopping after the first step below 1e-9). The tanh in the feedback path makes the
// resonance saturate instead of blowing up.
inline FeedbackSolution solveFeedback (double gamma, double r, double s, double k)
{
    double y = (gamma * r + s) / (1.0 + k * gamma);
    if (k == 0.0)
        return { y, 0.0 }; // linear: the estimate is exact
    for (int step = 0; step < 4; ++step)
    {
        const double t = std::tanh (k * y);
        const double f = y - gamma * (r - t) - s;
        const double fPrime = 1.0 + k * gamma * (1.0 - t * t);
        const double delta = f / fPrime;
        y -= delta;
        if (std::abs (delta) < 1.0e-9)
        {
            // tanh (k y - k delta) by the addition formula; for |k delta| below 4e-9, tanh (k delta)
            // equals k delta to the last bit, so this is tanh at the new y without another tanh.
            const double kd = k * delta;
            return { y, (t - kd) / (1.0 - t * kd) };
        }
    }
    return { y, std::tanh (k * y) };
}

// Shared parameters, smoothing and per-channel state of the two ladder kinds.
template <int Poles>
class LadderBase : public AudioProcessingStage
{
    static_assert (Poles == 2 || Poles == 4);

public:
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    // Below 20 Hz gives 20 Hz; above 0.45 x the prepared rate gives that (but never below 20).
    void setCutoff (double hz) { cutoff = clampCutoff (hz, sampleRate); }
    void setResonance (double k) { resonance = std::clamp (k, 0.0, 3.9); }
    void setDrive (double d) { drive = std::clamp (d, 0.1, 10.0); }

    double getCutoff() const { return cutoff; }
    double getResonance() const { return resonance; }
    double getDrive() const { return drive; }
    int getNumStateChannels() const { return (int) state.size(); }

    static double clampCutoff (double hz, double rate)
    {
        if (hz < 20.0)
            return 20.0;
        return std::min (hz, std::max (20.0, 0.45 * rate));
    }

    void prepareToPlay (double newSampleRate, int, int numChannels) override
    {
        sampleRate = newSampleRate;
        piOverRate = std::numbers::pi / sampleRate;
        state.assign ((size_t) std::max (1, numChannels), {});
        cutoff = clampCutoff (cutoff, sampleRate);
        const int steps = (int) std::floor (0.002 * sampleRate);
        cutoffSmoother.reset (steps);
        resonanceSmoother.reset (steps);
        driveSmoother.reset (steps);
        cutoffSmoother.setCurrentAndTargetValue (cutoff);
        resonanceSmoother.setCurrentAndTargetValue (resonance);
        driveSmoother.setCurrentAndTargetValue (drive);
        lastCutoff = cutoff;
        lastResonance = resonance;
        lastDrive = drive;
    }

    void reset() override
    {
        for (auto& s : state)
            s.fill (0.0);
    }

protected:
    explicit LadderBase (double initialCutoff)
        : cutoff (initialCutoff)
    {
    }

    // Runs perSample (fc, k, d, g, G, a) for each sample position and, inside it, the caller
    // processes every channel. Parameter glides advance once per position.
    template <typename ChannelKernel>
    void processBlock (juce::AudioBuffer<double>& buffer, ChannelKernel&& kernel)
    {
        if (!enabled)
            return;
        juce::ScopedNoDenormals noDenormals;

        if (cutoff != lastCutoff)
        {
            cutoffSmoother.setTargetValue (cutoff);
            lastCutoff = cutoff;
        }
        if (resonance != lastResonance)
        {
            resonanceSmoother.setTargetValue (resonance);
            lastResonance = resonance;
        }
        if (drive != lastDrive)
        {
            driveSmoother.setTargetValue (drive);
            lastDrive = drive;
        }

        const int numChannels = std::min (buffer.getNumChannels(), (int) state.size());
        const int numSamples = buffer.getNumSamples();
        auto* const* channels = buffer.getArrayOfWritePointers();

        const bool ramping =
            cutoffSmoother.isSmoothing() || resonanceSmoother.isSmoothing() || driveSmoother.isSmoothing();
        if (!ramping)
        {
            // Settled parameters: one tangent per block. Channels are interleaved per sample so that
            // their independent feedback solutions overlap in the processor.
            const double k = resonanceSmoother.getCurrentValue();
            const double d = driveSmoother.getCurrentValue();
            const double g = std::tan (piOverRate * cutoffSmoother.getCurrentValue());
            const double G = 1.0 / (1.0 + g);
            const double a = g * G;
            for (int i = 0; i < numSamples; ++i)
                for (int ch = 0; ch < numChannels; ++ch)
                    channels[ch][i] = kernel (channels[ch][i], state[(size_t) ch], k, d, G, a);
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const double fc = cutoffSmoother.getNextValue();
            const double k = resonanceSmoother.getNextValue();
            const double d = driveSmoother.getNextValue();
            const double g = std::tan (piOverRate * fc);
            const double G = 1.0 / (1.0 + g);
            const double a = g * G;
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = kernel (channels[ch][i], state[(size_t) ch], k, d, G, a);
        }
    }

    using State = std::array<double, (size_t) Poles>;

private:
    bool enabled = true;
    double cutoff;
    double resonance = 0.0;
    double drive = 1.0;
    double sampleRate = 48000.0;
    double piOverRate = std::numbers::pi / 48000.0;
    double lastCutoff = -1.0, lastResonance = -1.0, lastDrive = -1.0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative> cutoffSmoother { 20000.0 };
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> resonanceSmoother { 0.0 };
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative> driveSmoother { 1.0 };
    std::vector<State> state;
};
} // namespace ladder_detail

// Resonant zero-delay-feedback low-pass ladder of 2 or 4 trapezoidal one-pole sections with a
// saturating (tanh) feedback path. The 1 + k input gain keeps the passband at unity for any
// resonance; the drive scales the signal into the nonlinearity and back out.
template <int Poles>
class LadderTPTStage final : public ladder_detail::LadderBase<Poles>
{
public:
    LadderTPTStage()
        : ladder_detail::LadderBase<Poles> (20000.0)
    {
    }

    juce::String getName() const override { return Poles == 2 ? "LadderTPT-12dB" : "LadderTPT-24dB"; }

    void process (juce::AudioBuffer<double>& buffer) override
    {
        this->processBlock (buffer,
                            [] (double x, auto& s, double k, double d, double G, double a)
                            {
                                const double r = d * (1.0 + k) * x;
                                double gamma = a, sum = s[0];
                                for (int p = 1; p < Poles; ++p)
                                {
                                    gamma *= a;
                                    sum = sum * a + s[(size_t) p];
                                }
                                double v = r - ladder_detail::solveFeedback (gamma, r, G * sum, k).tanhOfKy;
                                for (int p = 0; p < Poles; ++p)
                                {
                                    const double u = a * (v - s[(size_t) p]);
                                    const double lp = u + s[(size_t) p];
                                    s[(size_t) p] = lp + u;
                                    v = lp;
                                }
                                return v / d;
                            });
    }
};
} // namespace dsp_core::audio_pipeline
