/*
 * Splits the editor top-down into top strip, curve area and bottom band, then fills the band row
 * by row right of the logo, shrinking parts with min and max when space runs short.
 */
#include "ui/editor/EditorLayout.h"

#include <algorithm>

namespace kxd::editor_layout
{
namespace
{
constexpr int topStripHeight = 32;
constexpr int logoSize = 58;
constexpr int chipRowHeight = 40;
constexpr int rightColumnWidth = 58;   // without a DC pill box
constexpr int rightColumnPadding = 62; // added to the DC pill box's width
constexpr int rightColumnInset = 6;
constexpr int pillGap = 4;
constexpr int bottomPadding = 4;
} // namespace

Frame layoutFrame (const FrameInput& in)
{
    Frame frame;
    const auto W = in.width;
    const auto H = in.height;

    const auto top = std::min (H, topStripHeight);
    frame.topStrip = { 0, 0, W, top };

    const auto options = in.hasOptionsRow ? in.optionsHeight : 0;
    // The band is capped at what the top strip leaves, while bottomBand is capped only by H; e.g.
    // H 100 with options 20 gives a band of 68, a curve height of 0 and a bottomBand of 78.
    const auto bottom = std::min (H - top, options + bottomBandBase);
    frame.curveArea = { 0, top, W, H - top - bottom };
    frame.bottomBand = std::min (H, options + bottomBandBase);

    const auto logoW = std::min (W, logoSize);
    if (in.hasLogo)
    {
        const auto logoH = std::min (bottom, logoSize);
        frame.logo = { 0, H - logoH, logoW, logoH };
    }

    auto y = H - bottom;
    auto rest = W - logoW;
    auto remaining = bottom;

    const auto chipRow = std::min (bottom, chipRowHeight);
    frame.settingsStrip = { logoW, y, rest, chipRow };
    y += chipRow;
    remaining -= chipRow;

    if (in.hasOptionsRow)
    {
        const auto rowHeight = std::min (remaining, options);
        // The options row leaves up to 58 px on its right for the pill column.
        frame.optionsRow = { logoW, y, rest - std::min (rest, rightColumnWidth), rowHeight };
        y += rowHeight;
        remaining -= rowHeight;
    }

    const auto d = in.mixerPillWidth;
    const auto e = in.dcPillWidth;
    remaining -= std::min (remaining, bottomPadding);
    const auto pillH = std::max (remaining - 2, 0);
    const auto column = std::min (e > 0 ? e + rightColumnPadding : rightColumnWidth, rest);
    rest -= column;
    // Centres the pills, with a 4-px gap only when both exist, in the column less 12 px, 6 px in
    // from its left; e.g. DC width 40 and no mixer: column 102, so x is 6 + 45 - 20 = 31 past the
    // column's left edge.
    auto x = logoW + rest + rightColumnInset + std::max (column - 12, 0) / 2
             - (e + (e > 0 && d > 0 ? pillGap : 0) + d) / 2;
    if (e > 0)
    {
        frame.dcPill = { x, y + 1, e, pillH };
        x += e + pillGap;
    }
    if (d > 0)
        frame.mixerPill = { x, y + 1, d, pillH };

    // The tooltip fills the last line left of the pill column, inset 4 px on each side.
    frame.tooltip = { logoW + 4, y, std::max (rest - 8, 0), std::max (remaining, 0) };
    return frame;
}
} // namespace kxd::editor_layout
