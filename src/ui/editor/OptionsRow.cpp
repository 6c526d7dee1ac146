/*
 * Shows at most one registered panel, sized to the row, and uses a timer to animate the row's
 * height towards that panel's reported height. The owner reads the current height in
 * onHeightChanged and resizes the row, and resized then fits the shown panel to it.
 */
#include "ui/editor/OptionsRow.h"

#include <algorithm>
#include <cmath>

namespace ui_panels
{
OptionsRow::OptionsRow()
{
    setInterceptsMouseClicks (false, true);
}

OptionsRow::~OptionsRow()
{
    stopTimer();
}

void OptionsRow::addOption (juce::Component* component, std::function<int()> heightProvider)
{
    if (component == nullptr)
        return;
    entries.push_back ({ component, std::move (heightProvider) });
    addChildComponent (*component);
}

juce::Component* OptionsRow::selectedComponent() const
{
    if (selectedIndex < 0 || selectedIndex >= (int) entries.size())
        return nullptr;
    return entries[(size_t) selectedIndex].component;
}

void OptionsRow::setSelectedIndex (int index)
{
    // -1 is the only out-of-range index accepted: it hides every panel and sets the target height
    // to 0.
    if (index != -1 && (index < 0 || index >= (int) entries.size()))
        return;
    if (index == selectedIndex)
        return;

    if (auto* previous = selectedComponent())
        previous->setVisible (false);
    selectedIndex = index;
    if (auto* shown = selectedComponent())
        shown->setVisible (true);
    resized();

    int target = 0;
    if (auto* shown = selectedComponent(); shown != nullptr)
        if (const auto& provider = entries[(size_t) selectedIndex].heightProvider)
            target = provider();

    // The animation starts from wherever the height is now, so a new choice made mid-animation
    // continues from the current step.
    startHeight = currentHeight;
    targetHeight = target;
    if (targetHeight == currentHeight)
    {
        stopTimer();
        if (onHeightChanged)
            onHeightChanged();
        return;
    }
    ticks = 0;
    startTimer (animationIntervalMs);
}

void OptionsRow::timerCallback()
{
    // Counted in whole steps: twelve additions of 1/12 fall short of 1 in floating point.
    ticks = std::min (ticks + 1, animationSteps);
    const auto progress = (double) ticks / animationSteps;
    // Smoothstep easing: at 6 of 12 ticks the progress is 0.5 and the eased value is (3 - 1) *
    // 0.25 = 0.5. The height starts and ends with zero speed.
    const auto eased = (3.0 - 2.0 * progress) * progress * progress;
    // std::round takes halves away from zero, for growing and shrinking alike.
    currentHeight = startHeight + (int) std::round (eased * (double) (targetHeight - startHeight));
    if (ticks == animationSteps)
    {
        currentHeight = targetHeight;
        stopTimer();
    }
    if (onHeightChanged)
        onHeightChanged();
}

void OptionsRow::resized()
{
    if (auto* shown = selectedComponent())
        shown->setBounds (getLocalBounds());
}
} // namespace ui_panels
