#pragma once

#include <string>

namespace dsp_core::audio_pipeline
{
// Keys under which the stages of a built chain are registered. The numeric values are stable.
enum class StageId : int
{
    InputGain = 0,
    Waveshaper = 1,
    Oversampling = 2,
    DcBlock = 3,
    OutputGain = 4,
    DryWetMix = 5,
    Hysteresis = 6,
    Surge = 7,
    Bias = 8,
    SignalRangeTap = 9,
    AutoSquash = 10,
    AutoRestore = 11,
    Modulator1 = 12,
    Modulator2 = 13,
    TonePre = 14,
    TonePost = 15,
    NonlinearLadder = 16,
};

// The key string of an id; any value outside the table gives "unknown".
std::string stageIdToString (StageId id);
} // namespace dsp_core::audio_pipeline
