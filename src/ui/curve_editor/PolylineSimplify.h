#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// The path's polylines with the points dropped that lie within `tolerance` (vertically) of the line
// through their neighbours that are kept. Stroking a dense polyline with many nearly collinear points
// builds an outline with thousands of edges per scanline where the curve runs flat; dropping points
// that do not move the line by a fraction of a pixel leaves the stroke looking the same.
// Only moves and lines are read; a sub-path's first and last points are always kept.
juce::Path simplifiedPolyline (const juce::Path& path, float tolerance);
} // namespace ui_core
