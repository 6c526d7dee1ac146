/*
 * Turns impulse-response samples into a normalised display curve. The signal is zero-padded to a
 * power-of-two size between 4096 and 65536, and its power spectrum comes from a complex FFT of
 * half that size. That spectrum is sampled at the display frequencies by interpolating between
 * bins, then smoothed over about a twelfth of an octave. Finally it is shifted so the peak sits at
 * 0 dB and clipped at -60. Plans are created lazily per order and kept in the analyser with the
 * work buffers. The file entry point mixes the file to mono before taking the same path.
 */
#include "ui/editor/ir/ImpulseResponseCurve.h"

#include "dsp/pipeline/RegularFileInputStream.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace KXD::IR
{
namespace
{
constexpr double floorDb = -60.0;

CurveDb sampleAtFrequencies (const std::vector<double>& power, int size, double sampleRate,
                             const CurveDb& frequencies)
{
    CurveDb values;
    // Starting at the floor leaves any frequency outside (0, Nyquist) there.
    values.fill (floorDb);
    const auto half = size / 2;
    const auto binWidth = sampleRate / size;
    for (size_t j = 0; j < values.size(); ++j)
    {
        const auto f = frequencies[j];
        if (!(f > 0.0 && f < sampleRate / 2.0))
            continue;
        // q is the fractional bin: at size 4096 and 48000 Hz a bin is about 11.72 Hz wide, so 1000
        // Hz gives q ≈ 85.3, interpolated between bins 85 and 86 with t ≈ 0.33.
        const auto q = f / binWidth;
        const auto b = (int) std::floor (q);
        // The DC bin is never used: below the first bin the value comes from bins 1 and 2. Both
        // indices are capped at half, the Nyquist bin.
        const auto i0 = b > 0 ? std::min (half, b) : 1;
        const auto i1 = b > 0 ? std::min (half, i0 + 1) : std::min (half, 2);
        const auto t = std::clamp (q - b, 0.0, 1.0);
        const auto p = (1.0 - t) * power[(size_t) i0] + t * power[(size_t) i1];
        // Power becomes dB through 10 * log10, floored at 1e-12, which is -120 dB before
        // normalisation.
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
        // The grid is treated as evenly log-spaced. For example, 20..20000 Hz over 1024 points is
        // about 0.0097 octaves per point, so 1/12 octave rounds to a radius of 9. The radius stays
        // 1 when either end is not positive.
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
            // Triangular weights: at radius 9 the centre weighs 1 and the outermost neighbours
            // weigh 0.1. Near the ends the window is cut short and the weights are renormalised.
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

// The transform of half the size, and the twiddles that separate its even and odd halves again.
struct ImpulseResponseAnalyser::Plan
{
    explicit Plan (int order);
    juce::dsp::FFT halfSize;
    std::vector<std::complex<float>> twiddles;
};

ImpulseResponseAnalyser::ImpulseResponseAnalyser() = default;
ImpulseResponseAnalyser::~ImpulseResponseAnalyser() = default;

ImpulseResponseAnalyser::Plan::Plan (int order)
    : halfSize (order - 1)
{
    const auto size = 1 << order;
    twiddles.resize ((size_t) size / 2 + 1);
    for (size_t k = 0; k < twiddles.size(); ++k)
        twiddles[k] = std::polar (1.0f, (float) (-2.0 * juce::MathConstants<double>::pi * (double) k / size));
}

const ImpulseResponseAnalyser::Plan& ImpulseResponseAnalyser::planFor (int order)
{
    // Plans are indexed from minOrder; the order must lie in [minOrder, maxOrder], which compute's
    // order search guarantees.
    auto& plan = plans[(size_t) (order - minOrder)];
    if (plan == nullptr)
        plan = std::make_unique<Plan> (order);
    return *plan;
}

void ImpulseResponseAnalyser::computePowerSpectrum (const float* samples, int numSamples, int order)
{
    const auto& plan = planFor (order);
    const auto size = 1 << order;
    const auto half = (size_t) size / 2;

    // Even samples in the real part, odd ones in the imaginary part; the rest of the window is zero.
    packed.assign (half, {});
    // Packing stops at numSamples or at half pairs, whichever comes first, so input past the
    // window size is ignored. An odd final sample is paired with 0.
    for (size_t n = 0; 2 * n < (size_t) numSamples && n < half; ++n)
        packed[n] = { samples[2 * n], 2 * n + 1 < (size_t) numSamples ? samples[2 * n + 1] : 0.0f };
    spectrum.resize (half);
    plan.halfSize.perform (packed.data(), spectrum.data(), false);

    // X[k] = E[k] + W^k O[k], where E and O are the transforms of the even and odd samples:
    // E[k] = (Z[k] + conj Z[M-k]) / 2 and O[k] = (Z[k] - conj Z[M-k]) / 2i, with Z[M] = Z[0].
    power.resize (half + 1);
    for (size_t k = 0; k <= half; ++k)
    {
        const auto z = spectrum[k % half];
        const auto zMirror = std::conj (spectrum[(half - k) % half]);
        const auto even = 0.5f * (z + zMirror);
        const auto odd = std::complex<float> (0.0f, -0.5f) * (z - zMirror);
        // std::norm is the squared magnitude, which is why sampling converts with 10 * log10.
        // There are half + 1 values, from DC to Nyquist.
        power[k] = (double) std::norm (even + plan.twiddles[k] * odd);
    }
}

CurveDb ImpulseResponseAnalyser::compute (const float* samples, int numSamples, double sampleRate,
                                          const CurveDb& frequencies)
{
    CurveDb curve {};
    // Invalid input returns the all-zero array, a flat 0 dB curve.
    if (samples == nullptr || numSamples < 1 || !(sampleRate > 0.0))
        return curve;

    auto order = minOrder;
    // Picks the smallest size that covers the input, up to 65536: for example, 5000 samples give
    // order 13, 8192 points.
    while (order < maxOrder && (1 << order) < numSamples)
        ++order;
    computePowerSpectrum (samples, numSamples, order);
    curve =
        smoothTwelfthOctave (sampleAtFrequencies (power, 1 << order, sampleRate, frequencies), frequencies);

    // Normalises to the peak: with a peak of -20 dB, a point at -90 becomes -70 and is then
    // clipped to -60.
    const auto peak = *std::max_element (curve.begin(), curve.end());
    for (auto& value : curve)
        value = std::max (floorDb, value - peak);
    return curve;
}

CurveDb ImpulseResponseAnalyser::compute (juce::AudioFormatManager& formats, const juce::File& file,
                                          const CurveDb& frequencies)
{
    // A FIFO or a device behind the name would hold the reader: regular files only, never waiting.
    auto stream = dsp_core::audio_pipeline::RegularFileInputStream::open (file);
    if (stream == nullptr)
        return {};
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr || reader->lengthInSamples <= 0 || !(reader->sampleRate > 0.0))
        return {};

    // At most 2^16 = 65536 frames are read.
    const auto length = (int) std::min<juce::int64> (reader->lengthInSamples, 1 << maxOrder);
    // At most two channels are read; a mono file is read into one channel only.
    const auto channels = (int) std::clamp<unsigned int> (reader->numChannels, 1, 2);
    // The buffer is kept between calls, reallocated only when it must grow, and zeroed before
    // reading.
    fileSamples.setSize (channels, length, false, false, true);
    fileSamples.clear();
    if (!reader->read (&fileSamples, 0, length, 0, true, channels >= 2))
        return {};

    if (channels >= 2)
    {
        // Channel 0 becomes the mean of the two channels.
        fileSamples.addFrom (0, 0, fileSamples, 1, 0, length);
        fileSamples.applyGain (0, 0, length, 0.5f);
    }
    return compute (fileSamples.getReadPointer (0), length, reader->sampleRate, frequencies);
}

CurveDb computeImpulseResponseCurve (const float* samples, int numSamples, double sampleRate,
                                     const CurveDb& frequencies)
{
    // A fresh analyser per call, so nothing is reused between calls.
    return ImpulseResponseAnalyser().compute (samples, numSamples, sampleRate, frequencies);
}

CurveDb computeImpulseResponseCurve (juce::AudioFormatManager& formats, const juce::File& file,
                                     const CurveDb& frequencies)
{
    return ImpulseResponseAnalyser().compute (formats, file, frequencies);
}
} // namespace KXD::IR
