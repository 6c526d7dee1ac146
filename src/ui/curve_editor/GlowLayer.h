#pragma once

#include "ui/curve_editor/PhosphorBlur.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace ui_core
{
// One glowing curve kind of the display: its look, the half-resolution image it is stroked and
// blurred into, and the blur made for the current radius.
struct GlowLayer
{
    juce::Colour colour = juce::Colours::white; // its alpha is ignored when stroking
    float width = 2.0f;                         // the curve's stroke width in display pixels
    float intensity = 0.05f;
    float spread = 12.0f;
    float spreadScale = 1.0f;
    float alpha = 1.0f; // the curve's own alpha
    juce::Image image;
    juce::Rectangle<float> imageBounds; // where the image is drawn, in display coordinates
    // Frames still to repaint after the glow's extent changed, so a change animates in.
    int refreshFrames = 0;
    std::unique_ptr<PhosphorBlur> blur;
    int blurRadius = 0;
};

// Frames repainted after a change of a glow's width, spread or blur radius.
constexpr int glowRefreshFrames = 30;

// Where and how a layer's glow is drawn around a plot.
struct GlowGeometry
{
    float margin = 0.0f; // the glow's reach beyond the plot on every side
    int imageWidth = 1, imageHeight = 1;
    juce::Rectangle<float> drawn; // the image stretched over this, in display coordinates
    float strokeWidth = 0.0f;     // in display pixels
    int blurRadius = 2;           // in image pixels
};

// The blur radius of a glow around a curve of this width: its whole pixels, 2 to 31.
int glowBlurRadius (float width) noexcept;
GlowGeometry glowGeometry (const GlowLayer&, juce::Rectangle<float> plot);

// Takes the curve's look for this paint; a new width, spread or spread scale starts the refresh frames.
void configureGlow (GlowLayer&, juce::Colour colour, float width, float intensity, float spread,
                    float spreadScale, float alpha);

// Strokes the path into the layer's image, blurs it and draws it stretched behind where the caller
// then draws the core line. Not clipped to the plot: the glow reaches past it.
void drawGlow (juce::Graphics&, GlowLayer&, const juce::Path&, juce::Rectangle<float> plot);
} // namespace ui_core
