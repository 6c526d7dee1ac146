#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/LookupTableSet.h"
#include "dsp/SeamlessTransferFunction.h"
#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/CurveSegmentTable.h"
#include "dsp/pipeline/HysteresisModel.h"

#include <array>

namespace dsp_core::audio_pipeline
{
// The waveshaper: sends every sample through the live transfer-function tables. With hysteresis on,
// channels 0 and 1 each run a magnetic hysteresis model whose anhysteretic curve is the drawn
// function. Switching the model in warms it up on a faded-in signal for 25 ms, then crossfades to it
// over 25 ms; switching it out crossfades back over 25 ms, so neither clicks.
class HysteresisStage : public AudioProcessingStage
{
public:
    enum class Transition
    {
        Idle = 0,
        WarmUp = 1,
        FadeIn = 2,
        FadeOut = 3,
    };

    // Shapes through the transfer function's live tables, read on the audio thread without a lock.
    explicit HysteresisStage (SeamlessTransferFunction* transferFunction);
    // The same, given the table set directly (the transfer function's, or a stand-alone one).
    explicit HysteresisStage (LookupTableSet* tables);

    void setHysteresisEnabled (bool shouldBeEnabled) { requested = shouldBeEnabled; }
    void setLoopWidth (double width);
    void setMakeupGain (double gain) { makeupGain.setTargetValue (gain); }
    double getMakeupGainTarget() const { return makeupGain.getTargetValue(); }
    // The fastest the processor offers by default; Baseline renders the same bits on every processor.
    void setVectorInstructions (VectorInstructions newInstructions) { instructions = newInstructions; }

    // Restarts the fade-in of an enabled model; the owner calls it after its own prepare.
    void armEnableTransition();

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "Hysteresis"; }

    bool isHysteresisRequested() const { return requested; }
    bool isActive() const { return active; }
    Transition getTransition() const { return transition; }
    int getTransitionPosition() const { return transitionPosition; }
    int getTransitionLength() const { return transitionLength; }
    const HysteresisModel& getModel (int channel) const { return models[(size_t) channel]; }

private:
    static constexpr int kModelChannels = 2;

    void takePendingTable();
    void startWarmUp();
    void finishTransition();
    void processSteady (double* const* channels, int numChannels, int start, int end);
    void processPlain (double* const* channels, int numChannels, int start, int end);
    void processTransition (double* const* channels, int numChannels, int start, int end);

    LookupTableSet* tables;
    std::array<HysteresisModel, kModelChannels> models;
    CurveSegmentTable segments; // the settled table's cubics as rows, for the stereo model step
    bool requested = true;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> makeupGain { 1.0 };
    Transition transition = Transition::Idle;
    int transitionPosition = 0;
    int transitionLength = 480;
    bool active = false;
    VectorInstructions instructions = fastestVectorInstructions();
};
} // namespace dsp_core::audio_pipeline
