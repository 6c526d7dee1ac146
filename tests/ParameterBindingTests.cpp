/*
 * Binds single controls (a rotary knob, number boxes, an inline combo box and a
 * division-and-flavour selector) to the processor's parameter tree through ui_panels links, and
 * checks what reaches the parameter, the control and the undo history. A user's drag goes through
 * a DragListener, which turns one gesture into one named undo step; typed values, repeated picks
 * and host automation record none. Changes a host makes from another thread wait in the fixture's
 * ParameterLinkSet until deliverPendingChanges runs, while changes on the message thread reach a
 * bound control at once. Each fixture's SetUp must run the base SetUp first, since the editor that
 * the listeners need is made there.
 */
#include "support/BareProcessor.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/ProcessorDriver.h"
#include "support/QuietEditorTest.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/panels/ParameterAttachments.h"
#include "ui/editor/panels/ValueTexts.h"
#include "ui/kit/Rotary3DKnob.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using test_support::MouseDriver;
using DragListener = PluginProcessorEditor::ApvtsParamDragListener;

// The controls under test stand alone, bound to the processor's real parameter tree.
class ParameterBinding : public test_support::QuietEditorTest
{
protected:
    // Counts the entries the undo manager holds, so a test can check how many steps a gesture left
    // behind.
    int steps() { return undoNames().size(); }

    // Outlives every binding of a test; the tests deliver the host's changes as the editor's timer does.
    ui_panels::ParameterLinkSet links;
};

// Counts what a number box reports of its drags.
struct DragCounter : juce::Slider::Listener
{
    // Value changes are ignored; only the start and end of a drag are counted, which shows where
    // the number box's drag threshold lies.
    void sliderValueChanged (juce::Slider*) override { }
    void sliderDragStarted (juce::Slider*) override { ++started; }
    void sliderDragEnded (juce::Slider*) override { ++ended; }
    int started = 0, ended = 0;
};

//==============================================================================
class KnobDragUndo : public ParameterBinding
{
protected:
    void SetUp() override
    {
        ParameterBinding::SetUp();
        knob.setSize (64, 64);
        // Binds the knob to inputGain through links, so a change from the host's thread reaches
        // the knob only when links delivers it.
        attachment = ui_panels::makeSliderAttachment (tree(), "inputGain", knob, links);
        // The third argument names the undo step; the first test reads it back as the undo
        // description.
        listenerStore = std::make_unique<DragListener> (*editor, "inputGain", "Adjust Input Gain");
        // Without this the knob's drag start and end would never reach the listener, and no step
        // would be recorded.
        knob.addListener (&listener());
    }
    void TearDown() override
    {
        // The knob is unhooked before listenerStore goes with the fixture, and the link is dropped
        // before the base fixture's TearDown runs.
        knob.removeListener (&listener());
        attachment.reset();
        ParameterBinding::TearDown();
    }

    ui_core::Rotary3DKnob knob;
    std::unique_ptr<ui_panels::SliderParameterLink> attachment;
    // Made in SetUp, once the editor exists.
    std::unique_ptr<DragListener> listenerStore;
    // Valid only once SetUp has filled listenerStore.
    DragListener& listener() { return *listenerStore; }
    // The middle of the 64 by 64 knob, where every drag starts.
    const juce::Point<float> centre { 32.0f, 32.0f };
};

TEST_F (KnobDragUndo, ADragIsOneStepNamedByTheControlAndUndoRedoRestoreItsEnds)
{
    ASSERT_NE (attachment, nullptr);
    ASSERT_EQ (plain ("inputGain"), 0.0f);
    // A 40 px drag upwards from the centre; moving up raises the gain, as the next check requires.
    MouseDriver (knob).dragAlong (centre, centre - juce::Point<float> (0.0f, 40.0f));
    const auto end = plain ("inputGain");
    ASSERT_GT (end, 0.0f);
    // The knob and the parameter hold the same plain value in decibels, so the link passes the
    // value through unscaled.
    EXPECT_EQ (knob.getValue(), (double) end);

    // However many mouse moves the drag took, the whole gesture makes a single step.
    ASSERT_EQ (steps(), 1);
    EXPECT_EQ (undo().getUndoDescription(), "Adjust Input Gain");
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (plain ("inputGain"), 0.0f);
    ASSERT_TRUE (undo().redo());
    EXPECT_EQ (plain ("inputGain"), end);
}

