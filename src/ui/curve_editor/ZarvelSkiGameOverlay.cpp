/*
 * Rides a skier sprite down the displayed transfer curve for a limited time. startGame places the
 * skier at the right end and starts the timer. Each tick steps the physics, toggles the blink
 * every 0.75 s and ends the run after 100 s. A game-over state then lingers for 0.5 s before
 * stopGame hides the overlay. Heights come from the engine's display table, and positions are
 * mapped into overlay coordinates through the display's plot bounds and display scale.
 */
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"

#include "dsp/CurveTable.h"
#include "dsp/SeamlessTransferFunction.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <cmath>

namespace transfer_function_editor
{
namespace
{
// The run length, the game-over hold and the blink period, in seconds.
constexpr double timeLimitSeconds = 100.0;
constexpr double gameOverSeconds = 0.5;
constexpr double blinkSeconds = 0.75;
// The running sums of 1/30 s drift by a few ulps; without this the 100 s limit could fall one tick late.
constexpr double timeTolerance = 1e-9;
constexpr float spriteSize = 64.0f;
} // namespace

ZarvelSkiGameOverlay::ZarvelSkiGameOverlay (dsp_core::SeamlessTransferFunction* engine,
                                            ui_core::WaveformVisualizer* display)
    : transferFunction (engine)
    , curveDisplay (display)
{
    // The overlay stays hidden and lets clicks through until a game starts.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setVisible (false);
}

ZarvelSkiGameOverlay::~ZarvelSkiGameOverlay()
{
    stopTimer();
}

void ZarvelSkiGameOverlay::startGame()
{
    state = State::Riding;
    x = 1.0;
    y = curveHeightAt (1.0);
    vx = vy = speed = 0.0;
    onGround = fast = blink = false;
    blinkTimer = 0.0;
    // The start angle is half the angle of the slope measured over the last 0.001 of the curve.
    angle = std::atan2 ((curveHeightAt (1.0) - curveHeightAt (0.999)) / 0.001, 1.0) * 0.5;
    elapsed = 0.0;
    gameOverTimer = 0.0;
    setVisible (true);
    // Clicks are taken only while a game runs.
    setInterceptsMouseClicks (true, true);
    startTimer (timerPeriodMs);
}

void ZarvelSkiGameOverlay::stopGame()
{
    stopTimer();
    state = State::Idle;
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

double ZarvelSkiGameOverlay::curveHeightAt (double curveX) const
{
    // x is clamped to 0..1. Without an engine or a table, the height is the diagonal y = x.
    curveX = juce::jlimit (0.0, 1.0, curveX);
    const double* table = transferFunction != nullptr ? transferFunction->getDisplayTable() : nullptr;
    if (table == nullptr)
        return curveX;
    constexpr int last = dsp_core::kCurveTableSize - 1;
    // The two neighbouring table entries are blended linearly and mapped from -1..1 to 0..1. For
    // example, entries -0.2 and 0.4 with f = 0.25 give -0.05, so the height is 0.475.
    const double b = curveX * last;
    const int i0 = juce::jlimit (0, last, (int) std::floor (b));
    const int i1 = juce::jlimit (0, last, (int) std::ceil (b));
    const double f = b - i0;
    return ((1.0 - f) * table[i0] + f * table[i1] + 1.0) * 0.5;
}

double ZarvelSkiGameOverlay::curveSlopeAt (double curveX) const
{
    // A backward difference over 0.001. It gives 0 within that distance of the left edge.
    constexpr double h = 0.001;
    if (curveX - h < 0.0)
        return 0.0;
    return (curveHeightAt (curveX) - curveHeightAt (curveX - h)) / h;
}

juce::Point<float> ZarvelSkiGameOverlay::curveToOverlay (double curveX, double curveY) const
{
    // Without a display, the skier is mapped to the origin.
    if (curveDisplay == nullptr)
        return {};
    const auto plot = curveDisplay->getPlotBounds();
    const auto& style = curveDisplay->getStyle();
    const juce::Point<float> onDisplay (
        plot.getX() + (float) ui_core::applyDisplayScale (curveX, style.logScaleX) * plot.getWidth(),
        plot.getY()
            + (float) (1.0 - ui_core::applyDisplayScale (curveY, style.logScaleY)) * plot.getHeight());
    // The point is converted from the display's coordinates into this overlay's.
    return getLocalPoint (curveDisplay, onDisplay);
}

void ZarvelSkiGameOverlay::timerCallback()
{
    switch (state)
    {
        // A tick while idle just stops the timer.
        case State::Idle:
            stopTimer();
            break;
        case State::Riding:
        case State::Airborne:
            stepPhysics (stepSeconds);
            blinkTimer += stepSeconds;
            // The tolerance keeps accumulated fractions of a step from delaying the toggle by one
            // tick.
            if (blinkTimer >= blinkSeconds - timeTolerance)
            {
                blinkTimer = 0.0;
                blink = !blink;
            }
            elapsed += stepSeconds;
            // Once the time limit is reached, physics stops and the game-over hold begins.
            if (elapsed >= timeLimitSeconds - timeTolerance)
                state = State::GameOver;
            break;
        case State::GameOver:
            gameOverTimer += stepSeconds;
            // After the hold, the overlay hides itself.
            if (gameOverTimer >= gameOverSeconds - timeTolerance)
                stopGame();
            break;
    }
    // The overlay is repainted on every tick, whatever the state.
    repaint();
}

void ZarvelSkiGameOverlay::paint (juce::Graphics& g)
{
    if (state == State::Idle)
        return;
    // The sprite is chosen by the speed and blink flags, and nothing is drawn when none is
    // returned.
    const auto* sprite = sprites.get (fast, blink);
    if (sprite == nullptr)
        return;
    const auto p = curveToOverlay (x, y);
    juce::Graphics::ScopedSaveState saved (g);
    // The drawing faces right; mirrored, the skier faces left, where it travels.
    g.addTransform (juce::AffineTransform::rotation ((float) angle, p.x, p.y).scaled (-1.0f, 1.0f, p.x, p.y));
    // A 64-pixel box with its bottom centre on the curve point, so the skier stands on the curve.
    sprite->drawWithin (g, { p.x - spriteSize / 2.0f, p.y - spriteSize, spriteSize, spriteSize },
                        juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom, 1.0f);
}
} // namespace transfer_function_editor
