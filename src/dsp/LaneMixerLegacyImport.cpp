// Imports the older "LayeredTransferFunction" tree: a base table with harmonic coefficients and a
// spline layer, turned into lanes.

#include "dsp/LaneMixer.h"
#include "dsp/LaneMixerTreeFormat.h"

#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveResampling.h"
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/MorphGesture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

namespace dsp_core
{
using namespace lane_tree;

// Keeps one entry per array element so that index n still lines up with harmonic n; an entry that
// is not a number, or is not finite, becomes 0.0. A missing or non-array property gives an empty
// vector.
std::vector<double> LaneMixer::readLegacyCoefficients (const juce::ValueTree& tree)
{
    std::vector<double> result;
    const auto* value = tree.getPropertyPointer (ids::coefficients);
    if (value == nullptr || !value->isArray())
        return result;
    for (const auto& entry : *value->getArray())
    {
        const double d = (entry.isDouble() || entry.isInt() || entry.isInt64()) ? (double) entry : 0.0;
        result.push_back (std::isfinite (d) ? d : 0.0);
    }
    return result;
}

std::vector<double> LaneMixer::readLegacyBaseTable (const juce::ValueTree& tree)
{
    std::vector<double> table;
    const auto base = tree.getChildWithName (ids::baseLayer);
    const auto* block = base.isValid() ? readBinary (base, ids::tableData) : nullptr;
    if (block == nullptr)
        return table;

    // Whole 8-byte doubles only: trailing bytes are dropped, so 20 bytes give 2 samples.
    const auto count = block->getSize() / 8;
    std::vector<double> samples (count);
    const auto* bytes = static_cast<const std::uint8_t*> (block->getData());
    for (size_t i = 0; i < count; ++i)
        samples[i] = readDoubleLE (bytes + i * 8);
    // A table of exactly N samples is used as stored; any other length is resampled into the
    // table.
    if (count == (size_t) N)
        table = std::move (samples);
    else
        resampleCurve (samples.data(), count, table);
    // Stored bits can decode to NaN or infinity, so the finished table is cleaned whichever path
    // filled it.
    makeFinite (table);
    return table;
}

SplineAnchorPoint LaneMixer::readLegacyAnchor (const juce::ValueTree& anchorTree)
{
    SplineAnchorPoint anchor;
    // Anchor coordinates are kept in [-1, 1], and a non-finite value becomes 0. The tangent is not
    // clamped, but readDouble already turns a non-finite tangent into the 0.0 fallback.
    anchor.x = finiteClamped (readDouble (anchorTree, ids::x, 0.0), -1.0, 1.0);
    anchor.y = finiteClamped (readDouble (anchorTree, ids::y, 0.0), -1.0, 1.0);
    anchor.tangent = readDouble (anchorTree, ids::tangent, 0.0);
    anchor.hasCustomTangent = readBool (anchorTree, ids::hasCustomTangent, false);
    return anchor;
}

bool LaneMixer::readLegacySplineLayer (const juce::ValueTree& tree, std::vector<SplineAnchorPoint>& anchors)
{
    // Returns true whenever the spline layer child exists, even with no anchors; that alone makes
    // the base lane a Spline lane.
    anchors.clear();
    const auto layer = tree.getChildWithName (ids::splineLayer);
    if (!layer.isValid())
        return false;
    for (const auto& child : layer.getChildWithName (ids::anchors))
        anchors.push_back (readLegacyAnchor (child));
    // Stable sort, so anchors sharing an x keep their stored order.
    std::stable_sort (anchors.begin(), anchors.end(),
                      [] (const SplineAnchorPoint& a, const SplineAnchorPoint& b) { return a.x < b.x; });
    return true;
}

void LaneMixer::importLegacyBaseLane (const std::vector<double>& coefficients,
                                      const std::vector<double>& baseTable,
                                      std::vector<SplineAnchorPoint> anchors, bool isSpline)
{
    auto& lane = lanes[0];
    lane.contentType = isSpline ? ContentType::Spline : ContentType::Harmonic;
    lane.laneId = 0;
    lane.harmonicNumber = 0;
    lane.anchors = std::move (anchors);
    // Lane 0 takes coefficient 0 as its amplitude. An empty base table falls back to the default
    // curve.
    lane.amplitude = coefficients.empty() ? 0.0 : coefficients[0];
    if (!baseTable.empty())
        lane.table = baseTable;
    else
        fillDefaultCurve (lane.table);
}

void LaneMixer::fillOddHarmonic (Lane& lane, int harmonic)
{
    fillHarmonicCurve (lane.table, harmonic, 1.0);
}

void LaneMixer::importLegacyDefaultHarmonics()
{
    // Fills lanes 1..10 with odd harmonics 1, 3, ..., 19 at amplitude 0, so they are present but
    // silent.
    for (int j = 1; j <= 10; ++j)
    {
        auto& lane = lanes[(size_t) j];
        lane.contentType = ContentType::Harmonic;
        lane.harmonicNumber = j == 1 ? 1 : 2 * j - 1;
        lane.harmonicStrength = 1.0;
        lane.amplitude = 0.0;
        lane.oddSymmetryEnabled = true;
        lane.laneId = j;
        fillOddHarmonic (lane, lane.harmonicNumber);
    }
}

void LaneMixer::importLegacyAllHarmonics (const std::vector<double>& coefficients)
{
    for (int n = 1; n <= 40; ++n)
    {
        auto& lane = lanes[(size_t) n];
        lane.contentType = ContentType::Harmonic;
        lane.harmonicNumber = n;
        lane.harmonicStrength = 1.0;
        // A short coefficient list leaves the remaining lanes silent; for example, 5 coefficients
        // give amplitude 0 to lanes 5..40.
        lane.amplitude = (size_t) n < coefficients.size() ? coefficients[(size_t) n] : 0.0;
        lane.laneId = n;
        fillHarmonicCurve (lane.table, n, 1.0);
    }
}

void LaneMixer::importLegacyLayeredState (const juce::ValueTree& tree, bool harmonicLayout, bool oddSymmetry)
{
    // A tree of any other type leaves every lane untouched.
    if (!tree.isValid() || !tree.hasType (ids::layeredTransferFunction))
        return;

    // All legacy data is read before the lanes are reset.
    const auto coefficients = readLegacyCoefficients (tree);
    const auto baseTable = readLegacyBaseTable (tree);
    std::vector<SplineAnchorPoint> anchors;
    const bool isSpline = readLegacySplineLayer (tree, anchors);

    // Resetting every lane first means lanes beyond the imported count keep no earlier content.
    for (auto& lane : lanes)
        lane.resetToDefault();

    importLegacyBaseLane (coefficients, baseTable, std::move (anchors), isSpline);

    int count = 0;
    if (!harmonicLayout)
    {
        importLegacyDefaultHarmonics();
        count = 11;
    }
    else if (oddSymmetry)
    {
        // In the odd layout lane j carries harmonic 2j-1 and takes coefficients[2j-1] as its
        // amplitude; for example, j = 3 gives harmonic 5 and coefficients[5].
        for (int j = 1; j <= 20; ++j)
        {
            auto& lane = lanes[(size_t) j];
            const int harmonic = 2 * j - 1;
            lane.contentType = ContentType::Harmonic;
            lane.harmonicNumber = harmonic;
            lane.harmonicStrength = 1.0;
            lane.amplitude = (size_t) harmonic < coefficients.size() ? coefficients[(size_t) harmonic] : 0.0;
            lane.laneId = j;
            fillOddHarmonic (lane, harmonic);
        }
        count = 21;
    }
    else
    {
        importLegacyAllHarmonics (coefficients);
        count = 41;
    }

    // The count includes base lane 0 (1+10, 1+20 or 1+40). Because ids 0..count-1 are now taken,
    // the next free id equals the count.
    numLanes = count;
    nextLaneId = count;
    notifyStructureChanged();
}
} // namespace dsp_core
