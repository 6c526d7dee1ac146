/*
 * Runs each audio block through whichever of ten filter strategies the tone type selects, while
 * every parameter change goes to all ten, so switching type needs only a state reset.
 * setParameters spreads the values and decides whether the stage is active. process resets a
 * strategy when the type differs from the one last run, and again after any block it leaves
 * non-finite. prepareToPlay prepares all strategies and fills the display's logarithmic frequency
 * grid.
 */
#include "dsp/pipeline/ToneStage.h"

#include "dsp/pipeline/FiniteSamples.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace dsp_core::audio_pipeline
{
// A value outside 1..10 falls to default after the cast, so it yields null, as Off does.
ToneFilterStrategy* ToneStage::getStrategy (int toneType)
{
    switch (static_cast<ToneType> (toneType))
    {
        case ToneType::Lowpass12:
            return &lowpass12;
        case ToneType::Lowpass24:
            return &lowpass24;
        case ToneType::LowShelf:
            return &lowShelf;
        case ToneType::HighShelf:
            return &highShelf;
        case ToneType::Smile:
            return &smile;
        case ToneType::Bell:
            return &bell;
        case ToneType::Hysteresis:
            return &hysteresis;
        case ToneType::Highpass12:
            return &highpass12;
        case ToneType::Highpass24:
            return &highpass24;
        case ToneType::ImpulseResponse:
            return &impulseResponse;
        case ToneType::Off:
        default:
            return nullptr;
    }
}

template <typename Function>
void ToneStage::forEachStrategy (Function&& function)
{
    // Every type from 1 to 10 maps to a strategy, so this dereference never meets null; Off is
    // left out.
    for (int t = 1; t <= 10; ++t)
        function (*getStrategy (t));
}

void ToneStage::setParameters (int newType, double cutoffHz, double resonance, double gainDecibels,
                               double fatPercent, double lowShelfRatio, double q, double irMix, double choke)
{
    type = newType;
    // Resonance is clamped to [0, 1] and scaled to the ladder feedback k in [0, 3.5]: 0.5 gives
    // 1.75, and 2.0 clamps to 1 and gives 3.5.
    const double k = std::clamp (resonance, 0.0, 1.0) * 3.5;
    forEachStrategy (
        [&] (ToneFilterStrategy& s)
        {
            s.setCutoff (cutoffHz);
            s.setResonance (k);
            s.setFat (fatPercent);
            s.setGain (gainDecibels);
            s.setLowShelfRatio (lowShelfRatio);
            s.setQ (q);
        });
    impulseResponse.setMix (std::clamp (irMix, 0.0, 1.0));
    forEachStrategy ([&] (ToneFilterStrategy& s) { s.setChoke (choke); });
    // Hysteresis counts as inactive along with Off, so process leaves the buffer unchanged for
    // both.
    active = type != (int) ToneType::Off && type != (int) ToneType::Hysteresis;
    // The stored resonance is the clamped value before the 3.5 scaling.
    settings = {
        cutoffHz, std::clamp (resonance, 0.0, 1.0), fatPercent, gainDecibels, lowShelfRatio, q, choke
    };
}

bool ToneStage::setImpulseResponsePath (const juce::String& path)
{
    // An empty path unloads and succeeds, and a relative path is refused. Before preparation the
    // path is parked and reported as accepted, so only the prepared case can report a read
    // failure.
    if (path.isEmpty())
    {
        impulseResponse.unloadImpulseResponse();
        return true;
    }
    if (!juce::File::isAbsolutePath (path))
        return false;
    if (!impulseResponse.isPrepared())
    {
        impulseResponse.setPendingPath (path);
        return true;
    }
    return impulseResponse.loadImpulseResponse (juce::File (path));
}

void ToneStage::requestImpulseResponsePath (const juce::String& path)
{
    if (path.isEmpty())
        impulseResponse.unloadImpulseResponse();
    else if (!juce::File::isAbsolutePath (path))
        return;
    else if (!impulseResponse.isPrepared())
        impulseResponse.setPendingPath (path);
    else
        impulseResponse.loadImpulseResponseInBackground (juce::File (path));
}

void ToneStage::prepareToPlay (double newSampleRate, int blockSize, int numChannels)
{
    forEachStrategy ([&] (ToneFilterStrategy& s)
                     { s.prepareToPlay (newSampleRate, blockSize, numChannels); });
    // Recording the current type here keeps the first process after preparation from resetting the
    // strategy again.
    lastType = type;
    sampleRate = newSampleRate;
    // span is log10(20000) - 1, about 3.301, so index 0 gives 10^1 = 10 Hz and index 1023 gives
    // 10^(1 + span) = 20000 Hz, evenly spaced in log frequency.
    const double span = std::log10 (20000.0) - 1.0;
    for (int i = 0; i < kDisplayPoints; ++i)
        frequencyGrid[(size_t) i] = std::pow (10.0, 1.0 + (double) i / (kDisplayPoints - 1) * span);
}

void ToneStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!active || type == (int) ToneType::Off)
        return;
    auto* strategy = getStrategy (type);
    if (strategy == nullptr)
        return;
    // A strategy picked up after a type change may still hold state from when it last ran, so it
    // starts from a cleared state.
    if (type != lastType)
    {
        strategy->reset();
        lastType = type;
    }
    strategy->process (buffer);
    // A filter that produced NaN or infinity holds it in its state for good: start it afresh, so
    // that the next block is sound again.
    if (!allFinite (buffer))
        strategy->reset();
}

void ToneStage::reset()
{
    forEachStrategy ([] (ToneFilterStrategy& s) { s.reset(); });
}

double ladderLowpassMagnitude (double f, double fc, double k, int poles)
{
    // At f = fc, G = 1/(1 + j); with two poles G^2 = -j/2, so k = 0 gives 0.5 and k = 1 lowers it
    // to about 0.447.
    const std::complex<double> G = 1.0 / std::complex<double> (1.0, f / fc);
    const auto Gn = std::pow (G, poles);
    return std::abs (Gn / (1.0 + k * Gn));
}

double ladderHighpassMagnitude (double f, double fc, double k, int poles)
{
    const std::complex<double> jw (0.0, f / fc);
    // At f = fc, |P| = 1/sqrt 2, so four poles with k = 0 give 0.25.
    const auto Pn = std::pow (jw / (1.0 + jw), poles);
    return std::abs (Pn / (1.0 + k * Pn));
}
} // namespace dsp_core::audio_pipeline
