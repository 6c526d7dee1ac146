#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <set>

namespace transfer_function_editor
{
// What the spline tool tells the curve display about its anchors. Only the fields named by flags are
// meant; anchors are named by their display ids, -1 for none.
struct SplineStateUpdate
{
    enum Flag : std::uint32_t
    {
        primary = 1,
        selection = 2,
        hovered = 4,
        focused = 8,
        marquee = 0x10,
    };

    std::uint32_t flags = 0;
    std::set<int> selectedIds;
    int primaryId = -1;
    int hoveredId = -1;
    int focusedId = -1;
    // An empty rectangle ends the marquee display.
    juce::Rectangle<float> marqueeRect;
};
} // namespace transfer_function_editor
