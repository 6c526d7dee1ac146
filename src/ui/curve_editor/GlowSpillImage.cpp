/*
 * Computes the spill image's stroke width, blur radius and gain from the display style, and
 * post-processes the blurred image in place: amplifyBytes lifts its faint bytes and fadeEdges
 * tapers it to transparent at its border.
 */
#include "ui/curve_editor/GlowSpillImage.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Multiplies each byte by multiplier / 256; a multiplier of 256 leaves it unchanged.
void scaleRow (juce::uint8* row, int bytes, int multiplier)
{
    for (int i = 0; i < bytes; ++i)
        row[i] = (juce::uint8) ((row[i] * multiplier) >> 8);
}
} // namespace

SpillNumbers spillNumbers (float curveWidth, float glowIntensity, float spillBlurScale)
{
    SpillNumbers n;
    const auto k = std::max (glowIntensity, 0.01f);
    n.strokeWidth = std::max (4.0f, (0.8f * k + 0.8f) * curveWidth);
    const auto e = (int) std::floor (curveWidth * 2.0f * spillBlurScale * spillImageScale + 0.001f);
    n.blurRadius = std::clamp (e, 2, 31);
    const auto q = n.strokeWidth * spillImageScale;
    // Example width 2, intensity 0.5, blur scale 1: stroke max(4, 2.4) = 4, blur radius 1 clamped
    // to 2, gain 3 / 1 = 3.
    n.gain = std::clamp ((float) (n.blurRadius + 1) / std::max (q, 0.5f), 1.0f, 16.0f);
    return n;
}

void amplifyBytes (juce::Image& image, float gain)
{
    if (gain <= 1.0f || !image.isValid())
        return;
    // The gain in 8.8 fixed point; every byte, alpha included, is scaled, so the premultiplied
    // colour stays consistent with its alpha.
    const auto t = juce::roundToInt (gain * 256.0f);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto bytes = data.width * data.pixelStride;
    for (int y = 0; y < data.height; ++y)
    {
        auto* row = data.getLinePointer (y);
        for (int i = 0; i < bytes; ++i)
            row[i] = (juce::uint8) std::min ((t * row[i]) >> 8, 255);
    }
}

void fadeEdges (juce::Image& image, float edgeFade)
{
    if (!image.isValid())
        return;
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto w = data.width, h = data.height;
    const auto n = std::max (1, juce::roundToInt (edgeFade * spillImageScale));
    const auto f = std::min ({ n, w / 2, h / 2 });
    const auto multiplierAt = [f] (int i)
    {
        const auto u = ((float) i + 0.5f) / (float) f;
        const auto s = (3.0f - 2.0f * u) * u * u;
        // Smoothstep at pixel centres, plus one so the multiplier runs 1 to 256; with f = 4 the
        // outermost row gets 11.
        return 1 + (int) std::floor (255.0f * s);
    };
    for (int i = 0; i < f; ++i)
    {
        const auto m = multiplierAt (i);
        scaleRow (data.getLinePointer (i), w * data.pixelStride, m);
        scaleRow (data.getLinePointer (h - 1 - i), w * data.pixelStride, m);
    }
    // Columns are faded after rows, so the corners are faded twice.
    for (int i = 0; i < f; ++i)
    {
        const auto m = multiplierAt (i);
        for (int y = 0; y < h; ++y)
        {
            scaleRow (data.getPixelPointer (i, y), data.pixelStride, m);
            scaleRow (data.getPixelPointer (w - 1 - i, y), data.pixelStride, m);
        }
    }
}
} // namespace ui_core