TEST_F (KnobDragUndo, ZeroToSixDecibelsUndoesToExactlyZero)
{
    // The gesture is driven by hand, with no slider passed: begin, one change to 6 dB, end, so the
    // step spans exactly 0 to 6.
    listener().sliderDragStarted (nullptr);
    // sendNotificationSync makes the link write the parameter before the drag ends, so the end
    // value is in place when the step is made.
    knob.setValue (6.0, juce::sendNotificationSync);
    listener().sliderDragEnded (nullptr);
    ASSERT_EQ (plain ("inputGain"), 6.0f);
    ASSERT_EQ (steps(), 1);
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (plain ("inputGain"), 0.0f);
    // The knob follows the undo with no delivery call, since the undo runs on the message thread.
    EXPECT_EQ (knob.getValue(), 0.0);
    ASSERT_TRUE (undo().redo());
    EXPECT_EQ (plain ("inputGain"), 6.0f);
}

TEST_F (KnobDragUndo, APressWithoutMovementOrADragBackToTheStartRecordsNothing)
{
    MouseDriver mouse (knob);
    // A press and release in place never changes the value, so no step is recorded.
    mouse.click (centre);
    EXPECT_EQ (steps(), 0);

    mouse.press (centre);
    mouse.drag (centre - juce::Point<float> (0.0f, 30.0f));
    ASSERT_NE (plain ("inputGain"), 0.0f) << "the drag moved the parameter on its way";
    // Back at the start, the gesture's two ends are equal, and a gesture whose ends match records
    // no step.
    mouse.drag (centre);
    mouse.release (centre);
    EXPECT_EQ (plain ("inputGain"), 0.0f);
    EXPECT_EQ (steps(), 0);
}

TEST_F (KnobDragUndo, AutomationMovesTheKnobWithoutAStep)
{
    std::thread host ([this] { test_support::setParameter (processor(), "inputGain", -12.0f); });
    host.join();
    // Pumping messages alone does not move the knob, because the change waits in links.
    test_support::pumpMessages (50);
    EXPECT_EQ (knob.getValue(), 0.0) << "the host's thread posted nothing; the owner's timer delivers";
    // The delivery does what the editor's timer would do: it moves the knob to -12 dB and makes no
    // undo step.
    links.deliverPendingChanges();
    EXPECT_EQ (knob.getValue(), -12.0);
    EXPECT_EQ (steps(), 0);
}

TEST_F (ParameterBinding, ADeliveryThatRebindsSkipsTheLinksItDestroyed)
{
    // Host automation of a type parameter rebinds other controls on delivery: a link destroyed by an
    // earlier delivery must not be delivered to.
    std::vector<float> delivered;
    std::unique_ptr<ui_panels::ParameterLink> output;
    // input is registered with links before output and, as the assertion message expects, is
    // delivered first; its callback destroys output.
    ui_panels::ParameterLink input (
        *tree().getParameter ("inputGain"),
        [&] (float value)
        {
            delivered.push_back (value);
            // Destroys output while links is still delivering, at a point where output's change
            // from the host is still pending.
            output.reset();
        },
        links);
    output = std::make_unique<ui_panels::ParameterLink> (
        *tree().getParameter ("outputGain"), [&] (float value) { delivered.push_back (value); }, links);

    std::thread host (
        [this]
        {
            // Both parameters change before any delivery, so both links have a change pending.
            test_support::setParameter (processor(), "inputGain", 3.0f);
            test_support::setParameter (processor(), "outputGain", -3.0f);
        });
    host.join();
    // One delivery: input's callback runs and destroys output, so output's pending -3 dB must be
    // skipped rather than handed to a destroyed link.
    links.deliverPendingChanges();
    ASSERT_EQ (delivered.size(), 1u) << "the output link went before its turn";
    EXPECT_NEAR (delivered[0], 3.0f, 1e-4f);
    // A second delivery finds nothing: input's change was used up, and output's went with its
    // link.
    links.deliverPendingChanges();
    EXPECT_EQ (delivered.size(), 1u) << "each change is delivered once";
}

TEST_F (ParameterBinding, AnUnknownParameterBindsNothingAndItsDragsRecordNothing)
{
    ui_core::Rotary3DKnob knob;
    // An unknown id yields no link at all.
    EXPECT_EQ (ui_panels::makeSliderAttachment (tree(), "noSuchParameter", knob, links), nullptr);
    // A listener for an unknown id can still be made, but its begin and end add no step.
    DragListener listener (*editor, "noSuchParameter", "Nothing");
    listener.sliderDragStarted (nullptr);
    listener.sliderDragEnded (nullptr);
    EXPECT_EQ (steps(), 0);
}

