#pragma once

#include "ui/curve_editor/SkierSprites.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace dsp_core
{
class SeamlessTransferFunction;
}

namespace ui_core
{
class WaveformVisualizer;
}

namespace transfer_function_editor
{
// A hidden game over the editor: a skier starts at the right end of the rendered transfer curve and
// slides leftward along it, taking off where the curve falls away faster than its flight, until it
// leaves the left end, falls out or 100 seconds of game time pass. It only reads the display curve
// and never changes anything. The editor starts it while the header logo is held and stops it when
// the logo is let go; until then it is hidden, draws nothing and lets every click through.
//
// Positions are in curve units: x from 0 (input -1) to 1 (input +1), y from 0 (output -1) to 1
// (output +1). The physics advances by a fixed 1/30 s per tick of a 33 ms timer.
class ZarvelSkiGameOverlay : public juce::Component, public juce::Timer
{
public:
    enum class State : std::uint8_t
    {
        Idle = 0,
        Riding = 2,
        Airborne = 3,
        GameOver = 4
    };

    static constexpr double stepSeconds = 1.0 / 30.0;
    static constexpr int timerPeriodMs = 33;

    // Neither is owned and either may be null: without an engine (or before it dispatches a curve) the
    // skier rides the diagonal, without a curve display it is drawn at the overlay's origin. The
    // display is the transfer-function panel's and lives as long as the editor, as this overlay does.
    ZarvelSkiGameOverlay (dsp_core::SeamlessTransferFunction* transferFunction,
                          ui_core::WaveformVisualizer* curveDisplay);
    ~ZarvelSkiGameOverlay() override;

    void startGame();
    void stopGame();

    State getState() const noexcept { return state; }
    juce::Point<double> getPosition() const noexcept { return { x, y }; }
    double getTiltAngle() const noexcept { return angle; }
    bool isFast() const noexcept { return fast; }
    bool isBlinking() const noexcept { return blink; }

    // The curve's height (y in [0, 1]) at x, clamped to [0, 1], read from the display curve.
    double curveHeightAt (double curveX) const;
    // The backward difference over 0.001; 0 at the very left end.
    double curveSlopeAt (double curveX) const;
    // A curve point where the curve display draws it, in this overlay's coordinates.
    juce::Point<float> curveToOverlay (double curveX, double curveY) const;
    // One step of motion: flight above the curve or sliding along it.
    void stepPhysics (double dt);

    void timerCallback() override;
    void paint (juce::Graphics&) override;

private:
    void fly (double nextX, double nextY, double nextVx, double nextVy, double height, double dt);
    void slide (double nextX, double nextVx, double nextVy, double height, double dt);

    dsp_core::SeamlessTransferFunction* transferFunction;
    ui_core::WaveformVisualizer* curveDisplay;

    State state = State::Idle;
    double x = 1.0, y = 1.0;
    double vx = 0.0, vy = 0.0, speed = 0.0;
    bool onGround = false;
    bool fast = true;
    bool blink = false;
    double blinkTimer = 0.0;
    double angle = 0.0;
    double elapsed = 0.0;
    double gameOverTimer = 0.0;

    SkierSprites sprites;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvelSkiGameOverlay)
};
} // namespace transfer_function_editor
