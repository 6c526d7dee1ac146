#pragma once

#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/BuiltPipeline.h"
#include "dsp/pipeline/StageId.h"

#include <memory>

namespace dsp_core::audio_pipeline
{
// Assembles a processing chain: stages go into a main pipeline, or into the inner pipeline of an
// open oversampled section, and each is registered under its key. build() optionally wraps the
// main pipeline in a latency-matched dry/wet mix and hands over the result.
class PipelineBuilder
{
public:
    PipelineBuilder();

    // Wrap the built chain in a dry/wet mix whose dry path has its own oversampler.
    PipelineBuilder& setWrapWithDryWet (bool shouldWrap);

    PipelineBuilder& addStage (StageId id, std::unique_ptr<AudioProcessingStage> stage);
    PipelineBuilder& addGainStage (StageId id);
    PipelineBuilder& addModulatorSlot (StageId id, double* outputValue);
    PipelineBuilder& addToneStage (StageId id);

    // Stages added between these two run inside one OversamplingWrapper (key "oversampling").
    PipelineBuilder& beginOversampledSection();
    PipelineBuilder& endOversampledSection();

    BuiltPipeline build();

private:
    std::unique_ptr<AudioPipeline> mainPipeline;
    BuiltPipeline result;
    bool wrapWithDryWet = false;
    std::unique_ptr<AudioPipeline> sectionPipeline;
    bool sectionOpen = false;
    StageId sectionId = StageId::Oversampling;
    int sectionFactorIndex = 0;
    bool built = false;
};
} // namespace dsp_core::audio_pipeline
