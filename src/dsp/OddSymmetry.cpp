/*
 * Scores how odd-symmetric a sampled curve is by sampling both sides outward from the centre,
 * measuring the anti-correlation of the two sequences and grading it against two thresholds.
 */
#include "dsp/OddSymmetry.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
double antiCorrelation (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty() || a.size() != b.size())
        return 0.0;

    const double n = static_cast<double> (a.size());
    double meanA = 0.0, meanB = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;

    double sA = 0.0, sB = 0.0, cross = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double da = a[i] - meanA;
        const double db = b[i] - meanB;
        sA += da * da;
        sB += db * db;
        cross += da * db;
    }

    // Negated Pearson correlation, which needs spread in both sequences; otherwise the
    // flat-sequence rule below decides.
    if (sA >= 1e-12 && sB >= 1e-12)
        return std::clamp (-cross / std::sqrt (sA * sB), 0.0, 1.0);

    return std::abs (meanA) <= 1e-6 && std::abs (meanB) <= 1e-6 ? 1.0 : 0.0;
}

SymmetryAnalysis analyzeOddSymmetry (const std::vector<double>& curve, double strongThreshold,
                                     double weakThreshold, int pairCount)
{
    const int n = static_cast<int> (curve.size());
    // Fewer than two pairs leave nothing to correlate (and no spacing between them).
    if (n <= 2 || pairCount < 2 || std::abs (curve[(size_t) n / 2]) > 0.1)
        return { 0.0, 2 };

    const int c = n / 2;
    std::vector<double> right ((size_t) pairCount), left ((size_t) pairCount);
    for (int i = 0; i < pairCount; ++i)
    {
        const double d = (double) i / (pairCount - 1);
        // Both walks start at the centre sample and reach the ends: for n = 9 and five pairs,
        // right reads indices 4 to 8 and left reads 4 down to 0.
        right[(size_t) i] = curve[(size_t) (c + static_cast<int> ((n - c - 1) * d))];
        left[(size_t) i] = curve[(size_t) (c - static_cast<int> (c * d))];
    }

    SymmetryAnalysis result;
    result.correlation = antiCorrelation (right, left);
    // 0 at or above strongThreshold, 1 at or above weakThreshold, otherwise 2.
    result.verdict = result.correlation >= strongThreshold ? 0 : result.correlation >= weakThreshold ? 1 : 2;
    return result;
}
} // namespace dsp_core