//==============================================================================
class NumberBoxDragUndo : public ParameterBinding
{
protected:
    void SetUp() override
    {
        ParameterBinding::SetUp();
        box.setSize (80, 40);
        // The envelope time formatter supplies the box's value text, as in the texts test below.
        box.valueFormatter = ui_panels::formatEnvelopeTime;
        attachment = ui_panels::makeSliderAttachment (tree(), "slot1_env_attack", box, links);
        listener = std::make_unique<DragListener> (*editor, "slot1_env_attack", "Adjust Rise");
    }

    ui_core::NumberBox box { "Rise" };
    std::unique_ptr<ui_panels::SliderParameterLink> attachment;
    std::unique_ptr<DragListener> listener;
    // The middle of the 80 by 40 box.
    const juce::Point<float> start { 40.0f, 20.0f };
};

TEST_F (NumberBoxDragUndo, OnlyMoreThanTwoPixelsUpOrDownStartADragWhichEndsOnRelease)
{
    DragCounter counter;
    // Sends the box's drag start and end to counter instead of to the undo listener.
    ui_panels::bindNumberBoxDrag (box, counter);
    MouseDriver mouse (box);
    mouse.press (start);
    // Moves of 2 px up and 2 px down, each with 30 px sideways: neither passes the vertical
    // threshold, and sideways distance does not count.
    mouse.drag (start + juce::Point<float> (30.0f, -2.0f));
    mouse.drag (start + juce::Point<float> (-30.0f, 2.0f));
    EXPECT_EQ (counter.started, 0) << "2 px vertically, however far sideways, is no drag";
    // 3 px up passes the threshold and starts the drag; the further move does not start another.
    mouse.drag (start + juce::Point<float> (0.0f, -3.0f));
    mouse.drag (start + juce::Point<float> (0.0f, -10.0f));
    EXPECT_EQ (counter.started, 1);
    EXPECT_EQ (counter.ended, 0);
    // Only the release ends the drag.
    mouse.release (start + juce::Point<float> (0.0f, -10.0f));
    EXPECT_EQ (counter.started, 1);
    EXPECT_EQ (counter.ended, 1);
}

TEST_F (NumberBoxDragUndo, ADragIsOneStepAndTypingRecordsNothing)
{
    ui_panels::bindNumberBoxDrag (box, *listener);
    const auto before = plain ("slot1_env_attack");
    MouseDriver (box).dragAlong (start, start - juce::Point<float> (0.0f, 20.0f));
    ASSERT_GT (plain ("slot1_env_attack"), before);
    ASSERT_EQ (steps(), 1);
    EXPECT_EQ (undo().getUndoDescription(), "Adjust Rise");
    // Clears the drag's step, so the count for the typed value starts from zero.
    undo().clearUndoHistory();

    box.startTextEditing();
    ASSERT_NE (box.getTextEditor(), nullptr);
    box.getTextEditor()->setText ("250", false);
    box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The text editor closes asynchronously after Return, so the test pumps until editing has
    // ended.
    test_support::pumpUntil ([this] { return !box.isEditing(); });
    EXPECT_EQ (plain ("slot1_env_attack"), 250.0f);
    // The typed 250 reaches the parameter, but typing records no undo step.
    EXPECT_EQ (steps(), 0);
}

