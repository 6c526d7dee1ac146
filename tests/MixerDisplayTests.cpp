/*
 * Tests MixerDisplay, which shows input gain, output gain and mix from a parameter tree, and the
 * two pillbox toggles shown beside it. parameterChanged only stores incoming values and may be
 * called from the audio thread. refreshFromParameters takes the stored values over and repaints;
 * it is called directly or by a timer that runs while the display is showing. Engagement comes
 * from three hold predicates and the pointer, checked by updateHoverState and the timer, with
 * hover-driven changes reported through onEngaged and onDisengaged. The pillbox tests cover how
 * flags fill the halves and how clicks become toggle requests that leave the flags to the owner.
 */
#include "support/BareProcessor.h"
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/RealtimeGuard.h"
#include "support/RepaintCounter.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/TogglePillbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace ui_core;
using test_support::MouseDriver;

namespace
{
// A processor that only holds a parameter tree with the mixer's parameters, as the plug-in declares
// them; `withOutputGain` false leaves one out.
class ParameterHost : public test_support::BareProcessor
{
public:
    // The tree is built from the layout at construction. With withOutputGain false it simply has
    // no "outputGain" parameter.
    explicit ParameterHost (bool withOutputGain = true)
        : BareProcessor ("host")
        , tree (*this, nullptr, "PARAMETERS", layout (withOutputGain))
    {
    }

    // Takes a value in the parameter's own range and sets it through its 0-to-1 form, notifying
    // the host, so a listening display hears it as a parameter change.
    void set (const juce::String& id, float value)
    {
        auto* parameter = tree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout (bool withOutputGain)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout params;
        // Both gains span −36 to 36 with a default of 0. The mix spans 0 to 100 with a default of
        // 100. "morph" is one more parameter the display does not show.
        auto gain = [] (const char* id, const char* name)
        {
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (id, 1), name, -36.0f,
                                                                36.0f, 0.0f);
        };
        params.add (gain ("inputGain", "Input Gain"));
        if (withOutputGain)
            params.add (gain ("outputGain", "Output Gain"));
        params.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("dry_wet_mix", 1),
                                                                 "Dry/Wet Mix", 0.0f, 100.0f, 100.0f));
        params.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("morph", 1), "Morph",
                                                                 0.0f, 1.0f, 0.0f));
        return params;
    }
};

// Only the numbers are drawn, in red, on nothing: their ink is easy to find.
MixerDisplayStyle numbersOnlyStyle()
{
    MixerDisplayStyle s;
    for (auto* colour : { &s.labelColour, &s.unitColour, &s.backgroundColour, &s.backgroundHotColour,
                          &s.backgroundPressedColour, &s.borderColour })
        *colour = juce::Colours::transparentBlack;
    // Alphas are zeroed as well as colours, so neither can bring fill or border ink back.
    s.backgroundAlpha = s.backgroundHotAlpha = s.backgroundPressedAlpha = s.borderAlpha = 0.0f;
    s.valueColour = juce::Colours::red;
    return s;
}

// Far from wherever the real pointer is: "inside" comes only from the hold predicates.
constexpr int farAway = 20000;
} // namespace

TEST (MixerDisplay, FormatsGainsToTenthsAwayFromZeroAndTheMixToTheEvenWhole)
{
    struct Case
    {
        float value;
        const char* gainText;
        const char* mixText;
    };
    // -0.04 shows no negative zero; -12.45f times 10 is -124.5 in single precision, which goes away
    // from zero; mix halves go to the even neighbour.
    const Case cases[] = { { -0.04f, "0.0", "0" },   { -12.46f, "-12.5", "-12" }, { -12.45f, "-12.5", "-12" },
                           { 12.45f, "12.5", "12" }, { -0.05f, "-0.1", "0" },     { 36.0f, "36.0", "36" },
                           { 98.5f, "98.5", "98" },  { 99.5f, "99.5", "100" },    { 0.5f, "0.5", "0" } };
    // The gain rounds to tenths: 12.45f gives 12.5 and −12.46f gives −12.5. The mix rounds to
    // whole numbers with halves to even: −12.45 gives −12, 98.5 gives 98 and 99.5 gives 100.
    for (const auto& c : cases)
    {
        EXPECT_EQ (MixerDisplay::formatGain (c.value), c.gainText) << c.value;
        EXPECT_EQ (MixerDisplay::formatMix (c.value), c.mixText) << c.value;
    }
}

