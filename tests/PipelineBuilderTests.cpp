/*
 * Checks how PipelineBuilder turns a sequence of add calls into a built pipeline. Stages added
 * between beginOversampledSection and endOversampledSection go into an inner AudioPipeline that an
 * OversamplingWrapper owns. Every other stage goes straight into the main pipeline. The result
 * exposes root, mainPipeline, oversampling and dryWetMix, plus typed lookup by StageId. The second
 * test wraps the pipeline in a dry/wet mix and checks that an empty oversampled section still
 * delivers a sine delayed by exactly the reported latency.
 */
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"
#include "dsp/pipeline/PipelineBuilder.h"
#include "dsp/pipeline/ToneStage.h"

#include <gtest/gtest.h>

using namespace dsp_core::audio_pipeline;

TEST (PipelineBuilder, StagesGoIntoTheOpenSectionAndAreRegistered)
{
    double modulation = 0.0;
    PipelineBuilder builder;
    // The add calls return the builder, so they chain; the modulator slot gets the address of a
    // local double, and the test only checks that the slot is registered.
    builder.addGainStage (StageId::InputGain).addModulatorSlot (StageId::Modulator1, &modulation);
    builder.beginOversampledSection().addToneStage (StageId::TonePre).endOversampledSection();
    builder.addGainStage (StageId::OutputGain);
    auto built = builder.build();

    ASSERT_NE (built.mainPipeline, nullptr);
    EXPECT_EQ (built.root.get(), built.mainPipeline); // not wrapped
    EXPECT_EQ (built.dryWetMix, nullptr);
    // Four stages: InputGain, Modulator1, the oversampling wrapper counted as one stage, and
    // OutputGain; TonePre lives in the inner pipeline.
    EXPECT_EQ (built.mainPipeline->getNumStages(), 4);
    ASSERT_NE (built.oversampling, nullptr);
    // The wrapper is found under StageId::Oversampling even though the test never gives it an id.
    EXPECT_EQ (built.getStage<OversamplingWrapper> (StageId::Oversampling), built.oversampling);
    auto* inner = dynamic_cast<AudioPipeline*> (&built.oversampling->getInnerStage());
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getNumStages(), 1);
    EXPECT_EQ (inner->getStage (0), built.getStage<ToneStage> (StageId::TonePre));
    EXPECT_NE (built.getStage<GainStage> (StageId::InputGain), nullptr);
    EXPECT_NE (built.getStage<ModulatorSlotStage> (StageId::Modulator1), nullptr);
    // The id exists but names a GainStage, so a lookup with the wrong type yields nullptr.
    EXPECT_EQ (built.getStage<ToneStage> (StageId::InputGain), nullptr);
    // "1x" shows the wrapper starts at factor index 0.
    EXPECT_EQ (built.root->getName(), "Pipeline[Gain -> ModulatorSlot -> 1x(Pipeline[Tone]) -> Gain]");
}

TEST (PipelineBuilder, EmptySectionPassesAudioThroughTheResamplingFilters)
{
    PipelineBuilder builder;
    builder.setWrapWithDryWet (true);
    builder.beginOversampledSection().endOversampledSection();
    auto built = builder.build();
    ASSERT_NE (built.dryWetMix, nullptr);
    EXPECT_EQ (built.root.get(), built.dryWetMix);
    EXPECT_EQ (&built.dryWetMix->getWetStage(), built.mainPipeline);
    EXPECT_EQ (built.root->getName(), "DryWetMix(Pipeline[1x(Pipeline[])])");

    built.root->prepareToPlay (48000, 256, 2);
    // Both wrappers go to the same factor index, so the dry and wet resampling latencies match and
    // no extra dry delay is needed.
    built.oversampling->setFactorIndex (2);
    built.dryWetMix->getDryWrapper().setFactorIndex (2);
    EXPECT_EQ (built.dryWetMix->updateDryDelay(), 0);
    const int latency = built.root->getLatencySamples();
    EXPECT_GT (latency, 0);

    // A slow sine comes out delayed by the latency and otherwise intact.
    juce::AudioBuffer<double> buffer (2, 256);
    double worst = 0.0;
    // 40 blocks of 256 samples at 48 kHz, about 0.21 s of signal.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < 256; ++i)
        {
            // The phase uses the absolute sample index block * 256 + i, so the sine stays
            // continuous across blocks.
            const double x =
                std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * (block * 256 + i) / 48000.0);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        built.root->process (buffer);
        // The first 11 blocks (2816 samples) are skipped so the filters settle and the delayed
        // signal has arrived.
        if (block > 10)
            for (int i = 0; i < 256; ++i)
            {
                const double expected = std::sin (2.0 * juce::MathConstants<double>::pi * 200.0
                                                  * (block * 256 + i - latency) / 48000.0);
                worst = std::max (worst, std::abs (buffer.getSample (0, i) - expected));
            }
    }
    EXPECT_LT (worst, 0.05);
}
