/*
 * Evaluates spline lanes as piecewise cubic Hermite curves between ascending anchors, holding the
 * end values flat outside them. Single points go through findSplineSegment and evaluateSpline;
 * whole tables go through one shared walk that carries the segment index from sample to sample.
 */
#include "dsp/SplineEvaluation.h"

#include "dsp/CurveTable.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
double evaluateHermiteSegment (const SplineAnchorPoint& a, const SplineAnchorPoint& b, double x)
{
    const double d = b.x - a.x;
    if (std::abs (d) < 1e-12)
        return a.y;

    // Clamping t holds x outside the segment at an end value, and tangents are scaled by the width
    // d because they are slopes in x. At t = 0.5 the weights are 0.5 for each y, 0.125 d for a's
    // tangent and -0.125 d for b's.
    const double t = std::clamp ((x - a.x) / d, 0.0, 1.0);
    const double u = 1.0 - t;
    return u * u * (1.0 + 2.0 * t) * a.y + u * u * t * d * a.tangent + t * t * (3.0 - 2.0 * t) * b.y
           + t * t * (t - 1.0) * d * b.tangent;
}

int findSplineSegment (const std::vector<SplineAnchorPoint>& anchors, double x)
{
    // An x equal to an anchor's x picks the segment ending there, and x at or before the first
    // anchor gives -1.
    const auto it = std::lower_bound (anchors.begin(), anchors.end(), x,
                                      [] (const SplineAnchorPoint& a, double value) { return a.x < value; });
    if (it == anchors.begin())
        return -1;
    return static_cast<int> (it - anchors.begin()) - 1;
}

double evaluateSpline (const std::vector<SplineAnchorPoint>& anchors, double x)
{
    const int count = static_cast<int> (anchors.size());
    if (count == 0)
        return 0.0;
    if (count == 1)
        return anchors[0].y;

    const int k = findSplineSegment (anchors, x);
    if (k < 0)
        return anchors[0].y;
    if (k < count - 1)
        return evaluateHermiteSegment (anchors[(size_t) k], anchors[(size_t) k + 1], x);
    // Reached when x lies beyond the last anchor.
    return anchors[(size_t) count - 1].y;
}

namespace
{
// One walk over the segments with a running segment index; xAt(j) must ascend with j.
template <typename XAt>
void sampleSplineWalk (const std::vector<SplineAnchorPoint>& anchors, size_t samples, XAt xAt, double* output)
{
    const int count = static_cast<int> (anchors.size());
    if (count < 2)
    {
        std::fill_n (output, samples, count == 0 ? 0.0 : anchors[0].y);
        return;
    }

    const double firstX = anchors.front().x;
    const double lastX = anchors.back().x;
    int b = 0;

    for (size_t j = 0; j < samples; ++j)
    {
        const double c = xAt (j);
        int i = b;
        // With ascending x the segment index only moves forward, so the walk costs roughly samples
        // plus anchors.
        while (i < count - 1 && c > anchors[(size_t) i + 1].x)
            ++i;

        if (c < firstX)
        {
            output[j] = anchors.front().y;
            b = 0;
        }
        else if (c > lastX)
        {
            output[j] = anchors.back().y;
            b = count - 2;
        }
        else
        {
            // Clamping to count - 2 keeps b + 1 a valid anchor.
            b = std::max (0, std::min (i, count - 2));
            output[j] = evaluateHermiteSegment (anchors[(size_t) b], anchors[(size_t) b + 1], c);
        }
    }
}
} // namespace

void sampleSplineTable (const std::vector<SplineAnchorPoint>& anchors, std::span<const double> xPositions,
                        std::span<double> output)
{
    // Only as many samples as both spans hold are written.
    const size_t samples = std::min (xPositions.size(), output.size());
    sampleSplineWalk (
        anchors, samples, [xPositions] (size_t j) { return xPositions[j]; }, output.data());
}

void sampleSplineTable (const std::vector<SplineAnchorPoint>& anchors, std::span<double> output)
{
    const int size = static_cast<int> (output.size());
    // A one-sample table sits at x = -1.
    sampleSplineWalk (
        anchors, output.size(),
        [size] (size_t j) { return size > 1 ? curveIndexToX (static_cast<int> (j), size) : -1.0; },
        output.data());
}
} // namespace dsp_core
