/*
 * Exercises the paint operation handler reached through CurveEditorController. It covers
 * pointer-to-index mapping, line drawing between stroke points, odd-symmetry mirroring, repeated
 * kernels, clamping and per-step notification for every brush, batch and invalid-lane behaviour,
 * and a stroke painted while the seamless engine renders. The fixture fills lane 1 with kFlat and
 * counts mixer change callbacks, so changedIndices lists exactly the samples a stroke wrote.
 * Pointer coordinates are normalised: pointerX picks the middle of a table cell and pointerY maps
 * a lane value to [0, 1].
 */
#include "RenderTestSupport.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/SeamlessTransferFunction.h"
#include "editing/BrushSettings.h"
#include "editing/CurveEditorController.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using Services::BrushType;

namespace
{
constexpr int kLast = dsp_core::kCurveTableSize - 1;
// The value lanes start from: no brush or line in these tests writes it, so every write shows.
constexpr double kFlat = 0.35;

// x of the pointer that lands on table index i.
double pointerX (int index)
{
    // The + 0.5 puts the pointer in the middle of cell i, so the index mapping lands on i without
    // sitting on a cell edge.
    return (index + 0.5) / dsp_core::kCurveTableSize;
}

// The pointer height for a lane value in [-1, 1].
double pointerY (double value)
{
    // Maps -1 to 0, 0 to 0.5 and 1 to 1; for example -0.5 gives 0.25.
    return (value + 1.0) / 2.0;
}

class PaintHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lane 1 (selected after construction) flat, so every written sample shows.
        lane().table.assign ((size_t) dsp_core::kCurveTableSize, kFlat);
        // Odd symmetry is off by default here, so writes are not mirrored unless a test turns it
        // on.
        lane().oddSymmetryEnabled = false;
        // Counts each change notification the mixer sends, for the per-step checks.
        mixer.setChangeCallback ([this] { ++notifications; });
    }

    LaneMixer::Lane& lane() { return mixer.lanes[1]; }
    Handlers::PaintOperationHandler& handler() { return controller.getPaintHandler(); }

    std::vector<int> changedIndices() const
    {
        // Exact comparison with kFlat works because no write in these tests stores that value.
        std::vector<int> changed;
        for (int i = 0; i <= kLast; ++i)
            if (mixer.lanes[1].table[(size_t) i] != kFlat)
                changed.push_back (i);
        return changed;
    }

    static std::vector<int> range (int first, int last)
    {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back (i);
        return r;
    }

    LaneMixer mixer;
    CurveEditorController controller { mixer, nullptr };
    int notifications = 0;
};
} // namespace

TEST_F (PaintHandlerTest, PointerPositionsMapToTableIndices)
{
    const std::vector<std::pair<double, int>> cases {
        { 0.0, 0 }, { 1.0, kLast }, { -0.5, 0 }, { 2.0, kLast }, { 0.5, 8192 }, { std::nan (""), 0 },
    };
    for (const auto& [x, expected] : cases)
    {
        // y = 0.5 is lane value 0; the false flag starts a fresh step rather than continuing a
        // line.
        handler().applyStrokePoint (x, 0.5, false);
        EXPECT_EQ (handler().getCurrentIndex(), expected) << "x = " << x;
    }
}

TEST_F (PaintHandlerTest, StandardDragDrawsALineAndItsMirrorOnOddSymmetricLanes)
{
    for (const bool odd : { false, true })
    {
        SCOPED_TRACE (odd ? "odd-symmetric" : "plain");
        lane().table.assign ((size_t) dsp_core::kCurveTableSize, kFlat);
        lane().oddSymmetryEnabled = odd;
        controller.getBrushSettings().parameters.radius = 0; // the first step writes index 100 only

        handler().beginStroke();
        handler().applyStrokePoint (pointerX (100), pointerY (-0.5), false);
        // The continuation flag draws a line from index 100 at -0.5 to index 110 at 0.5, so each
        // index gets -0.5 + (i - 100) * 0.1; for example index 105 gets 0.0.
        handler().applyStrokePoint (pointerX (110), pointerY (0.5), true);

        std::vector<int> expectedChanged = range (100, 110);
        if (odd)
        {
            // Mirror indices kLast - 110 to kLast - 100 are larger than 110, so appending keeps
            // the list ascending.
            for (int i = kLast - 110; i <= kLast - 100; ++i)
                expectedChanged.push_back (i);
        }
        EXPECT_EQ (changedIndices(), expectedChanged);
        for (int i = 100; i <= 110; ++i)
        {
            const double expected = -0.5 + (i - 100) * 0.1;
            EXPECT_NEAR (lane().table[(size_t) i], expected, 1e-12) << i;
            if (odd)
            {
                // The mirrored sample holds the negated value.
                EXPECT_NEAR (lane().table[(size_t) (kLast - i)], -expected, 1e-12) << i;
            }
        }
    }
}

TEST_F (PaintHandlerTest, KernelStopsAtTheCentreOfOddSymmetricLanes)
{
    lane().oddSymmetryEnabled = true;
    controller.getBrushSettings().parameters.radius = 24;
    handler().beginStroke();
    handler().applyStrokePoint (pointerX (8180), pointerY (0.9), false);

    // 8156..8191 from the kernel, 8192..8227 from its mirror.
    EXPECT_EQ (changedIndices(), range (8156, 8227));
    for (int i = 8156; i <= 8191; ++i)
        EXPECT_DOUBLE_EQ (lane().table[(size_t) (kLast - i)], -lane().table[(size_t) i]);
}

