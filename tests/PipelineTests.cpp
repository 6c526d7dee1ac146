/*
 * Checks the audio pipeline on its own: the fixed table of stage keys, and how AudioPipeline
 * builds its name, total latency and key lookup as stages are added. It also checks that process
 * runs stages in insertion order, and that it cuts a block longer than the prepared size into
 * chunks of that size. Prepare and reset must reach stages inside a nested pipeline. BuiltPipeline
 * is checked as a lookup of registered stages it does not own, filtered by class, and as the owner
 * of its root until takeRoot hands it out. Going by these expectations, ProbeStage records the
 * calls it receives and outputs each sample times its third constructor argument plus its fourth.
 */
#include "PipelineTestStages.h"
#include "dsp/pipeline/AudioPipeline.h"
#include "dsp/pipeline/BuiltPipeline.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/StageId.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dsp_core::audio_pipeline;

using pipeline_test::ProbeStage;
using pipeline_test::rampBuffer;

namespace
{
// A distinct subclass of ProbeStage, so the class filter of getStage has a second class to tell
// apart, and a derived one to let through.
struct OtherStage : ProbeStage
{
    OtherStage()
        : ProbeStage ("Other")
    {
    }
};
} // namespace

// Ids 0 to 16 map one to one onto the seventeen keys in table order; anything outside that range,
// above or below, must come back as "unknown" rather than reading past the table.
TEST (StageId, KeysMatchTheTableAndUnknownIdsAreNamedUnknown)
{
    const std::vector<const char*> expected {
        "inputGain",  "waveshaper", "oversampling", "dcBlock",        "outputGain",     "dryWetMix",
        "hysteresis", "surge",      "bias",         "signalRangeTap", "autoSquash",     "autoRestore",
        "modulator1", "modulator2", "tonePre",      "tonePost",       "nonlinearLadder"
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (stageIdToString (static_cast<StageId> (i)), expected[i]) << i;

    EXPECT_EQ (stageIdToString (static_cast<StageId> (17)), "unknown");
    EXPECT_EQ (stageIdToString (static_cast<StageId> (-1)), "unknown");
}

TEST (AudioPipeline, NamesKeysAndLatenciesOfComposedPipelines)
{
    struct Case
    {
        // An empty key means the stage is added without one, and the pipeline has to make one up.
        std::vector<std::pair<std::string, int>> stages; // key, latency
        const char* name;
        int latency;
        // The generated key is not the stage's position. In the last case the only unkeyed stage
        // sits second, with 5 samples of latency, yet answers to "stage_0"; the total there is 0 +
        // 5 + 7 = 12.
        std::vector<std::string> keys; // key of each stage position, as findStage must resolve them
    };
    const std::vector<Case> cases {
        { {}, "Pipeline[]", 0, {} },
        { { { "", 3 } }, "Pipeline[S0]", 3, { "stage_0" } },
        { { { "", 1 }, { "", 2 } }, "Pipeline[S0 -> S1]", 3, { "stage_0", "stage_1" } },
        { { { "bias", 0 }, { "", 5 }, { "surge", 7 } },
          "Pipeline[S0 -> S1 -> S2]",
          12,
          { "bias", "stage_0", "surge" } },
    };

    for (const auto& c : cases)
    {
        AudioPipeline pipeline;
        std::vector<ProbeStage*> added;
        for (size_t i = 0; i < c.stages.size(); ++i)
        {
            // Stage names S0, S1, ... are what the expected pipeline names are built from, joined
            // by " -> ".
            auto stage = std::make_unique<ProbeStage> ("S" + juce::String ((int) i), c.stages[i].second);
            added.push_back (stage.get());
            pipeline.addStage (std::move (stage), c.stages[i].first);
        }

        EXPECT_EQ (pipeline.getName(), c.name);
        EXPECT_EQ (pipeline.getLatencySamples(), c.latency) << c.name;
        // ASSERT rather than EXPECT, so a wrong stage count stops the case before the key loop
        // compares against positions that may not exist.
        ASSERT_EQ (pipeline.getNumStages(), (int) c.stages.size());
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ (pipeline.findStage (c.keys[i]), added[i]) << c.keys[i];
    }
}

TEST (AudioPipeline, IsNamedAfterItsStagesInOrder)
{
    AudioPipeline pipeline;
    // The name comes from each stage's own name, here "Gain" and "DCBlockingFilter", not from the
    // key it was added under.
    pipeline.addStageById (std::make_unique<GainStage>(), StageId::InputGain);
    pipeline.addStageById (std::make_unique<DCBlockingFilter> (5.0), StageId::DcBlock);
    EXPECT_EQ (pipeline.getName(), "Pipeline[Gain -> DCBlockingFilter]");
}

TEST (AudioPipeline, AnEmptyPipelinePassesAudioUnchanged)
{
    AudioPipeline pipeline;
    pipeline.prepareToPlay (48000.0, 64, 2);
    auto buffer = rampBuffer (2, 64);
    const auto original = buffer;
    pipeline.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

// Both stages sit under the same id. A zeroed sample gets 0 * 1 + 1 = 1 from A, then 1 * 1 + 10 =
// 11 from B, so the 11 proves both ran, and ran in order, even though only B is reachable through
// the key.
TEST (AudioPipeline, ALaterStageTakesTheKeyOverWhileBothStayInTheChain)
{
    AudioPipeline pipeline;
    auto first = std::make_unique<ProbeStage> ("A", 0, 1.0, 1.0);
    auto second = std::make_unique<ProbeStage> ("B", 0, 1.0, 10.0);
    auto* secondPtr = second.get();
    pipeline.addStageById (std::move (first), StageId::Bias);
    pipeline.addStageById (std::move (second), StageId::Bias);

    EXPECT_EQ (pipeline.findStage ("bias"), secondPtr);
    EXPECT_EQ (pipeline.getNumStages(), 2);
    EXPECT_EQ (pipeline.findStage ("surge"), nullptr);

    // No prepareToPlay here, so the test also expects process to run the stages on an unprepared
    // pipeline.
    juce::AudioBuffer<double> buffer (1, 4);
    buffer.clear();
    pipeline.process (buffer);
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 3), 11.0);
}

