#pragma once

#include "ui/kit/styles/ModDepthRingStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A modulation depth in [-1, 1] around a knob, set by pointing at the ring: the angle gives the
// position the modulated value reaches, the depth is that position minus the knob's own. The
// slider's value is the depth; a double-click returns it to 0.
class ModDepthRing : public juce::Slider
{
public:
    ModDepthRing();
    ~ModDepthRing() override;

    // Copies the record and repaints when it differs.
    void setStyle (const ModDepthRingStyle& newStyle);
    const ModDepthRingStyle& getStyle() const noexcept { return style; }

    // The ring's radius in pixels; -1 lets the ring derive it from its size.
    void setRadius (float newRadius);
    float getRadius() const noexcept { return radius; }

    // The knob's normalised value, limited to [0, 1]; repaints when it changed.
    void setBaseValue (float newBaseValue);
    float getBaseValue() const noexcept { return baseValue; }

    // The depth that pointing at `position` (in the ring's coordinates) selects.
    double depthFromPosition (juce::Point<float> position) const;

    // True between a press on the ring's band and its release.
    bool isPressed() const noexcept { return pressed; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float effectiveRadius() const;
    // Clockwise from 12 o'clock, in (-pi, pi].
    static float angleOf (float dx, float dy);

    ModDepthRingStyle style;
    float radius = -1.0f;
    float baseValue = 0.5f;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModDepthRing)
};
} // namespace ui_core
