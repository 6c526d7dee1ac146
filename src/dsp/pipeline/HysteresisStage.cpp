/*
 * Processes audio either through a plain table waveshaper or through per-channel hysteresis models
 * that read the same tables as their curve. Requests to switch are carried out by a small state
 * machine. Turning on runs WarmUp, where the models run silently on a faded-in input, then FadeIn;
 * turning off runs FadeOut. Each phase lasts transitionLength samples. process cuts a block at
 * phase boundaries and lets finishTransition pick the next phase. A pending table is taken at the
 * start of each block, which invalidates the cached segment rows.
 */
#include "dsp/pipeline/HysteresisStage.h"

#include "dsp/pipeline/LiveTableCurve.h"
#include "dsp/pipeline/SettledTableShaper.h"
#include "dsp/pipeline/StereoHysteresisDispatch.h"

#include <algorithm>
#include <limits>

namespace dsp_core::audio_pipeline
{
namespace
{
double smoothstep (double p)
{
    // This is 3p² − 2p³: it gives 0 at 0, 0.5 at 0.5 and 1 at 1, with zero slope at both ends, so
    // crossfades start and stop without a kink.
    return (3.0 - 2.0 * p) * p * p;
}
} // namespace

HysteresisStage::HysteresisStage (SeamlessTransferFunction* transferFunction)
    : tables (transferFunction != nullptr ? &transferFunction->getLookupTables() : nullptr)
{
}

HysteresisStage::HysteresisStage (LookupTableSet* tableSet)
    : tables (tableSet)
{
}

void HysteresisStage::setLoopWidth (double width)
{
    for (auto& model : models)
        model.setLoopWidth (width);
}

void HysteresisStage::armEnableTransition()
{
    // Because the phase is already WarmUp, process skips its idle check and warms up at once.
    requested = true;
    active = false;
    startWarmUp();
}

void HysteresisStage::startWarmUp()
{
    transition = Transition::WarmUp;
    transitionPosition = 0;
    // Each warm-up starts from zero magnetisation.
    for (auto& model : models)
        model.clearState();
}

void HysteresisStage::prepareToPlay (double sampleRate, int, int)
{
    if (tables != nullptr)
        tables->setSampleRate (sampleRate);

    for (int ch = 0; ch < kModelChannels; ++ch)
    {
        auto& model = models[(size_t) ch];
        model.prepare (sampleRate);
        // The callbacks serve whoever steps the model through processSample; the stage itself steps
        // it with the same curve inlined.
        model.setTransferFunction (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluate (x) : x;
            });
        model.setTransferSlope (
            [this, ch] (double x)
            {
                juce::ignoreUnused (ch);
                return tables != nullptr ? tables->evaluateSlope (x) : 1.0;
            });
    }

    // The segment rows are set up here; process only invalidates them when it takes a new table.
    segments.allocate();
    makeupGain.reset (sampleRate, 0.01);
    // The makeup gain is snapped to its target so that no ramp carries across a prepare.
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
    transition = Transition::Idle;
    transitionPosition = 0;
    // A transition lasts 25 ms and at least one sample. For example, 1200 samples at 48 kHz.
    transitionLength = std::max (1, static_cast<int> (0.025 * sampleRate));
    // No transition runs after prepare: the stage is simply on or off as requested.
    active = requested;
}

void HysteresisStage::reset()
{
    // Only the phase is cleared. If requested and active then differ, the next process starts the
    // matching transition.
    for (auto& model : models)
        model.clearState();
    transition = Transition::Idle;
    transitionPosition = 0;
}

void HysteresisStage::process (juce::AudioBuffer<double>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || tables == nullptr)
        return;

    // Requests are read only when idle; a change made during a phase is handled in
    // finishTransition.
    if (transition == Transition::Idle)
    {
        if (requested && !active)
            startWarmUp();
        else if (!requested && active)
        {
            transition = Transition::FadeOut;
            transitionPosition = 0;
        }
        // active follows the request at once, and the transition then carries the sound there.
        active = requested;
    }

    if (transition == Transition::Idle && !requested)
    {
        // The plain waveshaper. Outside a table handover every sample is a lookup in the active
        // table, taken two at a time; a handover is left to the table set's own block processing.
        takePendingTable();
        if (tables->isCrossfading())
        {
            tables->processBlock (buffer);
            return;
        }
        const auto& table = tables->table (tables->getActiveIndex());
        // Every channel is shaped here, not only the modelled ones.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            shapeThroughSettledTable (table, buffer.getWritePointer (ch), numSamples, instructions);
        return;
    }

    takePendingTable();

    auto* const* channels = buffer.getArrayOfWritePointers();
    // Only the first kModelChannels channels go through the models.
    const int modelChannels = std::min (buffer.getNumChannels(), kModelChannels);
    int done = 0;
    while (done < numSamples)
    {
        if (transition == Transition::Idle)
        {
            if (active)
                processSteady (channels, modelChannels, done, numSamples);
            else
                processPlain (channels, buffer.getNumChannels(), done, numSamples);
            break;
        }

        // A chunk stops at the phase boundary. For example, with a length of 1200, a position of
        // 1000 and a 512-sample block, 200 samples finish the phase and the loop runs the
        // remaining 312 under the next state.
        const int chunk = std::min (numSamples - done, transitionLength - transitionPosition);
        processTransition (channels, modelChannels, done, done + chunk);
        done += chunk;
        transitionPosition += chunk;
        if (transitionPosition >= transitionLength)
            finishTransition();
    }
}

