/*
 * Checks ui_core::stackBlur, an in-place blur of premultiplied four-byte pixels, against a slow
 * reference that sums triangle-weighted neighbours along rows and then columns. Random
 * premultiplied images of several sizes and radii must match the reference byte for byte,
 * including radii the blur clamps. Further tests cover row strides with padding bytes, the
 * image-level strategy from makeStackBlur on one lit pixel and on a null image, and two threads
 * blurring different images at the same time.
 */
#include "ui/curve_editor/PhosphorBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Random premultiplied pixels: no colour byte above its alpha.
std::vector<std::uint8_t> randomPremultiplied (int width, int height, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> byte (0, 255);
    std::vector<std::uint8_t> pixels ((std::size_t) (width * height * 4));
    for (std::size_t p = 0; p < pixels.size(); p += 4)
    {
        const auto alpha = byte (rng);
        for (int c = 0; c < 3; ++c)
            pixels[p + (std::size_t) c] = (std::uint8_t) (byte (rng) * alpha / 255);
        pixels[p + 3] = (std::uint8_t) alpha;
    }
    return pixels;
}

// The blur written out the slow way: every output sums its 2r + 1 weighted neighbours, the line's
// end pixels standing in beyond its ends; rows into a copy, then columns back.
std::vector<std::uint8_t> naiveBlur (const std::vector<std::uint8_t>& in, int width, int height, int r)
{
    // The weights r + 1 - |j| for j from -r to r add up to (r + 1) squared, so r = 1 gives weights
    // 1, 2, 1 over 4; integer division truncates, and the blur must truncate the same way for
    // exact equality.
    const auto divisor = (r + 1) * (r + 1);
    const auto at = [&] (const std::vector<std::uint8_t>& v, int x, int y, int c)
    {
        // Clamping both coordinates repeats the edge pixel for any neighbour outside the image, so
        // a 1 x 1 image blurs to itself.
        return (int) v[(std::size_t) (
            ((std::clamp (y, 0, height - 1) * width) + std::clamp (x, 0, width - 1)) * 4 + c)];
    };
    std::vector<std::uint8_t> rows (in.size()), out (in.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int j = -r; j <= r; ++j)
                    sum += (r + 1 - std::abs (j)) * at (in, x + j, y, c);
                rows[(std::size_t) ((y * width + x) * 4 + c)] = (std::uint8_t) (sum / divisor);
            }
    // Columns read the row-blurred copy rather than the input, so the result is the two passes
    // composed.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int j = -r; j <= r; ++j)
                    sum += (r + 1 - std::abs (j)) * at (rows, x, y + j, c);
                out[(std::size_t) ((y * width + x) * 4 + c)] = (std::uint8_t) (sum / divisor);
            }
    return out;
}
} // namespace

TEST (StackBlurTest, MatchesTheWeightedSumForEveryRadiusAndSize)
{
    struct Radius
    {
        int asked, used;
    };
    // Each entry pairs the radius passed to the blur with the one the reference uses: 0 is raised
    // to 1 and 40 lowered to 31, so the blur clamps radii into 1 to 31.
    const Radius radii[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 7, 7 }, { 31, 31 }, { 40, 31 } };
    const juce::Point<int> sizes[] = { { 1, 1 }, { 1, 7 }, { 13, 5 }, { 64, 48 } };
    unsigned seed = 1;
    for (const auto& radius : radii)
        for (const auto& size : sizes)
        {
            SCOPED_TRACE (juce::String (radius.asked) + " on " + juce::String (size.x) + " x "
                          + juce::String (size.y));
            auto pixels = randomPremultiplied (size.x, size.y, seed++);
            const auto expected = naiveBlur (pixels, size.x, size.y, radius.used);
            ui_core::stackBlur (pixels.data(), size.x, size.y, size.x * 4, radius.asked);
            EXPECT_EQ (pixels, expected);
        }
}

TEST (StackBlurTest, KeepsPaddingBetweenRowsAndBlursImagesInPlace)
{
    // Rows with padding bytes after them: the blur reads and writes only the pixels.
    constexpr int width = 9, height = 6, stride = width * 4 + 12;
    const auto packed = randomPremultiplied (width, height, 99);
    // Each row is 48 bytes, 36 of pixels and 12 of padding; the padding is filled with 0xAB so any
    // write into it shows up in the check below.
    std::vector<std::uint8_t> padded ((std::size_t) (stride * height), 0xAB);
    for (int y = 0; y < height; ++y)
        std::copy_n (packed.begin() + y * width * 4, width * 4, padded.begin() + y * stride);
    ui_core::stackBlur (padded.data(), width, height, stride, 3);

    const auto expected = naiveBlur (packed, width, height, 3);
    for (int y = 0; y < height; ++y)
    {
        EXPECT_TRUE (std::equal (expected.begin() + y * width * 4, expected.begin() + (y + 1) * width * 4,
                                 padded.begin() + y * stride));
        EXPECT_TRUE (std::all_of (padded.begin() + y * stride + width * 4, padded.begin() + (y + 1) * stride,
                                  [] (std::uint8_t b) { return b == 0xAB; }));
    }

    // Through the strategy on an image: a single lit pixel spreads into a symmetric triangle.
    juce::Image image (juce::Image::ARGB, 11, 11, true, juce::SoftwareImageType());
    // With radius 2 the weights along a line are 1, 2, 3, 2, 1, so light reaches two pixels in
    // each direction; three pixels away, as at (5, 2), alpha stays zero.
    image.setPixelAt (5, 5, juce::Colours::white);
    ui_core::makeStackBlur (2)->blur (image);
    EXPECT_GT (image.getPixelAt (5, 5).getAlpha(), image.getPixelAt (6, 5).getAlpha());
    EXPECT_EQ (image.getPixelAt (4, 5), image.getPixelAt (6, 5));
    // Equal values two steps along the column and two along the row show that both passes treat
    // the axes alike.
    EXPECT_EQ (image.getPixelAt (5, 3), image.getPixelAt (3, 5));
    EXPECT_EQ (image.getPixelAt (5, 2).getAlpha(), 0);

    juce::Image none;
    // A default-constructed juce::Image holds no pixels, and blurring it must leave it invalid.
    ui_core::makeStackBlur (2)->blur (none); // nothing to do, and no crash
    EXPECT_FALSE (none.isValid());
}

TEST (StackBlurTest, ThreadsBlurringAtOnceKeepTheirOwnScratch)
{
    // Different sizes on each thread: shared scratch would mix their pixels.
    const juce::Point<int> sizes[] = { { 64, 48 }, { 37, 91 } };
    // Expected images are built on this thread before any blur thread starts, each from 20
    // reference passes at radius 5 or 6.
    std::vector<std::uint8_t> results[2], expected[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        results[t] = randomPremultiplied (sizes[t].x, sizes[t].y, 500u + (unsigned) t);
        expected[t] = results[t];
        for (int k = 0; k < 20; ++k)
            expected[t] = naiveBlur (expected[t], sizes[t].x, sizes[t].y, 5 + t);
    }
    for (int t = 0; t < 2; ++t)
        threads.emplace_back (
            [&, t]
            {
                // Each thread touches only its own results[t], so any mismatch comes from state
                // inside stackBlur rather than from the test.
                for (int k = 0; k < 20; ++k)
                    ui_core::stackBlur (results[t].data(), sizes[t].x, sizes[t].y, sizes[t].x * 4, 5 + t);
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (results[0], expected[0]);
    EXPECT_EQ (results[1], expected[1]);
}
