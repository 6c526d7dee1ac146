#include "ui/editor/ir/ImpulseResponseCurve.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace KXD::IR
{
namespace
{
constexpr double floorDb = -60.0;
constexpr int minFftOrder = 12; // 4096
constexpr int maxFftOrder = 16; // 65536
constexpr int maxSamplesRead = 1 << maxFftOrder;

int fftOrderFor (int numSamples)
{
    auto order = minFftOrder;
    while (order < maxFftOrder && (1 << order) < numSamples)
        ++order;
    return order;
}

std::vector<double> powerSpectrum (const float* samples, int numSamples, int order)
{
    const auto size = 1 << order;
    std::vector<float> buffer ((size_t) size * 2, 0.0f);
    std::copy_n (samples, std::min (size, numSamples), buffer.begin());
    juce::dsp::FFT (order).performRealOnlyForwardTransform (buffer.data(), false);

    std::vector<double> power ((size_t) size / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
    {
        const auto re = (double) buffer[2 * k];
        const auto im = (double) buffer[2 * k + 1];
        power[k] = re * re + im * im;
    }
    return power;
}

CurveDb sampleAtFrequencies (const std::vector<double>& power, int size, double sampleRate,
                             const CurveDb& frequencies)
{
    CurveDb values;
    values.fill (floorDb);
    const auto half = size / 2;
    const auto binWidth = sampleRate / size;
    for (size_t j = 0; j < values.size(); ++j)
    {
        const auto f = frequencies[j];
        if (!(f > 0.0 && f < sampleRate / 2.0))
            continue;
        const auto q = f / binWidth;
        const auto b = (int) std::floor (q);
        const auto i0 = b > 0 ? std::min (half, b) : 1;
        const auto i1 = b > 0 ? std::min (half, i0 + 1) : std::min (half, 2);
        const auto t = std::clamp (q - b, 0.0, 1.0);
        const auto p = (1.0 - t) * power[(size_t) i0] + t * power[(size_t) i1];
        values[j] = 10.0 * std::log10 (std::max (1e-12, p));
    }
    return values;
}

CurveDb smoothTwelfthOctave (const CurveDb& values, const CurveDb& frequencies)
{
    const auto last = values.size() - 1;
    auto radius = 1;
    if (frequencies.front() > 0.0 && frequencies.back() > 0.0)
    {
        const auto octavesPerPoint = std::log2 (frequencies.back() / frequencies.front()) / (double) last;
        if (octavesPerPoint > 0.0)
            radius = std::max (1, (int) std::lround ((1.0 / 12.0) / octavesPerPoint));
    }

    auto smoothed = values;
    for (size_t j = 0; j <= last; ++j)
    {
        const auto lo = j >= (size_t) radius ? j - (size_t) radius : 0;
        const auto hi = std::min (last, j + (size_t) radius);
        double sum = 0.0, weights = 0.0;
        for (auto k = lo; k <= hi; ++k)
        {
            const auto distance = std::abs ((double) k - (double) j);
            const auto w = 1.0 - distance / (radius + 1.0);
            sum += w * values[k];
            weights += w;
        }
        if (weights > 0.0)
            smoothed[j] = sum / weights;
    }
    return smoothed;
}
} // namespace

CurveDb computeImpulseResponseCurve (const float* samples, int numSamples, double sampleRate,
                                     const CurveDb& frequencies)
{
    CurveDb curve {};
    if (samples == nullptr || numSamples < 1 || !(sampleRate > 0.0))
        return curve;

    const auto order = fftOrderFor (numSamples);
    const auto power = powerSpectrum (samples, numSamples, order);
    curve =
        smoothTwelfthOctave (sampleAtFrequencies (power, 1 << order, sampleRate, frequencies), frequencies);

    const auto peak = *std::max_element (curve.begin(), curve.end());
    for (auto& value : curve)
        value = std::max (floorDb, value - peak);
    return curve;
}

CurveDb computeImpulseResponseCurve (juce::AudioFormatManager& formats, const juce::File& file,
                                     const CurveDb& frequencies)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return {};
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples <= 0 || !(reader->sampleRate > 0.0))
        return {};

    const auto length = (int) std::min<juce::int64> (reader->lengthInSamples, maxSamplesRead);
    const auto channels = std::max (1, (int) reader->numChannels);
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    if (!reader->read (&buffer, 0, length, 0, true, true))
        return {};

    if (channels >= 2)
    {
        buffer.addFrom (0, 0, buffer, 1, 0, length);
        buffer.applyGain (0, 0, length, 0.5f);
    }
    return computeImpulseResponseCurve (buffer.getReadPointer (0), length, reader->sampleRate, frequencies);
}
} // namespace KXD::IR
