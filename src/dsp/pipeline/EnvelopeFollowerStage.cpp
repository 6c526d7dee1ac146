/*
 * Follows the level of the side chain when one is set, or else of the stage's own input, which it
 * only reads. Each sample is clamped and optionally high-passed per channel. Its power is averaged
 * over the channels and smoothed by two one-pole stages in series. The result is turned into
 * decibels with the input gain and then followed with separate attack and release rates. The level
 * goes to output after each block and, when a history is set, into its ring at a decimated rate.
 * Coefficients depend on prepareToPlay having set the sample rate.
 */
#include "dsp/pipeline/EnvelopeFollowerStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp_core::audio_pipeline
{
namespace
{
// The lowest level tracked; decibelsToLevel maps anything at or below it to exactly 0.
constexpr double kFloorDecibels = -120.0;
// 100 dB over full scale, beyond anything the input gain (down to -100 dB) brings back under 0 dB:
// larger samples are analysed as this, so that the high-pass and the mean squares stay finite and
// come back down within a second after a huge one.
constexpr double kMaxMagnitude = 1.0e5;
// Caps each channel's power and the channel mean at 1e10.
constexpr double kMaxPower = kMaxMagnitude * kMaxMagnitude;

double decibelsToLevel (double decibels)
{
    return decibels <= kFloorDecibels ? 0.0 : std::pow (10.0, decibels / 20.0);
}
} // namespace

void EnvelopeFollowerStage::setGainDecibels (double decibels)
{
    // At -100 dB or lower the gain is 0, which drives every target to the floor.
    inputGain = decibels <= -100.0 ? 0.0 : std::pow (10.0, decibels / 20.0);
}

void EnvelopeFollowerStage::setAttackReleaseMs (double attackMs, double releaseMs)
{
    const double attack = attackMs * 0.001;
    const double release = releaseMs * 0.001;
    // Times arrive in milliseconds. The exponentials are recomputed only when a time actually
    // changes.
    if (attack != attackSeconds || release != releaseSeconds)
    {
        attackSeconds = attack;
        releaseSeconds = release;
        updateCoefficients();
    }
}

void EnvelopeFollowerStage::setHighpassCutoff (double hz)
{
    // Below 20 Hz the filter is switched off. Otherwise the cutoff is held to 20..500 Hz, so 1000
    // Hz becomes 500 Hz.
    highpassEnabled = hz >= 20.0;
    if (!highpassEnabled)
        return;
    const double cutoff = std::clamp (hz, 20.0, 500.0);
    if (cutoff != highpassCutoff)
    {
        highpassCutoff = cutoff;
        // Before prepare the cutoff is only stored; prepareToPlay writes it into the coefficients.
        if (sampleRate > 0.0 && highpassCoefficients != nullptr)
            writeHighpassCoefficients();
    }
}

void EnvelopeFollowerStage::writeHighpassCoefficients()
{
    // Bilinear first-order high-pass. For example, 20 Hz at 48 kHz gives n of about 0.001309, b0
    // of about 0.99869 and a1 of about -0.99739.
    const double n = std::tan (std::numbers::pi * highpassCutoff / sampleRate);
    const double b0 = 1.0 / (n + 1.0);
    auto* c = highpassCoefficients->getRawCoefficients();
    c[0] = b0;
    c[1] = -b0;
    c[2] = (n - 1.0) / (n + 1.0);
}

void EnvelopeFollowerStage::setHistory (ModulatorHistory* target)
{
    history = target;
    // The counter restarts, so the new history's first entry comes a full decimation period later.
    decimationCounter = 0;
}

void EnvelopeFollowerStage::updateCoefficients()
{
    if (sampleRate <= 0.0)
        return;
    // One-pole coefficient, where a time of zero or less means an instant jump. For example, 10 ms
    // at 48 kHz gives 1 - exp(-1/480), about 0.00208.
    attackCoefficient = attackSeconds <= 0.0 ? 1.0 : 1.0 - std::exp (-1.0 / (attackSeconds * sampleRate));
    releaseCoefficient = releaseSeconds <= 0.0 ? 1.0 : 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));
    // The power smoothing has a fixed 15 ms time constant.
    smoothingCoefficient = 1.0 - std::exp (-1.0 / (0.015 * sampleRate));
}

// As in the other stages, the loop starts at the smaller of the old and new counts, so continuing
// channels keep their high-pass state.
void EnvelopeFollowerStage::followChannelCount (int numChannels)
{
    // A channel that was not analysed keeps no memory of an earlier run.
    for (int ch = std::min (numChannels, activeChannels); ch < kMaxPipelineChannels; ++ch)
        filters[(size_t) ch].reset();
    activeChannels = numChannels;
}

