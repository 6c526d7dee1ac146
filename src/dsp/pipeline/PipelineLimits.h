#pragma once

namespace dsp_core::audio_pipeline
{
// Per-channel state is sized in prepareToPlay for this many channels, so that a change of the
// channel count between blocks never allocates on the audio thread. Channels beyond it are passed
// through untouched by the stages that keep per-channel state.
inline constexpr int kMaxPipelineChannels = 8;
} // namespace dsp_core::audio_pipeline
