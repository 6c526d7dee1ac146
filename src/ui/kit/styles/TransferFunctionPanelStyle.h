#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The transfer-function panel. It has no themed builder: the panel starts from these defaults and
// the editor hands it a record on theme changes.
struct TransferFunctionPanelStyle
{
    juce::Colour backgroundColour = juce::Colours::darkgrey;
    float backgroundAlpha = 1.0f;
    float cornerRadius = 6.0f;
    float shadowAlpha = 0.06f;
    int shadowOffsetY = 1;
    int shadowRadius = 3;
    int inset = 3;
    int visualizerGap = 32;
    int laneMixerExpandedHeight = 120;
    int laneMixerCollapsedHeight = 66;

    bool operator== (const TransferFunctionPanelStyle&) const = default;
};
} // namespace ui_core