TEST (MixerDisplay, DrawsTheFormattedValuesRightAlignedAtAFixedPlace)
{
    ParameterHost host;
    // Each render sets the parameters first and then builds a new display, because the display
    // reads the tree when it is constructed.
    auto render = [&host] (float inputGain, float mix)
    {
        host.set ("inputGain", inputGain);
        host.set ("dry_wet_mix", mix);
        MixerDisplay display (host.tree);
        display.setStyle (numbersOnlyStyle());
        display.setSize (302, 40); // wide enough that no number reaches into its neighbour's column
        return test_support::renderComponent (display);
    };
    // Columns at x 5, 103 and 201, each 94 wide.
    const juce::Rectangle<int> inColumn (5, 0, 94, 40), mixColumn (201, 0, 94, 40);
    // Ink bounds inside one column, shifted back into display coordinates.
    auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> column)
    { return test_support::inkBounds (image.getClippedImage (column).createCopy()) + column.getPosition(); };

    const auto zero = render (0.0f, 100.0f);
    // -0.04 (a parameter step of 0.01 away) shows as 0.0, without a minus sign.
    EXPECT_TRUE (test_support::sameImages (render (-0.04f, 100.0f), zero));

    // −12.45 is drawn as "-12.5" in the input column.
    const auto negative = render (-12.45f, 100.0f);
    test_support::saveImage (negative, "mixer-display-numbers");
    EXPECT_FALSE (test_support::sameImages (negative, zero));
    const auto zeroInk = inkIn (zero, inColumn), negativeInk = inkIn (negative, inColumn);
    EXPECT_GT (negativeInk.getWidth(), zeroInk.getWidth() + 10) << "\"-12.5\" is wider than \"0.0\"";
    EXPECT_NEAR (negativeInk.getRight(), zeroInk.getRight(), 1) << "the numbers share their right edge";

    // The mix's right edge sits right of the column centre by a third of the wider of "100" and "188".
    const juce::Font valueFont (14.0f);
    // The reserve is the wider of "100" and "188" in the 14-point value font. Every mix value ends
    // a third of that reserve right of the column centre at x 248; a 24 px reserve, for example,
    // would put the right edge at 256.
    const auto reserve =
        std::max (valueFont.getStringWidthFloat ("100"), valueFont.getStringWidthFloat ("188"));
    const auto expectedRight = (float) mixColumn.getCentreX() + reserve / 3.0f;
    EXPECT_NEAR ((float) inkIn (zero, mixColumn).getRight(), expectedRight, 1.5f);
    // A one-digit mix ends where 100 does, so the values are right-aligned.
    EXPECT_NEAR (inkIn (render (0.0f, 5.0f), mixColumn).getRight(), inkIn (zero, mixColumn).getRight(), 1);
}

TEST (MixerDisplay, ReadsTheTreeAtConstructionAndLeavesAMissingParameterAtItsStart)
{
    // The host has no output gain, so the display's output gain stays at its start value of 0.
    ParameterHost host (false);
    host.set ("inputGain", -6.0f);
    host.set ("dry_wet_mix", 40.0f);
    {
        MixerDisplay display (host.tree);
        EXPECT_FLOAT_EQ (display.getInputGain(), -6.0f);
        EXPECT_FLOAT_EQ (display.getOutputGain(), 0.0f);
        EXPECT_FLOAT_EQ (display.getMix(), 40.0f);

        host.set ("inputGain", 3.0f);
        EXPECT_FLOAT_EQ (display.getInputGain(), -6.0f) << "shown once the refresh takes it";
        // refreshFromParameters returns true when it has taken over something new.
        EXPECT_TRUE (display.refreshFromParameters());
        EXPECT_FLOAT_EQ (display.getInputGain(), 3.0f);
    }
    // The display is gone and no longer listening: a change reaches nothing (ASan sees a stale one).
    host.set ("inputGain", 9.0f);
}

