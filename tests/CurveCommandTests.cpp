/*
 * Tests the curve commands of MagicCommandHandler on a LaneMixer driven through a
 * CurveEditorController: invert, both DC removals, shift to zero crossing and render mix. Each
 * test checks the resulting lane tables, the undo steps each command records, and that undo
 * restores the lane. CurveCommandTest builds the mixer, an UndoManager, the controller over both
 * and the handler over the controller, and startFrom loads lane 1 straight into the mixer. The
 * last test runs edits while an engine renders alongside them and checks the table it publishes
 * against the final lanes.
 */
#include "RenderTestSupport.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/SeamlessTransferFunction.h"
#include "editing/CurveEditorController.h"
#include "editing/MagicCommandHandler.h"
#include "support/MessagePump.h"
#include "support/SampledCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using test_support::sampledCurve;

namespace
{
// Table length shared by every lane, used to walk the test curves.
constexpr int N = dsp_core::kCurveTableSize;

class CurveCommandTest : public ::testing::Test
{
protected:
    // Lane 1 (the selected one) becomes a drawn lane holding the curve, outside the history.
    void startFrom (const std::vector<double>& curve)
    {
        // The content type is set before the curve is written; tests that want another type change
        // it after startFrom.
        mixer.lanes[1].contentType = LaneMixer::ContentType::Drawn;
        mixer.setLaneCurve (1, curve);
    }

    std::vector<double> table (int lane) const
    {
        // Copies the table, so a later command cannot change a snapshot taken before it.
        return std::vector<double> (mixer.lanes[(size_t) lane].table);
    }
    int steps() const { return undoManager.getUndoDescriptions().size(); }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    // Members are built in declaration order, so mixer and undoManager exist before the controller
    // that refers to them, and the controller exists before commands.
    CurveEditorController controller { mixer, &undoManager };
    Handlers::MagicCommandHandler commands { controller };
};
} // namespace

TEST_F (CurveCommandTest, InvertTwiceGivesTheCurveBackInTwoSteps)
{
    const auto start = sampledCurve ([] (double x) { return 0.3 + 0.6 * x * x * x; });
    startFrom (start);

    // Negation is exact, so a second invert returns the table bit for bit, and the checks can use
    // equality.
    commands.invertVertical();
    EXPECT_EQ (table (1), sampledCurve ([] (double x) { return -(0.3 + 0.6 * x * x * x); }));
    commands.invertVertical();
    EXPECT_EQ (table (1), start);
    // Each invert is an undo step of its own.
    EXPECT_EQ (undoManager.getUndoDescriptions(), juce::StringArray ("Invert", "Invert"));

    controller.undo();
    controller.undo();
    EXPECT_EQ (table (1), start);
    // Two undos use up the history because startFrom put nothing in it.
    EXPECT_FALSE (controller.canUndo());
}

TEST_F (CurveCommandTest, RemovingDcSubtractsTheCentreSampleOrTheMeanWithoutClamping)
{
    // 0.5 at sample 8192 (just right of x = 0), 0.5 + x elsewhere.
    const auto offset = sampledCurve ([] (double x) { return 0.5 + x; });
    startFrom (offset);
    // 0.5 + x at the sample just right of 0 is a little over 0.5.
    const double centre = offset[8192];
    commands.removeDcInstantaneous();
    const auto shifted = table (1);
    for (int i = 0; i < N; ++i)
        ASSERT_EQ (shifted[(size_t) i], offset[(size_t) i] - centre) << i;
    // The first sample is 0.5 - 1 = -0.5. Minus a centre a little over 0.5, it falls just below -1
    // and stays there.
    EXPECT_LT (shifted.front(), -1.0); // not clamped
    EXPECT_EQ (controller.getUndoDescription(), "Remove DC (Instantaneous)");

    // A constant 0.3 has mean 0.3, so steady-state removal leaves zeros up to rounding.
    startFrom (std::vector<double> ((size_t) N, 0.3));
    commands.removeDcSteadyState();
    for (double v : table (1))
        ASSERT_NEAR (v, 0.0, 1e-12);
    EXPECT_EQ (controller.getUndoDescription(), "Remove DC (Steady State)");
}

TEST_F (CurveCommandTest, ShiftToZeroCrossingMovesTheNearestCrossingToTheCentre)
{
    // Crossing at x = 0.2: after the warp the curve crosses at the centre, and both ends stay.
    const auto crossing = sampledCurve ([] (double x) { return x - 0.2; });
    startFrom (crossing);
    commands.shiftToZeroCrossing();
    const auto warped = table (1);
    // Samples 8191 and 8193 sit either side of 8192. After the warp, 8191 is near 0 and the two
    // have opposite signs or a zero product.
    EXPECT_NEAR (warped[8191], 0.0, 1e-3);
    EXPECT_LT (warped[8191] * warped[8193], 1e-12);
    // The end samples keep their values to within 1e-12.
    EXPECT_NEAR (warped.front(), crossing.front(), 1e-12);
    EXPECT_NEAR (warped.back(), crossing.back(), 1e-12);
    EXPECT_EQ (controller.getUndoDescription(), "Shift to Zero Crossing");

    // Crossings at -0.1 and 0.5: the nearer one moves to the centre, so the curve is still below 0
    // at x = 0.5 (it would be above if the crossing at 0.5 had moved).
    startFrom (sampledCurve ([] (double x) { return (x + 0.1) * (x - 0.5); }));
    commands.shiftToZeroCrossing();
    const auto nearest = table (1);
    EXPECT_NEAR (nearest[8191], 0.0, 1e-3);
    EXPECT_LT (nearest[12287], -0.01);

    // No sign change and no zero sample: the samples stay, the lane still becomes drawn.
    const auto positive = sampledCurve ([] (double x) { return 0.6 + 0.3 * x; });
    startFrom (positive);
    // Set after startFrom to show that the command makes the lane drawn even when no sample moves.
    mixer.lanes[1].contentType = LaneMixer::ContentType::Preset;
    commands.shiftToZeroCrossing();
    EXPECT_EQ (table (1), positive);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Drawn);
}

