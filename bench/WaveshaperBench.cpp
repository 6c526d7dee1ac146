// The oversampled section of the chain against the cost of oversampling alone. All figures are ns
// per sample per channel at 48 kHz stereo with 512-sample blocks ("ns_per_sample_ch"); the floor and
// the section run in the same program, so their ratio is taken in one run.

#include "dsp/CurveTable.h"
#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/SignalRangeTap.h"
#include "dsp/pipeline/SurgeStage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace dsp_core;
using namespace dsp_core::audio_pipeline;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kChannels = 2;

int factorIndexOf (int factor)
{
    int index = 0;
    while ((1 << index) < factor)
        ++index;
    return index;
}

double curve (double x)
{
    return std::tanh (2.5 * x) / std::tanh (2.5);
}

// A program-like signal: two partials and a little noise, peaking just over full scale so that the
// surge stage and the table ends are exercised.
juce::AudioBuffer<double> makeInput()
{
    juce::AudioBuffer<double> input (kChannels, kBlock * 16);
    juce::Random random (42);
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double t = i / kRate;
            const double v = 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t + ch)
                             + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1750.0 * t)
                             + 0.05 * (2.0 * random.nextDouble() - 1.0);
            input.setSample (ch, i, v);
        }
    return input;
}

void reportPerSample (benchmark::State& state)
{
    state.counters["ns_per_sample_ch"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * kBlock * kChannels * 1e-9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Feeds consecutive slices of a longer input so the signal is not one block repeated.
struct BlockFeeder
{
    juce::AudioBuffer<double> input = makeInput();
    juce::AudioBuffer<double> block { kChannels, kBlock };
    int offset = 0;

    juce::AudioBuffer<double>& next()
    {
        for (int ch = 0; ch < kChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, offset, kBlock);
        offset = (offset + kBlock) % input.getNumSamples();
        return block;
    }
};
} // namespace

// JUCE's oversampler with the chain's filter settings, up and down, with a plain linear table lookup
// in between.
static void BM_OversamplingFloor (benchmark::State& state)
{
    const int factorIndex = factorIndexOf (static_cast<int> (state.range (0)));
    juce::dsp::Oversampling<double> oversampler (kChannels, (size_t) factorIndex,
                                                 juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR,
                                                 true, false);
    oversampler.initProcessing (kBlock);
    std::vector<double> table (kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        table[(size_t) i] = curve (curveIndexToX (i));

    BlockFeeder feeder;
    for (auto _ : state)
    {
        auto& buffer = feeder.next();
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        {
            auto* samples = up.getChannelPointer (ch);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                samples[i] = lookupTableLinear (table.data(), samples[i]);
        }
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state);
}
BENCHMARK (BM_OversamplingFloor)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Arg (16);

// The oversampled section as the chain builds it: bias, range tap, surge and the waveshaper, with
// hysteresis off (0) or on (1). Bias and surge are active so their work is included.
static void BM_Waveshaper (benchmark::State& state)
{
    const int factorIndex = factorIndexOf (static_cast<int> (state.range (0)));
    const bool hysteresis = state.range (1) != 0;

    auto tables = std::make_unique<LookupTableSet>();
    auto& write = tables->writeTable();
    for (int i = 0; i < kCurveTableSize; ++i)
        write.samples[(size_t) i] = curve (curveIndexToX (i));
    tables->publishWriteTable (1, kEdgeLinearExtrapolate, false);

    SignalRange range;
    auto section = std::make_unique<AudioPipeline>();
    auto bias = std::make_unique<BiasStage>();
    bias->setBias (0.05);
    bias->setEnabled (true);
    auto surge = std::make_unique<SurgeStage>();
    surge->setEnabled (true);
    surge->setSurgeTime (0.001);
    auto shaper = std::make_unique<HysteresisStage> (tables.get());
    shaper->setHysteresisEnabled (hysteresis);
    shaper->setLoopWidth (0.5);
    section->addStageById (std::move (bias), StageId::Bias);
    section->addStageById (std::make_unique<SignalRangeTap> (&range), StageId::SignalRangeTap);
    section->addStageById (std::move (surge), StageId::Surge);
    section->addStageById (std::move (shaper), StageId::Hysteresis);

    OversamplingWrapper wrapper (std::move (section), factorIndex);
    wrapper.prepareToPlay (kRate, kBlock, kChannels);

    BlockFeeder feeder;
    for (int i = 0; i < 8; ++i) // past the table handover
        wrapper.process (feeder.next());

    for (auto _ : state)
    {
        auto& buffer = feeder.next();
        wrapper.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state);
}
BENCHMARK (BM_Waveshaper)->ArgsProduct ({ { 1, 2, 4, 8, 16 }, { 0, 1 } });
