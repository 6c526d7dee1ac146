/*
 * Tests the ski game overlay against a live transfer-function engine. SkiGameTest puts a curve
 * display inside a panel inside an editor-sized component, feeds the display the engine's display
 * table and lays the overlay over the whole editor. Tests drive the game by calling timerCallback
 * by hand, one physics step per call, and read its state, its position on the unit square and its
 * tilt. Heights map table values in [-1, 1] to [0, 1]. Positions map to overlay pixels through the
 * display's plot, on linear and log scales. The sprite's placement and theme colours are checked
 * on rendered images.
 */
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "dsp/SeamlessTransferFunction.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MessagePump.h"
#include "ui/curve_editor/SkierSprites.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using transfer_function_editor::ZarvelSkiGameOverlay;
using State = ZarvelSkiGameOverlay::State;

namespace
{
constexpr double pi = 3.14159265358979323846;

// A real engine's display curve under a curve display that sits inside a panel, with the game over
// the whole editor area as the editor places it: the overlay reaches the display through the
// component hierarchy. The engine's default lanes mix to the identity.
class SkiGameTest : public test_support::DefaultThemeTest
{
protected:
    // Layout: the panel sits at (40, 30) in a 520 by 320 editor and the display at (20, 30) in the
    // panel, so the display's origin is at (60, 60) in the editor. The game is added hidden and
    // covers the whole editor.
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        engine.startSeamlessUpdates();
        auto style = ui_core::styles::visualizer();
        style.glowEnabled = false;
        display.setStyle (style);
        editor.setSize (520, 320);
        editor.addAndMakeVisible (panel);
        panel.setBounds (40, 30, 440, 260);
        panel.addAndMakeVisible (display);
        display.setBounds (20, 30, 400, 200);
        // The display reads the engine's table and version counter live; 16384 matches the last
        // table index, 16383, used below.
        display.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), 16384);
        editor.addChildComponent (game);
        game.setBounds (editor.getLocalBounds());
    }

    void TearDown() override
    {
        // Stops the game before the base teardown so that its timer does not keep running after
        // the test.
        game.stopGame();
        DefaultThemeTest::TearDown();
    }

    std::vector<double> displayCurve() const
    {
        // A copy of all kCurveTableSize entries, so tests can compare the curve before and after a
        // change.
        return { engine.getDisplayTable(), engine.getDisplayTable() + dsp_core::kCurveTableSize };
    }

    // Ticks the running game until it leaves Riding and Airborne, as its timer would; the number of
    // physics steps it took (at most `limit`).
    static int rideToTheEnd (ZarvelSkiGameOverlay& overlay, int limit = 4000)
    {
        int steps = 0;
        while ((overlay.getState() == State::Riding || overlay.getState() == State::Airborne)
               && steps < limit)
        {
            overlay.timerCallback();
            ++steps;
        }
        return steps;
    }

    dsp_core::SeamlessTransferFunction engine;
    juce::Component editor, panel;
    ui_core::WaveformVisualizer display;
    // Declared after engine and display, so both exist when the overlay is built with pointers to
    // them.
    ZarvelSkiGameOverlay game { &engine, &display };
};

// The idle state: Idle, hidden, timer stopped, and no mouse clicks taken for itself or its
// children, so clicks reach the editor beneath.
void expectIdleAndHidden (const ZarvelSkiGameOverlay& overlay)
{
    EXPECT_EQ (overlay.getState(), State::Idle);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isTimerRunning());
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
} // namespace