TEST (MixerDisplay, ChangesFromTheAudioThreadNeitherLockNorAllocateAndShowAfterTheRefresh)
{
    ParameterHost host;
    MixerDisplay display (host.tree);
    test_support::RepaintCounter repaints (display);
    const juce::String inputGain ("inputGain"), outputGain ("outputGain"), mix ("dry_wet_mix"),
        unknown ("morph");

    // The audio thread hands its realtime verdict out through the optional, so the main thread can
    // assert on it after join.
    std::optional<::testing::AssertionResult> realtime;
    std::thread audio (
        [&]
        {
            test_support::RealtimeGuard guard;
            // 1001 rounds of the three shown ids plus one unshown id. The last round leaves −0.01
            // × 1000 = −10, 0.02 × 1000 = 20 and 0.1 × 1000 = 100.
            for (int i = 0; i <= 1000; ++i)
            {
                display.parameterChanged (inputGain, -0.01f * (float) i);
                display.parameterChanged (outputGain, 0.02f * (float) i);
                display.parameterChanged (mix, 0.1f * (float) i);
                display.parameterChanged (unknown, 0.5f);
            }
            realtime.emplace (test_support::isRealtimeSafe (guard));
        });
    audio.join();
    ASSERT_TRUE (realtime.has_value());
    EXPECT_TRUE (*realtime);

    EXPECT_EQ (repaints.count(), 0) << "the audio thread asks for nothing";
    EXPECT_TRUE (display.refreshFromParameters());
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FLOAT_EQ (display.getInputGain(), -10.0f);
    EXPECT_FLOAT_EQ (display.getOutputGain(), 20.0f);
    EXPECT_FLOAT_EQ (display.getMix(), 100.0f);
    // With nothing new stored, a second refresh returns false and repaints nothing.
    EXPECT_FALSE (display.refreshFromParameters()) << "nothing new";
    EXPECT_EQ (repaints.count(), 1);

    // An id the display does not show only asks for a repaint.
    display.parameterChanged (unknown, 0.25f);
    EXPECT_TRUE (display.refreshFromParameters());
    EXPECT_EQ (repaints.count(), 2);
    EXPECT_FLOAT_EQ (display.getInputGain(), -10.0f);
}

TEST (MixerDisplay, ARefreshTimerRunsWhileTheDisplayIsShowing)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    ParameterHost host;
    MixerDisplay display (host.tree);
    const juce::String inputGain ("inputGain");
    {
        // While the display is shown in a window its refresh timer runs, so a change from another
        // thread appears once messages are pumped.
        test_support::ScopedDesktopWindow window (display);
        std::thread ([&] { display.parameterChanged (inputGain, -4.5f); }).join();
        EXPECT_TRUE (test_support::pumpUntil ([&] { return display.getInputGain() == -4.5f; }));
    }
    // Hidden: nothing takes the values over until it shows again.
    display.parameterChanged (inputGain, 2.0f);
    // After the window is gone, 100 pumped messages take nothing over.
    test_support::pumpMessages (100);
    EXPECT_FLOAT_EQ (display.getInputGain(), -4.5f);
    test_support::ScopedDesktopWindow again (display);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return display.getInputGain() == 2.0f; }));
}

TEST (MixerDisplay, EngagementFollowsThePredicatesAndEveryEngageHasOneDisengage)
{
    ParameterHost host;
    MixerDisplay display (host.tree);
    display.setTopLeftPosition (farAway, farAway);
    std::vector<juce::String> events;
    // The holds are set per step, and asked counts how often each predicate is called.
    bool holds[3] = {};
    int asked[3] = {};
    display.onEngaged = [&] { events.push_back ("engaged"); };
    display.onDisengaged = [&] { events.push_back ("disengaged"); };
    display.holdCheck1 = [&]
    {
        ++asked[0];
        return holds[0];
    };
    display.holdCheck2 = [&]
    {
        ++asked[1];
        return holds[1];
    };
    display.holdCheck3 = [&]
    {
        ++asked[2];
        return holds[2];
    };

    // Each step: which predicates hold, then one check.
    const std::array<bool, 3> steps[] = { { false, false, false }, { true, false, false },
                                          { true, true, false },   { false, false, true },
                                          { false, false, false }, { false, false, false },
                                          { false, true, false },  { false, false, false } };
    // The display is engaged while any predicate holds. Counting from 0, steps 1 to 3 keep one
    // engagement, step 4 ends it, step 6 starts another and step 7 ends it, which gives four
    // events.
    for (const auto& step : steps)
    {
        std::copy (step.begin(), step.end(), holds);
        display.updateHoverState();
        EXPECT_EQ (display.isEngaged(), step[0] || step[1] || step[2]);
    }
    EXPECT_EQ (events, (std::vector<juce::String> { "engaged", "disengaged", "engaged", "disengaged" }));
    // All three counts equal the step count, so no predicate is skipped once another has already
    // held.
    for (const auto count : asked)
        EXPECT_EQ (count, (int) std::size (steps)) << "every predicate is asked every time";
}

