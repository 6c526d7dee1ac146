// The oversampled section of the chain against the cost of oversampling alone. All figures are ns
// per sample per channel at 48 kHz stereo with 512-sample blocks ("ns_per_sample_ch"); the floor and
// the section run in the same program, so their ratio is taken in one run.

#include "dsp/CurveTable.h"
#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/CurveSegmentTable.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/SignalRangeTap.h"
#include "dsp/pipeline/SurgeStage.h"

#include "OversamplingFloor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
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

// The oversampled section as the chain builds it: bias, range tap, surge and the waveshaper. Bias and
// surge are active so that their work is included.
struct OversampledSection
{
    OversampledSection (int factorIndex, bool hysteresis,
                        VectorInstructions instructions = fastestVectorInstructions())
    {
        auto& write = tables->writeTable();
        for (int i = 0; i < kCurveTableSize; ++i)
            write.samples[(size_t) i] = curve (curveIndexToX (i));
        tables->publishWriteTable (1, kEdgeLinearExtrapolate, false);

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
        shaper->setVectorInstructions (instructions);
        section->addStageById (std::move (bias), StageId::Bias);
        section->addStageById (std::make_unique<SignalRangeTap> (&range), StageId::SignalRangeTap);
        section->addStageById (std::move (surge), StageId::Surge);
        section->addStageById (std::move (shaper), StageId::Hysteresis);

        wrapper = std::make_unique<OversamplingWrapper> (std::move (section), factorIndex);
        wrapper->prepareToPlay (kRate, kBlock, kChannels);
    }

    std::unique_ptr<LookupTableSet> tables = std::make_unique<LookupTableSet>();
    SignalRange range;
    std::unique_ptr<OversamplingWrapper> wrapper;
};

// CPU time of this thread: on a busy machine, time the thread spends preempted is not counted.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

// Each timed iteration processes this many consecutive blocks, so reading the clock costs little.
constexpr int kBlocksPerIteration = 8;

void reportPerSample (benchmark::State& state, double seconds)
{
    // Shown as time per sample per channel (the "s" unit with its SI prefix, e.g. "12.3ns").
    state.counters["per_sample_ch"] = benchmark::Counter (
        seconds / (static_cast<double> (state.iterations()) * kBlocksPerIteration * kBlock * kChannels));
}
} // namespace

static void BM_OversamplingFloor (benchmark::State& state)
{
    bench_support::OversamplingFloor floor (factorIndexOf (static_cast<int> (state.range (0))), kChannels,
                                            kBlock);
    BlockFeeder feeder;
    double seconds = 0.0;
    for (auto _ : state)
    {
        double elapsed = 0.0;
        for (int b = 0; b < kBlocksPerIteration; ++b)
        {
            auto& buffer = feeder.next();
            const double start = threadSeconds();
            floor.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            elapsed += threadSeconds() - start;
        }
        seconds += elapsed;
        state.SetIterationTime (elapsed);
    }
    reportPerSample (state, seconds);
}
BENCHMARK (BM_OversamplingFloor)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Arg (16)->UseManualTime();

// Hysteresis off (0) or on (1). Every iteration also runs the floor of the same factor on its own
// copy of the block, so "floor_ratio" compares the two under the same machine conditions.
static void measureSection (benchmark::State& state, VectorInstructions instructions)
{
    const int factorIndex = factorIndexOf (static_cast<int> (state.range (0)));
    OversampledSection section (factorIndex, state.range (1) != 0, instructions);
    bench_support::OversamplingFloor floor (factorIndex, kChannels, kBlock);

    BlockFeeder feeder;
    for (int i = 0; i < 8; ++i) // past the table handover
        section.wrapper->process (feeder.next());

    // The same blocks go through both, in batches, alternating, so both see the same machine load.
    std::vector<juce::AudioBuffer<double>> sectionBlocks (kBlocksPerIteration),
        floorBlocks (kBlocksPerIteration);
    double sectionSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocksPerIteration; ++b)
        {
            sectionBlocks[(size_t) b].makeCopyOf (feeder.next(), true);
            floorBlocks[(size_t) b].makeCopyOf (sectionBlocks[(size_t) b], true);
        }

        const double t0 = threadSeconds();
        for (auto& block : floorBlocks)
            floor.process (block);
        const double t1 = threadSeconds();
        for (auto& block : sectionBlocks)
            section.wrapper->process (block);
        const double t2 = threadSeconds();
        benchmark::DoNotOptimize (floorBlocks[0].getReadPointer (0));
        benchmark::DoNotOptimize (sectionBlocks[0].getReadPointer (0));

        floorSeconds += t1 - t0;
        sectionSeconds += t2 - t1;
        state.SetIterationTime (t2 - t1);
    }
    reportPerSample (state, sectionSeconds);
    state.counters["floor_ratio"] = floorSeconds > 0.0 ? sectionSeconds / floorSeconds : 0.0;
    // Share of one core for 48 kHz stereo in real time.
    state.counters["core_share"] =
        sectionSeconds / (static_cast<double> (state.iterations()) * kBlocksPerIteration * kBlock / kRate);
}
static void BM_Waveshaper (benchmark::State& state)
{
    measureSection (state, fastestVectorInstructions());
}
BENCHMARK (BM_Waveshaper)->ArgsProduct ({ { 1, 2, 4, 8, 16 }, { 0, 1 } })->UseManualTime();

// The same with the baseline x86-64 instructions only, for processors without AVX2 and FMA.
static void BM_WaveshaperBaseline (benchmark::State& state)
{
    measureSection (state, VectorInstructions::Baseline);
}
BENCHMARK (BM_WaveshaperBaseline)->ArgsProduct ({ { 1, 16 }, { 0, 1 } })->UseManualTime();

// Rebuilding the hysteresis model's segment rows, which the audio thread does once per table handover.
static void BM_CurveSegmentRebuild (benchmark::State& state)
{
    auto tables = std::make_unique<std::array<LookupTable, 2>>();
    for (auto& table : *tables)
        for (int i = 0; i < kCurveTableSize; ++i)
            table.samples[(size_t) i] = curve (curveIndexToX (i));
    CurveSegmentTable segments;
    segments.allocate();
    int which = 0;
    for (auto _ : state)
    {
        segments.update ((*tables)[(size_t) which]); // another table each time: a full rebuild
        which ^= 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_CurveSegmentRebuild);
