/*
 * Tests for the chips of the editor's settings strip: their short labels and built sizes, their
 * tone and slot menus, the undo steps those menus record, their focus highlight, and clearing a
 * slot's modulation destinations. Parameters are read and written as host automation would, so
 * they add no undo step, and each count of undo descriptions measures only what the editor did.
 * SlotChipEditorTest builds a fresh harness and editor for each test, and its helpers reach the
 * processor, its undo manager and its lane model through that harness. Chips pick up new parameter
 * values only on the editor's timer tick, which the tests call directly. The last fixture opens a
 * real pop-up menu and needs a display.
 */
#include "editing/CurveEditorController.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "ui/editor/HorizontalStrip.h"
#include "ui/editor/chips/ChipStyles.h"
#include "ui/editor/chips/SettingsChips.h"

#include <gtest/gtest.h>

namespace
{
using test_support::EditorHarness;
using ToneSide = PluginProcessorEditor::ToneSide;

// Reads the plain value, in the parameter's own units, through the tree's atomic, so a tone type
// of 2 reads back as 2.0 and not as a 0 to 1 fraction.
float plainValue (PluginAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

// As a host's automation sets it: no gesture, no undo step.
void setPlainValue (PluginAudioProcessor& processor, const juce::String& id, float value)
{
    // The plain value is mapped into 0 to 1 by the parameter's own range before the host is
    // notified. An unknown id fails the assertion, which returns from this helper only: the
    // calling test keeps running with that failure recorded.
    auto* parameter = processor.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

//==============================================================================
TEST (SettingsChipLabels, NameEveryTypeAndModeAndMarkTheRest)
{
    using kxd::editor_chips::overflowModeShortLabel;
    using kxd::editor_chips::toneTypeShortLabel;
    // Types 0 to 10 have names; 11 and -1 fall outside that range and get the "?" mark. Overflow
    // modes run 0 to 4, so 5 is the first unnamed one.
    EXPECT_EQ (toneTypeShortLabel (0), "Off");
    EXPECT_EQ (toneTypeShortLabel (2), "LP 24");
    EXPECT_EQ (toneTypeShortLabel (7), "Hyst");
    EXPECT_EQ (toneTypeShortLabel (10), "IR");
    EXPECT_EQ (toneTypeShortLabel (11), "?");
    EXPECT_EQ (toneTypeShortLabel (-1), "?");
    EXPECT_EQ (overflowModeShortLabel (4), "Sur");
    EXPECT_EQ (overflowModeShortLabel (5), "?");
}

// Measures fonts against the tone chip style under the default theme the base fixture installs.
class SettingsChipSize : public test_support::DefaultThemeTest
{
protected:
    // The room a text needs inside a chip: its width in the font plus both side insets.
    static float roomFor (const juce::Font& font, const juce::String& text)
    {
        // Both side insets count: a text 30 wide with a padding of 6 would need 42.
        return font.getStringWidthFloat (text) + 2.0f * (float) kxd::editor_styles::toneChip().paddingX;
    }
};

TEST_F (SettingsChipSize, ToneChipsAreEquallyWideAndFitEveryTypeAsDrawn)
{
    // Built by the factories alone, outside any editor, so these are the widths the chips are
    // given at construction.
    const auto pre = kxd::editor_chips::makePreToneChip();
    const auto post = kxd::editor_chips::makePostToneChip();
    EXPECT_EQ (pre->getWidth(), post->getWidth());
    EXPECT_EQ (pre->getHeight(), 40);

    const auto style = kxd::editor_styles::toneChip();
    // The caption is checked in the label font, and the values in the loop below in the value
    // font, since the chip draws the two in different fonts.
    EXPECT_GE ((float) post->getWidth(), roomFor (style.labelFont, "POST"));
    // The chip draws its value upper-cased: every type must fit as drawn, or it is cut short.
    for (int type = 0; type <= 10; ++type)
    {
        const auto shown = kxd::editor_chips::toneTypeShortLabel (type).toUpperCase();
        EXPECT_GE ((float) pre->getWidth(), roomFor (style.valueFont, shown)) << shown;
    }
    // The tooltip is compared exactly, so any change to its wording must be made here as well.
    EXPECT_EQ (pre->getTooltip(), "Click for tone options; hover for dials. Right-click for type.");
}

TEST_F (SettingsChipSize, SlotAndCharacterChipsFitWhatTheyShow)
{
    const auto style = kxd::editor_styles::toneChip();
    const auto env = kxd::editor_chips::makeEnvChip();
    const auto lfo = kxd::editor_chips::makeLfoChip();
    // Switching the slot's type renames the chip in place: both captions fit either chip.
    EXPECT_EQ (env->getWidth(), lfo->getWidth());
    EXPECT_EQ (env->getHeight(), 40);
    // The slot chip must hold at least 40 plus the inset on each side.
    EXPECT_GE (env->getWidth(), 40 + 2 * style.paddingX);
    EXPECT_EQ (env->getName(), "Env");
    EXPECT_EQ (lfo->getName(), "LFO");
    EXPECT_EQ (lfo->getTooltip(), "Click to configure modulator. Right-click for type and reset options.");

    const auto character = kxd::editor_chips::makeCharacterChip();
    EXPECT_EQ (character->getHeight(), 40);
    // The caption and each of the five modes, 0 to 4, upper-cased as drawn, must fit the one
    // character chip width.
    EXPECT_GE ((float) character->getWidth(), roomFor (style.labelFont, "CHARACTER"));
    for (int mode = 0; mode <= 4; ++mode)
    {
        const auto shown = kxd::editor_chips::overflowModeShortLabel (mode).toUpperCase();
        EXPECT_GE ((float) character->getWidth(), roomFor (style.valueFont, shown)) << shown;
    }
}

//==============================================================================
class SlotChipEditorTest : public test_support::DefaultThemeTest
{
protected:
    // The harness is built with false and then asked for its editor. The editor pointer is owned
    // by the harness and is only valid until the harness is reset.
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        harness = std::make_unique<EditorHarness> (false);
        editor = &harness->createEditorIfNeeded();
    }

    // Menus are dismissed before the harness goes, so no pop-up left over from a test outlives the
    // editor it calls back into.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        harness.reset();
        DefaultThemeTest::TearDown();
    }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    juce::StringArray undoSteps() { return undo().getUndoDescriptions(); }
    // Lane modulation depths live in the lane model and not in the parameter tree, so the clearing
    // tests check both stores.
    dsp_core::LaneMixer& lanes() { return processor().getController().getLaneModel(); }
    float value (const juce::String& id) { return plainValue (processor(), id); }
    void set (const juce::String& id, float v) { setPlainValue (processor(), id, v); }

    std::unique_ptr<EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;
};

// Menu ids are the type plus one: with type 2 set, only id 3 is ticked, and entries[2] is that
// lowpass type. Of the eleven types, 0 to 10, the one with id 8 (type 7) is left out, which leaves
// ten entries.
TEST_F (SlotChipEditorTest, ToneMenuOffersTenTypesAndTicksTheCurrentOne)
{
    set ("tonePreType", 2.0f);
    const auto entries = test_support::entriesOf (editor->makeToneChipMenu (ToneSide::pre));
    ASSERT_EQ (entries.size(), 10u);
    for (const auto& entry : entries)
    {
        EXPECT_NE (entry.id, 8) << "the legacy type is never offered";
        EXPECT_TRUE (entry.enabled) << entry.text;
        EXPECT_EQ (entry.ticked, entry.id == 3) << entry.text;
    }
    EXPECT_EQ (entries[2].text, "Lowpass 24 dB");
    EXPECT_EQ (entries.back().text, "Impulse Response");

    // Set by automation, the legacy type ticks nothing.
    set ("tonePostType", 7.0f);
    // Type 7 has id 8, which is not in the list, so no entry's id matches the current type.
    for (const auto& entry : test_support::entriesOf (editor->makeToneChipMenu (ToneSide::post)))
        EXPECT_FALSE (entry.ticked) << entry.text;
}

TEST_F (SlotChipEditorTest, ATonePickIsOneStepAndTheTickedOneNone)
{
    // Set by automation first, so re-picking type 1 through the editor changes nothing and records
    // no step.
    set ("tonePostType", 1.0f);
    const auto steps = undoSteps().size();
    editor->setToneTypeWithUndo (ToneSide::post, 1);
    EXPECT_EQ (undoSteps().size(), steps);

    // A real change is one named step, and undo returns the value to the type that was set before.
    editor->setToneTypeWithUndo (ToneSide::post, 9);
    EXPECT_EQ (value ("tonePostType"), 9.0f);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Change Post Tone Type");
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (value ("tonePostType"), 1.0f);

    // -1 and 11 lie outside 0 to 10 and are ignored: the pre type stays at 0.
    for (const auto outside : { -1, 11 })
        editor->setToneTypeWithUndo (ToneSide::pre, outside);
    EXPECT_EQ (value ("tonePreType"), 0.0f);
}

// A chip takes a new type only when the editor's timer runs, so each change is followed by a
// direct call to timerCallback.
TEST_F (SlotChipEditorTest, ToneChipsShowTheirTypesOnTheNextTick)
{
    auto* pre = editor->getToneChip (ToneSide::pre);
    auto* post = editor->getToneChip (ToneSide::post);
    ASSERT_NE (pre, nullptr);
    ASSERT_NE (post, nullptr);
    EXPECT_EQ (pre->getValueText(), "Off");
    EXPECT_FALSE (pre->isActive());

    set ("tonePreType", 2.0f);
    set ("tonePostType", 7.0f);
    // One tick updates both chips at once; the post chip shows the legacy type's short label even
    // though the menu leaves that type out.
    editor->timerCallback();
    EXPECT_EQ (pre->getValueText(), "LP 24");
    EXPECT_TRUE (pre->isActive());
    EXPECT_EQ (post->getValueText(), "Hyst");

    set ("tonePreType", 0.0f);
    editor->timerCallback();
    EXPECT_EQ (pre->getValueText(), "Off");
    EXPECT_FALSE (pre->isActive());

    auto* character = editor->getCharacterChip();
    ASSERT_NE (character, nullptr);
    // The character chip is active from the start and shows "Hard" without any parameter being
    // set.
    EXPECT_TRUE (character->isActive());
    EXPECT_EQ (character->getValueText(), "Hard");
}

// Each chip of the strip shows its section's edit focus with the highlight: a slot chip for its
// slot's focus, the pre tone chip for the tone focus (its options start on pre), the character chip
// for the character focus; no other chip changes. Pictures of the whole editor at 1x and 2x are saved
// for each focus.
TEST_F (SlotChipEditorTest, EachChipIsSelectedExactlyWhileItsSectionHasTheFocus)
{
    // Both slots get a source that is on, and slot 2 becomes an LFO, before one tick brings the
    // chips up to date, so the focus steps below compare chips that are already showing their
    // sources.
    set ("slot1_env_input", 1.0f);
    set ("slot2_type", 1.0f);
    set ("slot2_lfo_shape", 1.0f);
    editor->timerCallback();
    auto* strip = editor->getSettingsStrip();
    auto* slot1 = editor->getSlotChip (0);
    auto* slot2 = editor->getSlotChip (1);
    auto* pre = editor->getToneChip (ToneSide::pre);
    auto* post = editor->getToneChip (ToneSide::post);
    auto* character = editor->getCharacterChip();
    ASSERT_TRUE (strip != nullptr && slot1 != nullptr && slot2 != nullptr && pre != nullptr && post != nullptr
                 && character != nullptr);
    const std::vector<juce::Component*> chips { slot1, slot2, pre, post, character };
    // The reference picture: the strip with no focus, against which each step's picture is
    // compared pixel by pixel.
    const auto unfocused = test_support::renderComponent (*strip);

    struct Step
    {
        std::uint8_t focus;
        juce::Component* selectedChip;
    };
    // Focus 0 and 1 are the slot indices. Going back to slot 1 after the tone focus checks that
    // the highlight moves back, and noEditFocus expects no chip to differ.
    const std::vector<Step> steps {
        { 0, slot1 },
        { 1, slot2 },
        { PluginProcessorEditor::characterEditFocus, character },
        { PluginProcessorEditor::toneEditFocus, pre },
        { 0, slot1 },
        { PluginProcessorEditor::noEditFocus, nullptr },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE ((int) step.focus);
        editor->setEditFocus (step.focus);
        // Slot chips show the focus through highlighted, the other chips through selected. The
        // post tone chip stays unselected at every step, because the tone focus is shown on the
        // pre chip.
        EXPECT_EQ (slot1->highlighted, step.focus == 0);
        EXPECT_EQ (slot2->highlighted, step.focus == 1);
        EXPECT_EQ (character->selected, step.focus == PluginProcessorEditor::characterEditFocus);
        EXPECT_EQ (pre->selected, step.focus == PluginProcessorEditor::toneEditFocus);
        EXPECT_FALSE (post->selected);

        // Drawn so: only the selected chip looks different from the strip without a focus.
        const auto image = test_support::renderComponent (*strip);
        for (auto* chip : chips)
        {
            bool differs = false;
            // Scans each chip's own rectangle in strip coordinates and stops at the first pixel
            // whose colour is not near the reference.
            for (int y = chip->getY(); y < chip->getBottom() && !differs; ++y)
                for (int x = chip->getX(); x < chip->getRight() && !differs; ++x)
                    differs = !test_support::coloursNear (test_support::pixelAt (image, x, y),
                                                          test_support::pixelAt (unfocused, x, y));
            EXPECT_EQ (differs, chip == step.selectedChip) << chip->getName();
        }
        // Each focus is saved at 1x and 2x. juce::String (scale, 0) writes no decimals, so focus 0
        // gives "Chips_focus0_1x" and "Chips_focus0_2x".
        for (const float scale : { 1.0f, 2.0f })
            test_support::saveImage (test_support::renderComponent (*editor, scale),
                                     "Chips_focus" + juce::String ((int) step.focus) + "_"
                                         + juce::String (scale, 0) + "x");
    }
}

// The two slot chips and the two tone chips share one width, the pre tone chip's as it was built,
// and the strip places them side by side at that width.
TEST_F (SlotChipEditorTest, SlotAndToneChipsShareThePreToneChipsWidth)
{
    // If the built pre tone width equalled the slot chip's own width, the checks below would pass
    // without the strip doing anything, so that case is stopped here.
    const auto width = kxd::editor_chips::makePreToneChip()->getWidth();
    ASSERT_NE (width, kxd::editor_chips::makeEnvChip()->getWidth()) << "nothing to show";
    const std::vector<juce::Component*> row { editor->getSlotChip (0), editor->getSlotChip (1),
                                              editor->getToneChip (ToneSide::pre),
                                              editor->getToneChip (ToneSide::post) };
    for (auto* chip : row)
    {
        ASSERT_NE (chip, nullptr);
        EXPECT_EQ (chip->getWidth(), width) << chip->getName();
        EXPECT_EQ (chip->getHeight(), 40) << chip->getName();
    }
    // Joined neighbours touch; nothing overlaps.
    EXPECT_EQ (row[1]->getX(), row[0]->getRight());
    EXPECT_EQ (row[3]->getX(), row[2]->getRight());
    EXPECT_EQ (editor->getCharacterChip()->getX(), row[3]->getRight());

    // A resize of the window keeps the width.
    editor->setSize (editor->getWidth() + 120, editor->getHeight());
    for (auto* chip : row)
        EXPECT_EQ (chip->getWidth(), width) << chip->getName();
}

// One menu case. The name becomes the test's name; type 0 is the audio follower and 1 the LFO;
// sourceOn sets that type's source; hasDestinations sets one modulation depth.
struct SlotMenuCase
{
    const char* name;
    int type;
    bool sourceOn;
    bool hasDestinations;
};

class SlotChipMenu : public SlotChipEditorTest, public ::testing::WithParamInterface<SlotMenuCase>
{
};

TEST_P (SlotChipMenu, EnablesAndTicksByTypeSourceAndDestinations)
{
    const auto& c = GetParam();
    set ("slot1_type", (float) c.type);
    // Which parameter is the slot's source depends on its type: the input for the follower, the
    // shape for the LFO. A value of 0 turns either off.
    set (c.type == 0 ? "slot1_env_input" : "slot1_lfo_shape", c.sourceOn ? 1.0f : 0.0f);
    if (c.hasDestinations)
        set ("modDepth_slot1_tonePostGain", -0.25f);

    const auto entries = test_support::entriesOf (editor->makeSlotChipMenu (0));
    // Five entries: two types, Off, a separator at index 3, and clearing. Off is enabled only
    // while the source is on and is ticked while it is off; clearing is enabled only while a
    // destination exists.
    ASSERT_EQ (entries.size(), 5u);
    EXPECT_EQ (entries[0].text, "Audio Follower");
    EXPECT_TRUE (entries[0].enabled);
    EXPECT_EQ (entries[0].ticked, c.type == 0);
    EXPECT_EQ (entries[1].text, "LFO");
    EXPECT_EQ (entries[1].ticked, c.type == 1);
    EXPECT_EQ (entries[2].text, "Off");
    EXPECT_EQ (entries[2].enabled, c.sourceOn);
    EXPECT_EQ (entries[2].ticked, !c.sourceOn);
    EXPECT_TRUE (entries[3].separator);
    EXPECT_EQ (entries[4].text, "Clear All Destinations");
    EXPECT_EQ (entries[4].enabled, c.hasDestinations);
    EXPECT_FALSE (entries[4].ticked);
}

// The four cases cover each type with its source on and off, and have destinations both present
// and absent.
INSTANTIATE_TEST_SUITE_P (SettingsChips, SlotChipMenu,
                          ::testing::Values (SlotMenuCase { "EnvOnNoDestinations", 0, true, false },
                                             SlotMenuCase { "EnvOffWithDestinations", 0, false, true },
                                             SlotMenuCase { "LfoOnWithDestinations", 1, true, true },
                                             SlotMenuCase { "LfoOffNoDestinations", 1, false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SlotChipEditorTest, ALaneDepthAloneCountsAsADestination)
{
    // Lane 3 gets a depth for slot index 1 only, so clearing is enabled on the second slot's menu
    // and not on the first, with no parameter set at all.
    lanes().setLaneModulationDepth (3, 1, 0.5);
    EXPECT_TRUE (test_support::entriesOf (editor->makeSlotChipMenu (1))[4].enabled);
    EXPECT_FALSE (test_support::entriesOf (editor->makeSlotChipMenu (0))[4].enabled);
}

TEST_F (SlotChipEditorTest, OffOnAnLfoSlotTurnsItsShapeOffAsOneNamedStep)
{
    set ("slot2_type", 1.0f);
    set ("slot2_lfo_shape", 3.0f);
    set ("slot2_env_input", 1.0f);
    const auto steps = undoSteps().size();

    // Id 3 is Off. On an LFO slot it zeroes the shape alone and leaves the follower input at 1,
    // after which Off is ticked and no longer enabled.
    editor->handleSlotChipMenuResult (1, 3);
    EXPECT_EQ (value ("slot2_lfo_shape"), 0.0f);
    EXPECT_EQ (value ("slot2_env_input"), 1.0f);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Turn off Slot 2");
    const auto off = test_support::entriesOf (editor->makeSlotChipMenu (1))[2];
    EXPECT_TRUE (off.ticked);
    EXPECT_FALSE (off.enabled);

    // The type picks: the ticked one records nothing, the other one step.
    editor->handleSlotChipMenuResult (1, 2);
    EXPECT_EQ (undoSteps().size(), steps + 1);
    // Id 1 picks the audio follower, type 0, as a second named step.
    editor->handleSlotChipMenuResult (1, 1);
    EXPECT_EQ (value ("slot2_type"), 0.0f);
    EXPECT_EQ (undo().getUndoDescription(), "Change Slot 2 Type");
    // A dismissed menu does nothing.
    editor->handleSlotChipMenuResult (1, 0);
    // Two steps in all: turning the slot off and changing its type.
    EXPECT_EQ (undoSteps().size(), steps + 2);
}

TEST_F (SlotChipEditorTest, APickArrivingAfterTheEditorClosedDoesNothing)
{
    set ("modDepth_slot2_bias", 0.5f);
    // The callback is made while the editor is alive and run only after the harness has closed it.
    // Neither a clear (4) nor an Off (3) then changes a value or records a step.
    auto onPick = editor->makeSlotChipMenuCallback (1);
    const auto steps = undoSteps().size();
    harness->closeEditor();
    onPick (4);
    onPick (3);
    EXPECT_EQ (value ("modDepth_slot2_bias"), 0.5f);
    EXPECT_EQ (undoSteps().size(), steps);
}

//==============================================================================
// The destinations of slot 1 used by the clearing tests, with the values set before.
const std::array<std::pair<const char*, float>, 6> someDepths { {
    { "modDepth_slot1_morph", 0.5f },
    { "modDepth_slot1_bias", -0.25f },
    { "modDepth_slot1_tonePreCutoff", 1.0f },
    { "modDepth_slot1_tonePostIRMix", -1.0f },
    { "modDepth_slot1_slot2Amount", 0.75f },
    { "modDepth_slot1_dryWetMix", 0.125f },
} };

TEST_F (SlotChipEditorTest, ClearingIsOneStepThatUndoRestoresWholeAndRedoClearsAgain)
{
    for (const auto& [id, depth] : someDepths)
        set (id, depth);
    set ("modDepth_slot2_bias", 0.5f); // the other slot's, left alone
    // Lanes 0 and 4 carry a depth for slot index 0; lane 4 also carries one for slot index 1,
    // which clearing slot 1 must keep.
    lanes().setLaneModulationDepth (0, 0, 0.5);
    lanes().setLaneModulationDepth (4, 0, -0.75);
    lanes().setLaneModulationDepth (4, 1, 0.25);
    // A preset path set beforehand must survive the clear, its undo and its redo unchanged.
    processor().setPluginPresetPath ("/presets/Keep Me.kxdpreset");
    const auto steps = undoSteps().size();

    // Id 4 clears slot 1's parameter depths and its lane depths together as one step, leaving slot
    // 2's values alone.
    editor->handleSlotChipMenuResult (0, 4);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Clear All Modulation Destinations");
    for (const auto& [id, depth] : someDepths)
        EXPECT_EQ (value (id), 0.0f) << id;
    EXPECT_EQ (lanes().lanes[0].modulationDepth[0].load(), 0.0);
    EXPECT_EQ (lanes().lanes[4].modulationDepth[0].load(), 0.0);
    EXPECT_EQ (lanes().lanes[4].modulationDepth[1].load(), 0.25);
    EXPECT_EQ (value ("modDepth_slot2_bias"), 0.5f);
    // With nothing left to clear, the clearing entry is disabled again.
    EXPECT_FALSE (test_support::entriesOf (editor->makeSlotChipMenu (0))[4].enabled);

    ASSERT_TRUE (undo().undo());
    for (const auto& [id, depth] : someDepths)
        EXPECT_FLOAT_EQ (value (id), depth) << id;
    EXPECT_EQ (lanes().lanes[0].modulationDepth[0].load(), 0.5);
    EXPECT_EQ (lanes().lanes[4].modulationDepth[0].load(), -0.75);
    EXPECT_EQ (processor().getPluginPresetPath(), "/presets/Keep Me.kxdpreset");

    // Redo clears again and puts the same step name back on top.
    ASSERT_TRUE (undo().redo());
    for (const auto& [id, depth] : someDepths)
        EXPECT_EQ (value (id), 0.0f) << id;
    EXPECT_EQ (lanes().lanes[4].modulationDepth[0].load(), 0.0);
    EXPECT_EQ (undo().getUndoDescription(), "Clear All Modulation Destinations");
    EXPECT_EQ (processor().getPluginPresetPath(), "/presets/Keep Me.kxdpreset");
}

// A slot with only a parameter depth and no lane depth still clears as one step.
TEST_F (SlotChipEditorTest, ClearingOnlyParametersIsStillOneStepAndClearingNothingNone)
{
    set ("modDepth_slot2_surgeDuration", 0.5f);
    const auto steps = undoSteps().size();
    editor->clearAllModulationDestinations (1);
    EXPECT_EQ (value ("modDepth_slot2_surgeDuration"), 0.0f);
    ASSERT_EQ (undoSteps().size(), steps + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Clear All Modulation Destinations");
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (value ("modDepth_slot2_surgeDuration"), 0.5f);

    ASSERT_TRUE (undo().redo());
    const auto afterClearing = undoSteps().size();
    // A second clear finds nothing to zero and records no step.
    editor->clearAllModulationDestinations (1);
    EXPECT_EQ (undoSteps().size(), afterClearing);
}
//==============================================================================
// Under a display: the slot chip's right click opens a real pop-up window.
class SlotChipMenuWindow : public SlotChipEditorTest
{
protected:
    void SetUp() override
    {
        SlotChipEditorTest::SetUp();
        // Windows open before the test are counted, so any later desktop component is taken as a
        // menu window.
        windowsBefore = juce::Desktop::getInstance().getNumComponents();
    }

    void TearDown() override
    {
        // Menu windows close on a later message: wait, or the next test counts this one's as its own.
        juce::PopupMenu::dismissAllActiveMenus();
        test_support::pumpUntil ([&] { return !menuOpen(); });
        SlotChipEditorTest::TearDown();
    }

    bool menuOpen() { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }

    // The texts of the open menu's items, read through their accessibility titles.
    juce::StringArray openMenuItems()
    {
        juce::StringArray texts;
        auto& desktop = juce::Desktop::getInstance();
        // Only windows added since set-up are read. The separator gives no titled item, so five
        // entries come back as four texts.
        for (int i = windowsBefore; i < desktop.getNumComponents(); ++i)
            for (auto* item : desktop.getComponent (i)->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getTitle().isNotEmpty())
                    texts.add (handler->getTitle());
        return texts;
    }

    int windowsBefore = 0;
};

TEST_F (SlotChipMenuWindow, ARightClickOpensTheMenuAndALfoPickIsUndoneWithCtrlZ)
{
    // Skips the test when no display is available, since a real pop-up window is needed.
    KXD_SKIP_WITHOUT_DISPLAY();
    auto* chip = editor->getSlotChip (0);
    ASSERT_NE (chip, nullptr);
    ASSERT_EQ (value ("slot1_type"), 0.0f);
    const auto centre = chip->getLocalBounds().getCentre().toFloat();
    const auto steps = undoSteps().size();

    // A right click at the chip's centre. The menu window appears on a later message, so the pump
    // waits for it and for its items.
    test_support::MouseDriver (*chip).click (centre, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return menuOpen() && !openMenuItems().isEmpty(); }));
    EXPECT_EQ (openMenuItems(),
               juce::StringArray ({ "Audio Follower", "LFO", "Off", "Clear All Destinations" }));
    // A right press only opens the menu: no click, no focus, no step.
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::noEditFocus);
    // The menu is dismissed and the pump waits for its window to close before the step count is
    // checked.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !menuOpen(); }));
    EXPECT_EQ (undoSteps().size(), steps);

    // What the menu runs for a pick of "LFO".
    editor->makeSlotChipMenuCallback (0) (2);
    // The type changes at once, and the chip is renamed in place to match.
    EXPECT_EQ (value ("slot1_type"), 1.0f);
    EXPECT_EQ (chip->getName(), "LFO");
    EXPECT_EQ (undo().getUndoDescription(), "Change Slot 1 Type");

    // The harness's event source sends the key as a user would, so Ctrl+Z goes through the
    // editor's own handling.
    auto* events = harness->getEvents();
    ASSERT_NE (events, nullptr);
    // Ctrl+Z undoes the type change: the chip goes back to "Env" and the undo list returns to its
    // starting size.
    EXPECT_TRUE (events->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (value ("slot1_type"), 0.0f);
    EXPECT_EQ (chip->getName(), "Env");
    EXPECT_EQ (undoSteps().size(), steps);
}
} // namespace
