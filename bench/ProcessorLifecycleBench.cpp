#include "dsp/ChebyshevBasis.h"
#include "dsp/LaneMixer.h"
#include "plugin/PluginAudioProcessor.h"

#include "TemporaryHome.h"

#include <benchmark/benchmark.h>

// Hosts create one instance per track while a project loads: construct, prepare at 48 kHz with
// 512-sample blocks, release, destroy. The shared harmonic basis is built once per process and
// kept alive here, as the first instance of a session would.
static void BM_ProcessorLifecycle (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bench_support::TemporaryHome home;
    const auto basis = dsp_core::ChebyshevBasis::getShared (dsp_core::LaneMixer::kMaxHarmonic);
    for (auto _ : state)
    {
        auto processor = std::make_unique<PluginAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        processor->releaseResources();
        processor.reset();
    }
}
BENCHMARK (BM_ProcessorLifecycle)->Unit (benchmark::kMillisecond)->MinTime (2.0);