TEST (MixerDisplay, LeavingKeepsItEngagedUntilTheNextHoverCheck)
{
    ParameterHost host;
    juce::Component parent;
    parent.setBounds (farAway, farAway, 300, 100);
    MixerDisplay display (host.tree);
    parent.addAndMakeVisible (display);
    bool panelBusy = true;
    int engagedCount = 0, disengagedCount = 0;
    // holdCheck2 stands in for a busy panel that keeps the display engaged after the pointer
    // leaves.
    display.holdCheck2 = [&] { return panelBusy; };
    display.onEngaged = [&] { ++engagedCount; };
    display.onDisengaged = [&] { ++disengagedCount; };

    MouseDriver mouse (parent);
    mouse.move ({ 20.0f, 20.0f }); // enters: the hover check runs and the timer starts
    EXPECT_TRUE (display.isEngaged());
    EXPECT_TRUE (display.isTimerRunning());
    mouse.move ({ 250.0f, 80.0f }); // leaves: engagement is the timer's business
    EXPECT_TRUE (display.isEngaged());

    display.timerCallback(); // the panel is still busy
    EXPECT_TRUE (display.isEngaged());
    EXPECT_TRUE (display.isTimerRunning());

    panelBusy = false;
    // pumpUntil lets the running timer tick. With nothing holding any more, it disengages once and
    // stops.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !display.isEngaged(); }));
    EXPECT_FALSE (display.isTimerRunning()) << "the timer stops with the disengagement";
    EXPECT_EQ (engagedCount, 1);
    EXPECT_EQ (disengagedCount, 1);
}

TEST (MixerDisplay, ThePointerInsideEngagesIt)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    ParameterHost host;
    MixerDisplay display (host.tree);
    display.setTopLeftPosition (1050, 960); // away from where other tests open their windows and menus
    test_support::ScopedDesktopWindow window (display);
    const auto centre = display.getScreenBounds().getCentre();
    // Tests running beside this one on the same display may move the pointer: every try puts it back.
    auto engagedWithPointerAt = [&] (juce::Point<int> where, bool engaged)
    {
        return test_support::pumpUntil (
            [&]
            {
                juce::Desktop::setMousePosition (where);
                display.updateHoverState();
                return display.isEngaged() == engaged;
            });
    };
    EXPECT_TRUE (engagedWithPointerAt (centre, true));
    // 200 px above the centre lies outside the display, so engagement must end there.
    EXPECT_TRUE (engagedWithPointerAt (centre - juce::Point<int> (0, 200), false));
}

TEST (MixerDisplay, FillAndBorderFollowHoverEngagementAndPress)
{
    ParameterHost host;
    juce::Component parent;
    parent.setBounds (farAway, farAway, 200, 60);
    MixerDisplay display (host.tree);
    parent.addAndMakeVisible (display);
    auto style = numbersOnlyStyle();
    style.backgroundColour = juce::Colours::blue;
    style.backgroundAlpha = style.backgroundHotAlpha = 1.0f;
    style.backgroundHotColour = juce::Colours::green;
    style.backgroundPressedColour = juce::Colours::yellow;
    style.backgroundPressedAlpha = 0.5f;
    style.borderColour = juce::Colours::white;
    style.borderAlpha = 1.0f;
    style.borderWidth = 2.0f;
    display.setStyle (style);
    bool held = false;
    display.holdCheck1 = [&] { return held; };

    // (76, 3) lies in the fill below the 2 px border. Row 0 shows the border when engaged and the
    // fill when idle.
    auto fill = [&] { return test_support::pixelAt (test_support::renderComponent (display), 76, 3); };
    auto edge = [&] { return test_support::pixelAt (test_support::renderComponent (display), 76, 0); };
    EXPECT_EQ (fill(), juce::Colours::blue);
    EXPECT_EQ (edge(), juce::Colours::blue) << "no border while idle";
    // Square upper corners, rounded lower ones.
    const auto idle = test_support::renderComponent (display);
    EXPECT_GE (idle.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_GE (idle.getPixelAt (151, 0).getAlpha(), 250);
    EXPECT_EQ (idle.getPixelAt (0, 39).getAlpha(), 0);
    EXPECT_EQ (idle.getPixelAt (151, 39).getAlpha(), 0);

    // A holding predicate engages the display: the hot colour fills it and the white border
    // appears.
    held = true;
    display.updateHoverState();
    EXPECT_EQ (fill(), juce::Colours::green);
    EXPECT_EQ (edge(), juce::Colours::white);

    MouseDriver mouse (parent);
    // While pressed, the fill is yellow at half alpha. Release goes back to the hot fill because
    // the predicate still holds.
    mouse.press ({ 30.0f, 20.0f });
    EXPECT_TRUE (test_support::coloursNear (fill(), juce::Colours::yellow.withAlpha (0.5f)));
    mouse.release ({ 30.0f, 20.0f });
    EXPECT_EQ (fill(), juce::Colours::green);

    // The default style is used for the saved reference images, first engaged at both scales, then
    // idle.
    display.setStyle (MixerDisplayStyle {});
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (display, scale),
                                 "mixer-display-engaged-" + juce::String (scale, 0) + "x");
    held = false;
    display.updateHoverState();
    test_support::saveImage (test_support::renderComponent (display, 2.0f), "mixer-display-idle-2x");
}

