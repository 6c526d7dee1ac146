#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/StageId.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace dsp_core::audio_pipeline
{
class AudioPipeline;
class DryWetMixStage;
class HostInputGuard;
class OversamplingWrapper;

// The result of building a chain: its root stage and a registry through which the owner finds the
// stages it pushes parameters into.
class BuiltPipeline
{
public:
    BuiltPipeline();

    BuiltPipeline (BuiltPipeline&&) noexcept = default;
    BuiltPipeline& operator= (BuiltPipeline&&) noexcept = default;

    // A later registration under the same id replaces the earlier one.
    void registerStage (StageId id, AudioProcessingStage* stage);

    // The stage registered under the id, as the requested class; null when the id is not registered
    // or the stage is of another class.
    template <typename StageType>
    StageType* getStage (StageId id) const
    {
        const auto it = stages.find (stageIdToString (id));
        return it == stages.end() ? nullptr : dynamic_cast<StageType*> (it->second);
    }

    // Non-owning views into the chain; null where the chain has no such part.
    DryWetMixStage* dryWetMix = nullptr;
    OversamplingWrapper* oversampling = nullptr;
    AudioPipeline* mainPipeline = nullptr;
    HostInputGuard* hostGuard = nullptr;

    // The root stage, owned here until the owner takes it out.
    std::unique_ptr<AudioProcessingStage> root;

    std::unique_ptr<AudioProcessingStage> takeRoot() { return std::move (root); }

private:
    std::unordered_map<std::string, AudioProcessingStage*> stages;
};
} // namespace dsp_core::audio_pipeline
