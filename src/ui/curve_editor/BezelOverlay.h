#pragma once

#include "ui/curve_editor/WaveformVisualizer.h"

namespace ui_core
{
// Drawn from the display's bezel image cache, which it rebuilds at the device pixel scale.
class WaveformVisualizer::BezelOverlay final : public juce::Component
{
public:
    explicit BezelOverlay (WaveformVisualizer& owner);
    void paint (juce::Graphics&) override;

private:
    WaveformVisualizer& display;
};
} // namespace ui_core
