/*
 * Maps a StageId to its key string, using the enum value as an index into a table kept in enum
 * order.
 */
#include "dsp/pipeline/StageId.h"

#include <array>

namespace dsp_core::audio_pipeline
{
std::string stageIdToString (StageId id)
{
    static constexpr std::array<const char*, 17> keys {
        "inputGain",  "waveshaper", "oversampling", "dcBlock",        "outputGain",     "dryWetMix",
        "hysteresis", "surge",      "bias",         "signalRangeTap", "autoSquash",     "autoRestore",
        "modulator1", "modulator2", "tonePre",      "tonePost",       "nonlinearLadder"
    };
    const auto index = static_cast<int> (id);
    // An id cast from an out-of-range int would otherwise read past the table.
    if (index < 0 || index >= static_cast<int> (keys.size()))
        return "unknown";
    return keys[static_cast<size_t> (index)];
}
} // namespace dsp_core::audio_pipeline
