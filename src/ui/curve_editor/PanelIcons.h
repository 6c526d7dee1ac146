#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace transfer_function_editor::PanelIcons
{
// The SVG texts of the panel's buttons, in the opaque black that icon buttons tint. An unknown
// name, type or size gives an empty text (a button without an icon).
juce::String named (const char* resourceName);

// 0 Standard, 1 Roller, 2 Spray, 3 Smudge, 4 Texture.
juce::String brushType (std::uint8_t type);

// A diagonal stroke, thin for 0 Small, medium for 1 Medium, thick for 2 Large.
juce::String brushSize (std::uint8_t size);
} // namespace transfer_function_editor::PanelIcons
