/*
 * Tests the modulator editor's interface: the amount panel's tooltip and layout, which source-row
 * controls are enabled for each slot setting, how gestures become single named undo steps, slot
 * chip clicks, host-driven type swaps, the rendered strip's level bars, label widths, and
 * highlight styles across a theme change. Editor tests share ModulatorEditorTest, which sets up
 * the default theme before building an EditorHarness and destroys the harness before the theme.
 * Parameters are written the way host automation would write them. A change made from another
 * thread shows in the editor only after messages are pumped, so those checks poll with pumpUntil.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "ui/editor/chips/ChipStyles.h"
#include "ui/editor/modulators/ModulatorAmountPanel.h"
#include "ui/editor/modulators/ModulatorSlotPanel.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ThemeSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using test_support::EditorHarness;

// Tooltip percentages round halves away from zero: 0.125 is 12.5% and shows as 13%, while 0.994 is
// 99.4% and shows as 99%.
TEST (ModulatorAmountPanel, TooltipRoundsHalvesAwayFromZero)
{
    ui_panels::ModulatorAmountPanel panel;
    auto& knob = panel.getAmountKnob();
    for (const auto& [value, text] :
         { std::pair { 0.125, "Modulation Amount: 13%" }, std::pair { 0.0, "Modulation Amount: 0%" },
           std::pair { 0.994, "Modulation Amount: 99%" }, std::pair { 1.0, "Modulation Amount: 100%" } })
    {
        // The synchronous notification updates the tooltip before the next line reads it.
        knob.setValue (value, juce::sendNotificationSync);
        // Streaming the value names the failing case in the message.
        EXPECT_EQ (knob.getTooltip(), text) << value;
    }
    EXPECT_EQ (panel.getSizeLabel().getText(), "Size");
}

// Worked layout for an 80 x 100 panel with padding 2: the 56-px knob is centred at x = (80 - 56) /
// 2 = 12, and its bottom sits at 42 + 56 = 98 = 100 - padding. The label ends labelGap 4 above it
// at y 38 and spans 80 - 2 x 2 = 76 px from x = 2.
TEST (ModulatorAmountPanel, PutsTheDialAtTheBottomCentreAndTheLabelAboveIt)
{
    ui_panels::ModulatorAmountPanel panel;
    ui_panels::ControlPanelStyle style;
    style.padding = 2;
    style.labelGap = 4;
    // The style is set before setSize, so the layout done on resize already uses padding 2 and gap
    // 4.
    panel.setStyle (style);
    panel.setSize (80, 100);
    EXPECT_EQ (panel.getAmountKnob().getBounds(), juce::Rectangle<int> (12, 42, 56, 56));
    const auto label = panel.getSizeLabel().getBounds();
    EXPECT_EQ (label.getBottom(), 42 - 4);
    EXPECT_EQ (label.getX(), 2);
    EXPECT_EQ (label.getWidth(), 76);
}

//==============================================================================
class ModulatorEditorTest : public test_support::DefaultThemeTest
{
protected:
    // The theme must exist before the editor is built. playsAudio() is virtual and is safe to call
    // here, outside the constructor, so subclasses such as ModulatorStripImage get a harness that
    // plays audio.
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        harness = std::make_unique<EditorHarness> (playsAudio());
        editor = &harness->createEditorIfNeeded();
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the editor goes before the theme it was
        // built with.
        harness.reset();
        DefaultThemeTest::TearDown();
    }

    virtual bool playsAudio() const { return false; }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    // Each undo transaction adds one description, so a single gesture raises this count by exactly
    // one.
    int steps() { return undo().getUndoDescriptions().size(); }
    float value (const juce::String& id)
    {
        // Reads the parameter's raw atomic value, which is in plain units, not 0 to 1.
        return processor().getParameterTree().getRawParameterValue (id)->load();
    }
    // As a host's automation sets it: no gesture and no step.
    void set (const juce::String& id, float plain)
    {
        // ASSERT_NE in a void helper only returns from this helper on failure. The test itself
        // carries on.
        auto* parameter = processor().getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // Plain values are converted to the normalised range that setValueNotifyingHost expects.
        // No begin or end gesture is sent, so no undo step is expected from this call.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
    ui_panels::ModulatorSlotPanel& slotPanel (int slot)
    {
        auto* panel = editor->getModulatorSlotPanel (slot);
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    std::unique_ptr<EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;
};

//==============================================================================
struct EnablementCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> values; // slot 1's parameters
    bool lfo;
    std::vector<bool> enabled; // envelope: input, HPF, gain, rise, fall; LFO: shape, rate, units, div, phase
};

struct EnablementParam
{
    EnablementCase c;
    // When true, the writes come from a separate thread and are checked only after messages are
    // pumped.
    bool fromAudioThread;
};

class ModulatorEnablement : public ModulatorEditorTest, public ::testing::WithParamInterface<EnablementParam>
{
protected:
    // Collects the flags in the same control order as EnablementCase::enabled, so the two vectors
    // can be compared whole.
    std::vector<bool> enabledControls (int slot, bool lfo)
    {
        std::vector<juce::Component*> controls;
        if (lfo)
        {
            auto& row = slotPanel (slot).getLfoSourcePanel();
            controls = { &row.shapeCombo, &row.rateBox, &row.unitsCombo, &row.divisionCombo, &row.phaseBox };
        }
        else
        {
            auto& row = slotPanel (slot).getModSourcePanel();
            controls = { &row.inputCombo, &row.hpfBox, &row.gainBox, &row.riseBox, &row.fallBox };
        }
        std::vector<bool> flags;
        for (auto* control : controls)
            flags.push_back (control->isEnabled());
        return flags;
    }
};

TEST_P (ModulatorEnablement, FollowsInputShapeAndUnits)
{
    const auto& [c, fromAudioThread] = GetParam();
    if (fromAudioThread)
    {
        // The writes happen off the message thread. The thread is joined before any check, so all
        // of them have been made by then.
        std::thread host (
            [&]
            {
                for (const auto& [id, v] : c.values)
                    set (id, v);
            });
        host.join();
        // The bindings hear of a change made off the message thread on a later message.
        EXPECT_TRUE (test_support::pumpUntil ([&] { return enabledControls (0, c.lfo) == c.enabled; }));
    }
    else
    {
        // On the message thread the bindings react at once, so the check below needs no pumping.
        for (const auto& [id, v] : c.values)
            set (id, v);
    }
    // On the other-thread path this repeats the pumped condition once more, so the final state is
    // asserted either way.
    EXPECT_EQ (enabledControls (0, c.lfo), c.enabled);
}

// InputOff sets input 1 before 0 because slot 1's input starts at 0; writing 1 first makes the 0 a
// real change that the bindings hear. ShapeOff leaves only the shape box enabled. Hz enables rate
// and units. Bpm swaps rate for division and phase.
const EnablementCase enablementCases[] = {
    { "ShapeOff",
      { { "slot1_lfo_units", 1.0f }, { "slot1_lfo_shape", 0.0f } },
      true,
      { true, false, false, false, false } },
    { "Hz",
      { { "slot1_lfo_shape", 2.0f }, { "slot1_lfo_units", 0.0f } },
      true,
      { true, true, true, false, false } },
    { "Bpm",
      { { "slot1_lfo_shape", 5.0f }, { "slot1_lfo_units", 1.0f } },
      true,
      { true, false, true, true, true } },
    { "InputOff",
      { { "slot1_env_input", 1.0f }, { "slot1_env_input", 0.0f } },
      false,
      { true, false, false, false, false } },
    { "InputMain", { { "slot1_env_input", 1.0f } }, false, { true, true, true, true, true } },
    { "InputSidechain", { { "slot1_env_input", 2.0f } }, false, { true, true, true, true, true } },
};

// Each case is run twice, once per thread path, which gives twelve parameter sets.
std::vector<EnablementParam> enablementParams()
{
    std::vector<EnablementParam> params;
    for (const auto& c : enablementCases)
        for (const auto fromAudioThread : { false, true })
            params.push_back ({ c, fromAudioThread });
    return params;
}

// Names such as "Hz" and "HzFromAnotherThread" tell the two paths apart.
INSTANTIATE_TEST_SUITE_P (ModulatorPanels, ModulatorEnablement, ::testing::ValuesIn (enablementParams()),
                          [] (const auto& info) {
                              return std::string (info.param.c.name)
                                     + (info.param.fromAudioThread ? "FromAnotherThread" : "");
                          });

//==============================================================================
TEST_F (ModulatorEditorTest, EachGestureIsOneStepNamedForItsSlotAndControl)
{
    // A pick in slot 2's input box, made through the box's own menu.
    auto& input = slotPanel (1).getModSourcePanel().inputCombo;
    // Picks from the combo's own popup menu, as a user's click would. Entry 2 is "Sidechain",
    // which is plain value 2.
    const auto entries = test_support::entriesOf (input.buildPopupMenu());
    ASSERT_EQ (entries.size(), 3u);
    ASSERT_EQ (entries[2].text, "Sidechain");
    const auto before = steps();
    // Running the menu entry's action stands in for the click and must make exactly one named
    // step.
    entries[2].action();
    EXPECT_EQ (value ("slot2_env_input"), 2.0f);
    ASSERT_EQ (steps(), before + 1);
    // Panel index 1 is the one-based "Slot 2" in both the parameter id and the undo name.
    EXPECT_EQ (undo().getUndoDescription(), "Adjust Slot 2 Env Input");

    // Drags on slot 1's rise and fall boxes and on its amount dial; the boxes listen only while the
    // envelope has an input.
    set ("slot1_env_input", 1.0f);
    // The input was set to 1 just above because the rise and fall boxes ignore drags while the
    // input is off.
    auto& env = slotPanel (0).getModSourcePanel();
    auto* amountPanel = editor->getModulatorAmountPanel (0);
    ASSERT_NE (amountPanel, nullptr);
    // Giving the amount panel a size lays out its knob, and making it visible lets it take mouse
    // input.
    amountPanel->setBounds (0, 0, 80, 100);
    amountPanel->setVisible (true);
    const std::array<std::tuple<juce::Component*, const char*, const char*>, 3> drags { {
        { &env.riseBox, "slot1_env_attack", "Adjust Slot 1 Env Rise" },
        { &env.fallBox, "slot1_env_release", "Adjust Slot 1 Env Fall" },
        { &amountPanel->getAmountKnob(), "modAmount_slot1", "Adjust Slot 1 Modulation Amount" },
    } };
    for (const auto& [control, id, label] : drags)
    {
        SCOPED_TRACE (label);
        // Each control is sized 60 x 40, so the drag starts at its centre, (30, 20).
        control->setSize (60, 40);
        const auto start = value (id);
        const auto stepsBefore = steps();
        // Upwards for the boxes raises the value; the dial starts at its top, so it is dragged down.
        const auto up = control != &amountPanel->getAmountKnob();
        // The drag moves 40 px up (to y -20) or 40 px down (to y 60) from the centre.
        test_support::MouseDriver (*control).dragAlong ({ 30.0f, 20.0f }, { 30.0f, up ? -20.0f : 60.0f });
        EXPECT_NE (value (id), start);
        // A whole drag of several mouse moves must collapse into one undo step named after the
        // slot and the control.
        ASSERT_EQ (steps(), stepsBefore + 1);
        EXPECT_EQ (undo().getUndoDescription(), label);
    }
}

TEST_F (ModulatorEditorTest, ASlotChipClickSwitchesAnOffSlotOnAndTogglesItsPanel)
{
    auto* chip = editor->getSlotChip (0);
    ASSERT_NE (chip, nullptr);
    // Precondition: slot 1 is an envelope with its input off, so the first click has something to
    // switch on.
    ASSERT_EQ (value ("slot1_type"), 0.0f);
    ASSERT_EQ (value ("slot1_env_input"), 0.0f);
    const auto centre = chip->getLocalBounds().getCentre().toFloat();
    auto before = steps();

    // The first click does two things: it sets the input to 1 as one "Enable Slot 1" step, and it
    // opens slot 1's panel with the chip lit.
    test_support::MouseDriver (*chip).click (centre);
    EXPECT_EQ (value ("slot1_env_input"), 1.0f);
    ASSERT_EQ (steps(), before + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Enable Slot 1");
    EXPECT_EQ (editor->getEditFocus(), 0);
    EXPECT_TRUE (slotPanel (0).isVisible());
    EXPECT_TRUE (chip->lit);

    // The second click only closes the panel: no new step, and focus goes back to noEditFocus.
    test_support::MouseDriver (*chip).click (centre);
    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::noEditFocus);
    EXPECT_FALSE (slotPanel (0).isVisible());

    // An LFO already running opens without a step.
    set ("slot2_type", 1.0f);
    // Shape 1 makes slot 2's LFO already on, so clicking its chip only opens the panel.
    set ("slot2_lfo_shape", 1.0f);
    before = steps();
    test_support::MouseDriver (*editor->getSlotChip (1)).click (centre);
    EXPECT_EQ (steps(), before);
    EXPECT_EQ (editor->getEditFocus(), 1);
    EXPECT_TRUE (slotPanel (1).isVisible());
}

TEST_F (ModulatorEditorTest, ATypeSwitchFromTheHostSwapsTheRowInPlaceAndBack)
{
    auto* chip = editor->getSlotChip (0);
    ASSERT_NE (chip, nullptr);
    // Opening slot 1's panel starts the options row's animation. The loop below runs it to its end
    // so that bounds are final before they are recorded.
    editor->setEditFocus (0);
    // Steps the options row's opening without waiting for its timer.
    auto* row = editor->getOptionsRow();
    ASSERT_NE (row, nullptr);
    while (row->isAnimating())
        row->timerCallback();
    auto& panel = slotPanel (0);
    auto& env = panel.getModSourcePanel();
    auto& lfo = panel.getLfoSourcePanel();
    // Gain 6 and input 2 are set before the swap to check that they survive the round trip.
    set ("slot1_env_gain", 6.0f);
    set ("slot1_env_input", 2.0f);
    ASSERT_TRUE (env.isVisible());
    const auto envBounds = env.getBounds();
    const auto gainBounds = env.gainBox.getBounds();
    ASSERT_FALSE (envBounds.isEmpty());

    // The type change comes from another thread, so the chip's name only changes after messages
    // are pumped.
    std::thread host ([&] { set ("slot1_type", 1.0f); });
    host.join();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return chip->getName() == "LFO"; }));
    EXPECT_TRUE (lfo.isVisible());
    EXPECT_FALSE (env.isVisible());
    // The LFO row takes exactly the space the envelope row had.
    EXPECT_EQ (lfo.getBounds(), envBounds);

    // Switching back on the message thread takes effect at once, with no pumping.
    set ("slot1_type", 0.0f);
    EXPECT_EQ (chip->getName(), "Env");
    EXPECT_TRUE (env.isVisible());
    EXPECT_FALSE (lfo.isVisible());
    EXPECT_EQ (env.getBounds(), envBounds);
    EXPECT_EQ (env.gainBox.getBounds(), gainBounds);
    EXPECT_EQ (env.gainBox.getValue(), 6.0);
    // Input plain value 2 shows as combo id 3: the ids run one above the plain values, as JUCE
    // combo ids cannot be 0.
    EXPECT_EQ (env.inputCombo.getSelectedId(), 3);
    EXPECT_TRUE (env.gainBox.isEnabled());
}

//==============================================================================
class ModulatorStripImage : public ModulatorEditorTest
{
protected:
    // This fixture's harness plays audio, so the envelope has a signal to follow.
    bool playsAudio() const override { return true; }
};

TEST_F (ModulatorStripImage, LitAndUnlitSlotsDrawTheirLevelBars)
{
    // Slot 1 becomes an envelope with input 1, which is lit. Slot 2 becomes an LFO with shape 0,
    // which stays unlit.
    set ("slot1_type", 0.0f);
    set ("slot1_env_input", 1.0f);
    set ("slot2_type", 1.0f);
    set ("slot2_lfo_shape", 0.0f);
    auto* on = editor->getSlotChip (0);
    auto* off = editor->getSlotChip (1);
    ASSERT_NE (on, nullptr);
    ASSERT_NE (off, nullptr);
    // Switched on the message thread: the chip follows at once.
    EXPECT_TRUE (on->lit);
    // The envelope follows the harness's sine; the refresh timer hands its level to the chip.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return on->level > 0.1f; }, 5000)) << on->level;
    // An unlit chip's level stays at exactly zero.
    EXPECT_FALSE (off->lit);
    EXPECT_EQ (off->level, 0.0f);

    auto* strip = editor->getSettingsStrip();
    ASSERT_NE (strip, nullptr);
    // Each scale's render is saved under a name such as "modulator-strip-2x" and then checked the
    // same way.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*strip, scale);
        test_support::saveImage (image, "modulator-strip-" + juce::String ((int) scale) + "x");
        // Inside the bar, just right of its left end: a 40-px chip's value row centres the bar at 29.5.
        const auto inBar = [&] (const juce::Component* chip)
        {
            // Chip-local offsets (11, 29) are scaled with the image. For example, a chip at (100,
            // 10) is sampled at (222, 78) in the 2x render.
            return test_support::pixelAt (image, (int) ((float) (chip->getX() + 11) * scale),
                                          (int) ((float) (chip->getY() + 29) * scale));
        };
        const auto& colours = ui_core::tokens::colors();
        // Lit and unlit bars are compared with their palette entries, allowing a distance of 8.
        EXPECT_TRUE (test_support::coloursNear (inBar (on), colours[45], 8))
            << inBar (on).toDisplayString (true);
        EXPECT_TRUE (test_support::coloursNear (inBar (off), colours[4], 8))
            << inBar (off).toDisplayString (true);
    }
}
} // namespace

namespace
{
// Labels are drawn in capitals: a control measured for its label as written cuts it short ("UN...").
TEST (ModulatorSourceRows, EveryControlIsWideEnoughForItsLabelAsDrawn)
{
    // A 900 x 44 panel lays out both source rows, so every control has a width to measure.
    ui_panels::ModulatorSlotPanel panel;
    panel.setSize (900, 44);
    auto& env = panel.getModSourcePanel();
    auto& lfo = panel.getLfoSourcePanel();
    // A control passes when its width is at least the label's drawn width in capitals plus its
    // horizontal padding on both sides.
    const auto check =
        [] (const juce::Component& control, const juce::String& label, const juce::Font& font, int paddingX)
    {
        EXPECT_GE ((float) control.getWidth(),
                   font.getStringWidthFloat (label.toUpperCase()) + 2.0f * (float) paddingX)
            << label;
    };
    // Combos measure their own label text. The number boxes below are given their labels by the
    // test.
    for (const auto* combo : std::initializer_list<const ui_core::InlineComboBox*> {
             &env.inputCombo, &lfo.shapeCombo, &lfo.unitsCombo, &lfo.divisionCombo })
        check (*combo, combo->getLabelText(), combo->getStyle().labelFont, combo->getStyle().paddingX);
    const std::array<std::pair<const ui_core::NumberBox*, const char*>, 6> boxes { {
        { &env.hpfBox, "HPF" },
        { &env.gainBox, "Gain" },
        { &env.riseBox, "Rise" },
        { &env.fallBox, "Fall" },
        { &lfo.rateBox, "Rate" },
        { &lfo.phaseBox, "Phase" },
    } };
    for (const auto& [box, label] : boxes)
        check (*box, label, box->getStyle().labelFont, box->getStyle().paddingX);
}
} // namespace

namespace
{
// Uses the default theme only, with no editor harness, since the panel is built on its own.
class ModulatorSlotPanelStyles : public test_support::DefaultThemeTest
{
};

TEST_F (ModulatorSlotPanelStyles, TheHighlightSurvivesAThemeChangeAndTheGainKeepsItsUnit)
{
    ui_panels::ModulatorSlotPanel panel;
    auto& env = panel.getModSourcePanel();
    auto& lfo = panel.getLfoSourcePanel();
    // Only the gain box carries a unit suffix.
    EXPECT_EQ (env.gainBox.getStyle().unitSuffix, " dB");
    EXPECT_EQ (env.riseBox.getStyle().unitSuffix, "");

    // Highlighting sets the value colour of both rows' controls to palette entry 8.
    panel.setHighlighted (true);
    const auto highlight = ui_core::tokens::colors()[8];
    EXPECT_EQ (env.gainBox.getStyle().valueColour, highlight);
    EXPECT_EQ (lfo.unitsCombo.getStyle().valueColour, highlight);

    // New theme numbers change palette entry 8. The ASSERT_NE that follows makes sure the colour
    // really changed, so the later checks cannot pass by accident.
    ui_core::applyThemeSettings (ui_core::themeSettings(), 0.6f, 0.3f, 1.5f, 1.0f, true, 0.716f);
    const auto newHighlight = ui_core::tokens::colors()[8];
    ASSERT_NE (newHighlight, highlight);
    // After a refresh, a highlighted panel picks up the new entry-8 colour, and the gain box keeps
    // its " dB" suffix.
    panel.refreshStyles();
    EXPECT_EQ (env.fallBox.getStyle().valueColour, newHighlight);
    EXPECT_EQ (lfo.phaseBox.getStyle().valueColour, newHighlight);
    EXPECT_EQ (env.gainBox.getStyle().unitSuffix, " dB");

    // Removing the highlight restores styles equal to a fresh makeOptionRowStyles() set.
    panel.setHighlighted (false);
    EXPECT_EQ (lfo.rateBox.getStyle(), ui_panels::makeOptionRowStyles().numberBox);
    EXPECT_EQ (env.inputCombo.getStyle(), ui_panels::makeOptionRowStyles().combo);
}
} // namespace
