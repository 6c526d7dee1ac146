#pragma once

#include "dsp/CurveTable.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace bench_support
{
// The floor that the oversampled section is measured against: JUCE's oversampler with the chain's
// filter settings, up and down, with a plain linear table lookup (a tanh curve) in between.
struct OversamplingFloor
{
    OversamplingFloor (int factorIndex, int numChannels, int blockSize)
        : oversampler ((size_t) numChannels, (size_t) factorIndex,
                       juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false)
        , table (dsp_core::kCurveTableSize)
    {
        oversampler.initProcessing ((size_t) blockSize);
        for (int i = 0; i < dsp_core::kCurveTableSize; ++i)
            table[(size_t) i] = std::tanh (2.5 * dsp_core::curveIndexToX (i)) / std::tanh (2.5);
    }

    void process (juce::AudioBuffer<double>& buffer)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        {
            auto* samples = up.getChannelPointer (ch);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                samples[i] = dsp_core::lookupTableLinear (table.data(), samples[i]);
        }
        oversampler.processSamplesDown (block);
    }

    juce::dsp::Oversampling<double> oversampler;
    std::vector<double> table;
};
} // namespace bench_support
