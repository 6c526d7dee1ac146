/*
 * Tests the text entry a slider opens for typing a value: how it opens and fills its editor, which
 * characters it accepts, and how a commit snaps, clamps and notifies. It also covers how Escape,
 * Return and focus loss close the entry, where its box and backdrop sit, its default look, and
 * what happens when the slider dies with the entry open. Each test builds an EntrySlider, opens
 * the entry with tryStart and reaches the editor as the slider's TextEditor child. The entry then
 * ends through finish, a key press or destruction, and closes that pass through the message queue
 * are waited out with pumpUntil and deliverPostedMessages.
 */
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "ui/kit/SliderTextEntry.h"

#include <gtest/gtest.h>

using namespace ui_core;

namespace
{
// A slider as the kit's sliders hold their entry: by value, opened by the owner.
struct EntrySlider : juce::Slider
{
    // With no text box of its own, the slider's only child is the entry's editor, which is what
    // editor() finds.
    EntrySlider (double minimum, double maximum, double interval, double value)
    {
        setSliderStyle (juce::Slider::LinearVertical);
        setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        setRange (minimum, maximum, interval);
        setValue (value, juce::dontSendNotification);
        // 30 by 20 is below the entry's 50 by 24 minimum, so the editor overhangs the slider in
        // the box tests.
        setSize (30, 20);
        // Counts each reported value change, so a test can tell one notifying commit from none or
        // two.
        onValueChange = [this] { ++valueChanges; };
    }

    // Returns null whenever the entry is closed, since the editor is then no longer a child.
    juce::TextEditor* editor() const
    {
        for (auto* child : getChildren())
            if (auto* e = dynamic_cast<juce::TextEditor*> (child))
                return e;
        return nullptr;
    }

    int valueChanges = 0;
    // Declared after valueChanges, so it is constructed last; as a member it is destroyed before
    // the juce::Slider base, so the entry closes while its slider still exists.
    SliderTextEntry entry { *this };
};

// Delivers every message posted so far: a message posted now arrives after all of them.
void deliverPostedMessages()
{
    // The message queue delivers in posting order, so seeing this call run means every message
    // posted before it has run.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    ASSERT_TRUE (test_support::pumpUntil ([&] { return reached; }));
}
} // namespace

TEST (SliderTextEntry, OpensOnceWithTheValueAsTextFullySelected)
{
    struct Case
    {
        double interval, value;
        const char* text;
    };
    // The step sets the decimals shown: a step of 1 gives none, so 2.5 shows as 3 and -2.5 as -3;
    // 0.01 gives two, so 0.5 shows as 0.50; a step of 0 also shows two, rounding -0.126 to -0.13.
    for (const auto& c : { Case { 1.0, 2.5, "3" }, Case { 1.0, -2.5, "-3" }, Case { 0.01, 0.5, "0.50" },
                           Case { 0.0, -0.126, "-0.13" } })
    {
        SCOPED_TRACE (c.text);
        // The framework slider snaps its value to whole steps from its minimum; a minimum of
        // -10.5 lets it hold the halves.
        EntrySlider slider (-10.5, 10.5, c.interval, c.value);
        // Checks the premise: with step 1 and minimum -10.5, the value 2.5 is thirteen steps up,
        // so it is held exactly.
        ASSERT_EQ (slider.getValue(), c.value);
        EXPECT_FALSE (slider.entry.isActive());
        ASSERT_TRUE (slider.entry.tryStart());
        EXPECT_TRUE (slider.entry.isActive());
        // A second tryStart while open returns false and adds no second editor, as the child count
        // confirms.
        EXPECT_FALSE (slider.entry.tryStart());

        auto* editor = slider.editor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (slider.getNumChildComponents(), 1);
        EXPECT_TRUE (editor->isVisible());
        EXPECT_EQ (editor->getText(), c.text);
        EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, editor->getTotalNumChars()));
        EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centred);
    }
}

TEST (SliderTextEntry, InputIsRestrictedToNumberCharactersAndALengthByStep)
{
    for (const auto interval : { 1.0, 0.01 })
    {
        EntrySlider slider (0.0, 100.0, interval, 0.0);
        ASSERT_TRUE (slider.entry.tryStart());
        auto* editor = slider.editor();
        editor->setText ({}, false);
        // Letters, the comma, the space and the e are dropped, leaving 123-4.56789012, which is
        // then cut to a length set by the step: six characters for a step of 1, eight for 0.01.
        editor->insertTextAtCaret ("1a2,3 -4.5e6789012");
        EXPECT_EQ (editor->getText(), interval == 1.0 ? "123-4." : "123-4.56");
    }
}

