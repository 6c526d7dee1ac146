#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace ui_panels
{
class ParameterLink;

// The parameter links of one owner, which hands them the changes made on other threads from its
// own timer. Message thread only; it outlives every link made with it.
class ParameterLinkSet
{
public:
    ParameterLinkSet() = default;
    ~ParameterLinkSet();

    // Gives each link whose parameter changed on another thread since the last call the
    // parameter's value now. A link that a delivery destroys is skipped.
    void deliverPendingChanges();

private:
    friend class ParameterLink;
    void add (ParameterLink& link);
    void remove (ParameterLink& link);

    std::vector<ParameterLink*> links;
    std::vector<ParameterLink*> delivering; // during a delivery; a link removed meanwhile is nulled

    JUCE_DECLARE_NON_COPYABLE (ParameterLinkSet)
};

// Binds a view to one host parameter both ways, with the gesture calls of juce::ParameterAttachment.
// A change made on the message thread reaches the view at once. A change made on any other thread
// (host automation arrives on the audio thread) only raises an atomic flag: no lock, allocation,
// write or posted message there; the owner's timer delivers it through the set. Message thread
// only, apart from that flag.
class ParameterLink : private juce::AudioProcessorParameter::Listener
{
public:
    // `onValue` receives values in the parameter's own units.
    ParameterLink (juce::RangedAudioParameter& parameter, std::function<void (float)> onValue,
                   ParameterLinkSet& set);
    // Ends a gesture still open, so that the host never keeps one begun.
    ~ParameterLink() override;

    // Shows the parameter's current value through onValue.
    void sendInitialUpdate();

    // Values in the parameter's own units; an unchanged value is not sent to the host.
    void setValueAsCompleteGesture (float plainValue);
    void beginGesture();
    void setValueAsPartOfGesture (float plainValue);
    void endGesture();
    bool isGestureOpen() const noexcept { return gestureOpen; }

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    friend class ParameterLinkSet;
    bool hasPendingChange() const noexcept { return changedElsewhere.load (std::memory_order_relaxed); }
    void deliverPendingChange();
    void show (float normalisedValue);
    void sendToHost (float plainValue);

    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override { }

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> onValue;
    ParameterLinkSet& set;
    const juce::Thread::ThreadID messageThread;
    std::atomic<bool> changedElsewhere { false };
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterLink)
};
} // namespace ui_panels