// First checks that the default lanes give the identity, curve[i] == curveIndexToX(i). Starting
// puts the skier at x = 1 and height 1, tilted pi/8, half the slope's pi/4. Each step must move x
// left and, while riding, keep y = x. After the tick that ends the run, 14 more ticks stay visibly
// in GameOver, and the 15th returns the game to idle.
TEST_F (SkiGameTest, OnTheIdentityTheSkierSlidesFromTheRightEndToTheLeftAndHidesFifteenStepsLater)
{
    const auto curve = displayCurve();
    for (int i : { 0, 4096, 8191, 12000, 16383 })
        ASSERT_NEAR (curve[(size_t) i], dsp_core::curveIndexToX (i), 1e-9);
    expectIdleAndHidden (game);

    game.startGame();
    EXPECT_EQ (game.getState(), State::Riding);
    EXPECT_TRUE (game.isVisible());
    EXPECT_TRUE (game.isTimerRunning());
    bool self = false, children = false;
    game.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
    EXPECT_DOUBLE_EQ (game.getPosition().x, 1.0);
    EXPECT_NEAR (game.getPosition().y, 1.0, 1e-9);
    // Half of the 45-degree slope.
    EXPECT_NEAR (game.getTiltAngle(), pi / 8.0, 1e-6);

    // It only ever moves left, down the diagonal.
    double lastX = game.getPosition().x;
    int steps = 0;
    while (game.getState() != State::GameOver && steps < 3000)
    {
        game.timerCallback();
        ++steps;
        ASSERT_LE (game.getPosition().x, lastX);
        lastX = game.getPosition().x;
        if (game.getState() != State::GameOver)
        {
            ASSERT_NEAR (game.getPosition().y, game.getPosition().x, 1e-6);
        }
    }
    ASSERT_EQ (game.getState(), State::GameOver);
    EXPECT_LE (game.getPosition().x, 0.0);
    EXPECT_LT (steps, 3000);

    for (int i = 1; i < 15; ++i)
    {
        game.timerCallback();
        ASSERT_EQ (game.getState(), State::GameOver) << "step " << i;
        ASSERT_TRUE (game.isVisible());
    }
    game.timerCallback();
    expectIdleAndHidden (game);
}

// In each twentieth of the table the phase runs from 0 to 1, so values fall from 1 to -1 going
// right and rise toward the left, where the skier heads. For example, at index size/40 the phase
// is 0.5, so the value is 0.
TEST_F (SkiGameTest, ARunEndsAfterAtMostOneHundredSecondsOfGameTime)
{
    // A saw of twenty teeth that rise toward the left: each is a long steep climb at a crawl (the drops
    // behind them are jumps), so the time limit ends the run before the left end.
    std::vector<double> saw ((size_t) dsp_core::kCurveTableSize);
    for (size_t i = 0; i < saw.size(); ++i)
    {
        const double phase = std::fmod ((double) i / (double) saw.size() * 20.0, 1.0);
        saw[i] = 1.0 - 2.0 * phase;
    }
    const auto before = displayCurve();
    engine.getLaneMixer().setLaneCurve (0, saw);
    // The display table changes only after the engine's update reaches it, so the test pumps until
    // the table differs, with a limit of 10000.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return displayCurve() != before; }, 10000));

    game.startGame();
    const auto steps = rideToTheEnd (game);
    EXPECT_EQ (game.getState(), State::GameOver);
    // The run stops at exactly 3000 steps, below the helper's 4000 limit, while x is still above
    // 0. The test name counts those steps as one hundred seconds.
    EXPECT_EQ (steps, 3000);
    EXPECT_GT (game.getPosition().x, 0.0);
}

// After ten steps mid-run, stopGame must return to idle at once. A new start resets x to 1 and
// clears the fast and blinking flags.
TEST_F (SkiGameTest, StopGameHidesAtOnceMidRunAndAGameCanStartAgain)
{
    game.startGame();
    for (int i = 0; i < 10; ++i)
        game.timerCallback();
    ASSERT_EQ (game.getState(), State::Riding);
    ASSERT_LT (game.getPosition().x, 1.0);

    game.stopGame();
    expectIdleAndHidden (game);

    game.startGame();
    EXPECT_EQ (game.getState(), State::Riding);
    EXPECT_DOUBLE_EQ (game.getPosition().x, 1.0);
    EXPECT_FALSE (game.isFast());
    EXPECT_FALSE (game.isBlinking());
}

