#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/HeldPointer.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/ProcessorDriver.h"
#include "support/RealPointerLock.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

namespace
{
using test_support::EditorHarness;
using test_support::MouseDriver;
using ToneSide = PluginProcessorEditor::ToneSide;
namespace tone = ui_panels::tone;

class ToneChipEditor : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        harness = std::make_unique<EditorHarness> (playAudio);
        editor = &harness->createEditorIfNeeded();
        undo().clearUndoHistory();
    }

    void TearDown() override
    {
        harness.reset();
        DefaultThemeTest::TearDown();
    }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    juce::StringArray steps() { return undo().getUndoDescriptions(); }
    float plain (const char* id) { return processor().getParameterTree().getRawParameterValue (id)->load(); }
    void set (const char* id, float value) { test_support::setParameter (processor(), id, value); }

    // A click on a chip where a user makes it: through the editor, at the chip's centre.
    void clickChip (juce::Component& chip)
    {
        MouseDriver mouse (*editor);
        const auto centre = editor->getLocalArea (&chip, chip.getLocalBounds()).getCentre().toFloat();
        mouse.click (centre);
    }

    ui_core::ToneChip& chip (ToneSide side) { return *editor->getToneChip (side); }

    bool playAudio = false;
    std::unique_ptr<EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;
};

TEST_F (ToneChipEditor, ClicksOpenSwitchAndCloseTheToneOptionsAndTurnAnOffStageOn)
{
    ASSERT_NE (editor->getToneChip (ToneSide::pre), nullptr);
    ASSERT_NE (editor->getToneChip (ToneSide::post), nullptr);
    auto* options = editor->getToneOptionsPanel();
    ASSERT_NE (options, nullptr);
    ASSERT_EQ ((int) plain ("tonePreType"), tone::off);
    set ("tonePostType", (float) tone::bell);

    // Closed, pre Off: the stage turns on as one step and the options open on it.
    clickChip (chip (ToneSide::pre));
    EXPECT_EQ ((int) plain ("tonePreType"), tone::lowpass24);
    EXPECT_EQ (steps(), juce::StringArray { "Change Pre Tone Type" });
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::toneEditFocus);
    EXPECT_EQ (editor->getOptionsRow()->getSelectedIndex(), 2);
    EXPECT_EQ (editor->getToneOptionsSide(), ToneSide::pre);
    EXPECT_TRUE (chip (ToneSide::pre).selected);
    EXPECT_FALSE (chip (ToneSide::post).selected);
    EXPECT_TRUE (options->isHighlighted());

    // Open on pre, pre again: closed, nothing changed.
    clickChip (chip (ToneSide::pre));
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::noEditFocus);
    EXPECT_FALSE (chip (ToneSide::pre).selected);
    EXPECT_FALSE (options->isHighlighted());
    EXPECT_EQ (steps().size(), 1);

    // Open on pre (now on: no step), then post (on too): the options rebind and stay open.
    clickChip (chip (ToneSide::pre));
    clickChip (chip (ToneSide::post));
    EXPECT_EQ (steps().size(), 1) << "a stage that is on keeps its type";
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::toneEditFocus);
    EXPECT_EQ (editor->getToneOptionsSide(), ToneSide::post);
    EXPECT_EQ (editor->getToneControlsSide(), ToneSide::post);
    EXPECT_FALSE (chip (ToneSide::pre).selected);
    EXPECT_TRUE (chip (ToneSide::post).selected);
    EXPECT_EQ (options->getTypeCombo().getSelectedId(), tone::bell + 1);
    EXPECT_EQ (options->getToneType(), tone::bell);

    // The character chip takes the focus from the tone options and gives it back up.
    clickChip (*editor->getCharacterChip());
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::characterEditFocus);
    EXPECT_FALSE (chip (ToneSide::post).selected);
    EXPECT_TRUE (editor->getCharacterOptionsPanel()->isHighlighted());
    clickChip (*editor->getCharacterChip());
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::noEditFocus);
    EXPECT_FALSE (editor->getCharacterOptionsPanel()->isHighlighted());
}

TEST_F (ToneChipEditor, OverflowChoiceShowsOnTheCharacterChipAndUndoBringsItBack)
{
    auto* options = editor->getCharacterOptionsPanel();
    auto* character = editor->getCharacterChip();
    ASSERT_NE (options, nullptr);
    ASSERT_NE (character, nullptr);
    options->getOverflowCombo().onItemSelected (5);
    EXPECT_EQ (character->getValueText(), "Sur");
    undo().undo();
    EXPECT_TRUE (test_support::pumpUntil ([&] { return character->getValueText() == "Hard"; }));
}

