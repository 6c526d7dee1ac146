#pragma once

#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/AutoGainState.h"
#include "dsp/pipeline/BuiltPipeline.h"
#include "dsp/pipeline/SignalRange.h"

namespace dsp_core::audio_pipeline
{
// What the owner of the chain (the plug-in processor) lends to it: the two modulator outputs, the
// automatic level state, the signal-range record and the transfer-function tables the waveshaper
// reads. All must outlive the chain.
struct ProcessingChainContext
{
    double* modulator1Output = nullptr;
    double* modulator2Output = nullptr;
    AutoGainState* autoGain = nullptr;
    SignalRange* signalRange = nullptr;
    LookupTableSet* transferTables = nullptr;
};

// Builds the processing chain in its fixed order, wrapped in the latency-matched dry/wet mix and, at
// the root, the guard against unusable sample rates and non-finite input:
// inputGain, modulator1, modulator2, tonePre, autoSquash, the oversampled section (bias,
// signalRangeTap, surge, hysteresis), tonePost, dcBlock (5 Hz), outputGain, autoRestore.
BuiltPipeline buildProcessingChain (const ProcessingChainContext& context);
} // namespace dsp_core::audio_pipeline
