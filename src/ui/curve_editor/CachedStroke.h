#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ui_core
{
// A stroked path kept as an image at the device pixel scale and drawn back only in the narrow
// vertical strips where it has ink: a curve across the display covers a small part of it, and blending
// the whole, mostly empty image would cost as much as the background. Drawn this way the stroke's
// pixels are those of stroking the path directly: the image holds each pixel's one coverage-weighted
// colour, blended onto the destination as the stroke would blend it.
class CachedStroke
{
public:
    bool needsRender (float scale) const noexcept;
    void invalidate() noexcept { valid = false; }

    // Strokes the path (component coordinates) into the image for a component of the given size.
    void render (const juce::Path& path, juce::Colour colour, const juce::PathStrokeType& stroke,
                 juce::Rectangle<int> componentBounds, float scale);
    void draw (juce::Graphics&) const;

private:
    struct Strip
    {
        juce::Rectangle<int> imageArea;
        juce::Image section;
    };

    juce::Image image;
    float scale = 1.0f;
    bool valid = false;
    std::vector<Strip> strips;
};
} // namespace ui_core