TEST_F (CurveCommandTest, RenderMixPutsTheWholeMixIntoTheSelectedLaneAndUndoesInOneStep)
{
    // Both mixer modes run on one fixture. Each pass records the amplitudes and the table afresh,
    // and the undo at its end puts back the state the next pass starts from.
    for (const auto mode : { LaneMixer::MixerMode::Blend, LaneMixer::MixerMode::Scan })
    {
        SCOPED_TRACE ((int) mode);
        mixer.mixerMode = mode;
        mixer.morphPosition = 0.3;
        mixer.setLaneAmplitude (2, 0.5);
        mixer.setLaneAmplitude (4, -0.25);
        auto& lane = mixer.lanes[1];
        // Lane 1 gets spline content, anchors, an equation and a preset path, so the test can see
        // render mix clear them and undo bring back the content type and equation.
        lane.contentType = LaneMixer::ContentType::Spline;
        lane.anchors = { {}, {} };
        lane.equationText = "x";
        lane.presetSourcePath = "/a.tfunc";
        std::vector<double> amplitudes;
        for (int i = 0; i < mixer.numLanes; ++i)
            amplitudes.push_back (mixer.lanes[(size_t) i].amplitude);
        const auto tableBefore = table (1);
        // The expected table is the mix computed before the command changes any amplitude.
        const auto expected = render_test::mixOf (mixer);

        commands.renderMix();
        EXPECT_EQ (table (1), expected);
        // After rendering, lane 1 sounds alone at amplitude 1 and every other lane is at 0.
        EXPECT_EQ (lane.amplitude.load(), 1.0);
        for (int i = 0; i < mixer.numLanes; ++i)
        {
            if (i != 1)
            {
                EXPECT_EQ (mixer.lanes[(size_t) i].amplitude.load(), 0.0) << i;
            }
        }
        EXPECT_EQ (lane.contentType, LaneMixer::ContentType::Drawn);
        EXPECT_TRUE (lane.anchors.empty());
        EXPECT_TRUE (lane.equationText.empty());
        EXPECT_TRUE (lane.presetSourcePath.empty());
        EXPECT_EQ (controller.getUndoDescription(), "Render Mix");

        // One undo brings back every amplitude, the table and the lane's content.
        controller.undo();
        for (int i = 0; i < mixer.numLanes; ++i)
            EXPECT_EQ (mixer.lanes[(size_t) i].amplitude.load(), amplitudes[(size_t) i]) << i;
        EXPECT_EQ (table (1), tableBefore);
        EXPECT_EQ (lane.contentType, LaneMixer::ContentType::Spline);
        EXPECT_EQ (lane.equationText, "x");
    }
}

TEST_F (CurveCommandTest, ACommandThatChangesNothingRecordsNothing)
{
    // On an all-zero table both DC removals have nothing to subtract, so neither pushes an undo
    // step.
    startFrom (std::vector<double> ((size_t) N, 0.0));
    commands.removeDcSteadyState();
    commands.removeDcInstantaneous();
    EXPECT_EQ (steps(), 0);
}

// Commands and expressions applied while the render thread runs: once the last edit is in, the
// published table is the mix of the final lanes.
TEST (CurveEditsWhileRendering, PublishedTableFollowsTheFinalLanes)
{
    dsp_core::SeamlessTransferFunction engine;
    // From here the engine renders alongside every edit below.
    engine.startSeamlessUpdates();
    auto& mixer = engine.getLaneMixer();
    mixer.setLaneAmplitude (1, 0.8);
    mixer.setLaneAmplitude (3, 0.4);
    juce::UndoManager undoManager;
    CurveEditorController controller (mixer, &undoManager);
    Handlers::MagicCommandHandler commands (controller);

    // Twenty rounds alternate lanes 1 and 3. Each applies sin(k * x) + m with k = round + 1, then
    // three commands, and moves the morph from 0 towards 0.95. Rounds 0, 5, 10 and 15 also undo
    // the last edit.
    for (int round = 0; round < 20; ++round)
    {
        controller.setSelectedLane (round % 2 == 0 ? 1 : 3);
        ASSERT_TRUE (controller.applyUnifiedExpression ("sin(" + juce::String (round + 1) + " * x) + m", true)
                         .success);
        commands.invertVertical();
        commands.shiftToZeroCrossing();
        commands.removeDcSteadyState();
        controller.setMorphPosition (round / 20.0);
        // Called directly rather than waiting for the message loop to deliver it.
        controller.handleAsyncUpdate();
        if (round % 5 == 0)
            controller.undo();
        test_support::pumpMessages (1);
    }
    controller.setSelectedLane (2);
    // A final render into lane 2 is the last edit the published table must reflect.
    commands.renderMix();

    EXPECT_TRUE (render_test::publishedTableFollowsTheLanes (engine));
}
