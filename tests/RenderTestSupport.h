#pragma once

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"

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
} // namespace render_test