namespace
{
// Fills in red, the divider in blue, nothing else drawn.
PillboxStyle fillAndDividerStyle()
{
    PillboxStyle s;
    s.fillOnColour = juce::Colours::red;
    s.dividerColour = juce::Colours::blue;
    s.borderColour = s.borderOnColour = juce::Colours::transparentBlack;
    s.textColour = s.textOnColour = juce::Colours::transparentBlack;
    s.cornerRadius = 0.0f;
    return s;
}

// Counts the pixels in area within a tolerance of 40 of colour, to tell a fully filled half from
// an empty one.
int countOf (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test_support::coloursNear (image.getPixelAt (x, y), colour, 40) ? 1 : 0;
    return count;
}
} // namespace

TEST (MixerDisplay, AnEngagementSetByTheOwnerIsNotReportedAndEndsOnTheNextCheck)
{
    ParameterHost host;
    juce::Component parent;
    parent.setBounds (farAway, farAway, 300, 100);
    MixerDisplay display (host.tree);
    parent.addAndMakeVisible (display);
    int engagedCount = 0, disengagedCount = 0;
    display.onEngaged = [&] { ++engagedCount; };
    display.onDisengaged = [&] { ++disengagedCount; };

    test_support::RepaintCounter repaints (display);
    // setEngaged repaints only when the flag changes and calls neither callback.
    display.setEngaged (true);
    EXPECT_TRUE (display.isEngaged());
    EXPECT_EQ (repaints.count(), 1);
    display.setEngaged (true);
    EXPECT_EQ (repaints.count(), 1) << "the same flag again repaints nothing";
    EXPECT_EQ (engagedCount, 0);

    // Nothing holds it: the hover check ends it and reports that once.
    display.updateHoverState();
    // The end of an engagement set by the owner is reported, even though its start was not.
    EXPECT_FALSE (display.isEngaged());
    EXPECT_EQ (disengagedCount, 1);
}

TEST (Pillboxes, HalvesFillByTheirFlagsAndTheDividerShowsUnlessBothAreOn)
{
    MixerIndicatorPillbox pill;
    pill.setStyle (fillAndDividerStyle());
    pill.setSize (31, 14);
    // With an odd width both halves' clips take the middle column (15).
    const juce::Rectangle<int> left (0, 0, 15, 14), right (16, 0, 15, 14), middle (15, 3, 1, 8);

    struct Case
    {
        bool autoNormalize, gainLink;
        bool leftFilled, rightFilled, divider;
    };
    // Each flag fills its own half. The divider at column 15 shows in every case except when both
    // flags are on.
    const Case cases[] = {
        { false, false, false, false, true },
        { true, false, true, false, true },
        { false, true, false, true, true },
        { true, true, true, true, false },
    };
    for (const auto& c : cases)
    {
        pill.setAutoNormalizeOn (c.autoNormalize);
        pill.setGainLinkOn (c.gainLink);
        const auto image = test_support::renderComponent (pill);
        SCOPED_TRACE (juce::String ((int) c.autoNormalize) + juce::String ((int) c.gainLink));
        // Each half must be either fully red or free of red, never partly filled.
        EXPECT_EQ (countOf (image, juce::Colours::red, left) == left.getWidth() * left.getHeight(),
                   c.leftFilled);
        EXPECT_EQ (countOf (image, juce::Colours::red, left) == 0, !c.leftFilled);
        EXPECT_EQ (countOf (image, juce::Colours::red, right) == right.getWidth() * right.getHeight(),
                   c.rightFilled);
        EXPECT_EQ (countOf (image, juce::Colours::red, right) == 0, !c.rightFilled);
        EXPECT_EQ (countOf (image, juce::Colours::blue, middle) > 0, c.divider);
    }
}

