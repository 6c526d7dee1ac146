#include "dsp/pipeline/ToneStage.h"
#include "ui/editor/ir/ImpulseResponseCurve.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace
{
juce::File writeDecayingNoise (const juce::TemporaryFile& temporary, int length)
{
    const auto file = temporary.getFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (7);
    for (int i = 0; i < length; ++i)
    {
        // A decaying noise tail, the shape of a room.
        const auto decay = std::exp (-6.0f * (float) i / (float) length);
        buffer.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * decay);
        buffer.setSample (1, i, (random.nextFloat() * 2.0f - 1.0f) * decay);
    }
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

KXD::IR::CurveDb displayGrid()
{
    dsp_core::audio_pipeline::ToneStage stage;
    stage.prepareToPlay (48000.0, 512, 2);
    KXD::IR::CurveDb grid;
    std::copy (stage.getFrequencyGrid().begin(), stage.getFrequencyGrid().end(), grid.begin());
    return grid;
}

// From the file on disk to the finished curve, as the editor does on the message thread when the
// impulse response changes: a stereo 48 kHz file of the given length, through the editor's one
// analyser. Goal: at most 20 ms.
void BM_ImpulseResponseCurve (benchmark::State& state)
{
    const juce::TemporaryFile temporary (".wav");
    const auto file = writeDecayingNoise (temporary, (int) state.range (0));
    const auto grid = displayGrid();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    KXD::IR::ImpulseResponseAnalyser analyser;

    for (auto _ : state)
    {
        auto curve = analyser.compute (formats, file, grid);
        benchmark::DoNotOptimize (curve);
    }
}
BENCHMARK (BM_ImpulseResponseCurve)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);

// The first change after the editor opens, which also builds the FFT plan and its buffers.
void BM_ImpulseResponseCurveFirstChange (benchmark::State& state)
{
    const juce::TemporaryFile temporary (".wav");
    const auto file = writeDecayingNoise (temporary, (int) state.range (0));
    const auto grid = displayGrid();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto _ : state)
    {
        KXD::IR::ImpulseResponseAnalyser analyser;
        auto curve = analyser.compute (formats, file, grid);
        benchmark::DoNotOptimize (curve);
    }
}
BENCHMARK (BM_ImpulseResponseCurveFirstChange)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);
} // namespace
