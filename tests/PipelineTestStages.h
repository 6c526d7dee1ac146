/*
 * Provides test-only stages and deterministic buffer generators for the pipeline tests. ProbeStage
 * scales and offsets audio while recording its prepare arguments, call counts and the largest
 * block it received, so tests can check forwarding and block splitting from outside. DelayStage is
 * a circular-buffer integer delay on at most two channels that reports its delay as latency.
 * rampBuffer, noiseBuffer and sineBuffer fill every channel with repeatable signals.
 */
#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pipeline_test
{
using dsp_core::audio_pipeline::AudioProcessingStage;

// Applies y = x * scale + offset and records what it was given, so that order, forwarding and block
// sizes are visible from outside.
struct ProbeStage : AudioProcessingStage
{
    // With the default arguments the probe passes audio through unchanged and reports no latency.
    explicit ProbeStage (juce::String n, int latency = 0, double scaleToApply = 1.0, double offsetToAdd = 0.0)
        : name (std::move (n))
        , latencySamples (latency)
        , scale (scaleToApply)
        , offset (offsetToAdd)
    {
    }

    // Keeps only the most recent prepare arguments and allocates nothing.
    void prepareToPlay (double rate, int block, int channels) override
    {
        preparedRate = rate;
        preparedBlock = block;
        preparedChannels = channels;
        ++prepareCalls;
    }

    void process (juce::AudioBuffer<double>& buffer) override
    {
        ++processCalls;
        // The largest block is kept as a running maximum across every process call.
        largestBlockSeen = std::max (largestBlockSeen, buffer.getNumSamples());
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, buffer.getSample (ch, i) * scale + offset);
    }

    // reset only counts calls; the probe has no audio state.
    void reset() override { ++resetCalls; }
    juce::String getName() const override { return name; }
    // The reported latency does not delay the audio; it only tests how wrappers report latency.
    int getLatencySamples() const override { return latencySamples; }

    juce::String name;
    int latencySamples;
    double scale, offset;
    double preparedRate = 0.0;
    int preparedBlock = 0, preparedChannels = 0;
    int prepareCalls = 0, processCalls = 0, resetCalls = 0, largestBlockSeen = 0;
};

// A pure integer delay that reports it as latency, standing in for a wet chain that adds latency of
// its own on top of the resampling filters.
struct DelayStage : AudioProcessingStage
{
    explicit DelayStage (int samples)
        : delay (samples)
    {
    }

    // prepareToPlay ignores its arguments and just resizes and clears the delay lines through
    // reset.
    void prepareToPlay (double, int, int) override { reset(); }
    void process (juce::AudioBuffer<double>& buffer) override
    {
        // Only channels 0 and 1 are delayed; any further channels pass through untouched.
        for (int ch = 0; ch < std::min (buffer.getNumChannels(), 2); ++ch)
        {
            auto& line = lines[(size_t) ch];
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const double in = buffer.getSample (ch, i);
                // Reading before writing gives an output equal to the input from delay samples
                // earlier; with delay 3, the first three outputs are 0, then x0, x1 and so on.
                buffer.setSample (ch, i, line[(size_t) position[(size_t) ch]]);
                line[(size_t) position[(size_t) ch]] = in;
                // The write position wraps modulo delay, so each line is a ring of exactly delay
                // samples.
                position[(size_t) ch] = (position[(size_t) ch] + 1) % delay;
            }
        }
    }
    void reset() override
    {
        for (auto& line : lines)
            line.assign ((size_t) delay, 0.0);
        // Both write positions return to 0 along with the cleared lines.
        position = {};
    }
    juce::String getName() const override { return "Delay"; }
    int getLatencySamples() const override { return delay; }

    int delay;
    std::array<std::vector<double>, 2> lines;
    std::array<int, 2> position {};
};

// Each channel is a line with slope 0.001 per sample, shifted down 0.1 per channel; channel 1
// crosses 0 at sample 100.
inline juce::AudioBuffer<double> rampBuffer (int channels, int samples)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, 0.001 * i - 0.1 * ch);
    return b;
}

// Deterministic broadband test signal in [-amplitude, amplitude].
inline juce::AudioBuffer<double> noiseBuffer (int channels, int samples, double amplitude = 0.5, int seed = 1)
{
    // A fixed seed gives the same sequence on every run, so expected values are repeatable.
    juce::Random random (seed);
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, amplitude * (2.0 * random.nextDouble() - 1.0));
    return b;
}

inline juce::AudioBuffer<double> sineBuffer (int channels, int samples, double frequency, double rate,
                                             double amplitude = 0.5)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i,
                         amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
    return b;
}
} // namespace pipeline_test
