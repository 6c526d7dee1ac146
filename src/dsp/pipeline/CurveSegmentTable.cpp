#include "dsp/pipeline/CurveSegmentTable.h"

#include "dsp/LookupTableSet.h"

#include <limits>

namespace dsp_core::audio_pipeline
{
namespace
{
// The lookup's cubic 0.5 (2 p1 + c1 t + c2 t^2 + c3 t^3) as a row.
CurveSegmentTable::Row rowOf (double p0, double p1, double p2, double p3)
{
    const double c1 = p2 - p0;
    const double c2 = 2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3;
    const double c3 = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    return { p1, 0.5 * c1, 0.5 * c2, 0.5 * c3 };
}

// The segment starting at index i, its points read under the table's edge mode.
CurveSegmentTable::Row edgeRowOf (const LookupTable& table, int i)
{
    double p[4];
    lookup_detail::fetch4 (table, table.edgeMode, i, p);
    return rowOf (p[0], p[1], p[2], p[3]);
}

// The outermost segment, all of whose points lie beyond the table: the line through them, with no
// rounding residue in the higher terms (they would grow with t far past the table).
CurveSegmentTable::Row beyondRowOf (const LookupTable& table, int i, double slopePerIndex)
{
    if (table.edgeMode == kEdgeMirror)
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return { nan, nan, nan, nan };
    }
    const double slope = table.edgeMode == kEdgeLinearExtrapolate ? slopePerIndex : 0.0;
    return { lookup_detail::fetch (table, table.edgeMode, i), slope, 0.0, 0.0 };
}
} // namespace

void CurveSegmentTable::allocate()
{
    rows.assign ((size_t) kRowCount, Row {});
    source = nullptr;
    usable = false;
}

void CurveSegmentTable::update (const LookupTable& table)
{
    if (source == &table)
        return;
    source = &table;
    usable = !table.softKnee && rows.size() == (size_t) kRowCount;
    if (!usable)
        return;

    Row* row = rows.data() - kFirstRow; // indexed by segment
    constexpr int last = lookup_detail::lastIndex;
    const double* s = table.samples.data();
    for (int i = 1; i <= last - 2; ++i)
        row[i] = rowOf (s[i - 1], s[i], s[i + 1], s[i + 2]);
    for (int i : { kFirstRow + 1, 0, last - 1, last })
        row[i] = edgeRowOf (table, i);
    row[kFirstRow] = beyondRowOf (table, kFirstRow, table.leftSlope);
    row[kLastRow] = beyondRowOf (table, kLastRow, table.rightSlope);
}
} // namespace dsp_core::audio_pipeline
