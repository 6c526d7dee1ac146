/*
 * Holds an envelope follower and an LFO that share one output value. Only the one the atomic type
 * selects is processed; the other keeps its state untouched.
 */
#include "dsp/pipeline/ModulatorSlotStage.h"

namespace dsp_core::audio_pipeline
{
ModulatorSlotStage::ModulatorSlotStage (double* outputValue)
    : output (outputValue)
    , envelope (outputValue)
    , lfo (outputValue)
{
}

void ModulatorSlotStage::setType (int newType)
{
    // The exchange makes a repeated type return early, leaving the output and history as they are.
    const int previous = type.exchange (newType);
    if (previous == newType)
        return;

    if (newType == kLfo)
        envelope.setEnabled (false);
    else
        lfo.setEnabled (false);
    *output = 0.0;

    if (history != nullptr)
    {
        history->sourceMode.store (newType, std::memory_order_relaxed);
        // Release after the mode store, so a reader that sees the new count also sees the new
        // mode.
        history->updateCounter.fetch_add (1, std::memory_order_release);
    }
}

void ModulatorSlotStage::setHistoryTarget (ModulatorHistory* target)
{
    history = target;
    envelope.setHistory (target);
    lfo.setHistory (target);
    // Only the mode is published here; the update counter is not advanced.
    if (target != nullptr)
        target->sourceMode.store (getType(), std::memory_order_relaxed);
}

void ModulatorSlotStage::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    envelope.prepareToPlay (sampleRate, blockSize, numChannels);
    lfo.prepareToPlay (sampleRate, blockSize, numChannels);
}

void ModulatorSlotStage::process (juce::AudioBuffer<double>& buffer)
{
    if (getType() == kLfo)
        lfo.process (buffer);
    else
        envelope.process (buffer);
}

void ModulatorSlotStage::reset()
{
    envelope.reset();
    lfo.reset();
    *output = 0.0;
}
} // namespace dsp_core::audio_pipeline
