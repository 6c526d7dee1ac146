#pragma once

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"
#include "dsp/SeamlessTransferFunction.h"

#include "support/MessagePump.h"

#include <algorithm>
#include <vector>

namespace render_test
{
using test_support::pumpMessages;
using test_support::waitFor;

inline std::vector<double> mixOf (const dsp_core::LaneMixer& mixer)
{
    std::vector<double> out ((size_t) dsp_core::kCurveTableSize);
    switch (mixer.mixerMode.load())
    {
        case dsp_core::LaneMixer::MixerMode::Scan:
            mixer.mixScan (out.data());
            break;
        case dsp_core::LaneMixer::MixerMode::Series:
            mixer.mixSeries (out.data());
            break;
        default:
            mixer.mixBlend (out.data());
            break;
    }
    return out;
}

inline bool sameCurve (const double* a, const std::vector<double>& b)
{
    return std::equal (b.begin(), b.end(), a);
}

// Plays the audio side: takes a pending table in and runs its fade to the end.
inline void takeInAndFinishFade (dsp_core::LookupTableSet& tables)
{
    tables.takePendingTable();
    while (tables.isCrossfading())
        tables.advanceCrossfade();
}
// Plays the audio side until the engine's active table and its display table are the mix of the
// lanes as they are now, rendered at the lane model's latest version; false when that never happens.
inline bool publishedTableFollowsTheLanes (dsp_core::SeamlessTransferFunction& engine, int timeoutMs = 5000)
{
    auto& mixer = engine.getLaneMixer();
    const auto expected = mixOf (mixer);
    auto& tables = engine.getLookupTables();
    return test_support::pumpUntil (
        [&]
        {
            if (tables.isPending())
                takeInAndFinishFade (tables);
            const auto& active = tables.table (tables.getActiveIndex());
            return active.structureVersion == mixer.structureVersion.load()
                   && sameCurve (active.samples.data(), expected)
                   && sameCurve (engine.getDisplayTable(), expected);
        },
        timeoutMs);
}
} // namespace render_test
