#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/QuietEditorTest.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/panels/DialStyles.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

namespace
{
using test_support::MouseDriver;
using ToneSide = PluginProcessorEditor::ToneSide;
namespace tone = ui_panels::tone;
namespace character = ui_panels::character;

class ToneCharacterEditor : public test_support::QuietEditorTest
{
protected:
    juce::StringArray steps() { return undoNames(); }
    int overflowMode() { return processor().getSettings().overflowMode.load(); }

    // A vertical drag on a control, as a user makes it: more than the boxes' 2-pixel dead zone.
    static void dragUp (juce::Component& control, float pixels)
    {
        control.setSize (std::max (control.getWidth(), 60), std::max (control.getHeight(), 40));
        MouseDriver mouse (control);
        const auto centre = control.getLocalBounds().getCentre().toFloat();
        mouse.dragAlong (centre, centre.translated (0.0f, -pixels));
    }
};

TEST_F (ToneCharacterEditor, RebindingToPostMovesAllNineBindingsAndLeavesPreAlone)
{
    auto* panel = editor->getToneOptionsPanel();
    ASSERT_NE (panel, nullptr);
    const auto preCutoff = plain ("tonePreCutoff");
    const auto postCutoff = plain ("tonePostCutoff");

    editor->bindToneOptionsPanel (ToneSide::post);
    dragUp (panel->getBox (tone::frequencyBox), 40.0f);
    EXPECT_EQ (plain ("tonePreCutoff"), preCutoff);
    EXPECT_GT (plain ("tonePostCutoff"), postCutoff);
    EXPECT_EQ (steps(), juce::StringArray { "Adjust Tone Frequency" });

    // The type box now edits the post stage, named for it.
    panel->getTypeCombo().onItemSelected (tone::bell + 1);
    EXPECT_EQ ((int) plain ("tonePostType"), tone::bell);
    EXPECT_EQ ((int) plain ("tonePreType"), tone::off);
    EXPECT_EQ (undo().getUndoDescription(), "Change Post Tone Type");
    // Choosing the current type again is no step.
    panel->getTypeCombo().onItemSelected (tone::bell + 1);
    EXPECT_EQ (steps().size(), 2);

    // Automation of the stage it left no longer reaches the box.
    tree().getParameter ("tonePreResonance")->setValueNotifyingHost (0.75f);
    EXPECT_NE (panel->getBox (tone::resonanceBox).getValue(), 0.75);
    editor->bindToneOptionsPanel (ToneSide::pre);
    EXPECT_DOUBLE_EQ (panel->getBox (tone::resonanceBox).getValue(), 0.75);
    panel->getTypeCombo().onItemSelected (tone::lowpass12 + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Change Pre Tone Type");
    EXPECT_EQ (steps().size(), 3);
}

TEST_F (ToneCharacterEditor, EveryToneBoxRecordsItsOwnStepName)
{
    auto* panel = editor->getToneOptionsPanel();
    ASSERT_NE (panel, nullptr);
    // Fat takes input only for the lowpass types.
    panel->setToneType (tone::lowpass24);
    const std::pair<tone::Box, const char*> boxes[] = {
        { tone::resonanceBox, "Adjust Tone Resonance" },
        { tone::fatBox, "Adjust Tone Fat" },
        { tone::gainBox, "Adjust Tone Gain" },
        { tone::lowShelfBox, "Adjust Tone LS Ratio" },
        { tone::qBox, "Adjust Tone Q" },
        { tone::mixBox, "Adjust IR Mix" },
        { tone::chokeBox, "Adjust Tone Choke" },
    };
    for (const auto& [box, name] : boxes)
    {
        SCOPED_TRACE (name);
        auto& control = panel->getBox (box);
        // Boxes sitting at the top of their range move down.
        const auto atTop = control.getValue() >= control.getMaximum();
        dragUp (control, atTop ? -40.0f : 40.0f);
        EXPECT_EQ (undo().getUndoDescription(), name);
    }
}

TEST_F (ToneCharacterEditor, OverflowModeIsOneStepAndTheSameModeAgainOnlyRefreshes)
{
    auto* panel = editor->getCharacterOptionsPanel();
    ASSERT_NE (panel, nullptr);
    auto& combo = panel->getOverflowCombo();
    auto& surge = panel->getBox (character::surgeBox);
    EXPECT_EQ (combo.getSelectedId(), overflowMode() + 1);
    EXPECT_FALSE (surge.isEnabled());

    combo.onItemSelected (5);
    EXPECT_EQ (overflowMode(), 4);
    EXPECT_EQ (steps(), juce::StringArray { "Change Overflow Mode" });
    EXPECT_TRUE (surge.isEnabled());
    EXPECT_EQ (combo.getSelectedId(), 5);

    // Knock the row out of step: choosing Surge again records nothing but brings it back.
    surge.setEnabled (false);
    combo.setSelectedId (1);
    combo.onItemSelected (5);
    EXPECT_EQ (steps().size(), 1);
    EXPECT_TRUE (surge.isEnabled());
    EXPECT_EQ (combo.getSelectedId(), 5);

    // Undo goes through the processor; its settings announcement brings the row along.
    undo().undo();
    EXPECT_EQ (overflowMode(), 0);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return combo.getSelectedId() == 1; }));
    EXPECT_FALSE (surge.isEnabled());
}

