/*
 * Owns stages in a vector and runs each one in turn over every chunk of the buffer, so a later
 * stage sees the output of the earlier ones. Keys map to vector positions; reusing a key points it
 * at the newer stage, while the older one stays in the chain at its position. Preparation and
 * reset are forwarded to every stage, and latency is summed over them.
 */
#include "dsp/pipeline/AudioPipeline.h"

#include "dsp/pipeline/BlockChunking.h"

namespace dsp_core::audio_pipeline
{
void AudioPipeline::addStage (std::unique_ptr<AudioProcessingStage> stage, std::string key)
{
    if (stage == nullptr)
        return;

    if (key.empty())
        key = "stage_" + std::to_string (generatedKeyCounter++);

    // The position is recorded before the push, so it equals the new stage's index.
    positionsByKey[key] = stages.size();
    stages.push_back (std::move (stage));
}

void AudioPipeline::addStageById (std::unique_ptr<AudioProcessingStage> stage, StageId id)
{
    addStage (std::move (stage), stageIdToString (id));
}

void AudioPipeline::prepareToPlay (double newSampleRate, int newBlockSize, int numChannels)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    for (auto& stage : stages)
        stage->prepareToPlay (newSampleRate, newBlockSize, numChannels);
}

void AudioPipeline::process (juce::AudioBuffer<double>& buffer)
{
    // No stage is ever handed more samples than it was prepared for.
    forEachChunk (buffer, blockSize,
                  [this] (juce::AudioBuffer<double>& chunk)
                  {
                      for (auto& stage : stages)
                          stage->process (chunk);
                  });
}

void AudioPipeline::reset()
{
    for (auto& stage : stages)
        stage->reset();
}

juce::String AudioPipeline::getName() const
{
    juce::String name ("Pipeline[");
    for (size_t i = 0; i < stages.size(); ++i)
    {
        if (i > 0)
            name << " -> ";
        name << stages[i]->getName();
    }
    return name + "]";
}

int AudioPipeline::getLatencySamples() const
{
    int total = 0;
    for (const auto& stage : stages)
        total += stage->getLatencySamples();
    return total;
}

AudioProcessingStage* AudioPipeline::getStage (int position) const
{
    if (position < 0 || position >= getNumStages())
        return nullptr;
    return stages[static_cast<size_t> (position)].get();
}

AudioProcessingStage* AudioPipeline::findStage (const std::string& key) const
{
    const auto it = positionsByKey.find (key);
    return it == positionsByKey.end() ? nullptr : stages[it->second].get();
}
} // namespace dsp_core::audio_pipeline