TEST_F (ToneChipEditor, TheTimerRebindsTheToneDialsWhenTheShownStageChangesType)
{
    auto* panel = editor->getToneControlsPanel();
    ASSERT_NE (panel, nullptr);
    auto& first = panel->getCutoffKnob();
    auto& second = panel->getResonanceKnob();
    EXPECT_FALSE (panel->isActive()) << "the pre stage is off";
    set ("tonePreType", (float) tone::lowpass12);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return panel->isActive(); }));
    EXPECT_EQ (editor->getToneDialRoles().resonance, &second);
    EXPECT_EQ (editor->getToneDialRoles().cutoff, &first);

    // Low pass to Bell: the second dial now sets the gain, and its drag is named for it.
    set ("tonePreType", (float) tone::bell);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return editor->getToneDialRoles().gain == &second; }));
    EXPECT_EQ (editor->getToneDialRoles().resonance, nullptr);
    EXPECT_EQ (panel->getResonanceLabel().getText(), "Gain");
    second.setSize (56, 56);
    MouseDriver (second).dragAlong ({ 28.0f, 28.0f }, { 28.0f, 8.0f });
    EXPECT_GT (plain ("tonePreGain"), 0.0f);
    EXPECT_EQ (plain ("tonePostGain"), 0.0f);
    EXPECT_EQ (steps(), juce::StringArray { "Adjust Tone Gain" });

    // Impulse response: one dial, the mix; the second is bound to nothing.
    set ("tonePreType", (float) tone::impulseResponse);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return editor->getToneDialRoles().irMix == &first; }));
    EXPECT_EQ (editor->getToneDialRoles().cutoff, nullptr);
    EXPECT_EQ (editor->getToneDialRoles().gain, nullptr);
    const auto gainBefore = plain ("tonePreGain");
    MouseDriver (second).dragAlong ({ 28.0f, 28.0f }, { 28.0f, 48.0f });
    EXPECT_EQ (plain ("tonePreGain"), gainBefore);
    first.setSize (56, 56);
    MouseDriver (first).dragAlong ({ 28.0f, 28.0f }, { 28.0f, 48.0f });
    EXPECT_LT (plain ("tonePreIRMix"), 1.0f);
    EXPECT_EQ (undo().getUndoDescription(), "Adjust IR Mix");
    EXPECT_EQ (steps().size(), 2);
}

//==============================================================================
// The timer reads the real pointer: these run on the desktop with the audio thread going, the window
// away from the top-left corner where other tests open theirs. Tests beside these on the same display
// may move the pointer, so every try puts it back.
class FloatingPanels : public ToneChipEditor
{
protected:
    // Held from before SetUp shows the editor until the fixture is gone.
    test_support::RealPointerLock pointerLock;

    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        playAudio = true;
        ToneChipEditor::SetUp();
        editor->setTopLeftPosition (600, 320);
    }

    juce::Point<int> screenCentreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    bool pointerAtUntil (juce::Point<int> screen, std::function<bool()> condition)
    {
        return test_support::holdPointerUntil ([screen] { return screen; }, condition);
    }

    // Parks the pointer and waits until the timer has run a whole tick with it there: the tick shows
    // a tone type change on the pre chip only after the duties before it.
    bool tickWithPointerAt (juce::Point<int> screen)
    {
        const auto next = (int) plain ("tonePreType") == tone::lowShelf ? tone::highShelf : tone::lowShelf;
        set ("tonePreType", (float) next);
        const juce::String text = next == tone::lowShelf ? "LS" : "HS";
        return pointerAtUntil (screen, [this, text] { return chip (ToneSide::pre).getValueText() == text; });
    }

    juce::Point<float> editorPointOf (juce::Component& c)
    {
        return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }
};

