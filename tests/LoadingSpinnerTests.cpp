#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MessagePump.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/LoadingSpinner.h"

#include <gtest/gtest.h>

#include <memory>

using Gui::LoadingSpinner;

namespace
{
using Spinner = test_support::DefaultThemeTest;

// A marker scheduled now with the spinner's show delay. The framework fires its timers in the order
// they fall due, and one started later with the same delay falls due no earlier: when the marker
// fires, every show check scheduled before it has run, and none scheduled after it. (Timers due
// together run in one go, so what the spinner looked like is noted when the marker fires.)
class AfterShowDelay
{
public:
    explicit AfterShowDelay (LoadingSpinner* spinner = nullptr)
    {
        juce::Timer::callAfterDelay (
            LoadingSpinner::showDelayMs,
            [state = state, watched = juce::Component::SafePointer<LoadingSpinner> (spinner)]
            {
                state->fired = true;
                state->spinnerShown = watched != nullptr && watched->isVisible();
            });
    }

    bool reached() const
    {
        return test_support::pumpUntil ([this] { return state->fired; }, 30000);
    }

    // Whether the watched spinner was showing when the marker fired.
    bool spinnerWasShown() const { return state->spinnerShown; }

private:
    struct State
    {
        bool fired = false;
        bool spinnerShown = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Counts how often a component is shown.
struct ShowCounter : juce::ComponentListener
{
    explicit ShowCounter (juce::Component& c)
        : component (c)
    {
        component.addComponentListener (this);
    }
    ~ShowCounter() override { component.removeComponentListener (this); }

    void componentVisibilityChanged (juce::Component& c) override { shows += c.isVisible() ? 1 : 0; }

    juce::Component& component;
    int shows = 0;
};

// Pixels within `tolerance` of `colour`: all but those that differ from it.
int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    return image.getWidth() * image.getHeight() - test_support::countInk (image, colour, tolerance);
}
} // namespace

TEST_F (Spinner, AnAnswerWithinTheDelayNeverShowsIt)
{
    LoadingSpinner spinner;
    ShowCounter counter (spinner);
    spinner.setActive (true);
    spinner.setActive (false);
    spinner.setActive (false); // repeated: nothing more
    const AfterShowDelay marker (&spinner);
    ASSERT_TRUE (marker.reached());
    EXPECT_FALSE (marker.spinnerWasShown());
    EXPECT_FALSE (spinner.isVisible());
    EXPECT_FALSE (spinner.isTimerRunning());
    EXPECT_EQ (counter.shows, 0);
}

TEST_F (Spinner, OnOffOnShowsItOnceAtTheFirstActivationsCheck)
{
    LoadingSpinner spinner;
    ShowCounter counter (spinner);
    spinner.setActive (true);
    const AfterShowDelay firstCheckDone (&spinner);
    spinner.setActive (false);
    spinner.setActive (true);
    const AfterShowDelay secondActivationsDelayDone;

    ASSERT_TRUE (firstCheckDone.reached());
    EXPECT_TRUE (firstCheckDone.spinnerWasShown())
        << "shown by the first activation's check, not a later one";
    ASSERT_TRUE (secondActivationsDelayDone.reached());
    EXPECT_EQ (counter.shows, 1);
    EXPECT_TRUE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getTimerInterval(), 40);

    spinner.setActive (false);
    EXPECT_FALSE (spinner.isVisible());
    EXPECT_FALSE (spinner.isTimerRunning());
}

TEST_F (Spinner, ShownOverTheListItTurnsAndTakesNoClicks)
{
    juce::Component panel;
    panel.setSize (240, 160);
    panel.setVisible (true);
    struct List : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (ui_core::tokens::colors()[5]); }
    } list;
    list.setBounds (panel.getLocalBounds());
    panel.addAndMakeVisible (list);
    LoadingSpinner spinner;
    spinner.setBounds (panel.getLocalBounds());
    panel.addChildComponent (spinner);
    spinner.setText ("Searching online presets...");

    spinner.setActive (true);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return spinner.isVisible(); }, 30000));
    EXPECT_EQ (panel.getComponentAt (120, 60), &list) << "clicks go to the list under it";
    EXPECT_TRUE (test_support::pumpUntil ([&] { return spinner.getAngle() > 0.0f; }, 30000)) << "it turns";

    // Radius min(240, 160) / 4 = 40, at most 18; arc and caption centred together: the arc's centre
    // at y 80 - (36 + 28) / 2 + 18 = 66, the caption's line from y 66 + 18 + 10 = 94.
    const auto arc = ui_core::tokens::colors()[54];
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = test_support::renderComponent (panel, scale);
        test_support::saveImage (image, "loading-spinner-" + juce::String (scale, 0) + "x");
        const auto background = ui_core::tokens::colors()[5];
        const auto arcInk = test_support::inkBounds (
            image.getClippedImage (juce::Rectangle<int> (0, 0, 240, 94) * scale), background, 24);
        EXPECT_NEAR (arcInk.getCentreX() / scale, 120, 21);
        EXPECT_GE (arcInk.getY() / scale, 66 - 18 - 2);
        EXPECT_LE (arcInk.getBottom() / scale, 66 + 18 + 2);
        EXPECT_GT (pixelsNear (image, arc, 8), 40 * scale * scale) << "the arc in the accent";
        const auto caption = test_support::inkBounds (
            image.getClippedImage (juce::Rectangle<int> (0, 94, 240, 66) * scale), background, 24);
        EXPECT_GT (caption.getWidth() / scale, 100) << "the caption under the arc";
        EXPECT_LE (caption.getBottom() / scale, 18);
    }

    spinner.setActive (false);
    EXPECT_FALSE (spinner.isVisible());
}

TEST_F (Spinner, ASpinnerBelowEightPixelsDrawsNothingButTurns)
{
    LoadingSpinner spinner;
    spinner.setVisible (true);
    for (const auto& [size, draws] : { std::pair { 7, false }, std::pair { 8, true } })
    {
        SCOPED_TRACE (size);
        spinner.setSize (size, 40);
        EXPECT_EQ (test_support::countInk (test_support::renderComponent (spinner, 2.0f)) > 0, draws);
    }
    spinner.setSize (7, 7);
    spinner.timerCallback();
    EXPECT_FLOAT_EQ (spinner.getAngle(), 0.22f);
}

TEST_F (Spinner, TheAngleWrapsAfterATurn)
{
    LoadingSpinner spinner;
    for (int frame = 0; frame < 28; ++frame)
        spinner.timerCallback();
    EXPECT_NEAR (spinner.getAngle(), 28 * 0.22f, 1e-4f);
    spinner.timerCallback();
    EXPECT_NEAR (spinner.getAngle(), 29 * 0.22f - juce::MathConstants<float>::twoPi, 1e-4f);
    for (int frame = 0; frame < 1000; ++frame)
    {
        spinner.timerCallback();
        ASSERT_GE (spinner.getAngle(), 0.0f);
        ASSERT_LE (spinner.getAngle(), juce::MathConstants<float>::twoPi);
    }
}

// The editor may close while a show is scheduled: the check finds the spinner gone (the sanitizer
// build would report a use after free).
TEST_F (Spinner, DestroyedWithAShowScheduledNothingHappensLater)
{
    juce::Component panel;
    auto spinner = std::make_unique<LoadingSpinner>();
    panel.addChildComponent (*spinner);
    spinner->setActive (true);
    spinner.reset();
    const AfterShowDelay marker;
    EXPECT_TRUE (marker.reached());
    EXPECT_EQ (panel.getNumChildComponents(), 0);
}