TEST (Pillboxes, AClickAsksForTheOppositeOfItsHalfAndADragAsksNothing)
{
    juce::Component parent;
    parent.setSize (100, 40);
    MixerIndicatorPillbox pill;
    TogglePillbox dc ("DC");
    parent.addAndMakeVisible (pill);
    parent.addAndMakeVisible (dc);
    pill.setBounds (0, 0, 31, 14); // halves split at x = 15 of the pill
    dc.setBounds (50, 0, 30, 14);
    // Normalize and DC start on and gain link starts off, so the three clicks ask for normalize
    // off, link on and DC off.
    pill.setAutoNormalizeOn (true);
    dc.setOn (true);
    std::vector<juce::String> asked;
    pill.onAutoNormalizeToggle = [&] (bool on) { asked.push_back ("N " + juce::String ((int) on)); };
    pill.onGainLinkToggle = [&] (bool on) { asked.push_back ("L " + juce::String ((int) on)); };
    dc.onToggle = [&] (bool on) { asked.push_back ("DC " + juce::String ((int) on)); };

    MouseDriver mouse (parent);
    // x 14 is the last column of the left half, and x 15 already belongs to the right half.
    mouse.click ({ 14.0f, 7.0f });
    mouse.click ({ 15.0f, 7.0f });
    mouse.click ({ 60.0f, 7.0f });
    EXPECT_EQ (asked, (std::vector<juce::String> { "N 0", "L 1", "DC 0" }));
    EXPECT_TRUE (pill.isAutoNormalizeOn()) << "the owner changes the flags, never the pill";
    EXPECT_TRUE (dc.isOn());

    asked.clear();
    // Drags ask for nothing, whether they cross both halves of the pill or stay inside the DC
    // pill.
    mouse.dragAlong ({ 3.0f, 7.0f }, { 28.0f, 7.0f });
    mouse.dragAlong ({ 52.0f, 7.0f }, { 78.0f, 7.0f });
    EXPECT_TRUE (asked.empty());
}

TEST (Pillboxes, AtTheirPreferredWidthsTheTextsFitInsideThePaddings)
{
    // On a dark strip, as in the editor's header.
    struct Strip : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202028)); }
    } strip;
    strip.setSize (120, 22);
    MixerIndicatorPillbox pill;
    TogglePillbox dc ("DC");
    strip.addAndMakeVisible (pill);
    strip.addAndMakeVisible (dc);
    PillboxStyle style;
    style.font = juce::Font (11.0f);
    pill.setStyle (style);
    dc.setStyle (style);
    // Each pillbox gets its preferred width, and the two sit 8 px apart on the strip.
    pill.setBounds (8, 4, pill.getPreferredWidth(), 14);
    dc.setBounds (pill.getRight() + 8, 4, dc.getPreferredWidth(), 14);
    pill.setGainLinkOn (true);
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (strip, scale),
                                 "pills-link-on-dc-off-" + juce::String (scale, 0) + "x");
    dc.setOn (true);
    pill.setAutoNormalizeOn (true);
    test_support::saveImage (test_support::renderComponent (strip, 2.0f), "pills-all-on-2x");

    // Only the texts drawn: their ink stays inside the padded area, each letter in its half.
    auto textOnly = style;
    // Everything but the text is made transparent, so inkBounds finds only the letters.
    textOnly.borderColour = textOnly.borderOnColour = textOnly.fillOnColour = textOnly.dividerColour =
        juce::Colours::transparentBlack;
    pill.setStyle (textOnly);
    dc.setStyle (textOnly);
    const auto pillInk = test_support::inkBounds (test_support::renderComponent (pill));
    const auto dcInk = test_support::inkBounds (test_support::renderComponent (dc));
    // N must leave ink left of the middle and L right of it. Each clip leaves out the columns next
    // to the middle.
    const auto half = pill.getWidth() / 2;
    EXPECT_GE (pillInk.getX(), style.paddingX);
    EXPECT_LE (pillInk.getRight(), pill.getWidth() - style.paddingX);
    EXPECT_GE (dcInk.getX(), style.paddingX);
    EXPECT_LE (dcInk.getRight(), dc.getWidth() - style.paddingX);
    const auto letters = test_support::renderComponent (pill);
    EXPECT_GT (test_support::countInk (letters.getClippedImage ({ 0, 0, half - 1, 14 }).createCopy()), 0)
        << "N";
    EXPECT_GT (test_support::countInk (letters.getClippedImage ({ half + 1, 0, half - 1, 14 }).createCopy()),
               0)
        << "L";
}
