#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "ui/kit/MixerDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// The read-out's parameter callback as the audio thread makes it when the host automates a gain,
// timed one by one over the plug-in's own parameter tree: the median, the 99.99th-percentile and
// the worst time of all calls of the run (each includes two clock reads; on a loaded machine the
// tail is the scheduler's). Goal: under 5 us worst case.
void BM_MixerDisplayParameterChanged (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    ui_core::MixerDisplay display (processor.getParameterTree());
    const juce::String ids[] = { "inputGain", "outputGain", "dry_wet_mix" };

    std::vector<double> nanoseconds;
    nanoseconds.reserve (4'000'000);
    using Clock = std::chrono::steady_clock;
    int step = 0;
    for (auto _ : state)
    {
        const auto& id = ids[step % 3];
        const auto value = (float) (step++ % 720) * 0.1f - 36.0f;
        const auto start = Clock::now();
        display.parameterChanged (id, value);
        const auto end = Clock::now();
        if (nanoseconds.size() < nanoseconds.capacity())
            nanoseconds.push_back (std::chrono::duration<double, std::nano> (end - start).count());
    }
    if (nanoseconds.empty())
        return;
    std::sort (nanoseconds.begin(), nanoseconds.end());
    const auto percentile = [&] (double p)
    { return nanoseconds[std::min (nanoseconds.size() - 1, (size_t) (p * (double) nanoseconds.size()))]; };
    state.counters["median_ns"] = percentile (0.5);
    state.counters["p99.99_ns"] = percentile (0.9999);
    state.counters["worst_ns"] = nanoseconds.back();
    state.counters["calls"] = (double) nanoseconds.size();
}
BENCHMARK (BM_MixerDisplayParameterChanged)->Iterations (2'000'000)->Unit (benchmark::kNanosecond);
} // namespace
