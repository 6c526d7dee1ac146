#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/ModulatorHistory.h"

#include <cstdint>

namespace dsp_core::audio_pipeline
{
enum class LfoShape : int
{
    Off = 0,
    Sine = 1,
    Triangle = 2,
    Saw = 3,
    Square = 4,
    Random = 5
};

// Low-frequency oscillator of a modulator slot, free running in Hz or locked to the host's tempo
// and position. Writes one value in [0, 1] per block (at the block's end) to the slot's output
// value; the audio passes unchanged.
class LfoStage final : public AudioProcessingStage
{
public:
    static constexpr std::uint32_t kRandomSeed = 2784197394u;

    explicit LfoStage (double* outputValue)
        : output (outputValue)
    {
    }

    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    void setShape (int newShape) { shape = newShape; }
    // 0 Hz, 1 BPM.
    void setUnits (int newUnits) { units = newUnits; }
    void setRateHz (double hz) { rateHz = hz; }
    // Division 0..6 ("1/16" .. "4 Bar") and flavour 0 straight, 1 triplet, 2 dotted.
    void setDivision (int newDivision) { division = newDivision; }
    void setFlavour (int newFlavour) { flavour = newFlavour; }
    void setPhaseOffsetDegrees (double degrees) { phaseOffset = degrees / 360.0; }
    void setHostTransport (double tempoBpm, double positionQuarterNotes, bool isPlaying);
    void setHistory (ModulatorHistory* target) { history = target; }

    bool isEnabled() const { return enabled; }
    double getPhase() const { return phase; }
    double getCycles() const { return cycles; }

    // The length of one cycle in quarter notes.
    static double divisionLengthQuarterNotes (int division, int flavour);

    // The LFO's value at phase p (0..1) and running time t in cycles; the editor draws with it too.
    static double shapeValue (int shape, double p, double t, std::uint32_t seed);

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "Lfo"; }

private:
    static constexpr double kCycleWrap = 16777216.0;

    double* output;
    bool enabled = false;
    int shape = (int) LfoShape::Sine;
    int units = 0;
    double rateHz = 1.0;
    int division = 2;
    int flavour = 0;
    double phaseOffset = 0.0;
    std::uint32_t seed = kRandomSeed;
    double sampleRate = 48000.0;
    double phase = 0.0;
    double cycles = 0.0;
    double tempo = 120.0;
    double position = 0.0;
    bool playing = false;
    ModulatorHistory* history = nullptr;
};
} // namespace dsp_core::audio_pipeline
