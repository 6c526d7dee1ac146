#pragma once

#include "dsp/LookupTable.h"

#include <vector>

namespace dsp_core::audio_pipeline
{
// A lookup table's Catmull-Rom cubics rewritten as one polynomial row per segment (from index i to
// i + 1), so that reading value and slope is one row fetch and two short polynomials in t instead of
// four sample fetches and the cubic's coefficients.
//
// Rows cover the segments kFirstRow .. kLastRow: the interior, the segments whose points reach past
// the table ends (read under the table's edge mode, as the lookup does) and, at each end, a segment
// whose four points all lie beyond the table. Under the clamp and linear-extrapolation edge modes the
// curve is a straight line from there on, so that outermost row is kept exactly linear and serves every
// position past it with t outside [0, 1). Under the mirror mode it holds NaN, which its readers take
// as "not here".
//
// The rows are allocated in prepare and rebuilt in place (no allocation) when a new table is taken in.
class CurveSegmentTable
{
public:
    // value = v0 + v1 t + v2 t^2 + v3 t^3; slope per unit of x = (v1 + 2 v2 t + 3 v3 t^2) kPositionPerUnit.
    // Half a cache line, so that a signal sweeping the curve touches as few lines as it can.
    struct alignas (32) Row
    {
        double v0, v1, v2, v3;
    };

    // Table positions per unit of x: x = -1 sits at position 0, x = 1 at the last index.
    static constexpr double kPositionPerUnit = 0.5 * (kCurveTableSize - 1);
    static constexpr int kFirstRow = -2;
    static constexpr int kLastRow = kCurveTableSize;

    // Allocates the rows (prepare time); forgets what they were built from.
    void allocate();
    void invalidate() { source = nullptr; }

    // Rebuilds the rows from the table unless they were built from it already. A soft-knee table
    // gets no rows: the knee bends the input before the index, which the rows cannot express.
    void update (const LookupTable& table);

    // The rows if they describe this table, else null; indexed by segment, kFirstRow .. kLastRow.
    const Row* rowsFor (const LookupTable& table) const
    {
        return source == &table && usable ? rows.data() - kFirstRow : nullptr;
    }

private:
    static constexpr int kRowCount = kLastRow - kFirstRow + 1;

    std::vector<Row> rows;
    const LookupTable* source = nullptr;
    bool usable = false;
};
} // namespace dsp_core::audio_pipeline
