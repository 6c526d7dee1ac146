/*
 * Turns a CurveOverlay's values into a juce::Path inside a plot rectangle, and checks whether an
 * overlay can be drawn at all. buildOverlayPath reads each value through valueAt from whichever
 * source is set, maps its index to an x fraction and its value to a y fraction, and feeds the
 * points to a Polyline that starts a sub-path on the first point and after each lift. Ring history
 * walks backwards from the write index, decibel curves are cut where they leave the window, and
 * other modes join every point. The path is appended to, never cleared.
 */
#include "ui/curve_editor/CurveOverlay.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
bool isPowerOfTwo (int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

double valueAt (const CurveOverlay& o, int i)
{
    return o.data != nullptr ? o.data[i] : o.atomicData[i].load (std::memory_order_relaxed);
}

double yFraction (std::uint8_t yMode, double v, double decibelRange)
{
    // Mode 0 puts 1 at the top and 0 at the bottom; mode 1 puts +1 at the top, so 0.5 lands at
    // 0.25; mode 2 puts 12 dB in a 24 dB range at 0.25 and is not clamped.
    switch (yMode)
    {
        case 0:
            return 1.0 - std::clamp (v, 0.0, 1.0);
        case 1:
            return 0.5 - std::clamp (v, -1.0, 1.0) * 0.5;
        case 2:
            return 0.5 - v / (2.0 * decibelRange);
        default:
            return 0.5;
    }
}

double xFraction (const CurveOverlay& o, int i)
{
    // The index fraction: with 5 points, index 2 gives 0.5.
    const auto x = (double) i / (double) (o.count - 1);
    if (o.xMode != 1)
        return x;
    // On the log axis the values are already evenly spaced, so the index fraction is kept; a
    // non-positive log range puts every point at 0.
    if (std::log10 (o.maxFrequency) - std::log10 (o.minFrequency) <= 0.0)
        return 0.0;
    return std::clamp (x, 0.0, 1.0);
}

// Lines through the points, the first starting the path.
class Polyline
{
public:
    Polyline (juce::Path& p, juce::Rectangle<float> plotArea)
        : path (p)
        , plot (plotArea)
    {
    }

    juce::Point<float> at (double px, double py) const
    {
        return { (float) (plot.getX() + px * plot.getWidth()),
                 (float) (plot.getY() + py * plot.getHeight()) };
    }
    void add (double px, double py)
    {
        if (penDown)
            path.lineTo (at (px, py));
        else
            path.startNewSubPath (at (px, py));
        penDown = true;
    }
    void lift() { penDown = false; }

private:
    juce::Path& path;
    juce::Rectangle<float> plot;
    bool penDown = false;
};
} // namespace

bool isValidOverlay (const CurveOverlay& o)
{
    // Exactly one of the two value pointers must be set.
    const auto oneSource = (o.data != nullptr) != (o.atomicData != nullptr);
    return oneSource && o.count > 1 && (o.writeIndex == nullptr || (o.xMode == 2 && isPowerOfTwo (o.count)))
           && (o.xMode != 1 || (o.minFrequency < o.maxFrequency && o.minFrequency > 0.0))
           && (o.yMode != 2 || o.decibelRange > 0.0);
}

void buildOverlayPath (const CurveOverlay& o, juce::Rectangle<float> plot, juce::Path& path)
{
    const auto n = o.count;
    if ((o.data == nullptr && o.atomicData == nullptr) || n <= 1)
        return;
    Polyline line (path, plot);
    const auto last = (double) (n - 1);

    if (o.xMode == 2)
    {
        if (o.writeIndex == nullptr)
            return;
        // Newest first, from the right edge leftwards; the ring's size is a power of two.
        const auto w = o.writeIndex->load (std::memory_order_acquire);
        for (int i = 0; i < n; ++i)
        {
            // Example n = 8, w = 3: i = 0 reads index 2 at x = 1, and i = 3 reads (3 - 4) & 7 = 7;
            // the mask wraps like a modulo only because n is a power of two.
            const auto v = valueAt (o, (w - i - 1) & (n - 1));
            line.add (1.0 - (double) i / last, yFraction (o.yMode, (double) o.gain * v, o.decibelRange));
        }
        return;
    }

    if (o.yMode == 2)
    {
        // A response beyond the decibel window is cut out at the window's edge rather than drawn along
        // the plot's top or bottom.
        const auto r = o.decibelRange;
        const auto inside = [r] (double v) { return v >= -r && v <= r; };
        double previousX = 0.0, previousV = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto x = xFraction (o, i);
            const auto v = valueAt (o, i);
            // Entering or leaving the window adds the point where the straight segment meets the
            // edge: 20 dB at x 0.4 then 30 dB at x 0.5, range 24, gives x 0.44. Leaving ends the
            // sub-path there; entering starts a new one there.
            if (i > 0 && inside (v) != inside (previousV))
            {
                const auto outsideValue = inside (previousV) ? v : previousV;
                const auto edge = outsideValue > r ? r : -r;
                const auto crossingX = previousX + (edge - previousV) / (v - previousV) * (x - previousX);
                const auto crossingY = yFraction (2, edge, r);
                if (inside (previousV))
                {
                    line.add (crossingX, crossingY);
                    line.lift();
                }
                else
                {
                    line.lift();
                    line.add (crossingX, crossingY);
                }
            }
            if (inside (v))
                line.add (x, yFraction (2, v, r));
            previousX = x;
            previousV = v;
        }
        return;
    }

    for (int i = 0; i < n; ++i)
        line.add (xFraction (o, i), yFraction (o.yMode, (double) o.gain * valueAt (o, i), o.decibelRange));
}
} // namespace ui_core