// Raising lane 1's amplitude to 1 changes the curve from the identity. The cases show how
// curveHeightAt gets a height: x * 16383 gives a fractional index, neighbouring entries are
// blended, and (t + 1) / 2 converts the result. x outside [0, 1] clamps to the end entries.
TEST_F (SkiGameTest, HeightsAndSlopesComeFromTheDisplayCurve)
{
    auto& lanes = engine.getLaneMixer();
    const auto before = displayCurve();
    lanes.setLaneAmplitude (1, 1.0);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return displayCurve() != before; }, 10000));
    const auto t = displayCurve();
    const auto height = [&] (size_t i) { return (t[i] + 1.0) * 0.5; };
    constexpr double last = dsp_core::kCurveTableSize - 1;

    struct Case
    {
        double x, expected;
    };
    // For example, x = 5000.25 / 16383 weighs entry 5000 by 0.75 and entry 5001 by 0.25.
    const Case cases[] = { { 0.0, height (0) },
                           { 1.0, height (16383) },
                           { 5000.0 / last, height (5000) },
                           { 5000.25 / last, 0.75 * height (5000) + 0.25 * height (5001) },
                           { -0.3, height (0) },
                           { 1.7, height (16383) } };
    for (const auto& c : cases)
        EXPECT_NEAR (game.curveHeightAt (c.x), c.expected, 1e-9) << "x " << c.x;

    // The slope at 0.6 equals the backward difference over 0.001. At x = 0.0005, closer than that
    // step to the left end, the slope is exactly 0.
    EXPECT_NEAR (game.curveSlopeAt (0.6), (game.curveHeightAt (0.6) - game.curveHeightAt (0.599)) / 0.001,
                 1e-9);
    EXPECT_EQ (game.curveSlopeAt (0.0005), 0.0);
}

// With no engine, the height is x clamped to [0, 1], the diagonal. With no display, curveToOverlay
// returns the origin. The game still runs down the diagonal to x <= 0.
TEST_F (SkiGameTest, WithoutAnEngineTheSkierRidesTheDiagonalAndWithoutADisplayStandsAtTheOrigin)
{
    ZarvelSkiGameOverlay alone (nullptr, nullptr);
    for (const double x : { -0.5, 0.0, 0.25, 0.8, 1.0, 1.5 })
        EXPECT_DOUBLE_EQ (alone.curveHeightAt (x), juce::jlimit (0.0, 1.0, x)) << x;
    EXPECT_EQ (alone.curveToOverlay (0.5, 0.5), juce::Point<float>());

    alone.startGame();
    EXPECT_NEAR (alone.getTiltAngle(), pi / 8.0, 1e-6);
    rideToTheEnd (alone);
    EXPECT_EQ (alone.getState(), State::GameOver);
    EXPECT_LE (alone.getPosition().x, 0.0);
    alone.stopGame();
}

// On linear and log scales, each unit-square point is mapped into the overlay and then read back
// by the display, which must give 2p - 1 in curve coordinates.
TEST_F (SkiGameTest, TheSpriteStandsWhereTheDisplayDrawsTheCurvePointOnBothScales)
{
    for (const bool log : { false, true })
    {
        SCOPED_TRACE (log ? "log" : "linear");
        auto style = display.getStyle();
        style.logScaleX = style.logScaleY = log;
        display.setStyle (style);
        for (const auto& point :
             { juce::Point<double> (0.1, 0.3), { 0.4, 0.45 }, { 0.5, 0.5 }, { 0.85, 0.95 } })
        {
            const auto onGame = game.curveToOverlay (point.x, point.y);
            const auto onDisplay = display.getLocalPoint (&game, onGame);
            EXPECT_NEAR (display.screenToCurveX (onDisplay.x), 2.0 * point.x - 1.0, 1e-4);
            EXPECT_NEAR (display.screenToCurveY (onDisplay.y), 2.0 * point.y - 1.0, 1e-4);
            // The log scale moves points off their linear place, except at the centre.
            const auto plot = display.getPlotBounds();
            // The overlay x a linear plot would give: the overlay starts at the editor's origin
            // and the display's origin is at 40 + 20, plus the plot's offset and p times its
            // width. On the log scale, points other than x = 0.5 must land more than 2 px away
            // from it.
            const auto linearX = (float) (40 + 20 + plot.getX() + point.x * plot.getWidth());
            if (log && point.x != 0.5)
            {
                EXPECT_GT (std::abs (onGame.x - linearX), 2.0f);
            }
            else if (!log)
            {
                EXPECT_NEAR (onGame.x, linearX, 1e-3f);
            }
        }
    }
}

