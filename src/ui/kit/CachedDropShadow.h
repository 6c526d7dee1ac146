#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// Draws the drop shadow juce::DropShadow would draw for `outline`, from a blurred mask kept per
// outline, radius and offset. The blur costs far more than compositing the mask, and panels repaint
// the same outline on every frame, so only a new size or shape blurs again. The mask covers the
// whole shadow, not just the area being repainted, so a partial repaint matches a full one.
// Message thread only.
//
// `filledOpaquelyAfter`: the caller fills the outline with an opaque colour right after, so the
// shadow under its interior is never seen and is not composited. Only for convex outlines.
void drawCachedDropShadow (juce::Graphics& g, const juce::Path& outline, juce::Colour colour, int radius,
                           juce::Point<int> offset, bool filledOpaquelyAfter = false);

// How many masks are kept; each is one byte per logical pixel of its shadow's area.
constexpr int cachedDropShadowCapacity = 16;
} // namespace ui_core
