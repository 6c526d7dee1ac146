/*
 * Sets up a fully populated lane mixer for the benchmarks: every lane slot is reset and given the
 * caller's content type, its index as id, a random amplitude and blend depth, and a full table of
 * noise in -1 to 1.
 */
#pragma once

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <random>

namespace bench_support
{
// 100 lanes, every weight above 0 (and below 1, so that Series drives every lane).
inline void fillHundredLanes (dsp_core::LaneMixer& mixer, dsp_core::LaneMixer::ContentType type)
{
    // The fixed seed makes every call build the same lanes, so runs can be compared.
    std::mt19937 rng (42);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::uniform_real_distribution<double> weight (0.05, 0.95);
    mixer.numLanes = dsp_core::LaneMixer::kMaxLanes;
    // One past the highest id handed out in the loop below.
    mixer.nextLaneId = dsp_core::LaneMixer::kMaxLanes;
    for (int i = 0; i < dsp_core::LaneMixer::kMaxLanes; ++i)
    {
        auto& lane = mixer.lanes[(size_t) i];
        lane.resetToDefault();
        lane.contentType = type;
        lane.laneId = i;
        lane.amplitude = weight (rng);
        lane.blendDepth = weight (rng);
        lane.table.resize ((size_t) dsp_core::kCurveTableSize);
        for (auto& v : lane.table)
            v = noise (rng);
    }
    mixer.setBlendAmount (0.1);
}
} // namespace bench_support