TEST_F (PaintHandlerTest, RepeatedStepAtOneIndexAppliesTheKernelAgain)
{
    handler().beginStroke();
    handler().applyStrokePoint (pointerX (4000), pointerY (1.0), false);
    const double once = lane().table[4010];
    // Index 4010, ten cells from the centre, rises again on the repeated step yet stays at or
    // below 1.
    handler().applyStrokePoint (pointerX (4000), pointerY (1.0), true);
    EXPECT_GT (lane().table[4010], once);
    EXPECT_LE (lane().table[4010], 1.0);
}

TEST_F (PaintHandlerTest, EveryBrushKeepsValuesInRangeAndNotifiesOncePerStep)
{
    // Covers every brush type from 0 up to Texture.
    for (std::uint8_t type = 0; type <= (std::uint8_t) BrushType::Texture; ++type)
    {
        SCOPED_TRACE ((int) type);
        auto& brush = controller.getBrushSettings();
        brush.brushType = type;
        brush.updateStrategy();
        brush.setSize (2);
        brush.parameters.noiseAmplitude = 50.0; // far beyond the range, to provoke overshoot
        for (int i = 0; i <= kLast; ++i)
            lane().table[(size_t) i] = (i / 100) % 2 == 0 ? 1.0 : -1.0;

        notifications = 0;
        const auto versionBefore = mixer.structureVersion.load();
        // The strategy gets its own beginStroke as well as the handler's.
        brush.strategy->beginStroke();
        handler().beginStroke();
        const std::vector<std::pair<double, double>> stroke {
            { 0.2, 1.5 }, { 0.3, -0.7 }, { 0.3, 0.2 }, { 0.9, 0.0 }
        };
        for (size_t step = 0; step < stroke.size(); ++step)
            handler().applyStrokePoint (stroke[step].first, stroke[step].second, step > 0);

        EXPECT_EQ (notifications, 4);
        // The structure version advances once per step, matching the four notifications.
        EXPECT_EQ (mixer.structureVersion.load(), versionBefore + 4);
        for (double v : lane().table)
            ASSERT_TRUE (v >= -1.0 && v <= 1.0) << v;
    }
}

TEST_F (PaintHandlerTest, StepsNotifyInsideABatchWithoutAValidLaneNothingHappens)
{
    {
        const LaneMixer::BatchScope batch (mixer);
        const auto before = mixer.structureVersion.load();
        handler().beginStroke();
        handler().applyStrokePoint (0.5, 0.9, false);
        // Inside an open batch a stroke step still bumps the version and notifies once.
        EXPECT_EQ (mixer.structureVersion.load(), before + 1);
        EXPECT_EQ (notifications, 1);
    }

    struct Case
    {
        const char* name;
        int selection;
    };
    for (const auto& c : { Case { "no selection", -1 }, Case { "beyond the lanes", 55 } })
    {
        SCOPED_TRACE (c.name);
        auto snapshot = controller.captureSnapshot();
        snapshot.selectedLane = c.selection;
        // Restore clamps a selection beyond the lanes, so write the query's answer directly.
        Handlers::PaintOperationHandler detached (
            mixer, controller.getBrushSettings(), controller.getCurveDomain(), [] { return true; },
            [&] { return c.selection; });

        std::vector<std::vector<double>> tables;
        for (int i = 0; i < mixer.numLanes; ++i)
            tables.emplace_back (mixer.lanes[(size_t) i].table);
        const auto version = mixer.structureVersion.load();

        detached.beginStroke();
        detached.applyStrokePoint (0.5, 1.0, false);
        detached.writeSample (10, 0.9);
        // With no valid lane, the write is dropped and reads return 0.
        EXPECT_EQ (detached.readSample (10), 0.0);
        EXPECT_EQ (mixer.structureVersion.load(), version);
        for (int i = 0; i < mixer.numLanes; ++i)
            EXPECT_EQ (std::vector<double> (mixer.lanes[(size_t) i].table), tables[(size_t) i]);
    }
    // Reads outside the table return 0 on a valid lane too.
    EXPECT_EQ (handler().readSample (-1), 0.0);
    EXPECT_EQ (handler().readSample (dsp_core::kCurveTableSize), 0.0);
}

// A stroke painted while the render thread runs: once the last step is in, the published curve is
// the mix of the lanes as painted.
TEST (PaintStrokeWhileRendering, PublishedTableFollowsTheFinalLanes)
{
    dsp_core::SeamlessTransferFunction engine;
    engine.startSeamlessUpdates();
    auto& mixer = engine.getLaneMixer();
    // Lane 1 is mixed at 0.8, so what is painted there shows in the published curve.
    mixer.setLaneAmplitude (1, 0.8);
    CurveEditorController controller (mixer, nullptr);

    auto& handler = controller.getPaintHandler();
    controller.beginEdit();
    handler.beginStroke();
    for (int step = 0; step < 200; ++step)
    {
        // x runs from 0.1 to 0.1 + 0.004 * 199 = 0.896.
        const double x = 0.1 + 0.004 * step;
        handler.applyStrokePoint (x, 0.5 + 0.45 * std::sin (step * 0.1), step > 0);
        // Every 20 steps, 10 times in all, pending messages run in the middle of the stroke.
        if (step % 20 == 0)
            test_support::pumpMessages (1);
    }
    // Commits the whole stroke as one edit.
    controller.commitEdit ("Paint Stroke");

    // The audio side takes every table the renderer publishes, as the audio thread would.
    EXPECT_TRUE (render_test::publishedTableFollowsTheLanes (engine));
}
