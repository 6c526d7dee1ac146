/*
 * Keeps the stage registry as a string-keyed map, with buckets reserved up front for about eight
 * stages.
 */
#include "dsp/pipeline/BuiltPipeline.h"

namespace dsp_core::audio_pipeline
{
BuiltPipeline::BuiltPipeline()
{
    stages.max_load_factor (1.0f);
    stages.rehash (8);
}

void BuiltPipeline::registerStage (StageId id, AudioProcessingStage* stage)
{
    stages[stageIdToString (id)] = stage;
}
} // namespace dsp_core::audio_pipeline
