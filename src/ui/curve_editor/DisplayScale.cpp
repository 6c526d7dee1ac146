/*
 * Maps normalised coordinates through the log display scale and back: 0.75 goes to about 0.886,
 * and 0.886 back to 0.75.
 */
#include "ui/curve_editor/DisplayScale.h"

#include <cmath>

namespace ui_core
{
namespace
{
double signFromCentre (double v)
{
    return v - 0.5 >= 0.0 ? 1.0 : -1.0;
}
} // namespace

double applyDisplayScale (double v, bool log)
{
    if (!log)
        return v;
    const auto distance = std::abs (2.0 * (v - 0.5));
    return 0.5 + 0.5 * signFromCentre (v) * std::log (1.0 + 15.0 * distance) / std::log (16.0);
}

double invertDisplayScale (double v, bool log)
{
    if (!log)
        return v;
    const auto distance = std::abs (2.0 * (v - 0.5));
    // Solves the forward formula for the distance: (16^d - 1) / 15.
    return 0.5 + 0.5 * signFromCentre (v) * (std::pow (16.0, distance) - 1.0) / 15.0;
}
} // namespace ui_core