TEST_F (FloatingPanels, TheTonePanelFollowsTheHoveredChipAndStaysWhileHovered)
{
    auto* panel = editor->getToneControlsPanel();
    ASSERT_NE (panel, nullptr);
    set ("tonePostType", (float) tone::bell);

    ASSERT_TRUE (
        pointerAtUntil (screenCentreOf (chip (ToneSide::post)), [&]
                        { return panel->isVisible() && editor->getToneControlsSide() == ToneSide::post; }));
    const auto chipBounds =
        editor->getLocalArea (&chip (ToneSide::post), chip (ToneSide::post).getLocalBounds());
    EXPECT_EQ (panel->getBottom(), chipBounds.getY()) << "it stands on the chip";
    EXPECT_NEAR (panel->getBounds().getCentreX(), chipBounds.getCentreX(), 1);
    EXPECT_EQ (editor->getToneDialRoles().gain, &panel->getResonanceKnob());
    EXPECT_TRUE (panel->isActive());

    // Into the panel: it stays and the post chip lights up; away from both: it goes.
    const auto inPanel = panel->getScreenBounds().getCentre();
    EXPECT_TRUE (pointerAtUntil (inPanel, [&] { return chip (ToneSide::post).emphasised; }));
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (chip (ToneSide::pre).emphasised);
    const auto away = editor->getScreenPosition() + juce::Point<int> (editor->getWidth() / 2, 100);
    EXPECT_TRUE (pointerAtUntil (away, [&] { return !panel->isVisible(); }));
    EXPECT_FALSE (chip (ToneSide::post).emphasised);

    // Over the pre chip it moves across and shows the pre stage.
    EXPECT_TRUE (
        pointerAtUntil (screenCentreOf (chip (ToneSide::pre)), [&]
                        { return panel->isVisible() && editor->getToneControlsSide() == ToneSide::pre; }));
    EXPECT_NEAR (
        panel->getBounds().getCentreX(),
        editor->getLocalArea (&chip (ToneSide::pre), chip (ToneSide::pre).getLocalBounds()).getCentreX(), 1);
    EXPECT_FALSE (panel->isActive()) << "the pre stage is off";
}

TEST_F (FloatingPanels, AnAmountPanelOnlyForASlotWhoseSourceIsOnAndInsideTheEditor)
{
    auto* chip0 = editor->getSlotChip (0);
    auto* panel = editor->getModulatorAmountPanel (0);
    ASSERT_NE (chip0, nullptr);
    ASSERT_NE (panel, nullptr);
    set ("slot1_type", 0.0f);
    set ("slot1_env_input", 0.0f);

    ASSERT_TRUE (tickWithPointerAt (screenCentreOf (*chip0)));
    EXPECT_FALSE (panel->isVisible()) << "an Off slot shows no amount";

    set ("slot1_env_input", 1.0f);
    ASSERT_TRUE (pointerAtUntil (screenCentreOf (*chip0), [&] { return panel->isVisible(); }));
    const auto chipBounds = editor->getLocalArea (chip0, chip0->getLocalBounds());
    EXPECT_EQ (panel->getBottom(), chipBounds.getY());
    EXPECT_GE (panel->getWidth(), chipBounds.getWidth());

    // A chip at the editor's left edge: the panel stops at x = 0 rather than hanging out.
    chip0->setTopLeftPosition (chip0->getParentComponent()->getLocalPoint (editor, juce::Point<int> (0, 0)).x,
                               chip0->getY());
    editor->resized();
    EXPECT_EQ (panel->getX(), 0);
    EXPECT_EQ (panel->getBottom(), chipBounds.getY());
}

TEST_F (FloatingPanels, ABiasDragOutsideTheCharacterPanelKeepsItOpenAndTheBiasDotShown)
{
    auto* character = editor->getCharacterChip();
    auto* panel = editor->getCharacterControlsPanel();
    auto* events = harness->getEvents();
    ASSERT_NE (character, nullptr);
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (events, nullptr);
    auto* dot = editor->getTransferFunctionPanel()->getVisualizer()->getBiasDot();
    ASSERT_EQ (plain ("bias"), 0.0f);

    ASSERT_TRUE (pointerAtUntil (screenCentreOf (*character), [&] { return panel->isVisible(); }));
    EXPECT_EQ (panel->getBottom(), editor->getLocalArea (character, character->getLocalBounds()).getY());

    auto& bias = panel->getBiasKnob();
    const auto onBias = editorPointOf (bias);
    const auto outside = juce::Point<float> (onBias.x, 80.0f);
    events->press (onBias);
    events->drag (onBias.translated (0.0f, -10.0f));
    events->drag (outside);
    // The real pointer leaves too; the held dial keeps the panel for the whole tick.
    ASSERT_TRUE (tickWithPointerAt (editor->getScreenPosition() + outside.toInt()));
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (test_support::pumpUntil ([&] { return dot->isInteractive(); }));
    events->release (outside);

    EXPECT_GT (plain ("bias"), 0.0f);
    EXPECT_EQ (undo().getUndoDescription(), "Adjust Bias");
    EXPECT_TRUE (
        pointerAtUntil (editor->getScreenPosition() + outside.toInt(), [&] { return !panel->isVisible(); }));
}
} // namespace

