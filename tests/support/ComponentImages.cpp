/*
 * Renders components and drawings into software images and answers pixel questions about them:
 * exact equality, per-channel closeness, how much non-background "ink" there is and where, peak
 * alpha and mean colour over a rectangle. countInk and inkBounds share one private walk that tests
 * every pixel with coloursNear, so they agree on what counts as ink.
 */
#include "support/ComponentImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace test_support
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Image renderDrawing (int width, int height, float scale,
                           const std::function<void (juce::Graphics&)>& draw)
{
    // The device size is rounded and kept at least one pixel: 10 at scale 1.5 gives 15, while 1 at
    // scale 0.2 gives 0 and is raised to 1.
    const auto w = juce::jmax (1, juce::roundToInt ((float) width * scale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) height * scale));
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

juce::File saveImage (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (KXD_TEST_IMAGE_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (juce::File::createLegalFileName (name) + ".png");
    // FileOutputStream appends to an existing file, so the old PNG is deleted first; if the stream
    // cannot open, the file is returned unwritten.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Channels are compared as ints: alpha 255 against 250 differs by 5, beyond the default
    // tolerance of 2, so those colours are not near.
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
           && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

namespace
{
// Calls visit with the coordinates of each pixel outside the tolerance, row by row from the top.
template <typename Visit>
void forEachInkPixel (const juce::Image& image, juce::Colour background, int tolerance, Visit visit)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (!coloursNear (pixels.getPixelColour (x, y), background, tolerance))
                visit (x, y);
}
} // namespace

int countInk (const juce::Image& image, juce::Colour background, int tolerance)
{
    int count = 0;
    forEachInkPixel (image, background, tolerance, [&] (int, int) { ++count; });
    return count;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int tolerance)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    forEachInkPixel (image, background, tolerance,
                     [&] (int x, int y)
                     {
                         const juce::Rectangle<int> pixel (x, y, 1, 1);
                         // The first ink pixel starts the rectangle and each later one widens it:
                         // ink at (2,3) and (5,1) gives x 2, y 1, width 4, height 3. With no ink
                         // the default empty rectangle comes back.
                         bounds = any ? bounds.getUnion (pixel) : pixel;
                         any = true;
                     });
    return bounds;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int alpha = 0;
    // Clipping keeps reads inside the image; an area wholly outside it gives 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alpha = std::max (alpha, (int) image.getPixelAt (x, y).getAlpha());
    return alpha;
}

juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return {};
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sums[4] = {};
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            sums[0] += c.getAlpha();
            sums[1] += c.getRed();
            sums[2] += c.getGreen();
            sums[3] += c.getBlue();
        }
    const auto n = (double) area.getWidth() * area.getHeight();
    // Each channel is the rounded mean: two pixels with red 0 and 255 give 127.5, rounded to 128.
    auto channel = [n] (double sum) { return (juce::uint8) std::lround (sum / n); };
    return juce::Colour (channel (sums[1]), channel (sums[2]), channel (sums[3]), channel (sums[0]));
}
} // namespace test_support