TEST (SliderTextEntry, CommitSnapsToTheIntervalClampsToTheRangeAndNotifiesAtOnce)
{
    struct Case
    {
        double minimum, maximum, interval;
        const char* typed;
        double expected;
    };
    const Case cases[] = {
        { 0.0, 1.0, 0.25, "0.3", 0.25 },  { 0.0, 1.0, 0.25, "0.4", 0.5 },     { 0.0, 1.0, 0.25, "7", 1.0 },
        { 0.0, 1.0, 0.25, "-3", 0.0 },    { -1.0, 1.0, 0.0, "0.337", 0.337 }, { -1.0, 1.0, 0.0, "", 0.0 },
        { 0.5, 1.0, 0.0, "", 0.5 },       { -24.0, 24.0, 1.0, "-2.5", -3.0 }, { -1.0, 1.0, 0.0, "-.", 0.0 },
        { -1.0, 1.0, 0.0, "0.5.5", 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " in " + juce::String (c.minimum) + ".."
                      + juce::String (c.maximum));
        // 0.125 lies outside 0.5..1, so that range starts at 0.75; a stepped range may snap the
        // start, which is why before is read back rather than assumed.
        EntrySlider slider (c.minimum, c.maximum, c.interval,
                            c.maximum == 1.0 && c.minimum == 0.5 ? 0.75 : 0.125);
        const auto before = slider.getValue();
        ASSERT_TRUE (slider.entry.tryStart());
        slider.editor()->setText (c.typed, false);
        // Worked cases: with step 0.25, 0.3 and 0.4 land on 0.25 and 0.5; 7 and -3 clamp to 1 and
        // 0; empty text and "-." commit 0, which clamps up to 0.5 in 0.5..1; "0.5.5" reads as 0.5;
        // -2.5 with step 1 gives -3.
        slider.entry.finish (true);
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected);
        // Nothing is pumped, so the one change must arrive inside finish; a commit of the value
        // already held notifies nothing.
        EXPECT_EQ (slider.valueChanges, before == c.expected ? 0 : 1); // delivered before finish returned
        EXPECT_FALSE (slider.entry.isActive());
        EXPECT_EQ (slider.editor(), nullptr);
    }
}

TEST (SliderTextEntry, EscapeCancelsAndReturnCommitsOnce)
{
    {
        EntrySlider slider (0.0, 10.0, 1.0, 4.0);
        ASSERT_TRUE (slider.entry.tryStart());
        slider.editor()->setText ("9", false);
        slider.editor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // Escape closes through the message queue, hence the pump; the typed 9 is discarded.
        ASSERT_TRUE (test_support::pumpUntil ([&] { return !slider.entry.isActive(); }));
        EXPECT_EQ (slider.getValue(), 4.0);
        EXPECT_EQ (slider.editor(), nullptr);
        EXPECT_EQ (slider.valueChanges, 0);
    }
    {
        EntrySlider slider (0.0, 10.0, 1.0, 4.0);
        ASSERT_TRUE (slider.entry.tryStart());
        slider.editor()->setText ("9", false);
        slider.editor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (test_support::pumpUntil ([&] { return !slider.entry.isActive(); }));
        // Runs whatever closing posted, so a second commit would show as two changes.
        deliverPostedMessages();
        EXPECT_EQ (slider.getValue(), 9.0);
        EXPECT_EQ (slider.valueChanges, 1);
        // Closed, so the entry can open again.
        EXPECT_TRUE (slider.entry.tryStart());
    }
}

