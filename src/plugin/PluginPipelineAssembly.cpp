/*
 * Builds the processing chain, keeps typed pointers to its stages, and hands the chain's root to
 * the top-level pipeline. The context carries addresses of processor members that the stages read
 * directly, so those members must outlive the pipeline. After the stages are located, each
 * modulator stage is pointed at its history buffer, auto gain takes the stored setting, and the
 * latency table is refreshed once the root is in place.
 */
#include "plugin/PluginAudioProcessor.h"

#include "dsp/pipeline/AutoRestoreStage.h"
#include "dsp/pipeline/AutoSquashStage.h"
#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/ProcessingChain.h"
#include "dsp/pipeline/SurgeStage.h"
#include "dsp/pipeline/ToneStage.h"

void PluginAudioProcessor::buildPipeline()
{
    using namespace dsp_core::audio_pipeline;

    // Every field holds a pointer to a processor member, not a copy.
    ProcessingChainContext context;
    context.modulator1Output = &modulatorOutput[0];
    context.modulator2Output = &modulatorOutput[1];
    context.autoGain = &autoGain;
    context.signalRange = &signalRange;
    context.transferTables = &transferFunction.getLookupTables();
    auto built = buildProcessingChain (context);

    stages.dryWetMix = built.dryWetMix;
    stages.oversampling = built.oversampling;
    // Stages are looked up by `StageId`, and the chain keeps ownership of them. Only the modulator
    // pointers are null-checked here.
    stages.inputGain = built.getStage<GainStage> (StageId::InputGain);
    stages.outputGain = built.getStage<GainStage> (StageId::OutputGain);
    stages.dcBlock = built.getStage<DCBlockingFilter> (StageId::DcBlock);
    stages.surge = built.getStage<SurgeStage> (StageId::Surge);
    stages.bias = built.getStage<BiasStage> (StageId::Bias);
    stages.hysteresis = built.getStage<HysteresisStage> (StageId::Hysteresis);
    stages.tonePre = built.getStage<ToneStage> (StageId::TonePre);
    stages.tonePost = built.getStage<ToneStage> (StageId::TonePost);
    stages.autoSquash = built.getStage<AutoSquashStage> (StageId::AutoSquash);
    stages.autoRestore = built.getStage<AutoRestoreStage> (StageId::AutoRestore);
    stages.modulator[0] = built.getStage<ModulatorSlotStage> (StageId::Modulator1);
    stages.modulator[1] = built.getStage<ModulatorSlotStage> (StageId::Modulator2);

    // Slot i writes into `modulatorHistory[i]`, and a slot whose stage is missing is skipped.
    for (size_t slot = 0; slot < stages.modulator.size(); ++slot)
        if (stages.modulator[slot] != nullptr)
            stages.modulator[slot]->setHistoryTarget (&modulatorHistory[slot]);

    // The chain starts with the stored auto setting, so a pipeline built after a restore matches
    // it.
    autoGain.enabled = settings.autoNormalizeEnabled;

    // The stages live on in the top-level pipeline; the pointers above stay valid with it.
    pipeline.addStage (built.takeRoot());
    // Refreshed last, once the new stages belong to the pipeline.
    refreshLatencyTable();
}
