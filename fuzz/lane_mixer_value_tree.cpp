// A host state or preset's lane model: untrusted bytes through the checked value-tree reader and the
// lane model's reader (or its importer of the older layered form). Whatever the bytes, every lane in
// use holds a full table of finite samples and lane ids stay unique.
#include "FuzzCheck.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "formats/UntrustedValueTreeReader.h"

#include <cmath>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // One model for the whole run: reading must replace every trace of the previous state.
    static dsp_core::LaneMixer mixer;

    const auto tree = plugin_preset::readUntrustedValueTree (data, size);
    if (!tree.isValid())
        return 0;
    if (tree.hasType ("LayeredTransferFunction"))
        mixer.importLegacyLayeredState (tree, (size & 1) != 0, (size & 2) != 0);
    else
        mixer.fromValueTree (tree);

    const int numLanes = mixer.numLanes.load();
    KXD_FUZZ_CHECK (numLanes >= 1 && numLanes <= dsp_core::LaneMixer::kMaxLanes);
    std::set<int> ids;
    for (int i = 0; i < numLanes; ++i)
    {
        const auto& lane = mixer.lanes[(size_t) i];
        KXD_FUZZ_CHECK (lane.table.size() == (size_t) dsp_core::kCurveTableSize);
        // Any infinite or NaN sample makes the sum NaN: one check per lane instead of one per sample
        // keeps the fuzzer's comparison tracing out of this loop.
        double nanIfAnyNonFinite = 0.0;
        for (const double sample : lane.table)
            nanIfAnyNonFinite += sample * 0.0;
        KXD_FUZZ_CHECK (!std::isnan (nanIfAnyNonFinite));
        KXD_FUZZ_CHECK (ids.insert (lane.laneId).second);
    }
    // A lane added after the read gets an id of its own.
    if (numLanes < dsp_core::LaneMixer::kMaxLanes)
    {
        const int added = mixer.addLane();
        KXD_FUZZ_CHECK (added == numLanes);
        KXD_FUZZ_CHECK (ids.insert (mixer.lanes[(size_t) added].laneId).second);
    }
    return 0;
}