TEST (AudioPipeline, StagesRunInInsertionOrderAndEachSeesThePreviousOutput)
{
    AudioPipeline pipeline;
    pipeline.addStage (std::make_unique<ProbeStage> ("AddOne", 0, 1.0, 1.0));
    pipeline.addStage (std::make_unique<ProbeStage> ("Double", 0, 2.0, 0.0));
    pipeline.prepareToPlay (44100.0, 8, 2);

    auto buffer = rampBuffer (2, 8);
    const auto input = buffer;
    pipeline.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ (buffer.getSample (ch, i), (input.getSample (ch, i) + 1.0) * 2.0);
}

TEST (AudioPipeline, PrepareAndResetReachNestedStages)
{
    auto inner = std::make_unique<AudioPipeline>();
    auto probe = std::make_unique<ProbeStage> ("Deep", 4);
    auto* probePtr = probe.get();
    inner->addStage (std::move (probe));
    // The raw pointers stay valid after the moves, because moving a unique_ptr hands the same
    // object on to the pipeline.
    auto* innerPtr = inner.get();

    AudioPipeline outer;
    outer.addStage (std::move (inner));
    outer.addStage (std::make_unique<ProbeStage> ("Shallow", 2));

    outer.prepareToPlay (96000.0, 256, 3);
    EXPECT_EQ (probePtr->preparedRate, 96000.0);
    EXPECT_EQ (probePtr->preparedBlock, 256);
    EXPECT_EQ (probePtr->preparedChannels, 3);
    EXPECT_EQ (innerPtr->getSampleRate(), 96000.0);
    // Latency adds up through the nesting: 4 from the inner probe plus 2 from the outer one.
    EXPECT_EQ (outer.getLatencySamples(), 6);
    EXPECT_EQ (outer.getName(), "Pipeline[Pipeline[Deep] -> Shallow]");

    outer.reset();
    EXPECT_EQ (probePtr->resetCalls, 1);
}

