#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
// The busy indicator laid over the browser's list while online results load: a turning
// three-quarter circle with an optional caption under it. It shows only when loading lasts longer
// than `showDelayMs`, so quick answers never flash it; it paints no background and never takes a
// click, so the list under it stays visible and usable.
class LoadingSpinner : public juce::Component, public juce::Timer
{
public:
    static constexpr int showDelayMs = 250;
    static constexpr int frameIntervalMs = 40;
    static constexpr float angleStep = 0.22f;

    LoadingSpinner();
    ~LoadingSpinner() override;

    // On schedules the show (nothing more when already shown or scheduled); off hides it at once
    // and cancels a scheduled show.
    void setActive (bool on);
    bool isActive() const noexcept { return active; }

    void setText (const juce::String& newCaption);
    const juce::String& getText() const noexcept { return caption; }

    // The start angle of the arc in radians, in [0, 2 pi).
    float getAngle() const noexcept { return angle; }

    // The show check while a show is pending, otherwise one animation frame.
    void timerCallback() override;
    void paint (juce::Graphics& g) override;

private:
    juce::String caption;
    float angle = 0.0f;
    bool active = false;
    bool pendingShow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingSpinner)
};
} // namespace Gui
