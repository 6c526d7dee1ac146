#include "ui/curve_editor/PhosphorBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ui_core
{
namespace
{
constexpr int channels = 4;
constexpr int largestRadius = 31;

// One line of n pixels, `step` bytes apart, into a packed line. The kernel sum at i is updated from
// i - 1 by the pixels entering on the right (i + 1 .. i + r + 1, weight rising) minus those leaving on
// the left (i - r .. i, weight falling), so each output takes a constant number of operations.
void blurLine (const std::uint8_t* in, int step, std::uint8_t* out, int outStep, int n, int r)
{
    const auto pixel = [&] (int i) { return in + (std::ptrdiff_t) std::clamp (i, 0, n - 1) * step; };
    const auto divisor = (std::uint32_t) ((r + 1) * (r + 1));
    for (int c = 0; c < channels; ++c)
    {
        std::uint32_t sum = 0, incoming = 0, outgoing = 0;
        for (int j = -r; j <= r; ++j)
            sum += (std::uint32_t) (r + 1 - std::abs (j)) * pixel (j)[c];
        for (int j = 1; j <= r + 1; ++j)
            incoming += pixel (j)[c];
        for (int j = -r; j <= 0; ++j)
            outgoing += pixel (j)[c];
        for (int i = 0; i < n; ++i)
        {
            out[(std::ptrdiff_t) i * outStep + c] = (std::uint8_t) (sum / divisor);
            sum += incoming;
            sum -= outgoing;
            outgoing += pixel (i + 1)[c];
            outgoing -= pixel (i - r)[c];
            incoming -= pixel (i + 1)[c];
            incoming += pixel (i + r + 2)[c];
        }
    }
}

class StackBlurStrategy final : public PhosphorBlur
{
public:
    explicit StackBlurStrategy (int r)
        : radius (r)
    {
    }

    void blur (juce::Image& image) override
    {
        if (!image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
            return;
        jassert (image.getFormat() == juce::Image::ARGB);
        if (image.getFormat() != juce::Image::ARGB)
            return;
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        stackBlur (data.data, data.width, data.height, data.lineStride, radius);
    }

private:
    int radius;
};
} // namespace

int clampStackBlurRadius (int radius) noexcept
{
    return std::clamp (radius, 1, largestRadius);
}

void stackBlur (std::uint8_t* pixels, int width, int height, int lineStride, int radius)
{
    if (pixels == nullptr || width < 1 || height < 1)
        return;
    const auto r = clampStackBlurRadius (radius);
    const auto size = (std::size_t) width * (std::size_t) height * channels;
    thread_local std::vector<std::uint8_t> first, second;
    if (first.size() < size)
    {
        first.resize (size);
        second.resize (size);
    }
    const auto packedStride = width * channels;
    for (int y = 0; y < height; ++y)
        std::memcpy (first.data() + (std::size_t) y * (std::size_t) packedStride,
                     pixels + (std::ptrdiff_t) y * lineStride, (std::size_t) packedStride);

    for (int y = 0; y < height; ++y)
    {
        const auto offset = (std::size_t) y * (std::size_t) packedStride;
        blurLine (first.data() + offset, channels, second.data() + offset, channels, width, r);
    }
    for (int x = 0; x < width; ++x)
    {
        const auto offset = (std::size_t) x * channels;
        blurLine (second.data() + offset, packedStride, first.data() + offset, packedStride, height, r);
    }

    for (int y = 0; y < height; ++y)
        std::memcpy (pixels + (std::ptrdiff_t) y * lineStride,
                     first.data() + (std::size_t) y * (std::size_t) packedStride, (std::size_t) packedStride);
}

std::unique_ptr<PhosphorBlur> makeStackBlur (int radius)
{
    return std::make_unique<StackBlurStrategy> (radius);
}
} // namespace ui_core
