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

// The four channels of one pixel side by side, so each step of the running sums is one vector
// operation for the whole pixel (plain SSE2 on x86-64, NEON on ARM).
using Lanes = std::uint32_t __attribute__ ((vector_size (16)));
using SignedLanes = std::int32_t __attribute__ ((vector_size (16)));
using FloatLanes = float __attribute__ ((vector_size (16)));

Lanes lanesOf (const std::uint8_t* pixel) noexcept
{
    return Lanes { pixel[0], pixel[1], pixel[2], pixel[3] };
}

bool isClear (const std::uint8_t* pixel) noexcept
{
    std::uint32_t word;
    std::memcpy (&word, pixel, sizeof (word));
    return word == 0;
}

// Per-thread memory: the row pass's transposed output and one line widened to 32-bit lanes with its
// ends extended. Grown, never shrunk.
struct Scratch
{
    std::vector<std::uint8_t> transposed;
    std::vector<Lanes> line;
};

Scratch& scratch()
{
    thread_local Scratch s;
    return s;
}

// One line of n packed pixels into `out`, whose pixels lie `outStep` bytes apart (a column of a
// transposed buffer, so that both passes read their lines in order). `out` must already be clear:
// pixels further than r from every non-clear input pixel stay clear, so only the span around the
// line's ink is computed. There the kernel sum at i is updated from i - 1 by the pixels entering on
// the right (i + 1 .. i + r + 1, weight rising) minus those leaving on the left (i - r .. i, weight
// falling), so each output costs the same at any radius.
void blurLine (const std::uint8_t* in, std::uint8_t* out, std::ptrdiff_t outStep, int n, int r,
               std::vector<Lanes>& line)
{
    int first = 0, last = n - 1;
    while (first < n && isClear (in + (std::ptrdiff_t) first * channels))
        ++first;
    if (first == n)
        return;
    while (isClear (in + (std::ptrdiff_t) last * channels))
        --last;
    const auto lo = std::max (0, first - r), hi = std::min (n - 1, last + r);

    // line[k] is the pixel at lo - r + k, pixels beyond the ends taken as the end pixel.
    const auto start = lo - r;
    const auto size = (std::size_t) (hi + r + 3 - start);
    if (line.size() < size)
        line.resize (size);
    for (std::size_t k = 0; k < size; ++k)
        line[k] = lanesOf (in + (std::ptrdiff_t) std::clamp (start + (int) k, 0, n - 1) * channels);
    const auto* at = line.data() - start; // at[i] is the pixel at i

    Lanes sum {}, incoming {}, outgoing {};
    for (int j = -r; j <= r; ++j)
        sum += (std::uint32_t) (r + 1 - std::abs (j)) * at[lo + j];
    for (int j = 1; j <= r + 1; ++j)
        incoming += at[lo + j];
    for (int j = -r; j <= 0; ++j)
        outgoing += at[lo + j];

    // sum / (r + 1)^2 in floats: the sum (below 2^18) is exact, and the offset of a half keeps the
    // quotient at least 0.5 / 32^2 away from a whole number, far more than the float error.
    const auto reciprocal = 1.0f / (float) ((r + 1) * (r + 1));
    out += (std::ptrdiff_t) lo * outStep;
    for (int i = lo; i <= hi; ++i, out += outStep)
    {
        const auto quotient = __builtin_convertvector(
            (__builtin_convertvector((SignedLanes) sum, FloatLanes) + 0.5f) * reciprocal, SignedLanes);
        for (int c = 0; c < channels; ++c)
            out[c] = (std::uint8_t) quotient[c];
        sum += incoming - outgoing;
        outgoing += at[i + 1] - at[i - r];
        incoming += at[i + r + 2] - at[i + 1];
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
    auto& s = scratch();
    const auto size = (std::size_t) width * (std::size_t) height * channels;
    if (s.transposed.size() < size)
        s.transposed.resize (size);
    std::memset (s.transposed.data(), 0, size);

    // Rows into the scratch transposed, then its rows (the image's columns) back into the image.
    const auto transposedStride = (std::ptrdiff_t) height * channels;
    for (int y = 0; y < height; ++y)
        blurLine (pixels + (std::ptrdiff_t) y * lineStride,
                  s.transposed.data() + (std::ptrdiff_t) y * channels, transposedStride, width, r, s.line);
    const auto rowBytes = (std::size_t) width * channels;
    for (int y = 0; y < height; ++y)
        std::memset (pixels + (std::ptrdiff_t) y * lineStride, 0, rowBytes);
    for (int x = 0; x < width; ++x)
        blurLine (s.transposed.data() + (std::ptrdiff_t) x * transposedStride,
                  pixels + (std::ptrdiff_t) x * channels, lineStride, height, r, s.line);
}

std::unique_ptr<PhosphorBlur> makeStackBlur (int radius)
{
    return std::make_unique<StackBlurStrategy> (radius);
}
} // namespace ui_core
