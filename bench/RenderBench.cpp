#include "CallTiming.h"

#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"
#include "dsp/SeamlessTransferFunction.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace dsp_core;

namespace
{
using bench_support::Clock;
using bench_support::makeRealtime;
using bench_support::microseconds;
using bench_support::percentile;
} // namespace

// The per-block setter the processor calls on the audio thread (the blend amount, which notifies
// the lane model's change callback and so wakes the render thread), timed call by call on a
// separate "audio" thread while the render thread really renders. Goal: under 5 us worst case.
static void BM_AudioThreadNotify (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto engine = std::make_unique<SeamlessTransferFunction>();
    engine->startSeamlessUpdates();
    auto& mixer = engine->getLaneMixer();
    auto& tables = engine->getLookupTables();
    tables.setSampleRate (48000.0);

    constexpr int calls = 100000;
    std::vector<double> times ((size_t) calls), floor ((size_t) calls);
    std::atomic<double> sink { 0.0 };
    std::atomic<bool> realtime { false };
    std::atomic<long> voluntarySwitches { -1 };
    for (auto _ : state)
    {
        std::thread audio (
            [&]
            {
                realtime.store (makeRealtime());
                std::vector<double> block (64, 0.5);
                double* channels[] = { block.data() };
                // A call that blocks (a contended lock, a wait) shows as a voluntary context switch.
                rusage before {}, after {};
                getrusage (RUSAGE_THREAD, &before);
                for (int n = 0; n < calls; ++n)
                {
                    const auto start = Clock::now();
                    mixer.setBlendAmount ((n % 100) / 100.0);
                    times[(size_t) n] = microseconds (Clock::now() - start);
                    tables.processBlock (channels, 1, 64);

                    // The noise floor of this machine: the same timing around a plain store.
                    const auto floorStart = Clock::now();
                    sink.store ((n % 100) / 100.0, std::memory_order_relaxed);
                    floor[(size_t) n] = microseconds (Clock::now() - floorStart);
                }
                getrusage (RUSAGE_THREAD, &after);
                voluntarySwitches.store (after.ru_nvcsw - before.ru_nvcsw);
            });
        audio.join();
    }
    state.counters["worst_us"] = *std::max_element (times.begin(), times.end());
    state.counters["p99.99_us"] = percentile (times, 0.9999);
    state.counters["median_us"] = percentile (times, 0.5);
    state.counters["voluntary_switches"] = (double) voluntarySwitches.load();
    state.counters["realtime"] = realtime.load() ? 1.0 : 0.0;
    state.counters["floor_worst_us"] = *std::max_element (floor.begin(), floor.end());
    state.counters["floor_p99.99_us"] = percentile (floor, 0.9999);
}
BENCHMARK (BM_AudioThreadNotify)->Iterations (1)->Unit (benchmark::kMillisecond);

// From a lane write on the message thread to the block whose first sample starts the new table's
// fade, with an audio thread running 512-sample blocks in real time at 48 kHz. Arg 0: isolated
// edits; arg 1: the second of two edits 3 ms apart (it meets a table still waiting or fading).
// Goal: every time at most 8.33 ms + one block (10.67 ms) + the 5 ms fade = 24 ms.
static void BM_EditToAudio (benchmark::State& state)
{
    const bool burst = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    auto engine = std::make_unique<SeamlessTransferFunction>();
    engine->startSeamlessUpdates();
    auto& mixer = engine->getLaneMixer();
    auto& tables = engine->getLookupTables();
    tables.setSampleRate (48000.0);

    constexpr int blockSize = 512;
    const auto blockPeriod = std::chrono::nanoseconds (static_cast<long long> (1e9 * blockSize / 48000.0));
    std::atomic<bool> stop { false };
    std::atomic<std::int64_t> awaitedVersion { -1 };
    std::atomic<std::int64_t> takenVersion { -1 };
    std::atomic<Clock::rep> takenAt { 0 };

    std::thread audio (
        [&]
        {
            makeRealtime();
            std::vector<double> left (blockSize, 0.2), right (blockSize, -0.2);
            double* channels[] = { left.data(), right.data() };
            auto next = Clock::now();
            while (!stop.load())
            {
                std::this_thread::sleep_until (next);
                const auto blockStart = Clock::now();
                next += blockPeriod;
                const int activeBefore = tables.getActiveIndex();
                tables.processBlock (channels, 2, blockSize);
                if (tables.getActiveIndex() != activeBefore)
                {
                    const auto version = tables.table (tables.getActiveIndex()).structureVersion;
                    if (version >= awaitedVersion.load() && takenVersion.load() < awaitedVersion.load())
                    {
                        takenAt.store (blockStart.time_since_epoch().count());
                        takenVersion.store (version);
                    }
                }
            }
        });

    std::mt19937 random (42);
    std::uniform_int_distribution<int> phaseUs (0, 12000);
    std::vector<double> latencies;
    for (auto _ : state)
    {
        for (int edit = 0; edit < 40; ++edit)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (phaseUs (random)));
            if (burst)
            {
                mixer.setLaneAmplitude (1, mixer.lanes[1].amplitude > 0.5 ? 0.1 : 0.9);
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
            awaitedVersion.store (mixer.structureVersion.load() + 1); // the write advances it by one
            const auto start = Clock::now();
            mixer.setLaneAmplitude (2, mixer.lanes[2].amplitude > 0.5 ? 0.1 : 0.9);
            const auto deadline = start + std::chrono::seconds (2);
            while (takenVersion.load() < awaitedVersion.load() && Clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            if (takenVersion.load() < awaitedVersion.load())
            {
                state.SkipWithError ("an edit never reached the audio thread");
                break;
            }
            latencies.push_back (std::chrono::duration<double, std::milli> (
                                     Clock::time_point (Clock::duration (takenAt.load())) - start)
                                     .count());
            // Let the fade run out before the next edit.
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }
    }
    stop.store (true);
    audio.join();

    state.counters["worst_ms"] = *std::max_element (latencies.begin(), latencies.end());
    state.counters["median_ms"] = percentile (latencies, 0.5);
    state.counters["edits"] = (double) latencies.size();
}
BENCHMARK (BM_EditToAudio)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
