#include "CallTiming.h"
#include "TemporaryHome.h"

#include "plugin/PluginAudioProcessor.h"
#include "ui/kit/MixerDisplay.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using bench_support::Clock;
using bench_support::microseconds;
using bench_support::percentile;

// The read-out's parameter callback as the audio thread makes it when the host automates the
// mixer, over the plug-in's own parameter tree, timed call by call on a separate "audio" thread,
// next to the same timing around a plain atomic store (this machine's noise floor).
// Goal: under 5 us worst case.
void BM_MixerDisplayParameterChanged (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bench_support::TemporaryHome home;
    PluginAudioProcessor processor;
    ui_core::MixerDisplay display (processor.getParameterTree());
    const juce::String ids[] = { "inputGain", "outputGain", "dry_wet_mix" };

    constexpr int calls = 300000;
    std::vector<double> times ((size_t) calls), floor ((size_t) calls);
    std::atomic<float> sink { 0.0f };
    std::atomic<bool> realtime { false };
    for (auto _ : state)
    {
        std::thread audio (
            [&]
            {
                realtime.store (bench_support::makeRealtime());
                for (int n = 0; n < calls; ++n)
                {
                    const auto value = (float) (n % 720) * 0.1f - 36.0f;
                    const auto start = Clock::now();
                    display.parameterChanged (ids[n % 3], value);
                    times[(size_t) n] = microseconds (Clock::now() - start);

                    const auto floorStart = Clock::now();
                    sink.store (value, std::memory_order_relaxed);
                    floor[(size_t) n] = microseconds (Clock::now() - floorStart);
                }
            });
        audio.join();
    }
    state.counters["worst_us"] = *std::max_element (times.begin(), times.end());
    state.counters["p99.99_us"] = percentile (times, 0.9999);
    state.counters["median_us"] = percentile (times, 0.5);
    state.counters["realtime"] = realtime.load() ? 1.0 : 0.0;
    state.counters["floor_worst_us"] = *std::max_element (floor.begin(), floor.end());
    state.counters["floor_p99.99_us"] = percentile (floor, 0.9999);
}
BENCHMARK (BM_MixerDisplayParameterChanged)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
