/*
 * Builds tables of signed Chebyshev polynomials over a fixed grid, shares one built basis per
 * harmonic count among its users, and sums coefficient-weighted tables at the grid point nearest
 * an input. getShared builds under a lock and hands out the same object while any user still holds
 * it.
 */
#include "dsp/ChebyshevBasis.h"

#include "dsp/CurveTable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace dsp_core
{
ChebyshevBasis::ChebyshevBasis (int maxHarmonicToHold)
    : maxHarmonic (std::max (0, maxHarmonicToHold))
{
}

std::shared_ptr<const ChebyshevBasis> ChebyshevBasis::getShared (int maxHarmonic)
{
    // Weak pointers let a basis be freed when its last user lets go and rebuilt on the next
    // request; building under the mutex keeps two callers from building one size at once.
    static std::mutex mutex;
    static std::map<int, std::weak_ptr<const ChebyshevBasis>> alive;

    const std::lock_guard<std::mutex> lock (mutex);
    auto& entry = alive[maxHarmonic];
    if (auto existing = entry.lock())
        return existing;

    auto basis = std::make_shared<ChebyshevBasis> (maxHarmonic);
    basis->build (-1.0, 1.0);
    entry = basis;
    return basis;
}

void ChebyshevBasis::build (double lower, double upper)
{
    // Only the first build fills the tables; later calls return whatever bounds they ask for.
    if (built && tableSize == kCurveTableSize)
        return;

    constexpr size_t n = kCurveTableSize;
    // Table 0 stays all zeros: the loop below starts at h = 1.
    tables.assign ((size_t) maxHarmonic + 1, std::vector<double> (n, 0.0));

    std::vector<double> x (n);
    for (size_t k = 0; k < n; ++k)
        x[k] = std::clamp (lower + (double) k * (upper - lower) / (double) (n - 1), -1.0, 1.0);

    // Chebyshev recurrence T_h = 2x T_(h-1) - T_(h-2), far cheaper than sin(h asin x) per sample and
    // equal to it within a few ulps times h. Odd harmonics take the sign (-1)^((h-1)/2) so that
    // their slope at 0 is +h; even ones are T_h itself.
    std::vector<double> previous (n, 1.0); // T_0
    std::vector<double> current (x);       // T_1
    for (int h = 1; h <= maxHarmonic; ++h)
    {
        if (h > 1)
        {
            for (size_t k = 0; k < n; ++k)
            {
                const double next = 2.0 * x[k] * current[k] - previous[k];
                previous[k] = current[k];
                current[k] = next;
            }
        }

        // Sign for h = 1 is +1; h = 3 gives (3-1)/2 = 1, odd, so -1; h = 5 gives +1; h = 7 gives
        // -1; even h is always +1.
        const double sign = (h % 2 != 0 && ((h - 1) / 2) % 2 != 0) ? -1.0 : 1.0;
        auto& table = tables[(size_t) h];
        for (size_t k = 0; k < n; ++k)
            table[k] = sign * current[k];
    }

    built = true;
    tableSize = kCurveTableSize;
}

double ChebyshevBasis::weightedSum (double x, const std::vector<double>& coefficients) const
{
    if (maxHarmonic < 1 || coefficients.size() < (size_t) maxHarmonic + 1 || tableSize != kCurveTableSize)
        return 0.0;

    constexpr double last = kCurveTableSize - 1;
    // x maps linearly from [-1, 1] onto indices 0..last and clamps beyond; NaN takes the middle
    // point, as x = 0 would.
    const double position = std::isnan (x) ? 0.5 * last : std::clamp ((x + 1.0) * last / 2.0, 0.0, last);
    const auto k = static_cast<size_t> (std::round (position));

    double sum = 0.0;
    for (int h = 1; h <= maxHarmonic; ++h)
        sum += tables[(size_t) h][k] * coefficients[(size_t) h];
    return sum;
}
} // namespace dsp_core