TEST (SliderTextEntry, ReturnInAFocusedEntryCommitsOnceThoughTheEditorLosesFocusAsItCloses)
{
    // The slider goes into a real desktop window so its editor can take keyboard focus.
    KXD_SKIP_WITHOUT_DISPLAY();
    EntrySlider slider (0.0, 10.0, 1.0, 4.0);
    slider.setSize (120, 40);
    test_support::ScopedDesktopWindow window (slider);
    ASSERT_TRUE (slider.entry.tryStart());
    auto* editor = slider.editor();
    // Skips rather than fails when the display never hands the window focus within the wait.
    if (!test_support::pumpUntil ([&] { return editor->hasKeyboardFocus (false); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";

    editor->setText ("7", false);
    // Return commits and closing takes the editor's focus away; a single change means that focus
    // loss does not commit again.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !slider.entry.isActive(); }));
    deliverPostedMessages();
    EXPECT_EQ (slider.getValue(), 7.0);
    EXPECT_EQ (slider.valueChanges, 1);
}

TEST (SliderTextEntry, TheBoxIsCentredAndAtLeastFiftyByTwentyFour)
{
    // Centred with a minimum of 50 by 24: for 30 by 20, x = (30 - 50) / 2 = -10 and y = (20 - 24)
    // / 2 = -2; for 31 by 21 the halves -9.5 and -1.5 come out as -9 and -1.
    EXPECT_EQ (SliderTextEntry::entryBox (30, 20), juce::Rectangle<int> (-10, -2, 50, 24));
    EXPECT_EQ (SliderTextEntry::entryBox (31, 21), juce::Rectangle<int> (-9, -1, 50, 24));
    // A slider already larger than the minimum keeps its own bounds.
    EXPECT_EQ (SliderTextEntry::entryBox (80, 200), juce::Rectangle<int> (0, 0, 80, 200));

    EntrySlider slider (0.0, 1.0, 0.0, 0.5);
    ASSERT_TRUE (slider.entry.tryStart());
    EXPECT_EQ (slider.editor()->getBounds(), juce::Rectangle<int> (-10, -2, 50, 24));
    slider.setSize (100, 10);
    // After a resize updateBounds recomputes the box: width 100 exceeds 50 and is kept, and height
    // 10 gives y = (10 - 24) / 2 = -7.
    slider.entry.updateBounds();
    EXPECT_EQ (slider.editor()->getBounds(), juce::Rectangle<int> (0, -7, 100, 24));

    slider.setSize (30, 20);
    // A solid colour with square corners fills its bounds exactly, so ink bounds and one sampled
    // pixel can be checked.
    slider.entry.style.backdropColour = juce::Colours::red;
    slider.entry.style.cornerRadius = 0.0f;
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The slider's origin sits at (20, 10) so the overhanging backdrop shows.
        const auto image = test_support::renderDrawing (80, 50, scale,
                                                        [&] (juce::Graphics& g)
                                                        {
                                                            g.setOrigin (20, 10);
                                                            slider.entry.paintBackdrop (g);
                                                        });
        test_support::saveImage (image, "slider-entry-backdrop-" + juce::String (scale, 0) + "x");
        // The box (-10, -2, 50, 24) moved by the origin is (10, 8, 50, 24); the backdrop reaches 2
        // pixels further on every side, giving (8, 6, 54, 28) before scaling.
        EXPECT_EQ (test_support::inkBounds (image),
                   (juce::Rectangle<int> (20 - 12, 10 - 4, 54, 28).toFloat() * scale).toNearestInt());
        // This pixel is the slider's (10, 10), inside the box at either scale.
        EXPECT_TRUE (test_support::coloursNear (
            test_support::pixelAt (image, (int) (30 * scale), (int) (20 * scale)), juce::Colours::red));
    }

    slider.entry.finish (false);
    const auto closed = test_support::renderDrawing (
        80, 50, 1.0f, [&] (juce::Graphics& g) { slider.entry.paintBackdrop (g); });
    // Once the entry is closed, paintBackdrop draws nothing.
    EXPECT_EQ (test_support::countInk (closed), 0);
}

TEST (SliderTextEntry, DefaultLookIsWhiteTextOnATranslucentBlackBackdrop)
{
    EntrySlider slider (0.0, 1.0, 0.0, 0.5);
    EXPECT_EQ (slider.entry.style.backdropColour, juce::Colour (0xb2000000));
    EXPECT_EQ (slider.entry.style.textColour, juce::Colours::white);
    EXPECT_EQ (slider.entry.style.font, juce::Font (14.0f));
    EXPECT_EQ (slider.entry.style.cornerRadius, 4.0f);

    slider.setSize (60, 30);
    ASSERT_TRUE (slider.entry.tryStart());
    // The editor itself paints only text, with a transparent background and outline.
    EXPECT_EQ (slider.editor()->findColour (juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ (slider.editor()->findColour (juce::TextEditor::backgroundColourId),
               juce::Colours::transparentBlack);
    EXPECT_EQ (slider.editor()->findColour (juce::TextEditor::outlineColourId),
               juce::Colours::transparentBlack);
}

TEST (SliderTextEntry, DestroyingTheSliderClosesAnOpenEntryWithoutCommitting)
{
    int changes = 0;
    {
        EntrySlider slider (0.0, 10.0, 1.0, 4.0);
        // Replaces the constructor's counter with one that outlives the slider.
        slider.onValueChange = [&changes] { ++changes; };
        ASSERT_TRUE (slider.entry.tryStart());
        slider.editor()->setText ("8", false);
    }
    // Runs anything destruction posted, so a deferred commit of the typed 8 would still be
    // counted.
    deliverPostedMessages();
    EXPECT_EQ (changes, 0);
}
