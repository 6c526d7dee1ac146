#pragma once

#include "dsp/pipeline/BiquadToneStrategies.h"
#include "dsp/pipeline/HighpassStrategy.h"
#include "dsp/pipeline/HysteresisStrategy.h"
#include "dsp/pipeline/ImpulseResponseStrategy.h"
#include "dsp/pipeline/LowpassStrategy.h"
#include "dsp/pipeline/SmileStrategy.h"
#include "dsp/pipeline/ToneType.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace dsp_core::audio_pipeline
{
// One tone stage of the chain ("tonePre" or "tonePost"). It holds every filter strategy by value
// and runs the one the tone type selects, so switching types allocates nothing and every strategy
// already knows the current parameters. A newly selected strategy starts from a cleared state.
class ToneStage final : public AudioProcessingStage
{
public:
    static constexpr int kDisplayPoints = 1024;

    // The strategy of a tone type 1..10, null for any other type.
    ToneFilterStrategy* getStrategy (int type);

    void setParameters (int type, double cutoffHz, double resonance, double gainDecibels, double fatPercent,
                        double lowShelfRatio, double q, double irMix, double choke);

    // A non-empty path loads the file now when the stage is prepared, else at the next
    // prepareToPlay; an empty path stops applying any response. Returns false when the file
    // cannot be read, in which case the previous response stays in use.
    bool setImpulseResponsePath (const juce::String& path);
    // The same without reading on the calling thread, for paths from a host's state, which may name
    // a FIFO, a device or a file on a hung network mount: the file is read on the impulse-response
    // loading thread (after the next prepareToPlay when the stage is not prepared), and one that
    // cannot be read leaves the previous response in use.
    void requestImpulseResponsePath (const juce::String& path);

    int getType() const { return type; }

    // The values of the last setParameters, as given (the resonance before scaling).
    struct Settings
    {
        double cutoffHz = 0.0, resonance = 0.0, fatPercent = 0.0, gainDecibels = 0.0, lowShelfRatio = 0.0,
               q = 0.0, choke = 0.0;
    };
    const Settings& getSettings() const { return settings; }
    bool isActive() const { return active; }
    ImpulseResponseStrategy& getImpulseResponseStrategy() { return impulseResponse; }

    // Display data for the editor: the frequency grid (10 Hz..20 kHz, logarithmic, filled by
    // prepareToPlay), the magnitudes in dB that the editor computes over it, and a counter the
    // editor advances after rewriting the magnitudes.
    const std::array<double, kDisplayPoints>& getFrequencyGrid() const { return frequencyGrid; }
    std::array<double, kDisplayPoints>& getMagnitudes() { return magnitudes; }
    const std::array<double, kDisplayPoints>& getMagnitudes() const { return magnitudes; }
    void markResponseUpdated() { responseCounter.fetch_add (1, std::memory_order_release); }
    std::uint64_t getResponseCounter() const { return responseCounter.load (std::memory_order_acquire); }

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "Tone"; }

private:
    template <typename Function>
    void forEachStrategy (Function&& function);

    LowpassStrategy<2> lowpass12;
    LowpassStrategy<4> lowpass24;
    LowShelfStrategy lowShelf;
    HighShelfStrategy highShelf;
    SmileStrategy smile;
    BellStrategy bell;
    HysteresisStrategy hysteresis;
    HighpassStrategy<2> highpass12;
    HighpassStrategy<4> highpass24;
    ImpulseResponseStrategy impulseResponse;

    bool active = false;
    Settings settings;
    int type = 0;
    int lastType = 0;
    double sampleRate = 48000.0;

    std::array<double, kDisplayPoints> frequencyGrid {};
    std::array<double, kDisplayPoints> magnitudes {};
    std::atomic<std::uint64_t> responseCounter { 0 };
};

// Magnitudes of the ideal ladder responses for the tone-curve display: |G^n / (1 + k G^n)| with
// G = 1 / (1 + j f/fc) for the low-pass, and with P = (j f/fc) / (1 + j f/fc) for the high-pass.
double ladderLowpassMagnitude (double f, double fc, double k, int poles);
double ladderHighpassMagnitude (double f, double fc, double k, int poles);
} // namespace dsp_core::audio_pipeline
