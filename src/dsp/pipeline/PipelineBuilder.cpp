/*
 * Assembles stages into a main pipeline and registers each one under its StageId in the
 * BuiltPipeline result. Stages added between beginOversampledSection and endOversampledSection go
 * into a separate pipeline. That pipeline is then wrapped in an OversamplingWrapper and added to
 * the main one as a single stage. build is called once, after every section is closed, and hands
 * over the root that owns everything.
 */
#include "dsp/pipeline/PipelineBuilder.h"

#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/IdentityStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/ToneStage.h"

namespace dsp_core::audio_pipeline
{
PipelineBuilder::PipelineBuilder()
    : mainPipeline (std::make_unique<AudioPipeline>())
{
}

PipelineBuilder& PipelineBuilder::setWrapWithDryWet (bool shouldWrap)
{
    wrapWithDryWet = shouldWrap;
    return *this;
}

PipelineBuilder& PipelineBuilder::addStage (StageId id, std::unique_ptr<AudioProcessingStage> stage)
{
    jassert (!built);
    // The raw pointer stays valid after the move, since the pipeline now owns the stage; the
    // result only refers to it.
    auto* raw = stage.get();
    auto& target = sectionOpen ? *sectionPipeline : *mainPipeline;
    target.addStageById (std::move (stage), id);
    result.registerStage (id, raw);
    return *this;
}

PipelineBuilder& PipelineBuilder::addGainStage (StageId id)
{
    return addStage (id, std::make_unique<GainStage>());
}

PipelineBuilder& PipelineBuilder::addModulatorSlot (StageId id, double* outputValue)
{
    return addStage (id, std::make_unique<ModulatorSlotStage> (outputValue));
}

PipelineBuilder& PipelineBuilder::addToneStage (StageId id)
{
    return addStage (id, std::make_unique<ToneStage>());
}

PipelineBuilder& PipelineBuilder::beginOversampledSection()
{
    sectionOpen = true;
    sectionId = StageId::Oversampling;
    sectionFactorIndex = 0;
    sectionPipeline = std::make_unique<AudioPipeline>();
    return *this;
}

PipelineBuilder& PipelineBuilder::endOversampledSection()
{
    jassert (sectionOpen);
    if (!sectionOpen)
        return *this;
    // The section starts at factor index 0, that is 1x, until the factor is changed on the
    // wrapper.
    auto wrapper = std::make_unique<OversamplingWrapper> (std::move (sectionPipeline), sectionFactorIndex);
    auto* raw = wrapper.get();
    sectionOpen = false;
    mainPipeline->addStageById (std::move (wrapper), sectionId);
    result.registerStage (sectionId, raw);
    result.oversampling = raw;
    return *this;
}

BuiltPipeline PipelineBuilder::build()
{
    jassert (!built && !sectionOpen);
    // Taken before ownership moves on; the pointer stays valid because the mix or the root owns
    // the pipeline.
    result.mainPipeline = mainPipeline.get();
    if (wrapWithDryWet)
    {
        // The dry path is an identity stage in its own wrapper at 1x.
        auto dryPath = std::make_unique<OversamplingWrapper> (std::make_unique<IdentityStage>(), 0);
        auto mix = std::make_unique<DryWetMixStage> (std::move (mainPipeline), std::move (dryPath));
        result.dryWetMix = mix.get();
        result.root = std::move (mix);
    }
    else
    {
        result.root = std::move (mainPipeline);
    }
    built = true;
    return std::move (result);
}
} // namespace dsp_core::audio_pipeline