// With 64 prepared, a 200-sample block must arrive at the stage as 64, 64, 64 and a tail of 8. The
// guard around process requires that this chunking happens without allocating.
TEST (AudioPipeline, ABlockLongerThanPreparedIsProcessedInChunksWithoutAllocating)
{
    AudioPipeline pipeline;
    auto probe = std::make_unique<ProbeStage> ("P", 0, 0.5, 0.25);
    auto* probePtr = probe.get();
    pipeline.addStage (std::move (probe));
    pipeline.prepareToPlay (48000.0, 64, 2);

    auto buffer = rampBuffer (2, 200);
    const auto input = buffer;
    {
        test_support::RealtimeGuard guard;
        pipeline.process (buffer);
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }

    EXPECT_EQ (probePtr->largestBlockSeen, 64);
    EXPECT_EQ (probePtr->processCalls, 4); // 64 + 64 + 64 + 8
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 200; ++i)
            ASSERT_DOUBLE_EQ (buffer.getSample (ch, i), input.getSample (ch, i) * 0.5 + 0.25)
                << ch << " " << i;
}

TEST (BuiltPipeline, GetStageFindsRegisteredStagesOfTheRequestedClassOnly)
{
    ProbeStage probe ("P");
    OtherStage other;
    BuiltPipeline built;
    // The stages are locals, so registration only stores pointers; the BuiltPipeline must not
    // delete them.
    built.registerStage (StageId::InputGain, &probe);
    built.registerStage (StageId::Surge, &other);

    EXPECT_EQ (built.getStage<ProbeStage> (StageId::InputGain), &probe);
    EXPECT_EQ (built.getStage<OtherStage> (StageId::InputGain), nullptr); // wrong class
    EXPECT_EQ (built.getStage<OtherStage> (StageId::Surge), &other);
    // The lookup goes by class compatibility rather than exact type, so an OtherStage answers a
    // request for its base.
    EXPECT_EQ (built.getStage<ProbeStage> (StageId::Surge), &other); // a derived class is still a ProbeStage
    EXPECT_EQ (built.getStage<ProbeStage> (StageId::Waveshaper), nullptr);
    // Both an id that was never registered and one outside the id table must give null rather than
    // fail.
    EXPECT_EQ (built.getStage<ProbeStage> (static_cast<StageId> (99)), nullptr);

    // Registering a second stage under the same id replaces the first.
    built.registerStage (StageId::InputGain, &other);
    EXPECT_EQ (built.getStage<AudioProcessingStage> (StageId::InputGain), &other);
}

TEST (BuiltPipeline, OwnsItsRootUntilTakenOut)
{
    // Sets the caller's flag from its destructor, so the test can see exactly when the root is
    // deleted.
    struct Tracked : ProbeStage
    {
        explicit Tracked (bool& flag)
            : ProbeStage ("T")
            , destroyed (flag)
        {
        }
        ~Tracked() override { destroyed = true; }
        bool& destroyed;
    };

    bool destroyed = false;
    {
        // While the root is still held, destroying the BuiltPipeline deletes it.
        BuiltPipeline built;
        built.root = std::make_unique<Tracked> (destroyed);
    }
    EXPECT_TRUE (destroyed);

    destroyed = false;
    std::unique_ptr<AudioProcessingStage> kept;
    {
        BuiltPipeline built;
        built.root = std::make_unique<Tracked> (destroyed);
        // After takeRoot the BuiltPipeline no longer owns the stage, so its destruction leaves the
        // stage alive until kept lets go.
        kept = built.takeRoot();
    }
    EXPECT_FALSE (destroyed);
    kept.reset();
    EXPECT_TRUE (destroyed);
}
