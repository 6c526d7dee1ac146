#include "plugin/PluginAudioProcessor.h"

#include "editing/CurveEditorController.h"

// The gain link keeps the sum of the normalised input and output gains (both span -36..36 dB
// linearly, so a constant normalised sum is a constant decibel sum). The target is computed on
// whatever thread moves the input gain; the output gain is written on the message thread.

void PluginAudioProcessor::updateGainLinkSum()
{
    if (!settings.gainLinkEnabled.load())
        return;
    gainLinkSum.store (normalisedValueOf (outputGainParameter) + normalisedValueOf (inputGainParameter),
                       std::memory_order_relaxed);
}

void PluginAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    if (parameterId == "morph")
    {
        auto& lanes = transferFunction.getLaneMixer();
        if (lanes.mixerMode.load() == dsp_core::LaneMixer::MixerMode::Scan)
            lanes.setMorphPosition (newValue);
        else
            lanes.setBlendAmount (newValue);
        if (controller != nullptr)
            controller->setMorphPosition (newValue);
        return;
    }

    if (!settings.gainLinkEnabled.load())
        return;

    if (parameterId == "inputGain")
    {
        // Only the user's drag moves the output: host automation, state loads and undo do not.
        if (!inputGainGestureActive.load())
            return;
        const float target = juce::jlimit (0.0f, 1.0f,
                                           gainLinkSum.load (std::memory_order_relaxed)
                                               - normalisedValueOf (inputGainParameter));
        pendingOutputGain.store (target, std::memory_order_relaxed);
        // Posting takes a lock: never from the audio thread (a host automating the input gain
        // while the user drags it). The next change on another thread posts the latest target.
        if (juce::Thread::getCurrentThreadId() != audioThreadId.load (std::memory_order_relaxed))
            triggerAsyncUpdate();
    }
    else if (parameterId == "outputGain")
    {
        if (suppressOutputGainEcho.exchange (false))
            return; // the link's own write
        // The user or the host moved the output: the link keeps the new sum from now on.
        gainLinkSum.store (normalisedValueOf (outputGainParameter) + normalisedValueOf (inputGainParameter),
                           std::memory_order_relaxed);
    }
}

void PluginAudioProcessor::parameterGestureChanged (int, bool gestureIsStarting)
{
    inputGainGestureActive.store (gestureIsStarting);
}

void PluginAudioProcessor::handleAsyncUpdate()
{
    if (!settings.gainLinkEnabled.load())
        return;
    auto* outputGain = parameters.getParameter ("outputGain");
    if (outputGain == nullptr)
        return;
    suppressOutputGainEcho.store (true);
    outputGain->beginChangeGesture();
    outputGain->setValueNotifyingHost (pendingOutputGain.load (std::memory_order_relaxed));
    outputGain->endChangeGesture();
    // The listener consumes the mark only when the value changed; a write of the value already
    // there must not leave it set to swallow the user's next change.
    suppressOutputGainEcho.store (false);
}

void PluginAudioProcessor::notifyStateRestored()
{
    updateGainLinkSum();
    applyMorphToLaneMixer();
    if (onMixerModeChanged)
        onMixerModeChanged (static_cast<int> (transferFunction.getLaneMixer().mixerMode.load()));
    if (onStateRestored)
        onStateRestored();
}
