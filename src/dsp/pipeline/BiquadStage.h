#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/BiquadCoefficients.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace dsp_core::audio_pipeline
{
// A second-order tone filter with glided parameters: one JUCE IIR filter per channel (up to
// kMaxPipelineChannels; further channels pass unchanged) sharing one coefficient set. While a parameter
// glides (2 ms after a change) the coefficients follow it per sample; otherwise they are computed once per
// block.
class BiquadStage : public AudioProcessingStage
{
public:
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    void setFrequency (double hz) { frequency = hz; }
    void setGainDecibels (double decibels) { gainDecibels = decibels; }
    void setQ (double newQ) { q = newQ; }

    bool isEnabled() const { return enabled; }
    double getFrequency() const { return frequency; }
    double getGainDecibels() const { return gainDecibels; }
    double getQ() const { return q; }
    double getSampleRate() const { return sampleRate; }

    // The coefficient set the filters use now (b0, b1, b2, a1, a2).
    BiquadCoefficients getCurrentCoefficients() const;

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;

protected:
    BiquadStage (BiquadKind kind, double frequency, double gainDecibels, double q);

private:
    using Filter = juce::dsp::IIR::Filter<double>;

    void writeCoefficients (double f, double g, double qValue);
    void followChannelCount (int numChannels);
    bool isRamping() const;

    static constexpr double kRampSeconds = 0.002;

    const BiquadKind kind;
    bool enabled = true;
    double sampleRate = 48000.0;
    double frequency, gainDecibels, q;
    double lastFrequency = -1.0, lastGainDecibels = -1000.0, lastQ = -1.0;

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gainSmoother;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> qSmoother;

    juce::dsp::IIR::Coefficients<double>::Ptr coefficients;
    // Built with the stage; prepare only points them at the coefficients, so that no channel count
    // makes process allocate.
    std::array<Filter, kMaxPipelineChannels> filters;
    int activeChannels = 0;
};
} // namespace dsp_core::audio_pipeline
