#pragma once

#include "ui/kit/styles/PillboxStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A one-part pill showing a short text, filled while on. A click asks the owner for the opposite
// state; the owner changes the setting and sets the flag back here.
class TogglePillbox : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TogglePillbox (const juce::String& text);

    // Does nothing when the record equals the current one.
    void setStyle (const PillboxStyle& newStyle);
    const PillboxStyle& getStyle() const noexcept { return style; }

    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    // Wide enough for the text with room around it; the owner uses it with a height of 14.
    int getPreferredWidth() const;

    std::function<void (bool)> onToggle;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String text;
    bool on = false;
    PillboxStyle style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TogglePillbox)
};
} // namespace ui_core
