#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace ui_core::tokens
{
// The three tonal ramps, dark (step 0) to light, computed from the current theme on every call.
// Primary and secondary have steps 0..10, neutral 0..9; larger steps give the last one. Neutral
// is a near-grey tinted with the primary hue.
juce::Colour primaryRamp (std::size_t step);
juce::Colour secondaryRamp (std::size_t step);
juce::Colour neutralRamp (std::size_t step);
} // namespace ui_core::tokens
