/*
 * Computes Hermite tangents for an anchor list sorted by x. computeSplineTangents picks one of
 * four schemes by config.tangentMode. Each scheme derives tangents from slopes between anchors,
 * writes every anchor's tangent and clamps it to [tangentMin, tangentMax]. Only PCHIP
 * post-processes its result: after clamping it runs dampOvershoot and then
 * dampLongSegmentTangents. Both only scale tangents down, so the final PCHIP tangents can lie well
 * inside the clamp range.
 */
#include "dsp/SplineTangents.h"

#include "dsp/SplineEvaluation.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
// Intervals narrower than this get slope 0 instead of a division by a near-zero width.
constexpr double kZeroWidth = 1e-12;

double clampTangent (double t, const SplineFitConfig& config)
{
    return t < config.tangentMin ? config.tangentMin : std::min (t, config.tangentMax);
}

// Shrinks the tangents of segments whose interior leaves the band spanned by their end values.
void dampOvershoot (std::vector<SplineAnchorPoint>& anchors)
{
    // Each segment is sampled at 1/5 to 4/5 of its width. A sample more than 0.001 outside the end
    // values scales both end tangents by 0.7. An anchor shared by two offending segments is damped
    // twice in one pass, so three passes can shrink a tangent to 0.49^3, about 0.118, of its
    // value. A pass that damps nothing ends the loop.
    constexpr int maxPasses = 3;
    constexpr double margin = 0.001;
    constexpr double damping = 0.7;

    for (int pass = 0; pass < maxPasses; ++pass)
    {
        bool damped = false;

        for (size_t k = 0; k + 1 < anchors.size(); ++k)
        {
            auto& a = anchors[k];
            auto& b = anchors[k + 1];
            const double lo = std::min (a.y, b.y) - margin;
            const double hi = std::max (a.y, b.y) + margin;

            for (int j = 1; j <= 4; ++j)
            {
                const double v = evaluateHermiteSegment (a, b, a.x + j / 5.0 * (b.x - a.x));
                if (v < lo || v > hi)
                {
                    a.tangent *= damping;
                    b.tangent *= damping;
                    damped = true;
                    break;
                }
            }
        }

        if (!damped)
            break;
    }
}
} // namespace

std::vector<double> computeSecants (const std::vector<SplineAnchorPoint>& anchors)
{
    std::vector<double> s;
    if (anchors.size() < 2)
        return s;

    s.resize (anchors.size() - 1);
    for (size_t k = 0; k + 1 < anchors.size(); ++k)
    {
        const double dx = anchors[k + 1].x - anchors[k].x;
        s[k] = std::abs (dx) < kZeroWidth ? 0.0 : (anchors[k + 1].y - anchors[k].y) / dx;
    }
    return s;
}

void computePchipTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config)
{
    const size_t n = anchors.size();
    if (n < 2)
        return;

    const auto s = computeSecants (anchors);
    anchors[0].tangent = s[0];
    anchors[n - 1].tangent = s[n - 2];

    for (size_t i = 1; i + 1 < n; ++i)
    {
        const double s0 = s[i - 1];
        const double s1 = s[i];
        // At a local extremum, or next to a flat interval, the tangent is 0 so the curve does not
        // overshoot.
        if (s0 * s1 <= 0.0 || std::abs (s0) < kZeroWidth || std::abs (s1) < kZeroWidth)
        {
            anchors[i].tangent = 0.0;
            continue;
        }

        const double h0 = anchors[i].x - anchors[i - 1].x;
        const double h1 = anchors[i + 1].x - anchors[i].x;
        const double w1 = 2.0 * h0 + h1;
        const double w2 = h0 + 2.0 * h1;
        // Weighted harmonic mean of the two secants; with equal spacing the weights cancel, and s0
        // = 1, s1 = 3 give 2 / (1 + 1/3) = 1.5.
        anchors[i].tangent = (w1 + w2) / (w1 / s1 + w2 / s0);
    }

    for (auto& a : anchors)
        a.tangent = clampTangent (a.tangent, config);

    dampOvershoot (anchors);
    dampLongSegmentTangents (anchors);
}

void dampLongSegmentTangents (std::vector<SplineAnchorPoint>& anchors)
{
    constexpr double longSpan = 0.3;
    const size_t n = anchors.size();

    for (size_t k = 0; k + 1 < n; ++k)
    {
        const double d = anchors[k + 1].x - anchors[k].x;
        if (d <= longSpan)
            continue;

        // Scales a long segment's left tangent by 0.3 / d, for example 0.5 for d = 0.6. A right
        // end is scaled only on the last segment, since an interior one is the next segment's left
        // end.
        const double factor = longSpan / d;
        anchors[k].tangent *= factor;
        if (k + 2 == n)
            anchors[k + 1].tangent *= factor;
    }
}

void computeFritschCarlsonTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config)
{
    const size_t n = anchors.size();
    if (n < 2)
        return;

    const auto s = computeSecants (anchors);
    std::vector<double> d (n, 0.0);

    for (size_t i = 1; i + 1 < n; ++i)
    {
        // Where the secants change sign the tangent stays 0.
        if (s[i - 1] * s[i] <= 0.0)
            continue;

        const double h0 = anchors[i].x - anchors[i - 1].x;
        const double h1 = anchors[i + 1].x - anchors[i].x;
        const double w0 = 2.0 * h0 + h1;
        const double w1 = 2.0 * h1 + h0;
        // Weighted average of the two secants; equal spacing gives (s0 + s1) / 2.
        d[i] = (w0 * s[i] + w1 * s[i - 1]) / (w0 + w1);
    }

    // The limiter sees the end tangents still at 0; they become the end secants only afterwards.
    for (size_t k = 0; k + 1 < n; ++k)
    {
        if (std::abs (s[k]) < 1e-9)
            continue;

        const double alpha = d[k] / s[k];
        const double beta = d[k + 1] / s[k];
        const double r2 = alpha * alpha + beta * beta;
        // A point (alpha, beta) outside the circle of radius 3 is scaled back onto it: s = 1 with
        // d = (3, 3) gives r2 = 18 and both tangents 9 / sqrt 18, about 2.12. A limited d[k + 1]
        // is what the next segment then sees.
        if (r2 > 9.0)
        {
            const double tau = 3.0 / std::sqrt (r2);
            d[k] = tau * alpha * s[k];
            d[k + 1] = tau * beta * s[k];
        }
    }

    d[0] = s[0];
    d[n - 1] = s[n - 2];

    for (size_t i = 0; i < n; ++i)
        anchors[i].tangent = clampTangent (d[i], config);
}

void computeAkimaTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config)
{
    const size_t n = anchors.size();
    if (n < 2)
        return;

    const auto s = computeSecants (anchors);
    std::vector<double> m (n + 3, 0.0);
    // m holds the secants shifted by two places, leaving two extrapolated slopes at each end.
    for (size_t k = 0; k + 1 < n; ++k)
        m[k + 2] = s[k];

    // Left extension first; with two anchors the right one is then built from a left extra entry.
    m[0] = m[1] = 2.0 * m[2] - m[3];
    m[n + 1] = m[n + 2] = 2.0 * m[n] - m[n - 1];

    for (size_t i = 0; i < n; ++i)
    {
        const double a = std::abs (m[i + 1] - m[i]);
        const double b = std::abs (m[i + 3] - m[i + 2]);
        // Each secant is weighted by the slope change on the opposite side; when neither side
        // changes, the plain average is used.
        const double t = a + b < 1e-9 ? (m[i + 1] + m[i + 2]) / 2.0 : (a * m[i + 2] + b * m[i + 1]) / (a + b);
        anchors[i].tangent = clampTangent (t, config);
    }
}

void computeCatmullRomTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config)
{
    const size_t n = anchors.size();
    if (n < 2)
        return;

    auto slope = [&anchors] (size_t from, size_t to)
    {
        const double dx = anchors[to].x - anchors[from].x;
        return std::abs (dx) < kZeroWidth ? 0.0 : (anchors[to].y - anchors[from].y) / dx;
    };

    std::vector<double> t (n);
    t[0] = slope (0, 1);
    t[n - 1] = slope (n - 2, n - 1);
    // An interior tangent is the slope between its two neighbours; an end tangent is the slope of
    // its only segment.
    for (size_t i = 1; i + 1 < n; ++i)
        t[i] = slope (i - 1, i + 1);

    for (size_t i = 0; i < n; ++i)
        anchors[i].tangent = clampTangent (t[i], config);
}

void computeSplineTangents (std::vector<SplineAnchorPoint>& anchors, const SplineFitConfig& config)
{
    switch (config.tangentMode)
    {
        case 1:
            computeFritschCarlsonTangents (anchors, config);
            break;
        case 2:
            computeAkimaTangents (anchors, config);
            break;
        case 3:
            computeCatmullRomTangents (anchors, config);
            break;
        // Modes other than 1 to 3, 0 included, use PCHIP.
        default:
            computePchipTangents (anchors, config);
            break;
    }
}
} // namespace dsp_core
