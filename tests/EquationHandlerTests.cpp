/*
 * Exercises the controller's unified-expression path against a real lane mixer, comparing lane
 * tables with what a freshly compiled expression gives at the same morph position over the basis
 * from ChebyshevBasis::getShared (40). The fixture builds one mixer, one undo manager and one
 * controller, plus a recorder that logs the events the controller emits. Tests change the morph
 * with setMorphPosition and then call handleAsyncUpdate themselves, so re-evaluation has happened
 * before the checks. Failure cases check that the table, content type, structure version, compiled
 * slot, undo history and events are all left as they were.
 */
#include "dsp/ChebyshevBasis.h"
#include "dsp/CompiledLaneExpression.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "support/ControllerEventRecorder.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace transfer_function_editor;
using Controllers::CurveEditorController;
using dsp_core::LaneMixer;
using test_support::ControllerEventRecorder;
using Events = std::vector<std::string>;

namespace
{
// Reference curve for comparing a lane's table bit for bit: compiles the text in a fresh
// expression and evaluates it at the given morph position. A failed compile or evaluate is
// reported through EXPECT_TRUE, which does not stop the calling test.
std::vector<double> evaluated (const juce::String& text, bool normalise, double morph)
{
    dsp_core::CompiledLaneExpression expression;
    EXPECT_TRUE (expression.compile (text, normalise));
    std::vector<double> out;
    EXPECT_TRUE (expression.evaluate (morph, *dsp_core::ChebyshevBasis::getShared (40), out));
    return out;
}

// Largest absolute value, 0 for an empty curve; it tells a normalised table (peak 1) from a raw
// one, e.g. raw 0.5 * x over [-1, 1] peaks at 0.5.
double peak (const std::vector<double>& curve)
{
    double result = 0.0;
    for (double v : curve)
        result = std::max (result, std::abs (v));
    return result;
}

class EquationHandlerTest : public ::testing::Test
{
protected:
    // Returns a copy, so a snapshot taken before an action stays fixed for later comparison.
    std::vector<double> table (int lane) const
    {
        return std::vector<double> (mixer.lanes[(size_t) lane].table);
    }

    LaneMixer mixer;
    juce::UndoManager undoManager;
    // Members are built in declaration order: the controller needs the mixer and undo manager
    // first, and the recorder needs the controller.
    CurveEditorController controller { mixer, &undoManager };
    ControllerEventRecorder recorder { controller };
};
} // namespace

TEST_F (EquationHandlerTest, FailedAppliesExplainWhyAndChangeNothing)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Each kind of failure with the exact message returned; blank text counts as empty, sqrt(x) is
    // invalid for negative x in the checked range, and 1 / (n - 3) divides by zero at n = 3.
    const std::vector<Case> cases {
        { "x * x; n", "Combined f(x); f(n) is no longer supported. Use one expression per lane." },
        { "", "Expression cannot be empty" },
        { "   ", "Expression cannot be empty" },
        { "x +", "Invalid base expression: x +" },
        { "1 / n +", "Invalid harmonic expression: 1 / n +" },
        { "sqrt(x)", "Base expression produces invalid values (NaN or infinity) in the input range [-1, 1]" },
        { "1 / (n - 3)", "Harmonic expression produces invalid values (NaN or infinity)" },
    };

    const auto before = table (1);
    const auto version = mixer.structureVersion.load();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto result = controller.applyUnifiedExpression (c.text, true);
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.errorMessage, c.message);
    }
    // Lane 1 is the selected lane here, so every failed apply targeted it; it keeps its snapshot
    // table and stays Harmonic.
    EXPECT_EQ (table (1), before);
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Harmonic);
    EXPECT_EQ (mixer.structureVersion.load(), version);
    EXPECT_EQ (controller.getEquationHandler().compiledExpression (1), nullptr);
    EXPECT_FALSE (controller.canUndo());
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (EquationHandlerTest, SuccessfulApplyMakesAnEquationLaneInOneStep)
{
    // With normalise off the table holds raw values; the controller emits Equation, then
    // UndoState, and records one named undo step.
    const auto result = controller.applyUnifiedExpression ("0.5 * x * x * x", false);
    EXPECT_TRUE (result.success);
    EXPECT_TRUE (result.errorMessage.isEmpty());
    EXPECT_EQ (table (1), evaluated ("0.5 * x * x * x", false, 0.0));
    EXPECT_EQ (mixer.lanes[1].contentType, LaneMixer::ContentType::Equation);
    EXPECT_EQ (mixer.lanes[1].equationText, "0.5 * x * x * x");
    EXPECT_EQ (controller.getUndoDescription(), "Apply Unified Expression");
    EXPECT_EQ (recorder.events, (Events { "Equation", "UndoState" }));

    // A harmonic expression, evaluated at the applied morph position.
    controller.applyMorphPosition (0.5);
    controller.setSelectedLane (2);
    ASSERT_TRUE (controller.applyUnifiedExpression ("m / n", true).success);
    EXPECT_EQ (table (2), evaluated ("m / n", true, 0.5));

    // Undoing the second apply returns lane 2 to Harmonic with no stored text.
    controller.undo();
    EXPECT_EQ (mixer.lanes[2].contentType, LaneMixer::ContentType::Harmonic);
    EXPECT_TRUE (mixer.lanes[2].equationText.empty());
}

