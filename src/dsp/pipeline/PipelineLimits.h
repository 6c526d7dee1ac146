#pragma once

namespace dsp_core::audio_pipeline
{
// Per-channel state is sized in prepareToPlay for this many channels, so that a change of the
// channel count between blocks never allocates on the audio thread. Channels beyond it are passed
// through untouched by the stages that keep per-channel state.
inline constexpr int kMaxPipelineChannels = 8;

// Stages are prepared only for a finite rate above 0 and at most this: others would divide by it,
// turn NaN or infinite products of it into sample counts, or (JUCE's convolution, resampling its
// default response) never finish preparing.
inline constexpr double kMaxSampleRate = 4.0e6;

inline bool isUsableSampleRate (double sampleRate)
{
    return sampleRate > 0.0 && sampleRate <= kMaxSampleRate; // false for NaN too
}
} // namespace dsp_core::audio_pipeline
