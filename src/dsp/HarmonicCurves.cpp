#include "dsp/HarmonicCurves.h"

#include "dsp/CurveTable.h"
#include "dsp/CurveTransforms.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
std::vector<double> makeDefaultCurve()
{
    std::vector<double> curve ((size_t) kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        curve[(size_t) i] = std::tanh (2.0 * curveIndexToX (i));
    normalizeToPeak (curve);
    return curve;
}

// Made once, at load: every new, reset or undescribed lane takes it, a hundred at a time on a
// restore, and the first taker may be inside a section that must not allocate.
const std::vector<double> defaultCurve = makeDefaultCurve();
} // namespace

double harmonicValue (int harmonic, double x)
{
    x = std::clamp (x, -1.0, 1.0);
    if (harmonic == 1)
        return x;
    if (harmonic % 2 != 0)
        return std::sin (harmonic * std::asin (x));
    return std::cos (harmonic * std::acos (x));
}

void fillHarmonicCurve (std::vector<double>& table, int harmonic, double strength)
{
    table.resize (kCurveTableSize);
    for (int i = 0; i < kCurveTableSize; ++i)
        table[(size_t) i] = strength * harmonicValue (harmonic, curveIndexToX (i));
}

void fillDefaultCurve (std::vector<double>& table)
{
    table.assign (defaultCurve.begin(), defaultCurve.end());
}
} // namespace dsp_core
