#pragma once

#include <array>

namespace kxd::editor_chips
{
// What a modulator slot can move besides the lanes: the keys of its depth parameters, whose ids
// are "modDepth_slot1_" or "modDepth_slot2_" followed by the key.
inline constexpr std::array<const char*, 17> modulationDestinationKeys {
    "morph",        "surgeDuration", "coercivity",       "inputGain",   "outputGain",     "dryWetMix",
    "bias",         "tonePreCutoff", "tonePreResonance", "tonePreGain", "tonePostCutoff", "tonePostResonance",
    "tonePostGain", "tonePreIRMix",  "tonePostIRMix",    "slot1Amount", "slot2Amount",
};
} // namespace kxd::editor_chips
