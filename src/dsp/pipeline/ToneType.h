#pragma once

namespace dsp_core::audio_pipeline
{
// The tone types in the order of the parameter's choice list.
enum class ToneType : int
{
    Off = 0,
    Lowpass12 = 1,
    Lowpass24 = 2,
    LowShelf = 3,
    HighShelf = 4,
    Smile = 5,
    Bell = 6,
    Hysteresis = 7, // legacy: only old saved states use it, and it filters nothing
    Highpass12 = 8,
    Highpass24 = 9,
    ImpulseResponse = 10
};
} // namespace dsp_core::audio_pipeline