void HysteresisStage::takePendingTable()
{
    // A table taken in may reuse the storage the segment rows were built from.
    if (tables->isPending())
        segments.invalidate();
    tables->takePendingTable();
}

void HysteresisStage::finishTransition()
{
    transitionPosition = 0;
    switch (transition)
    {
        case Transition::WarmUp:
            transition = Transition::FadeIn;
            break;
        case Transition::FadeIn:
            active = true;
            // A request dropped during the fade-in turns straight into a fade-out.
            transition = requested ? Transition::Idle : Transition::FadeOut;
            break;
        case Transition::FadeOut:
            active = false;
            // A request renewed during the fade-out starts a new warm-up.
            if (requested)
                startWarmUp();
            else
                transition = Transition::Idle;
            break;
        case Transition::Idle:
            break;
    }
}

void HysteresisStage::processSteady (double* const* channels, int numChannels, int start, int end)
{
    if (numChannels == 2)
    {
        int i = start;
        // Through a table handover the curve changes with every sample.
        for (; i < end && tables->isCrossfading(); ++i)
        {
            runStereoHysteresis (models[0], models[1], channels[0] + i, channels[1] + i, 1,
                                 LiveTableCurve::at (*tables), instructions);
            tables->advanceCrossfade();
        }
        if (i < end)
            runStereoHysteresis (models[0], models[1], channels[0] + i, channels[1] + i, end - i,
                                 LiveTableCurve::at (*tables, segments), instructions);
    }
    else
    {
        for (int i = start; i < end; ++i)
        {
            const auto curve = LiveTableCurve::at (*tables, segments);
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = models[(size_t) ch].processSampleWith (channels[ch][i], curve);
            tables->advanceCrossfade();
        }
    }

    // Makeup gain is skipped when it sits at unity and is not ramping.
    if (!makeupGain.isSmoothing() && makeupGain.getTargetValue() == 1.0)
        return;
    for (int i = start; i < end; ++i)
    {
        const double g = makeupGain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= g;
    }
}

// The plain curve after a fade-out that ended inside the block (the pending table was taken already).
void HysteresisStage::processPlain (double* const* channels, int numChannels, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = tables->evaluate (channels[ch][i]);
        tables->advanceCrossfade();
    }
}

void HysteresisStage::processTransition (double* const* channels, int numChannels, int start, int end)
{
    const double length = static_cast<double> (transitionLength);
    for (int i = start; i < end; ++i)
    {
        // The weight counts from the phase start, not the chunk start, so a phase split across
        // blocks continues the same curve.
        const double w = smoothstep ((i - start + transitionPosition) / length);
        const double g = makeupGain.getNextValue();
        const auto curve = LiveTableCurve::at (*tables);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& model = models[(size_t) ch];
            const double x = channels[ch][i];
            const double plain = tables->evaluate (x);
            switch (transition)
            {
                case Transition::WarmUp:
                    // During warm-up the model's output is thrown away, so its state builds on a
                    // rising input while only the plain curve is heard.
                    model.processSampleWith (x * w, curve);
                    channels[ch][i] = plain;
                    break;
                case Transition::FadeIn:
                    // Crosses from the plain curve to the model's output with makeup gain; the
                    // fade-out below mirrors it.
                    channels[ch][i] = model.processSampleWith (x, curve) * g * w + plain * (1.0 - w);
                    break;
                case Transition::FadeOut:
                    channels[ch][i] = model.processSampleWith (x, curve) * g * (1.0 - w) + plain * w;
                    break;
                case Transition::Idle:
                    break;
            }
        }
        // The table crossfade advances once per sample, in step with the audio.
        tables->advanceCrossfade();
    }
}
} // namespace dsp_core::audio_pipeline
