#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"
#include "dsp/pipeline/StageId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dsp_core::audio_pipeline
{
// An ordered chain of owned stages that is itself a stage. Stages run strictly in insertion order;
// each key names the position of the stage added last under it.
class AudioPipeline : public AudioProcessingStage
{
public:
    AudioPipeline() = default;

    // An empty key becomes "stage_" followed by the next generated number.
    void addStage (std::unique_ptr<AudioProcessingStage> stage, std::string key = {});
    void addStageById (std::unique_ptr<AudioProcessingStage> stage, StageId id);

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override;
    int getLatencySamples() const override;

    int getNumStages() const { return static_cast<int> (stages.size()); }
    AudioProcessingStage* getStage (int position) const;
    // The stage last added under the key, or null.
    AudioProcessingStage* findStage (const std::string& key) const;

    double getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }

private:
    std::vector<std::unique_ptr<AudioProcessingStage>> stages;
    std::unordered_map<std::string, size_t> positionsByKey;
    std::uint32_t generatedKeyCounter = 0;
    double sampleRate = 44100.0;
    int blockSize = 512;
};
} // namespace dsp_core::audio_pipeline