namespace
{
// The most frequent colour among the fully opaque pixels that are darker (or lighter) than mid grey.
juce::Colour commonOpaqueColour (const juce::Image& image, bool light)
{
    // Counts exact ARGB values. Only a strictly larger count replaces best, so ties keep the
    // colour that comes first in key order. With no qualifying pixel, the result is Colour (0).
    std::map<juce::uint32, int> counts;
    for (int py = 0; py < image.getHeight(); ++py)
        for (int px = 0; px < image.getWidth(); ++px)
        {
            const auto c = image.getPixelAt (px, py);
            if (c.getAlpha() == 255 && (c.getBrightness() > 0.5f) == light)
                ++counts[c.getARGB()];
        }
    juce::uint32 best = 0;
    int bestCount = 0;
    for (const auto& [argb, count] : counts)
        if (count > bestCount)
            std::tie (best, bestCount) = std::tie (argb, count);
    return juce::Colour (best);
}

// The mean x of the pixels brighter than mid grey (the goggle on the skier's head).
double lightPixelsMeanX (const juce::Image& image)
{
    // Alpha above 200 rather than fully opaque, so antialiased edge pixels count too. With no
    // qualifying pixel, the result is -1.
    double sum = 0.0;
    int count = 0;
    for (int py = 0; py < image.getHeight(); ++py)
        for (int px = 0; px < image.getWidth(); ++px)
            if (const auto c = image.getPixelAt (px, py); c.getAlpha() > 200 && c.getBrightness() > 0.5f)
            {
                sum += px;
                ++count;
            }
    return count > 0 ? sum / count : -1.0;
}
} // namespace

// Right after start, the sprite's ink must be centred within 24 px of the curve point, reach more
// than 30 px above it and end less than 20 px below it, at both scales. The light goggle pixels
// must lie left of the point, because the sprite faces left.
TEST_F (SkiGameTest, TheSkierIsDrawnInTheThemesDarkAndLightFacingLeftAndFollowsAHueChange)
{
    game.startGame();
    const auto p = game.curveToOverlay (game.getPosition().x, game.getPosition().y);
    ASSERT_FALSE (game.isBlinking());

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (game, scale);
        test_support::saveImage (image, "ski-game-sprite-" + juce::String (scale, 0) + "x");
        const auto ink = test_support::inkBounds (image);
        ASSERT_FALSE (ink.isEmpty());
        // 64 pixels high, standing on the curve point, tilted.
        EXPECT_NEAR (ink.getCentreX() / scale, p.x, 24.0f);
        EXPECT_LT (ink.getY() / scale, p.y - 30.0f);
        EXPECT_LT (ink.getBottom() / scale, p.y + 20.0f);
        // Mirrored: the head (with its goggle) is ahead of the skier, to the left.
        EXPECT_LT (lightPixelsMeanX (image) / scale, p.x);
    }
    const auto scene = test_support::renderComponent (editor, 2.0f);
    test_support::saveImage (scene, "ski-game-on-curve-2x");

    // Scales the saturation by 0.027 and clamps it to [0, 1], so scale 1 gives 0.027 and scale 2
    // gives 0.054.
    const auto hsv = [] (float hue, float saturationScale, float value)
    { return juce::Colour::fromHSV (hue, juce::jlimit (0.0f, 1.0f, saturationScale * 0.027f), value, 1.0f); };

    const auto before = test_support::renderComponent (game);
    EXPECT_EQ (commonOpaqueColour (before, false), hsv (0.011f, 1.0f, 0.07f));
    EXPECT_EQ (commonOpaqueColour (before, true), hsv (0.011f, 1.0f, 0.83f));

    // After this theme change, the most common dark and light colours are expected at hue 0.6 with
    // saturation scale 2. SkierSprites::darkColour must give the same dark colour.
    ui_core::applyThemeSettings (ui_core::themeSettings(), 0.6f, 0.086f, 2.0f, 1.0f, true, 0.716f);
    const auto after = test_support::renderComponent (game);
    test_support::saveImage (after, "ski-game-sprite-blue-1x");
    // Confirms that the two expected dark colours differ, so the checks after it prove the sprite
    // changed.
    ASSERT_NE (hsv (0.6f, 2.0f, 0.07f), hsv (0.011f, 1.0f, 0.07f));
    EXPECT_EQ (commonOpaqueColour (after, false), hsv (0.6f, 2.0f, 0.07f));
    EXPECT_EQ (commonOpaqueColour (after, true), hsv (0.6f, 2.0f, 0.83f));
    EXPECT_EQ (transfer_function_editor::SkierSprites::darkColour(), hsv (0.6f, 2.0f, 0.07f));
}

// Shown while still Idle, the overlay must paint no ink at all.
TEST_F (SkiGameTest, NothingIsDrawnWhileIdle)
{
    game.setVisible (true);
    EXPECT_EQ (test_support::countInk (test_support::renderComponent (game)), 0);
}