namespace
{
// The editor scenario's tone step: Bell chosen from the pre chip's menu, its gain dial dragged in
// the panel over the chip, and both undone.
TEST_F (FloatingPanels, ScenarioBellFromThePreChipMenuThenItsGainDialThenUndoBoth)
{
    auto* panel = editor->getToneControlsPanel();
    auto* events = harness->getEvents();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (events, nullptr);

    const auto entries = test_support::entriesOf (editor->makeToneChipMenu (ToneSide::pre));
    const auto bell =
        std::find_if (entries.begin(), entries.end(), [] (auto& e) { return e.text == "Bell"; });
    ASSERT_NE (bell, entries.end());
    // What the menu's answer does with the picked id.
    editor->setToneTypeWithUndo (ToneSide::pre, bell->id - 1);
    EXPECT_EQ ((int) plain ("tonePreType"), tone::bell);

    ASSERT_TRUE (
        pointerAtUntil (screenCentreOf (chip (ToneSide::pre)),
                        [&] { return panel->isVisible() && editor->getToneDialRoles().gain != nullptr; }));
    auto& gain = *editor->getToneDialRoles().gain;
    const auto onGain = editorPointOf (gain);
    events->press (onGain);
    events->drag (onGain.translated (0.0f, -10.0f));
    events->drag (onGain.translated (0.0f, -30.0f));
    events->release (onGain.translated (0.0f, -30.0f));
    EXPECT_GT (plain ("tonePreGain"), 0.0f);
    EXPECT_EQ (steps(), (juce::StringArray { "Adjust Tone Gain", "Change Pre Tone Type" }));

    undo().undo();
    EXPECT_EQ (plain ("tonePreGain"), 0.0f);
    undo().undo();
    EXPECT_EQ ((int) plain ("tonePreType"), tone::off);
    EXPECT_TRUE (
        pointerAtUntil (screenCentreOf (chip (ToneSide::pre)), [&]
                        { return editor->getToneDialRoles().resonance != nullptr && !panel->isActive(); }));
}

// A look at the tone panel over the post chip and the character row in focus, at 1x and 2x.
TEST_F (FloatingPanels, SnapshotOfTheTonePanelOverThePostChipAndTheHighlightedCharacterRow)
{
    auto* panel = editor->getToneControlsPanel();
    auto* row = editor->getCharacterOptionsPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (row, nullptr);
    set ("tonePostType", (float) tone::lowpass24);
    clickChip (*editor->getCharacterChip());
    // Each animation step repaints the whole editor, which takes long under a sanitizer.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !editor->getOptionsRow()->isAnimating(); }, 30000));
    ASSERT_TRUE (pointerAtUntil (screenCentreOf (chip (ToneSide::post)),
                                 [&] {
                                     return panel->isVisible() && panel->isActive()
                                            && editor->getToneControlsSide() == ToneSide::post;
                                 }));
    ASSERT_TRUE (row->isShowing());

    const auto highlight = ui_core::tokens::colors()[8];
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = test_support::renderComponent (*editor, scale);
        test_support::saveImage (image,
                                 "ToneCharacter_postPanelAndCharacterRow_" + juce::String (scale, 0) + "x");
        auto scaled = [scale] (juce::Rectangle<int> r)
        { return (r.toFloat() * scale).getSmallestIntegerContainer(); };

        // The active stage's dials draw their arc in the bright colour: some pixel of the first dial has it.
        auto countNear = [&] (juce::Rectangle<int> area, juce::Colour colour)
        {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (test_support::coloursNear (test_support::pixelAt (image, x, y), colour, 24))
                        ++n;
            return n;
        };
        const auto dial =
            editor->getLocalArea (&panel->getCutoffKnob(), panel->getCutoffKnob().getLocalBounds());
        EXPECT_GT (countNear (scaled (dial), highlight.withAlpha (1.0f)), 0);
        EXPECT_EQ (countNear (scaled (dial), ui_core::tokens::colors()[45]), 0) << "not the standard accent";

        // The focused row's value texts are drawn in the highlight colour.
        auto& bias = row->getBox (ui_panels::character::biasBox);
        EXPECT_GT (countNear (scaled (editor->getLocalArea (&bias, bias.getLocalBounds())), highlight), 0);
    }
}
} // namespace
