// The whole processing chain as the processor builds it, at 48 kHz stereo with 512-sample blocks,
// next to the oversampling floor (BM_OversamplingFloor, same program). Names are
// BM_FullChain/<factor>/<extras>/<tone>: factor 1, 4 or 16 on both oversamplers; extras 0 = default
// settings, 1 = hysteresis on together with every other optional stage (bias, surge, automatic
// level, an envelope follower and an LFO); tone "off", "ladder24" (24 dB ladder low-pass with
// resonance on both tone stages) or "ir" (a 1 s impulse response on both tone stages).
//
// Times are this thread's CPU time per block (preemption on a busy machine is not counted).
// Counters: per_sample_ch (mean time per sample per channel), floor_ratio (against the floor run on
// the same blocks in the same loop), block_mean_us and block_p999_us (mean and 99.9th percentile of
// single block times), core_mean_pct and core_p999_pct (block time over the block's real-time
// duration, i.e. the share of one core).

#include "dsp/CurveTable.h"
#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/AutoGainState.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/ProcessingChain.h"
#include "dsp/pipeline/SurgeStage.h"
#include "dsp/pipeline/ToneStage.h"

#include "OversamplingFloor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

using namespace dsp_core;
using namespace dsp_core::audio_pipeline;

// Named: its helpers share their names with other benchmarks' files, which unity builds compile in one
// translation unit with it.
namespace processing_chain_bench
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kChannels = 2;

enum class Tone
{
    Off,
    Ladder24,
    ImpulseResponse
};

// A 1 s stereo cabinet-like response: decaying noise, written once per run into a temporary file
// that is deleted when the program ends.
juce::File impulseResponseFile()
{
    static const juce::TemporaryFile temporary (".wav");
    static const juce::File file = []
    {
        auto f = temporary.getFile();
        juce::AudioBuffer<float> samples (2, (int) kRate);
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples.getNumSamples(); ++i)
                samples.setSample (ch, i,
                                   (float) ((random.nextDouble() * 2.0 - 1.0) * std::exp (-6.0 * i / kRate)));
        juce::WavAudioFormat wav;
        auto stream = f.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        }
        return f;
    }();
    return file;
}

juce::AudioBuffer<double> makeInput()
{
    juce::AudioBuffer<double> input (kChannels, kBlock * 16);
    juce::Random random (42);
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double t = i / kRate;
            input.setSample (ch, i,
                             0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t + ch)
                                 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 1750.0 * t)
                                 + 0.05 * (2.0 * random.nextDouble() - 1.0));
        }
    return input;
}

struct Chain
{
    double modulation1 = 0.0, modulation2 = 0.0;
    AutoGainState autoGain;
    SignalRange range;
    std::unique_ptr<LookupTableSet> tables = std::make_unique<LookupTableSet>();
    BuiltPipeline built;
    GainStage *inputGain = nullptr, *outputGain = nullptr;
    ToneStage *tonePre = nullptr, *tonePost = nullptr;
    HysteresisStage* shaper = nullptr;
    BiasStage* bias = nullptr;
    SurgeStage* surge = nullptr;
    ModulatorSlotStage *slot1 = nullptr, *slot2 = nullptr;
    ModulatorHistory history1, history2;
    bool extras = false;
    Tone tone = Tone::Off;

    Chain (int factorIndex, bool withExtras, Tone toneType)
        : extras (withExtras)
        , tone (toneType)
    {
        auto& write = tables->writeTable();
        for (int i = 0; i < kCurveTableSize; ++i)
            write.samples[(size_t) i] = std::tanh (2.5 * curveIndexToX (i)) / std::tanh (2.5);
        tables->publishWriteTable (1, kEdgeLinearExtrapolate, false);

        built = buildProcessingChain ({ &modulation1, &modulation2, &autoGain, &range, tables.get() });
        inputGain = built.getStage<GainStage> (StageId::InputGain);
        outputGain = built.getStage<GainStage> (StageId::OutputGain);
        tonePre = built.getStage<ToneStage> (StageId::TonePre);
        tonePost = built.getStage<ToneStage> (StageId::TonePost);
        shaper = built.getStage<HysteresisStage> (StageId::Hysteresis);
        bias = built.getStage<BiasStage> (StageId::Bias);
        surge = built.getStage<SurgeStage> (StageId::Surge);
        slot1 = built.getStage<ModulatorSlotStage> (StageId::Modulator1);
        slot2 = built.getStage<ModulatorSlotStage> (StageId::Modulator2);
        slot1->setHistoryTarget (&history1);
        slot2->setHistoryTarget (&history2);

        pushParameters();
        built.root->prepareToPlay (kRate, kBlock, kChannels);
        // Set once prepared, the path is read at once: a path pending at preparation is read on the
        // stages' loading threads, and the first blocks measured would run without the response.
        if (tone == Tone::ImpulseResponse)
        {
            tonePre->setImpulseResponsePath (impulseResponseFile().getFullPathName());
            tonePost->setImpulseResponsePath (impulseResponseFile().getFullPathName());
        }
        built.oversampling->setFactorIndex (factorIndex);
        built.dryWetMix->getDryWrapper().setFactorIndex (factorIndex);
        built.dryWetMix->updateDryDelay();
    }