TEST_F (ToneCharacterEditor, HysteresisSwitchIsOneNamedStepEachWayAndTheControlsFollow)
{
    auto* options = editor->getCharacterOptionsPanel();
    auto* dials = editor->getCharacterControlsPanel();
    ASSERT_NE (options, nullptr);
    ASSERT_NE (dials, nullptr);
    ASSERT_LT (plain ("hysteresisEnabled"), 0.5f);
    auto& coercivity = options->getBox (character::coercivityBox);
    EXPECT_FALSE (coercivity.isEnabled());
    EXPECT_TRUE (dials->getCoercivityKnob().getStyle() == ui_panels::toneKnobStyle());

    MouseDriver mouse (options->getHysteresisToggle());
    options->getHysteresisToggle().setSize (60, 40);
    mouse.click ({ 30.0f, 20.0f });
    EXPECT_GT (plain ("hysteresisEnabled"), 0.5f);
    EXPECT_EQ (steps(), juce::StringArray { "Enable Hysteresis" });
    EXPECT_TRUE (options->getHysteresisToggle().getToggleState());
    EXPECT_TRUE (coercivity.isEnabled());
    EXPECT_TRUE (dials->getCoercivityKnob().getStyle() == ui_core::styles::knob());
    auto* curve = editor->getTransferFunctionPanel()->getVisualizer();
    EXPECT_TRUE (curve->isShowingLoop()) << "the loop takes the curve's place at once";

    mouse.click ({ 30.0f, 20.0f });
    EXPECT_LT (plain ("hysteresisEnabled"), 0.5f);
    EXPECT_EQ (undo().getUndoDescription(), "Disable Hysteresis");
    EXPECT_EQ (steps().size(), 2);
    EXPECT_FALSE (options->getHysteresisToggle().getToggleState());
    EXPECT_FALSE (coercivity.isEnabled());
    EXPECT_TRUE (curve->isShowingLiveCurve());

    // Undo sets the parameter behind the switch's back: the listening binding brings it along.
    undo().undo();
    EXPECT_TRUE (test_support::pumpUntil ([&] { return options->getHysteresisToggle().getToggleState(); }));
    EXPECT_TRUE (coercivity.isEnabled());
    EXPECT_TRUE (dials->getCoercivityKnob().getStyle() == ui_core::styles::knob());
}

TEST_F (ToneCharacterEditor, BiasDragsKeepTheCurveBiasDotShownAndRecordOneStep)
{
    // The dot is placed when the curve display paints, which it does only in a window.
    KXD_SKIP_WITHOUT_DISPLAY();
    auto* options = editor->getCharacterOptionsPanel();
    auto* dials = editor->getCharacterControlsPanel();
    auto* curves = editor->getTransferFunctionPanel();
    ASSERT_NE (options, nullptr);
    ASSERT_NE (dials, nullptr);
    ASSERT_NE (curves, nullptr);
    auto* dot = curves->getVisualizer()->getBiasDot();
    ASSERT_NE (dot, nullptr);
    ASSERT_EQ (plain ("bias"), 0.0f);

    auto& box = options->getBox (character::biasBox);
    box.setSize (60, 40);
    MouseDriver mouse (box);
    mouse.press ({ 30.0f, 20.0f });
    mouse.drag ({ 30.0f, 20.0f }); // not yet a drag: a bias of 0 keeps the dot hidden
    mouse.drag ({ 30.0f, 10.0f });
    EXPECT_TRUE (test_support::pumpUntil ([&] { return dot->isInteractive(); }));
    mouse.release ({ 30.0f, 10.0f });
    EXPECT_GT (plain ("bias"), 0.0f);
    EXPECT_EQ (steps(), juce::StringArray { "Adjust Bias" });

    // Back to 0 by the dial's Alt-click (its double-click opens the value card): no longer dragged,
    // the dot goes.
    auto& knob = dials->getBiasKnob();
    knob.setSize (56, 56);
    MouseDriver knobMouse (knob);
    knobMouse.click ({ 28.0f, 28.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                           | juce::ModifierKeys::altModifier));
    EXPECT_EQ (plain ("bias"), 0.0f);
    EXPECT_EQ (steps().size(), 2);
    EXPECT_EQ (undo().getUndoDescription(), "Adjust Bias");
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !dot->isInteractive(); }));
}
} // namespace
