// The whole plug-in: the built VST3 bundle loaded by our headless host and run across the VST3
// boundary at 48 kHz stereo with 512-sample blocks, next to the oversampling floor of the same
// factor (BM_OversamplingFloor's, run on the same blocks in the same loop). Names are
// BM_PluginVst3/<factor>/<settings>: factor 1, 4 or 16, chosen as a user would, by locking it as
// the default in a temporary home before the instance is made; settings "default" (a fresh
// instance) or "allOn" (hysteresis on, a resonant 24 dB ladder low-pass on both tone stages, an
// envelope follower on slot 1 and a sine LFO on slot 2, every modulation depth at 0.3).
//
// BM_ParameterPush times the processor's per-block parameter push alone, with every depth non-zero,
// both tone stages on and both modulators running.
//
// Times are this thread's CPU time. Counters as in BM_FullChain: per_sample_ch, floor_ratio,
// block_mean_us, block_p999_us, core_mean_pct and core_p999_pct.

#include "HeadlessPluginHost.h"
#include "OversamplingFloor.h"
#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kChannels = 2;

double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

// The "allOn" settings as a user types them, by parameter name.
const std::pair<const char*, const char*> allOnSettings[] = {
    { "Hysteresis", "1" },
    { "Tone Pre Type", "Lowpass 24 dB" },
    { "Tone Post Type", "Lowpass 24 dB" },
    { "Tone Pre Cutoff", "2500" },
    { "Tone Post Cutoff", "6000" },
    { "Tone Pre Resonance", "0.6" },
    { "Tone Post Resonance", "0.4" },
    { "Slot 1 Env Input", "Main" },
    { "Slot 1 Env HPF Hz", "80" },
    { "Slot 2 LFO Shape", "Sin" },
    { "Slot 2 LFO Rate", "2" },
};

// Sets a parameter through the host from its text, which the plug-in reads.
void setByName (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
        {
            parameter->setValue (parameter->getValueForText (text));
            return;
        }
}

void applyAllOn (juce::AudioPluginInstance& plugin)
{
    for (const auto& [name, text] : allOnSettings)
        setByName (plugin, name, text);
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100).startsWith ("Mod Depth S"))
            parameter->setValue (0.65f); // 0.3 of the range
}

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (kChannels, kBlock * 16);
    juce::Random random (42);
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double t = i / kRate;
            input.setSample (ch, i,
                             (float) (0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t + ch)
                                      + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 1750.0 * t)
                                      + 0.05 * (2.0 * random.nextDouble() - 1.0)));
        }
    return input;
}

void reportBlockTimes (benchmark::State& state, std::vector<double>& blockSeconds, double pluginSeconds,
                       double floorSeconds)
{
    if (blockSeconds.empty())
        return;
    const double blockRealTime = kBlock / kRate;
    const double mean = pluginSeconds / (double) blockSeconds.size();
    auto p999 = blockSeconds.begin() + (std::ptrdiff_t) ((double) (blockSeconds.size() - 1) * 0.999);
    std::nth_element (blockSeconds.begin(), p999, blockSeconds.end());

    state.counters["per_sample_ch"] = benchmark::Counter (mean / (kBlock * kChannels));
    state.counters["floor_ratio"] = floorSeconds > 0.0 ? pluginSeconds / floorSeconds : 0.0;
    state.counters["block_mean_us"] = 1e6 * mean;
    state.counters["block_p999_us"] = 1e6 * *p999;
    state.counters["core_mean_pct"] = 100.0 * mean / blockRealTime;
    state.counters["core_p999_pct"] = 100.0 * *p999 / blockRealTime;
}

void runPluginVst3 (benchmark::State& state, int factor, bool allOn)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    const int factorIndex = factor == 16 ? 4 : factor == 4 ? 2 : 0;
    home.lockOversampling (factorIndex);

    juce::String error;
    auto host =
        plugin_host::HeadlessPluginHost::load (plugin_host::builtPluginBundle(), error, kRate, kBlock);
    if (host == nullptr)
    {
        state.SkipWithError (("the bundle did not load: " + error).toRawUTF8());
        return;
    }
    if (allOn)
        applyAllOn (host->getPlugin());
    host->prepare (kRate, kBlock, false);

    bench_support::OversamplingFloor floor (factorIndex, kChannels, kBlock);
    const auto input = makeInput();
    juce::AudioBuffer<float> block (kChannels, kBlock);
    juce::AudioBuffer<double> floorBlock (kChannels, kBlock);
    int offset = 0;
    auto nextBlock = [&]() -> juce::AudioBuffer<float>&
    {
        for (int ch = 0; ch < kChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, offset, kBlock);
        offset = (offset + kBlock) % input.getNumSamples();
        return block;
    };

    // Past the table handover and the hysteresis fade-in.
    const auto warmUpEnd = juce::Time::getMillisecondCounterHiRes() + 100.0;
    while (juce::Time::getMillisecondCounterHiRes() < warmUpEnd)
        host->process (nextBlock());

    std::vector<double> blockSeconds;
    blockSeconds.reserve (1 << 20);
    double pluginSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state)
    {
        auto& buffer = nextBlock();
        for (int ch = 0; ch < kChannels; ++ch)
            for (int i = 0; i < kBlock; ++i)
                floorBlock.setSample (ch, i, buffer.getSample (ch, i));

        const double t0 = threadSeconds();
        floor.process (floorBlock);
        const double t1 = threadSeconds();
        host->process (buffer);
        const double t2 = threadSeconds();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::DoNotOptimize (floorBlock.getReadPointer (0));

        floorSeconds += t1 - t0;
        pluginSeconds += t2 - t1;
        blockSeconds.push_back (t2 - t1);
        state.SetIterationTime (t2 - t1);
    }
    reportBlockTimes (state, blockSeconds, pluginSeconds, floorSeconds);
    host->release();
}

const bool registered = []
{
    for (int factor : { 1, 4, 16 })
        for (bool allOn : { false, true })
        {
            const auto label =
                "BM_PluginVst3/" + std::to_string (factor) + "/" + (allOn ? "allOn" : "default");
            benchmark::RegisterBenchmark (label.c_str(), runPluginVst3, factor, allOn)
                ->MinTime (1.0)
                ->UseManualTime();
        }
    return true;
}();
} // namespace

static void BM_ParameterPush (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    auto setPlain = [&processor] (const juce::String& id, float plain)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID().startsWith ("modDepth_"))
            ranged->setValueNotifyingHost (0.65f);
    setPlain ("tonePreType", 2.0f);
    setPlain ("tonePostType", 2.0f);
    setPlain ("hysteresisEnabled", 1.0f);
    setPlain ("slot1_env_input", 1.0f);
    setPlain ("slot2_lfo_shape", 1.0f);
    processor.prepareToPlay (kRate, kBlock);

    // A few blocks, so that both modulators have an output that the push spreads.
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (kChannels, kBlock);
    juce::MidiBuffer midi;
    for (int block = 0; block < 16; ++block)
    {
        for (int ch = 0; ch < kChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, block * kBlock, kBlock);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
        processor.pushParametersToPipeline();
}
BENCHMARK (BM_ParameterPush)->Unit (benchmark::kMicrosecond);
