#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ui_core
{
// A cached image that is mostly one opaque colour (a background with thin grid lines), split so that
// drawing it stores that colour into one rectangle and blends only the rest from the image: blending
// every pixel of a large image costs several times a plain fill. The result is the same, pixel for
// pixel, as drawing the whole image at its scale.
struct SolidImageSplit
{
    // Component pixels filled with `colour`; every image pixel under it is opaque. Empty when the
    // image has no opaque area of the colour, and then the whole image is drawn.
    juce::Rectangle<int> solid;
    juce::Colour colour;
    // Single image columns of one opaque colour under the solid (vertical lines), filled after it.
    struct Column
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };
    std::vector<Column> columns;
    // Parts of the image drawn after the fills: every pixel under `solid` that differs from `colour`
    // and every visible pixel outside it. Each holds the component area and its image section.
    struct Part
    {
        juce::Rectangle<int> area;
        juce::Image section;
    };
    std::vector<Part> parts;
};

// Splits an image drawn at a whole-number scale (image pixels per component pixel) around its opaque
// area of `colour`. Other scales, or a colour that is not opaque, give an empty split.
SolidImageSplit splitAroundSolid (const juce::Image& image, int scale, juce::Colour colour);

// Draws the image as split: the fill, then the parts. Only valid when the context's pixel scale equals
// the split's, so that component pixels map onto whole image pixels.
void drawSplit (juce::Graphics& g, const SolidImageSplit& split, int scale);
} // namespace ui_core
