#pragma once

#include "ui/kit/styles/TooltipDisplayStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A one-line bar showing the help text of whatever the mouse is over. Ten times a second it asks
// the text provider and, when that has nothing, the nearest tooltip client under the mouse inside
// the source component. Text wider than the bar waits, scrolls to its end a pixel per tick, waits,
// jumps back and starts again. The bar never takes mouse clicks.
class TooltipDisplayPanel : public juce::Component, public juce::Timer
{
public:
    TooltipDisplayPanel();
    ~TooltipDisplayPanel() override;

    void setStyle (const TooltipDisplayStyle& newStyle);
    const TooltipDisplayStyle& getStyle() const noexcept { return style; }

    // Asked first on every poll; empty text lets the hovered control's tooltip show.
    std::function<juce::String()> textProvider;
    // The component whose descendants' tooltips are shown; not owned.
    juce::Component* sourceComponent = nullptr;

    const juce::String& getCurrentText() const noexcept { return currentText; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    bool isScrolling() const noexcept { return scrolling; }

    // The tooltip of the nearest tooltip client at or above the component under the mouse.
    juce::String findHoveredTooltip() const;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

private:
    float textWidth() const;

    static constexpr int pollMs = 100;
    static constexpr int scrollTickMs = 33;
    static constexpr int holdTicks = 60; // about 2 s of scroll ticks

    TooltipDisplayStyle style;
    juce::String currentText;
    float scrollOffset = 0.0f;
    int holdCounter = 0;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayPanel)
};
} // namespace ui_core