TEST_F (EquationHandlerTest, LaneWhoseTextChangedUnderItsSlotIsRecompiledNormalising)
{
    ASSERT_TRUE (controller.applyUnifiedExpression ("0.5 * x", false).success);
    ASSERT_TRUE (controller.applyUnifiedExpression ("0.25 * x", false).success);
    // The second apply replaces the first; raw 0.25 * x peaks at 0.25.
    EXPECT_NEAR (peak (table (1)), 0.25, 1e-12);

    // The undo brings the old text back, but the slot still holds the newer expression.
    controller.undo();
    EXPECT_EQ (mixer.lanes[1].equationText, "0.5 * x");
    EXPECT_NEAR (peak (table (1)), 0.5, 1e-12);
    // Undo restores text and table, but the compiled slot keeps the later source.
    EXPECT_EQ (controller.getEquationHandler().compiledExpression (1)->getSource(), "0.25 * x");

    controller.setMorphPosition (0.3);
    // The slot's source no longer matches the lane text, so re-evaluation compiles the lane again
    // from its text, with normalisation on: the peak becomes 1.0, not 0.5.
    controller.handleAsyncUpdate();
    EXPECT_EQ (controller.getEquationHandler().compiledExpression (1)->getSource(), "0.5 * x");
    EXPECT_EQ (table (1), evaluated ("0.5 * x", true, 0.3));
    EXPECT_NEAR (peak (table (1)), 1.0, 1e-12);
}

TEST_F (EquationHandlerTest, MorphReevaluationKeepsTheTableOfALaneThatFails)
{
    ASSERT_TRUE (controller.applyUnifiedExpression ("x / (1.5 - m)", false).success);
    controller.setSelectedLane (3);
    mixer.lanes[3].contentType = LaneMixer::ContentType::Equation;
    mixer.lanes[3].equationText = "x +"; // does not compile: the lane is skipped
    mixer.lanes[4].contentType = LaneMixer::ContentType::Equation;
    mixer.lanes[4].equationText = "x / (m - 0.5)"; // infinite at m = 0.5
    const auto lane3 = table (3);
    const auto lane4 = table (4);

    // At m = 0.5 lane 1 is x / 1.0; lane 3 fails to compile and lane 4 divides by zero, and both
    // keep their snapshot tables.
    controller.setMorphPosition (0.5);
    controller.handleAsyncUpdate();
    const auto atHalf = table (1);
    EXPECT_EQ (atHalf, evaluated ("x / (1.5 - m)", false, 0.5));
    EXPECT_EQ (table (3), lane3);
    EXPECT_EQ (table (4), lane4);

    // Lanes moved under their slots: lane 1's expression is found in slot 1 no longer once lane 0
    // goes, and is compiled again for its new position.
    controller.removeLane (0);
    controller.setMorphPosition (1.0);
    controller.handleAsyncUpdate();
    // The equation lane is now at index 0; compiled again with normalise on, at m = 1 the curve x
    // / 0.5 = 2x is scaled to peak 1.
    EXPECT_EQ (table (0), evaluated ("x / (1.5 - m)", true, 1.0));
    EXPECT_EQ (controller.getEquationHandler().compiledExpression (0)->getSource(), "x / (1.5 - m)");
}

TEST_F (EquationHandlerTest, MorphPositionIsClampedAndNaNIgnored)
{
    struct Case
    {
        double position;
        double applied;
    };
    // 1.7 and infinity clamp to 1 and -0.2 to 0; NaN is ignored, so the expected 0.4 comes from
    // the case before it, and the order of cases matters.
    for (const auto& c : { Case { 1.7, 1.0 }, Case { -0.2, 0.0 }, Case { 0.4, 0.4 },
                           Case { std::nan (""), 0.4 }, Case { INFINITY, 1.0 } })
    {
        SCOPED_TRACE (c.position);
        controller.setMorphPosition (c.position);
        controller.handleAsyncUpdate();
        EXPECT_EQ (controller.getMorphPosition(), c.applied);
    }
}

// The audio thread's morph calls: a burst from another thread, picked up by the message thread's
// timer, ends with the lanes at the last position; the calls neither allocate nor lock.
TEST_F (EquationHandlerTest, BurstFromAnotherThreadEndsOnTheLastPosition)
{
    const juce::String text = "x * m + (1 - m) * x * x * x";
    ASSERT_TRUE (controller.applyUnifiedExpression (text, true).success);
    const auto countBefore = controller.getMorphUpdateCount();

    constexpr int calls = 5000;
    test_support::RealtimeViolations violations;
    violations.allocations = -1; // stays so if the thread never ran
    std::thread audio (
        [&]
        {
            test_support::RealtimeGuard guard;
            for (int i = 0; i < calls; ++i)
                controller.setMorphPosition (i == calls - 1 ? 0.625 : (i % 100) / 100.0);
            violations = guard.counts();
        });
    audio.join();
    EXPECT_TRUE (test_support::isRealtimeSafe (violations));
    // Each call counts as one morph update, though the table is rebuilt later on the message
    // thread.
    EXPECT_EQ (controller.getMorphUpdateCount(), countBefore + calls);

    const auto expected = evaluated (text, true, 0.625);
    // pumpUntil runs the message loop until the timer has applied 0.625 and lane 1 matches the
    // reference at that position.
    EXPECT_TRUE (test_support::pumpUntil (
        [&] { return controller.getMorphPosition() == 0.625 && table (1) == expected; }));
}
