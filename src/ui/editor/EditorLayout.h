#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kxd::editor_layout
{
// What the editor's frame layout depends on: its size and which bottom-area parts exist.
struct FrameInput
{
    int width = 0;
    int height = 0;
    int optionsHeight = 0; // the options row's current (animated) height
    bool hasLogo = false;
    bool hasOptionsRow = false;
    int mixerPillWidth = 0; // preferred width of the mixer indicator pill box; 0 without one
    int dcPillWidth = 0;    // preferred width of the DC pill box; 0 without one
};

// The rectangles of the editor's frame, in editor coordinates. A part that does not take a place
// (a pill box of width 0) keeps an empty rectangle.
struct Frame
{
    juce::Rectangle<int> topStrip, curveArea, logo, settingsStrip, optionsRow, dcPill, mixerPill, tooltip;
    int bottomBand = 0; // height of the bottom band that the editor paints darker

    bool operator== (const Frame&) const = default;
};

// The top strip over the curve area over the bottom band; the bottom band holds the logo on the
// left and, beside it, the chip row, the options row and a line with the tooltip bar and the pill
// boxes in a right column.
Frame layoutFrame (const FrameInput& input);

// The bottom band's fixed part: the logo's and the chip row's 58 px.
inline constexpr int bottomBandBase = 58;
} // namespace kxd::editor_layout
