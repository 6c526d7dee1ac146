#include "ui/curve_editor/ZarvelSkiGameOverlay.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
constexpr double gravity = 0.6;
constexpr double horizontalDrag = 2.5;
constexpr double verticalDrag = 0.5;
constexpr double slidingFriction = 0.25;
constexpr double cruisingSpeed = 0.23;
constexpr double maximumSpeed = 1.5;
// Hysteresis of the fast pose: it starts at 0.27 and ends below 0.18.
constexpr double fastOn = 0.27;
constexpr double fastOff = 0.18;
// How quickly the tilt follows half the curve's slope angle, per second.
constexpr double tiltRate = 8.0;
// In flight the skier only leans with the curve when it is this close above it.
constexpr double leanHeight = 0.08;
constexpr double fallOutHeight = -0.5;
} // namespace

void ZarvelSkiGameOverlay::stepPhysics (double dt)
{
    const double nextVx = vx - horizontalDrag * vx * std::abs (vx) * dt;
    const double nextVy = vy + (-verticalDrag * vy * std::abs (vy) - gravity) * dt;
    const double nextX = x + nextVx * dt;
    const double nextY = y + nextVy * dt;
    const double height = curveHeightAt (nextX);
    if (nextY >= height)
        fly (nextX, nextY, nextVx, nextVy, height, dt);
    else
        slide (nextX, nextVx, nextVy, height, dt);
}

void ZarvelSkiGameOverlay::fly (double nextX, double nextY, double nextVx, double nextVy, double height,
                                double dt)
{
    x = nextX;
    y = nextY;
    vx = nextVx;
    vy = nextVy;
    speed = std::sqrt (vx * vx + vy * vy);
    state = State::Airborne;
    fast = fast ? speed >= fastOff : speed >= fastOn;
    if (y - height <= leanHeight)
        angle += (std::atan2 (curveSlopeAt (x), 1.0) * 0.5 - angle) * tiltRate * dt;
    if (x <= 0.0 || y < fallOutHeight || x < -0.5)
        state = State::GameOver;
    onGround = false;
}

void ZarvelSkiGameOverlay::slide (double nextX, double nextVx, double nextVy, double height, double dt)
{
    const double slope = curveSlopeAt (nextX);
    const double length = std::sqrt (slope * slope + 1.0);
    // Along the curve pointing left, and the curve's upward normal.
    const double tx = -1.0 / length, ty = -slope / length;
    const double nx = -slope / length, ny = 1.0 / length;

    x = nextX;
    y = height;

    // Landing takes away the part of the velocity that goes into the curve.
    const double intoCurve = nextVx * nx + nextVy * ny;
    if (intoCurve < 0.0)
    {
        nextVx -= intoCurve * nx;
        nextVy -= intoCurve * ny;
    }

    double u = onGround ? speed : std::abs (nextVx * tx + nextVy * ty);
    // Gravity along the slope: positive where the path ahead descends.
    const double along = -gravity * ty;
    u += (along - slidingFriction * u) * dt;
    // A push toward the cruising speed, stronger uphill, so the skier never stalls.
    if (u < cruisingSpeed)
        u += (std::max (-along, 0.0) * 8.0 + 0.5) * (cruisingSpeed - u) * dt;
    u = std::clamp (u, 0.0, maximumSpeed);

    vx = u * tx;
    vy = u * ty;
    speed = u;
    state = State::Riding;
    fast = fast ? u >= fastOff : u >= fastOn;
    angle += (std::atan2 (slope, 1.0) * 0.5 - angle) * tiltRate * dt;
    onGround = true;
    if (x <= 0.0 || y < fallOutHeight)
        state = State::GameOver;
}
} // namespace transfer_function_editor
