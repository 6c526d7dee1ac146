#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Rendering components and drawings to images without a display, reading their pixels, and saving
// them as PNG files under the build tree for a person to look at.
namespace test_support
{
// The component and its children drawn at a device scale (2 gives an image of twice the size).
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

// A drawing made by `draw` in logical coordinates on a transparent image of width x height
// logical pixels at a device scale.
juce::Image renderDrawing (int width, int height, float scale,
                           const std::function<void (juce::Graphics&)>& draw);

// Writes the image as "<name>.png" into the test image folder of the build tree; returns the file.
juce::File saveImage (const juce::Image& image, const juce::String& name);

juce::Colour pixelAt (const juce::Image& image, int x, int y);

// True when every channel (alpha included) differs by at most `tolerance` (0..255).
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2);

// Pixels that differ from `background` by more than `tolerance` in some channel: "ink".
int countInk (const juce::Image& image, juce::Colour background = juce::Colours::transparentBlack,
              int tolerance = 8);

// The smallest rectangle holding every ink pixel; empty when there is none.
juce::Rectangle<int> inkBounds (const juce::Image& image,
                                juce::Colour background = juce::Colours::transparentBlack, int tolerance = 8);

// True when both images have the same size and every pixel is equal.
bool sameImages (const juce::Image& a, const juce::Image& b);

// The highest alpha of the pixels in `area` (clipped to the image).
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area);

// The mean colour of the pixels in `area` (clipped to the image).
juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area);
} // namespace test_support
