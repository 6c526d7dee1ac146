/*
 * Implements in-place transforms of sample vectors: peak normalisation, moving-average smoothing,
 * blending toward identity, piecewise-linear horizontal warping, and zero-crossing search and
 * centring. blendTowardIdentity finishes with normalizeToPeak; the other transforms stand alone.
 * Smoothing and warping build their result in a temporary vector and copy it back, so the caller's
 * vector keeps its storage.
 */
#include "dsp/CurveTransforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dsp_core
{
void normalizeToPeak (std::vector<double>& curve)
{
    double peak = 0.0;
    for (double y : curve)
        peak = std::max (peak, std::abs (y));

    // The peak is found first. An empty or near-silent curve is returned untouched, which avoids
    // scaling by the inverse of a tiny peak.
    if (curve.empty() || peak < 1.0e-10)
        return;

    const double scale = 1.0 / peak;
    for (double& y : curve)
        y *= scale;
}

void smoothCurve (std::vector<double>& curve, int radius)
{
    const int n = static_cast<int> (curve.size());
    if (n < 2)
        return;

    // The radius is capped so the window never exceeds the curve: n = 5 with radius 10 gives r =
    // 2, a window of 5 samples.
    const int r = std::max (0, std::min ((n - 1) / 2, radius));
    const double slopeBelow = std::clamp (curve[1] - curve[0], -0.1, 0.1);
    const double slopeAbove = std::clamp (curve[(size_t) n - 1] - curve[(size_t) n - 2], -0.1, 0.1);

    // Samples beyond the ends are extrapolated linearly. For example, curve[0] = 0.5 with a first
    // slope clamped to 0.1 gives sampleAt(-2) = 0.3.
    const auto sampleAt = [&] (int k)
    {
        if (k < 0)
            return curve[0] + k * slopeBelow;
        if (k > n - 1)
            return curve[(size_t) n - 1] + (k - n + 1) * slopeAbove;
        return curve[(size_t) k];
    };

    std::vector<double> smoothed ((size_t) n);
    const double window = 2.0 * r + 1.0;

    double sum = 0.0;
    for (int k = -r; k <= r; ++k)
        sum += sampleAt (k);

    // The sum runs along the curve: each step adds the sample entering the window and drops the
    // one leaving it, so the cost does not grow with the radius.
    for (int i = 0; i < n; ++i)
    {
        smoothed[(size_t) i] = std::clamp (sum / window, -1.0, 1.0);
        sum += sampleAt (i + r + 1) - sampleAt (i - r);
    }

    std::copy (smoothed.begin(), smoothed.end(), curve.begin());
}

void blendTowardIdentity (std::vector<double>& curve)
{
    const size_t n = curve.size();
    for (size_t i = 0; i < n; ++i)
    {
        // x is the sample's position on [-1, 1]; a lone sample counts as x = -1.
        const double x = n > 1 ? 2.0 * (double) i / (double) (n - 1) - 1.0 : -1.0;
        curve[i] = 0.5 * x + 0.5 * curve[i];
    }
    normalizeToPeak (curve);
}

void warpCurveHorizontally (std::vector<double>& curve, double from, double to)
{
    const int n = static_cast<int> (curve.size());
    if (n < 2 || !std::isfinite (from) || !std::isfinite (to))
        return;

    from = std::clamp (from, -0.95, 0.95);
    to = std::clamp (to, -0.95, 0.95);
    if (std::abs (from - to) < 1.0e-12)
        return;

    std::vector<double> warped ((size_t) n);
    const double last = n - 1;
    for (int j = 0; j < n; ++j)
    {
        const double u = 2.0 * j / last - 1.0;
        // The mapping runs backwards: for each output position u it finds where to read. [-1, to]
        // maps linearly onto [-1, from], and [to, 1] onto [from, 1]. With from -0.5 and to 0, u =
        // 0 reads x = -0.5. Clamping both to ±0.95 keeps to + 1 and 1 - to at 0.05 or more.
        const double source = u <= to ? (u + 1.0) * (from + 1.0) / (to + 1.0) - 1.0
                                      : (u - to) * (1.0 - from) / (1.0 - to) + from;
        // pos is clamped so that k and k + 1 stay inside the curve.
        const double pos = std::clamp ((source + 1.0) * 0.5 * last, 0.0, last);
        const int k = static_cast<int> (std::floor (pos));
        const double f = pos - k;
        warped[(size_t) j] = (1.0 - f) * curve[(size_t) k] + f * curve[(size_t) std::min (k + 1, n - 1)];
    }

    std::copy (warped.begin(), warped.end(), curve.begin());
}

ZeroCrossingResult findZeroCrossing (const std::vector<double>& curve, int index, int n)
{
    // n describes the curve, but a caller's n larger than the curve must not lead past its end.
    if (index < 0 || index + 1 >= n || (size_t) index + 1 >= curve.size())
        return {};

    const double a = curve[(size_t) index];
    const double b = curve[(size_t) index + 1];
    // This is the sample spacing on [-1, 1]. With n = 5 it is 0.5, and a = 1, b = -1 at index 1
    // place the crossing at (1 + 0.5) * 0.5 - 1 = -0.25.
    const double step = 2.0 / (n - 1);

    if (a == 0.0)
        return { index * step - 1.0, true };

    // When b == 0 and a != 0, the fraction is 1, which lands exactly on sample index + 1.
    if ((a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0) || b == 0.0)
        return { (index + std::abs (a) / (std::abs (a) + std::abs (b))) * step - 1.0, true };

    return {};
}

void centerNearestZeroCrossing (std::vector<double>& curve, int n)
{
    if (n < 1 || (size_t) n != curve.size())
        return;

    const int centre = n / 2;
    int best = -1;
    // On a tie the earliest index wins, because only a strictly nearer segment replaces best.
    for (int i = 0; i + 1 < n; ++i)
    {
        const double a = curve[(size_t) i];
        const double b = curve[(size_t) i + 1];
        if ((a == 0.0 || b == 0.0 || a * b < 0.0)
            && (best < 0 || std::abs (i - centre) < std::abs (best - centre)))
            best = i;
    }

    if (best >= 0)
    {
        // out[j] = y[(j - shift) mod n]: a rotation to the right by shift.
        const int shift = centre - best;
        // A positive shift rotates right and moves sample best onto centre; a negative shift
        // rotates left by its magnitude.
        if (shift > 0)
            std::rotate (curve.begin(), curve.end() - shift, curve.end());
        else if (shift < 0)
            std::rotate (curve.begin(), curve.begin() - shift, curve.end());
    }

    // The centre sample is zeroed even when no crossing was found and nothing rotated.
    curve[(size_t) centre] = 0.0;
}
} // namespace dsp_core