void EnvelopeFollowerStage::prepareToPlay (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;
    updateCoefficients();
    if (sampleRate > 0.0)
    {
        // A fresh first-order set is made here, so process never allocates. Its values are
        // overwritten at once with the real cutoff.
        highpassCoefficients = new juce::dsp::IIR::Coefficients<double> (1.0, -1.0, 1.0, 0.0);
        writeHighpassCoefficients();
        for (auto& filter : filters)
        {
            filter.coefficients = highpassCoefficients;
            filter.reset(); // sizes the state for the first-order filter, here rather than in process
        }
    }
    activeChannels = std::clamp (numChannels, 0, kMaxPipelineChannels);
    // Writing one entry every decimation samples makes the ring's kSize entries span about 1.2 s
    // at any sample rate.
    decimation = std::max (1, (int) std::lround (sampleRate * 1.2 / ModulatorHistory::kSize));
    decimationCounter = 0;
}

void EnvelopeFollowerStage::reset()
{
    levelDecibels = kFloorDecibels;
    meanSquare1 = 0.0;
    meanSquare2 = 0.0;
    for (auto& filter : filters)
        filter.reset();
    *output = 0.0;
}

void EnvelopeFollowerStage::process (juce::AudioBuffer<double>& buffer)
{
    // Disabled: the output reads 0 and the history gets no new entries.
    if (!enabled)
    {
        *output = 0.0;
        return;
    }

    // The side chain takes priority over the processed buffer.
    const auto& analysed = sidechain != nullptr ? *sidechain : buffer;
    const int numChannels = std::min (analysed.getNumChannels(), kMaxPipelineChannels);
    const int numSamples = analysed.getNumSamples();
    // An empty block changes neither the level nor the output.
    if (numChannels == 0 || numSamples == 0)
        return;

    const bool filtering = highpassEnabled && highpassCoefficients != nullptr;
    if (numChannels != activeChannels)
        followChannelCount (numChannels);

    const auto* const* channels = analysed.getArrayOfReadPointers();
    // Turns the sum of channel powers into their mean.
    const double channelScale = 1.0 / std::max (1, numChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        double power = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // The side chain comes from the host unchecked: a NaN or infinite sample counts as 0.
            const double raw = channels[ch][i];
            const double in = std::isfinite (raw) ? std::clamp (raw, -kMaxMagnitude, kMaxMagnitude) : 0.0;
            const double x = filtering ? filters[(size_t) ch].processSample (in) : in;
            power += std::min (x * x, kMaxPower);
        }
        power = std::min (power * channelScale, kMaxPower);

        // Two smoothers in series give a steeper roll-off than one, so the RMS wobbles less on low
        // notes.
        meanSquare1 += (power - meanSquare1) * smoothingCoefficient;
        meanSquare2 += (meanSquare1 - meanSquare2) * smoothingCoefficient;

        const double rms = std::sqrt (std::max (0.0, meanSquare2));
        // Capping at 1 keeps every target at or below 0 dB.
        const double t = std::min (1.0, rms * inputGain);
        const double target = t <= 0.0 ? kFloorDecibels : std::max (kFloorDecibels, 20.0 * std::log10 (t));

        // Large falls release faster: 24 dB or more releases seven times as fast as a small one.
        const double releaseScale =
            (std::min (24.0, levelDecibels - target) / 12.0 * 3.0 + 1.0) * releaseCoefficient;
        // For example, a fall of 6 dB uses 6 / 12 x 3 + 1 = 2.5 times the release coefficient. The
        // step is capped at 1 so it never overshoots the target.
        levelDecibels += (target - levelDecibels)
                         * (target > levelDecibels ? attackCoefficient : std::min (1.0, releaseScale));

        // Relaxed stores fill the ring; the release increment at the end of the block publishes
        // them.
        if (history != nullptr && ++decimationCounter >= decimation)
        {
            decimationCounter = 0;
            const int index = history->writeIndex.load (std::memory_order_relaxed);
            history->ring[(size_t) index].store (decibelsToLevel (levelDecibels), std::memory_order_relaxed);
            history->writeIndex.store ((index + 1) % ModulatorHistory::kSize, std::memory_order_relaxed);
        }
    }

    // If any state became NaN or infinite, the follower restarts from the floor with clear filters
    // instead of carrying the bad value forward.
    if (!std::isfinite (meanSquare1) || !std::isfinite (meanSquare2) || !std::isfinite (levelDecibels))
    {
        levelDecibels = kFloorDecibels;
        meanSquare1 = 0.0;
        meanSquare2 = 0.0;
        for (auto& filter : filters)
            filter.reset();
    }

    *output = decibelsToLevel (levelDecibels);
    // Incremented after the block's ring writes, so a reader that acquires the new count also sees
    // those entries.
    if (history != nullptr)
        history->updateCounter.fetch_add (1, std::memory_order_release);
}
} // namespace dsp_core::audio_pipeline
