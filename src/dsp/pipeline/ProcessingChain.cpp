/*
 * Adds the chain's stages in order through one builder, then wraps the built root in a host guard.
 * The builder's result is taken apart and put back together: the guard takes ownership of the old
 * root, its raw pointer is kept in hostGuard so the owner can reach it, and the guard becomes the
 * new root.
 */
#include "dsp/pipeline/ProcessingChain.h"

#include "dsp/pipeline/AutoRestoreStage.h"
#include "dsp/pipeline/AutoSquashStage.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/HostInputGuard.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/PipelineBuilder.h"
#include "dsp/pipeline/SignalRangeTap.h"
#include "dsp/pipeline/SurgeStage.h"

namespace dsp_core::audio_pipeline
{
BuiltPipeline buildProcessingChain (const ProcessingChainContext& context)
{
    PipelineBuilder builder;
    // Set before build(), since build() is where the dry/wet wrapping is applied.
    builder.setWrapWithDryWet (true);
    builder.addGainStage (StageId::InputGain)
        .addModulatorSlot (StageId::Modulator1, context.modulator1Output)
        .addModulatorSlot (StageId::Modulator2, context.modulator2Output)
        .addToneStage (StageId::TonePre)
        .addStage (StageId::AutoSquash, std::make_unique<AutoSquashStage> (context.autoGain));

    // Bias, the range tap, surge and hysteresis all sit inside one oversampling wrapper, so they
    // run on the oversampled signal.
    builder.beginOversampledSection()
        .addStage (StageId::Bias, std::make_unique<BiasStage>())
        .addStage (StageId::SignalRangeTap, std::make_unique<SignalRangeTap> (context.signalRange))
        .addStage (StageId::Surge, std::make_unique<SurgeStage>())
        .addStage (StageId::Hysteresis, std::make_unique<HysteresisStage> (context.transferTables))
        .endOversampledSection();

    builder.addToneStage (StageId::TonePost)
        .addStage (StageId::DcBlock, std::make_unique<DCBlockingFilter> (5.0))
        .addGainStage (StageId::OutputGain)
        .addStage (StageId::AutoRestore, std::make_unique<AutoRestoreStage> (context.autoGain));

    auto built = builder.build();
    auto guard = std::make_unique<HostInputGuard> (std::move (built.root));
    // The raw pointer has to be taken here, before the move below leaves guard empty.
    built.hostGuard = guard.get();
    built.root = std::move (guard);
    return built;
}
} // namespace dsp_core::audio_pipeline
