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

// One line of n packed pixels into `out`, whose pixels lie `outStep` bytes apart (a column of a
// transposed buffer, so that both passes read their lines in order). The kernel sum at i is updated
// from i - 1 by the pixels entering on the right (i + 1 .. i + r + 1, weight rising) minus those
// leaving on the left (i - r .. i, weight falling), so each output takes a constant number of
// operations.
void blurLine (const std::uint8_t* in, std::uint8_t* out, std::ptrdiff_t outStep, int n, int r)
{
    const auto pixel = [in, n] (int i) { return in + (std::ptrdiff_t) std::clamp (i, 0, n - 1) * channels; };
    // sum / (r + 1)^2 as a multiply and shift: exact for sums below 2^18 (255 * 32^2 at most), as
    // the error of the rounded-up reciprocal stays below 2^-22 < 1 / 32^2.
    const auto reciprocal = (std::uint64_t { 1 } << 40) / (std::uint64_t) ((r + 1) * (r + 1)) + 1;
    std::uint32_t sum[channels] = {}, incoming[channels] = {}, outgoing[channels] = {};
    for (int j = -r; j <= r; ++j)
    {
        const auto* p = pixel (j);
        const auto weight = (std::uint32_t) (r + 1 - std::abs (j));
        for (int c = 0; c < channels; ++c)
            sum[c] += weight * p[c];
    }
    for (int j = 1; j <= r + 1; ++j)
        for (int c = 0; c < channels; ++c)
            incoming[c] += pixel (j)[c];
    for (int j = -r; j <= 0; ++j)
        for (int c = 0; c < channels; ++c)
            outgoing[c] += pixel (j)[c];
    for (int i = 0; i < n; ++i, out += outStep)
    {
        const auto* next = pixel (i + 1);
        const auto* leaving = pixel (i - r);
        const auto* entering = pixel (i + r + 2);
        for (int c = 0; c < channels; ++c)
        {
            out[c] = (std::uint8_t) ((sum[c] * reciprocal) >> 40);
            sum[c] += incoming[c] - outgoing[c];
            outgoing[c] += next[c] - leaving[c];
            incoming[c] += entering[c] - next[c];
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

    // Rows into the second buffer transposed, then its rows (the columns) back, transposed again.
    const auto transposedStride = (std::ptrdiff_t) height * channels;
    for (int y = 0; y < height; ++y)
        blurLine (first.data() + (std::size_t) y * (std::size_t) packedStride,
                  second.data() + (std::ptrdiff_t) y * channels, transposedStride, width, r);
    for (int x = 0; x < width; ++x)
        blurLine (second.data() + (std::ptrdiff_t) x * transposedStride,
                  first.data() + (std::ptrdiff_t) x * channels, packedStride, height, r);

    for (int y = 0; y < height; ++y)
        std::memcpy (pixels + (std::ptrdiff_t) y * lineStride,
                     first.data() + (std::size_t) y * (std::size_t) packedStride, (std::size_t) packedStride);
}

std::unique_ptr<PhosphorBlur> makeStackBlur (int radius)
{
    return std::make_unique<StackBlurStrategy> (radius);
}
} // namespace ui_core