    // What the processor pushes every block.
    void pushParameters()
    {
        inputGain->setGainLinear (1.0);
        outputGain->setGainLinear (1.0);
        built.dryWetMix->setMix (1.0);
        const int type = tone == Tone::Ladder24          ? (int) ToneType::Lowpass24
                         : tone == Tone::ImpulseResponse ? (int) ToneType::ImpulseResponse
                                                         : (int) ToneType::Off;
        tonePre->setParameters (type, 2500.0, 0.6, 0.0, 30.0, 0.0625, 1.0, 1.0, 1.5);
        tonePost->setParameters (type, 6000.0, 0.4, 0.0, 0.0, 0.0625, 1.0, 1.0, 1.0);

        shaper->setHysteresisEnabled (extras);
        shaper->setLoopWidth (0.5);
        shaper->setMakeupGain (extras ? 1.175 : 1.0);
        bias->setEnabled (extras);
        bias->setBias (extras ? 0.1 : 0.0);
        surge->setEnabled (extras);
        autoGain.enabled = extras;
        autoGain.targetLevel = std::pow (10.0, -0.1 / 20.0);

        slot1->setType (ModulatorSlotStage::kEnvelope);
        slot1->getEnvelope().setEnabled (extras);
        slot1->getEnvelope().setGainDecibels (0.0);
        slot1->getEnvelope().setAttackReleaseMs (10.0, 150.0);
        slot1->getEnvelope().setHighpassCutoff (80.0);
        slot2->setType (ModulatorSlotStage::kLfo);
        slot2->getLfo().setEnabled (extras);
        slot2->getLfo().setShape ((int) LfoShape::Sine);
        slot2->getLfo().setRateHz (2.0);
    }
};

// CPU time of this thread: on a busy machine, time the thread spends preempted is not counted.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

void runFullChain (benchmark::State& state, int factor, bool extras, Tone tone)
{
    const int factorIndex = factor == 16 ? 4 : factor == 4 ? 2 : 0;
    Chain chain (factorIndex, extras, tone);
    bench_support::OversamplingFloor floor (factorIndex, kChannels, kBlock);

    const auto input = makeInput();
    juce::AudioBuffer<double> block (kChannels, kBlock), floorBlock (kChannels, kBlock);
    int offset = 0;
    auto nextBlock = [&]() -> juce::AudioBuffer<double>&
    {
        for (int ch = 0; ch < kChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, offset, kBlock);
        offset = (offset + kBlock) % input.getNumSamples();
        return block;
    };

    // Past the table handover, the hysteresis fade-in and the convolution's background build.
    const auto warmUpEnd =
        juce::Time::getMillisecondCounterHiRes() + (tone == Tone::ImpulseResponse ? 400.0 : 50.0);
    while (juce::Time::getMillisecondCounterHiRes() < warmUpEnd)
    {
        chain.pushParameters();
        chain.built.root->process (nextBlock());
    }

    std::vector<double> blockSeconds;
    blockSeconds.reserve (1 << 20);
    double chainSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state)
    {
        auto& buffer = nextBlock();
        floorBlock.makeCopyOf (buffer, true);

        const double t0 = threadSeconds();
        floor.process (floorBlock);
        const double t1 = threadSeconds();
        chain.pushParameters();
        chain.built.root->process (buffer);
        const double t2 = threadSeconds();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::DoNotOptimize (floorBlock.getReadPointer (0));

        floorSeconds += t1 - t0;
        chainSeconds += t2 - t1;
        blockSeconds.push_back (t2 - t1);
        state.SetIterationTime (t2 - t1);
    }
    if (blockSeconds.empty())
        return;

    const double blockRealTime = kBlock / kRate;
    const double mean = chainSeconds / (double) blockSeconds.size();
    auto p999 = blockSeconds.begin() + (std::ptrdiff_t) ((double) (blockSeconds.size() - 1) * 0.999);
    std::nth_element (blockSeconds.begin(), p999, blockSeconds.end());

    // Shown as time per sample per channel (the "s" unit with its SI prefix, e.g. "12.3ns").
    state.counters["per_sample_ch"] = benchmark::Counter (mean / (kBlock * kChannels));
    state.counters["floor_ratio"] = floorSeconds > 0.0 ? chainSeconds / floorSeconds : 0.0;
    state.counters["block_mean_us"] = 1e6 * mean;
    state.counters["block_p999_us"] = 1e6 * *p999;
    state.counters["core_mean_pct"] = 100.0 * mean / blockRealTime;
    state.counters["core_p999_pct"] = 100.0 * *p999 / blockRealTime;
}

const bool registered = []
{
    const std::pair<Tone, const char*> tones[] = { { Tone::Off, "off" },
                                                   { Tone::Ladder24, "ladder24" },
                                                   { Tone::ImpulseResponse, "ir" } };
    for (int factor : { 1, 4, 16 })
        for (int extras : { 0, 1 })
            for (const auto& [tone, name] : tones)
            {
                const auto label =
                    "BM_FullChain/" + std::to_string (factor) + "/" + std::to_string (extras) + "/" + name;
                benchmark::RegisterBenchmark (label.c_str(), runFullChain, factor, extras != 0, tone)
                    ->MinTime (1.0)
                    ->UseManualTime();
            }
    return true;
}();
} // namespace processing_chain_bench
