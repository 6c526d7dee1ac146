#pragma once

namespace ui_core
{
// The curve display's axis scale over normalised coordinates in [0, 1]. Linear is the identity;
// Log spreads the region around the centre (curve value 0) and compresses the ends:
// 0.5 + 0.5 s ln(1 + 15 |2 (v - 0.5)|) / ln 16, with s the sign of v - 0.5 (+1 at 0.5).
// 0, 0.5 and 1 map to themselves; neither direction clamps.
double applyDisplayScale (double v, bool log);
double invertDisplayScale (double v, bool log);
} // namespace ui_core
