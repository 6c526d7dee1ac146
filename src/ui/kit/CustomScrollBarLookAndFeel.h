#pragma once

#include "ui/kit/styles/LaneMixerPanelStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A thin rounded scroll-bar thumb on an optional track, coloured by the mouse state. The owner
// copies a freshly built style in and repaints its scroll bar after a theme change.
class CustomScrollBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LaneMixerPanelStyle style;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
};
} // namespace ui_core
