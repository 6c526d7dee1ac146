#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
struct ShadowedFill
{
    juce::Colour colour;
    float alpha = 1.0f;       // replaces the colour's own alpha, clamped to [0, 1]
    float shadowAlpha = 0.0f; // a black drop shadow beneath; 0 draws none
    int shadowRadius = 0;
    int shadowOffsetY = 0;
};

// Fills a panel's (convex) outline over its drop shadow, as the style records of panels describe them.
void fillWithShadow (juce::Graphics& g, const juce::Path& outline, const ShadowedFill& fill);
} // namespace ui_core
