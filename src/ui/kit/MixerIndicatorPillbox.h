#pragma once

#include "ui/kit/styles/PillboxStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A two-part pill, "N" (auto-normalize) on the left and "L" (gain link) on the right; a part that
// is on is filled. A click on a half asks the owner for the opposite state of that setting; the
// owner changes it and sets the flag back here.
class MixerIndicatorPillbox : public juce::Component, public juce::SettableTooltipClient
{
public:
    MixerIndicatorPillbox();

    // Does nothing when the record equals the current one.
    void setStyle (const PillboxStyle& newStyle);
    const PillboxStyle& getStyle() const noexcept { return style; }

    void setAutoNormalizeOn (bool on);
    void setGainLinkOn (bool on);
    bool isAutoNormalizeOn() const noexcept { return autoNormalizeOn; }
    bool isGainLinkOn() const noexcept { return gainLinkOn; }

    // Wide enough for both letters with room around them; the owner uses it with a height of 14.
    int getPreferredWidth() const;

    std::function<void (bool)> onAutoNormalizeToggle;
    std::function<void (bool)> onGainLinkToggle;
    std::function<void()> onHoverStart;
    std::function<void()> onHoverEnd;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    bool autoNormalizeOn = false;
    bool gainLinkOn = false;
    PillboxStyle style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerIndicatorPillbox)
};
} // namespace ui_core
