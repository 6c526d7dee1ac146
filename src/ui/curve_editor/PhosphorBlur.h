#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace ui_core
{
// Blurs a glow image in place. Null images and images without area are left alone.
class PhosphorBlur
{
public:
    virtual ~PhosphorBlur() = default;
    virtual void blur (juce::Image&) = 0;
};

// The radius a stack blur of `radius` uses: 1 to 31.
int clampStackBlurRadius (int radius) noexcept;

// Stack blur of 4-byte pixels (premultiplied ARGB; all four channels alike): every row, then every
// column, with a triangular kernel of the clamped radius r (weights 1, 2, .., r + 1, .., 2, 1, the
// sum divided by (r + 1)^2), pixels beyond a line's ends taken as its end pixel. Each output costs
// the same whatever the radius. The scratch memory is per thread, grown and reused.
void stackBlur (std::uint8_t* pixels, int width, int height, int lineStride, int radius);

// The display's blur strategy: a stack blur of a fixed radius on ARGB images.
std::unique_ptr<PhosphorBlur> makeStackBlur (int radius);
} // namespace ui_core
