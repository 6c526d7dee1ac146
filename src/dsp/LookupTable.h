#pragma once

#include "dsp/CurveTable.h"

#include <array>
#include <cstdint>

namespace dsp_core
{
// Edge handling of a lookup table, by the values of LaneMixer::EdgeMode.
inline constexpr int kEdgeClamp = 0;
inline constexpr int kEdgeLinearExtrapolate = 1;
inline constexpr int kEdgeMirror = 2;

// One lookup table of the transfer function: the samples plus the trailer that tells a lookup how
// to treat x outside [-1, 1].
struct LookupTable
{
    std::array<double, kCurveTableSize> samples {};

    std::int64_t structureVersion = 0; // lane-model version the table was rendered from
    int edgeMode = kEdgeClamp;
    double leftSlope = 0.0;  // per index step below index 0 (LinearExtrapolate only)
    double rightSlope = 0.0; // per index step above the last index (LinearExtrapolate only)
    bool softKnee = false;
};
} // namespace dsp_core
