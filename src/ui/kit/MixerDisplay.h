#pragma once

#include "ui/kit/styles/MixerDisplayStyle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace ui_core
{
// The header's read-out of the input gain, the output gain (dB) and the dry/wet mix (%), read from
// the parameter tree. It edits nothing: it reports when the user engages it (the mouse over it, or
// any hold predicate true) so that the owner can show the mixer controls, and when that ends.
//
// Parameter changes may arrive on the audio thread: they only store the value in an atomic and
// raise an atomic flag. A message-thread timer, running while the display is showing, takes the
// values over and repaints when the flag is up.
class MixerDisplay : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::AudioProcessorValueTreeState::Listener,
                     public juce::Timer
{
public:
    explicit MixerDisplay (juce::AudioProcessorValueTreeState& tree);
    ~MixerDisplay() override;

    // Does nothing when the record equals the current one.
    void setStyle (const MixerDisplayStyle& newStyle);
    const MixerDisplayStyle& getStyle() const noexcept { return style; }

    // Engages while the mouse is inside or any predicate holds, disengages otherwise; reports each
    // switch once.
    void updateHoverState();
    bool isEngaged() const noexcept { return engaged; }
    // Sets the flag without reporting it, for an owner that engaged the display's controls itself
    // (the hover check then ends it as usual); repaints when it changed.
    void setEngaged (bool shouldBeEngaged);

    // Any thread; never locks or allocates.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Takes over values that arrived since the last call and repaints when any did; the refresh
    // timer calls it. True when it repainted.
    bool refreshFromParameters();

    // The values being shown.
    float getInputGain() const noexcept { return shown.inputGain; }
    float getOutputGain() const noexcept { return shown.outputGain; }
    float getMix() const noexcept { return shown.mix; }

    // The shown texts: gains to one decimal with halves away from zero in single precision and no
    // negative zero; the mix as a whole number with halves to the even neighbour.
    static juce::String formatGain (float decibels);
    static juce::String formatMix (float percent);

    // The 100 ms hover check.
    void timerCallback() override;

    std::function<void()> onEngaged;
    std::function<void()> onDisengaged;
    std::function<bool()> holdCheck1;
    std::function<bool()> holdCheck2;
    std::function<bool()> holdCheck3;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    struct Values
    {
        float inputGain = 0.0f;
        float outputGain = 0.0f;
        float mix = 100.0f;
    };

    struct RefreshTimer : juce::Timer
    {
        explicit RefreshTimer (MixerDisplay& d)
            : display (d)
        {
        }
        void timerCallback() override { display.refreshFromParameters(); }
        MixerDisplay& display;
    };

    void updateRefreshTimer();
    void drawValue (juce::Graphics& g, juce::Rectangle<int> column, const juce::String& value,
                    const juce::String& unit, const juce::String& reserve, bool percentAlignment) const;

    static constexpr const char* parameterIds[] = { "inputGain", "outputGain", "dry_wet_mix" };

    juce::AudioProcessorValueTreeState& tree;
    std::atomic<float> inputGain { 0.0f };
    std::atomic<float> outputGain { 0.0f };
    std::atomic<float> mix { 100.0f };
    std::atomic<bool> dirty { false };
    Values shown;
    RefreshTimer refreshTimer { *this };

    bool hovered = false;
    bool pressed = false;
    bool engaged = false;
    MixerDisplayStyle style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerDisplay)
};
} // namespace ui_core
