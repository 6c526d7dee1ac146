#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <complex>
#include <memory>
#include <vector>

namespace KXD::IR
{
constexpr int curvePoints = 1024;
using CurveDb = std::array<double, curvePoints>;

// Computes the magnitude response of an impulse response at the given display frequencies, in dB:
// 0 at its peak, never below -60, smoothed over 1/12 octave. Frequencies at or above Nyquist (or 0,
// as before the tone stage is prepared) sit at the floor before the normalisation. Invalid input
// (no samples, no sample rate) gives a flat 0 dB curve.
//
// The analyser keeps its FFT plans and work buffers between calls: building a 65536-point plan and
// first touching half a megabyte of fresh pages cost more than the transform itself, and the editor
// runs this at every impulse-response change. One thread at a time.
class ImpulseResponseAnalyser
{
public:
    ImpulseResponseAnalyser();
    ~ImpulseResponseAnalyser();

    CurveDb compute (const float* samples, int numSamples, double sampleRate, const CurveDb& frequencies);

    // Reads at most the first 65536 samples of an impulse-response file as one mono signal (the mean
    // of the first two channels); a flat 0 dB curve when the file cannot be read or is no regular
    // file.
    CurveDb compute (juce::AudioFormatManager& formats, const juce::File& file, const CurveDb& frequencies);

private:
    static constexpr int minOrder = 12; // 4096
    static constexpr int maxOrder = 16; // 65536

    // A real transform of 2^order points done as a complex one of half the size.
    struct Plan;

    const Plan& planFor (int order);
    void computePowerSpectrum (const float* samples, int numSamples, int order);

    std::array<std::unique_ptr<Plan>, maxOrder - minOrder + 1> plans;
    juce::AudioBuffer<float> fileSamples;
    std::vector<std::complex<float>> packed, spectrum;
    std::vector<double> power;
};

// One-off forms of the analyser's two entry points.
CurveDb computeImpulseResponseCurve (const float* samples, int numSamples, double sampleRate,
                                     const CurveDb& frequencies);
CurveDb computeImpulseResponseCurve (juce::AudioFormatManager& formats, const juce::File& file,
                                     const CurveDb& frequencies);
} // namespace KXD::IR
