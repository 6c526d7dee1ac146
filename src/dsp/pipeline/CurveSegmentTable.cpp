#include "dsp/pipeline/CurveSegmentTable.h"

namespace dsp_core::audio_pipeline
{
void CurveSegmentTable::allocate()
{
    rows.assign ((size_t) kCurveTableSize, Row {});
    source = nullptr;
    usable = false;
}

void CurveSegmentTable::update (const LookupTable& table)
{
    if (source == &table)
        return;
    source = &table;
    usable = !table.softKnee && rows.size() == (size_t) kCurveTableSize;
    if (!usable)
        return;

    const double* s = table.samples.data();
    for (int i = kFirstRow; i <= kLastRow; ++i)
    {
        const double p0 = s[i - 1], p1 = s[i], p2 = s[i + 1], p3 = s[i + 2];
        // The lookup's cubic 0.5 (2 p1 + c1 t + c2 t^2 + c3 t^3) and its derivative.
        const double c1 = p2 - p0;
        const double c2 = 2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3;
        const double c3 = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
        auto& row = rows[(size_t) i];
        row.v0 = p1;
        row.v1 = 0.5 * c1;
        row.v2 = 0.5 * c2;
        row.v3 = 0.5 * c3;
    }
}
} // namespace dsp_core::audio_pipeline