TEST_F (ParameterBinding, AttachedNumberBoxesKeepTheirOwnValueTexts)
{
    struct Case
    {
        const char* id;
        std::function<juce::String (double)> format;
        float value;
        const char* expected;
    };
    // Worked texts: 999 stays in milliseconds while 1000 switches to seconds with one decimal; a
    // high-pass of 0 reads Off; 0 dB keeps one decimal.
    const Case cases[] = {
        { "slot1_env_attack", ui_panels::formatEnvelopeTime, 999.0f, "999 ms" },
        { "slot1_env_attack", ui_panels::formatEnvelopeTime, 1000.0f, "1.0 s" },
        { "slot1_env_hpfHz", ui_panels::formatHighPassFrequency, 0.0f, "Off" },
        { "tonePreGain", ui_panels::formatSignedDecibels, 0.0f, "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        ui_core::NumberBox box ("box");
        box.valueFormatter = c.format;
        // Declared after the box, so it is destroyed first at the end of each pass.
        auto attachment = ui_panels::makeSliderAttachment (tree(), c.id, box, links);
        ASSERT_NE (attachment, nullptr) << c.id;
        // On the message thread the box shows the new value at once, with no delivery.
        test_support::setParameter (processor(), c.id, c.value);
        EXPECT_EQ (box.getValueText(), c.expected) << c.id << " at " << c.value;
    }
}

//==============================================================================
class ComboAttachment : public ParameterBinding
{
protected:
    void SetUp() override
    {
        ParameterBinding::SetUp();
        // Item ids sit one above the choice index: id 3, Sidechain, is index 2.
        for (auto [id, text] : { std::pair { 1, "Off" }, { 2, "Main" }, { 3, "Sidechain" } })
            box.addItem (text, id);
        attachment =
            std::make_unique<ui_panels::InlineComboBoxAttachment> (tree(), "slot1_env_input", box, links);
        // Only user picks reach this callback; it counts them and records an undo step from the
        // before and after values it is given.
        attachment->onUserChange = [this] (float before, float after)
        {
            ++userChanges;
            processor().pushApvtsParamUndo ("slot1_env_input", before, after, "Envelope Input");
        };
    }

    void pick (int id)
    {
        // Runs the matching menu entry's action as a click on it would, and returns on the first
        // match.
        for (const auto& entry : test_support::entriesOf (box.buildPopupMenu()))
            if (entry.id == id && entry.action)
                return entry.action();
        // Reached only when no entry has both the id and an action.
        FAIL() << "no menu entry " << id;
    }

    ui_core::InlineComboBox box { "In" };
    std::unique_ptr<ui_panels::InlineComboBoxAttachment> attachment;
    int userChanges = 0;
};

TEST_F (ComboAttachment, ShowsTheChoiceAtOnceAndEachChangingPickIsOneStep)
{
    // Straight after construction the box shows index 0 as id 1, with no delivery.
    EXPECT_EQ (box.getSelectedId(), 1);
    pick (1);
    EXPECT_EQ (steps(), 0) << "the selected item again changes nothing";
    EXPECT_EQ (userChanges, 0);

    pick (3);
    EXPECT_EQ (plain ("slot1_env_input"), 2.0f);
    EXPECT_EQ (box.getSelectedId(), 3);
    ASSERT_EQ (steps(), 1);
    EXPECT_EQ (undo().getUndoDescription(), "Envelope Input");

    // Undo restores index 0, and the box moves back to id 1 on its own.
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (plain ("slot1_env_input"), 0.0f);
    EXPECT_EQ (box.getSelectedId(), 1) << "the box follows the undo";
}

TEST_F (ComboAttachment, AutomationFromAnotherThreadMovesTheBoxWithoutAUserChange)
{
    std::thread host ([this] { test_support::setParameter (processor(), "slot1_env_input", 1.0f); });
    host.join();
    // The host's change reaches the box only on delivery, and as automation it fires no
    // user-change callback.
    links.deliverPendingChanges();
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (userChanges, 0);
    EXPECT_EQ (steps(), 0);
}

TEST_F (ComboAttachment, DestroyingItUnhooksTheBox)
{
    // Destroying the attachment clears the box's item-selected callback.
    attachment.reset();
    EXPECT_FALSE (box.onItemSelected);
    // On the message thread a bound box would follow at once.
    test_support::setParameter (processor(), "slot1_env_input", 2.0f);
    EXPECT_EQ (box.getSelectedId(), 1);
}

TEST (ChoiceItemIds, MapToNormalisedValuesClampedAndAOneChoiceParameterToZero)
{
    struct Case
    {
        int choices, itemId;
        float expected;
    };
    // Worked: with 3 choices an id maps to (id - 1) / 2, so id 2 gives 0.5; id 9 clamps to 1 and
    // id 0 to 0; with 1 choice every id gives 0.
    for (const auto& c : { Case { 1, 1, 0.0f }, Case { 1, 5, 0.0f }, Case { 3, 1, 0.0f }, Case { 3, 2, 0.5f },
                           Case { 3, 3, 1.0f }, Case { 3, 9, 1.0f }, Case { 3, 0, 0.0f } })
    {
        juce::StringArray names;
        for (int i = 0; i < c.choices; ++i)
            names.add ("choice " + juce::String (i));
        juce::AudioParameterChoice parameter ({ "p", 1 }, "P", names, 0);
        EXPECT_EQ (ui_panels::normalisedValueOfItemId (parameter, c.itemId), c.expected)
            << c.choices << " choices, item " << c.itemId;
    }
}

// The framework's range of a one-choice parameter has no length, so its own conversion to 0..1
// divides by zero: what reaches the host must still be the first choice, 0.
TEST (ChoiceItemIds, APickOnAOneChoiceParameterSendsTheHostZeroWhateverTheId)
{
    struct OneChoiceProcessor : test_support::BareProcessor
    {
        OneChoiceProcessor()
            : BareProcessor ("one choice")
        {
            // addParameter gives the processor the parameter to own; only keeps a pointer for the
            // test.
            addParameter (only = new juce::AudioParameterChoice ({ "only", 1 }, "Only", { "Only" }, 0));
        }
        juce::AudioParameterChoice* only = nullptr;
    };
    // What a host hears: every value set and every gesture.
    struct HostRecord : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override
        {
            values.push_back (value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
        // The gesture counts are kept across all ids, so an unbalanced gesture in any pass breaks
        // the equality below.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
        std::vector<float> values;
        int begun = 0, ended = 0;
    };

    OneChoiceProcessor processor;
    HostRecord host;
    processor.addListener (&host);
    ui_panels::ParameterLinkSet linkSet;
    ui_panels::ParameterLink attachment (
        *processor.only, [] (float) {}, linkSet);
    // Valid, out-of-range, zero and negative ids alike must send exactly one value, 0.
    for (const auto itemId : { 1, 2, 0, -3, 40 })
    {
        SCOPED_TRACE (itemId);
        host.values.clear();
        ui_panels::setChoiceParameterFromItemId (attachment, *processor.only, itemId);
        EXPECT_EQ (host.values, std::vector<float> { 0.0f });
        EXPECT_EQ (host.begun, host.ended) << "a gesture was left open";
        EXPECT_EQ (processor.only->getIndex(), 0);
    }
    // host is declared after processor and so is destroyed first; it is unhooked here before that.
    processor.removeListener (&host);
}

//==============================================================================
TEST_F (ParameterBinding, TheDivisionAndFlavourSelectorBindsBothParameters)
{
    ui_components::LfoDivFlavorCombo selector ("Div");
    // Flavour index 2 is set before the binding exists, which shows that the binding's first
    // update reads it.
    test_support::setParameter (processor(), "slot1_lfo_flavor", 2.0f);
    ui_panels::LfoDivFlavorAttachment binding (tree(), "slot1_lfo_div", "slot1_lfo_flavor", selector, links);
    // The selector counts from 1: the default division index 2 shows as 3, and flavour index 2 as
    // 3.
    EXPECT_EQ (selector.getDivision(), 3);
    EXPECT_EQ (selector.getFlavor(), 3) << "the initial update shows both parameters";

    std::vector<std::pair<float, float>> divisionChanges, flavorChanges;
    binding.onDivisionUserChange = [&] (float a, float b) { divisionChanges.emplace_back (a, b); };
    binding.onFlavorUserChange = [&] (float a, float b) { flavorChanges.emplace_back (a, b); };

    auto entries = test_support::entriesOf (selector.buildHierarchicalMenu());
    // Runs the first entry with the given text and an action, and fails the test when none
    // matches.
    auto run = [] (const std::vector<test_support::MenuEntry>& list, const juce::String& text)
    {
        for (const auto& entry : list)
            if (entry.text == text && entry.action)
                return entry.action();
        FAIL() << "no entry " << text;
    };
    // Bar sets division index 4; the change reported is 2/6 to 4/6, each index divided by the last
    // index, 6.
    run (entries, "Bar");
    EXPECT_EQ (plain ("slot1_lfo_div"), 4.0f);
    ASSERT_EQ (divisionChanges.size(), 1u);
    EXPECT_FLOAT_EQ (divisionChanges[0].first, 2.0f / 6.0f);
    EXPECT_FLOAT_EQ (divisionChanges[0].second, 4.0f / 6.0f);
    run (entries, "Bar");
    EXPECT_EQ (divisionChanges.size(), 1u) << "the current division again is no change";

    ASSERT_FALSE (entries.empty());
    ASSERT_FALSE (entries.front().subMenu.empty()) << "the flavour submenu comes first";
    // The flavour submenu's first entry sets flavour index 0, which the selector shows as 1.
    run (entries.front().subMenu, entries.front().subMenu.front().text);
    EXPECT_EQ (plain ("slot1_lfo_flavor"), 0.0f);
    ASSERT_EQ (flavorChanges.size(), 1u);
    EXPECT_EQ (selector.getFlavor(), 1);

    std::thread host ([this] { test_support::setParameter (processor(), "slot1_lfo_div", 6.0f); });
    host.join();
    links.deliverPendingChanges();
    // Division index 6 arrives by delivery and shows as 7, with no user-change callback.
    EXPECT_EQ (selector.getDivision(), 7);
    EXPECT_EQ (divisionChanges.size(), 1u) << "automation is no user change";
}
} // namespace
