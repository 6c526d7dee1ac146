#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ui_panels
{
// Shows one of several option panels at a time and eases its own height towards the chosen
// panel's height over 12 steps of 16 ms, telling its owner after each step so the owner can lay
// itself out again. The panels are not owned; the row paints nothing itself and lets clicks
// through to the panel it shows.
class OptionsRow : public juce::Component, private juce::Timer
{
public:
    static constexpr int animationSteps = 12;
    static constexpr int animationIntervalMs = 16;

    OptionsRow();
    ~OptionsRow() override;

    // A null component is ignored; otherwise the panel is added as a hidden child.
    void addOption (juce::Component* component, std::function<int()> heightProvider);

    // Shows the panel at the index, or none for -1, and animates to its height. An index out of
    // range, or the one already selected, changes nothing.
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    // The animated height; the owner gives the row this height.
    int getCurrentHeight() const noexcept { return currentHeight; }
    int getTargetHeight() const noexcept { return targetHeight; }
    bool isAnimating() const { return isTimerRunning(); }

    // After every height step, and once when a selection needs no animation.
    std::function<void()> onHeightChanged;

    void resized() override;

    // One animation step, as the timer takes it; public so that tests step without waiting.
    void timerCallback() override;

private:
    struct Entry
    {
        juce::Component* component = nullptr;
        std::function<int()> heightProvider;
    };

    juce::Component* selectedComponent() const;

    std::vector<Entry> entries;
    int selectedIndex = -1;
    int currentHeight = 0;
    int startHeight = 0;
    int targetHeight = 0;
    int ticks = animationSteps; // animation steps taken; all of them when at rest

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsRow)
};
} // namespace ui_panels
