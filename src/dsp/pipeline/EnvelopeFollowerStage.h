#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/ModulatorHistory.h"
#include "dsp/pipeline/PipelineLimits.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace dsp_core::audio_pipeline
{
// Envelope follower of a modulator slot: an RMS level (two 15 ms mean-square stages) followed by
// an attack/release follower in dB, whose release speeds up for large falls. Writes its level at
// the end of each block, 0..1, to the slot's output value; the audio passes unchanged. The first
// kMaxPipelineChannels channels are analysed.
class EnvelopeFollowerStage final : public AudioProcessingStage
{
public:
    explicit EnvelopeFollowerStage (double* outputValue)
        : output (outputValue)
    {
    }

    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    // Gain applied to the analysed level; -100 dB or less means silence.
    void setGainDecibels (double decibels);
    // Attack and release in milliseconds; the coefficients follow when either changes.
    void setAttackReleaseMs (double attackMs, double releaseMs);
    // A cutoff of 20 Hz or more high-passes the analysed signal (limited to 500 Hz); below, none.
    void setHighpassCutoff (double hz);
    // Analyse this buffer (the side-chain copy) instead of the chain's; null for the chain's.
    void setSidechainBuffer (const juce::AudioBuffer<double>* buffer) { sidechain = buffer; }
    void setHistory (ModulatorHistory* target);

    void updateCoefficients();

    bool isEnabled() const { return enabled; }
    double getLevelDecibels() const { return levelDecibels; }
    bool isHighpassEnabled() const { return highpassEnabled; }
    double getHighpassCutoff() const { return highpassCutoff; }
    int getHistoryDecimation() const { return decimation; }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "EnvelopeFollower"; }

private:
    using Filter = juce::dsp::IIR::Filter<double>;

    void followChannelCount (int numChannels);
    void writeHighpassCoefficients();

    double* output;
    bool enabled = false;
    double inputGain = 1.0;

    bool highpassEnabled = false;
    double highpassCutoff = 100.0;
    juce::dsp::IIR::Coefficients<double>::Ptr highpassCoefficients;
    // Built with the stage and only pointed at the coefficients in prepare: process never allocates.
    std::array<Filter, kMaxPipelineChannels> filters;
    int activeChannels = 0;

    const juce::AudioBuffer<double>* sidechain = nullptr;

    double sampleRate = 48000.0;
    double attackSeconds = 0.005;
    double releaseSeconds = 0.15;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double smoothingCoefficient = 0.0;

    double levelDecibels = -120.0;
    double meanSquare1 = 0.0;
    double meanSquare2 = 0.0;

    ModulatorHistory* history = nullptr;
    int decimation = 1;
    int decimationCounter = 0;
};
} // namespace dsp_core::audio_pipeline
