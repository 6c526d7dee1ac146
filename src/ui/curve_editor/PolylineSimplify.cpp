#include "ui/curve_editor/PolylineSimplify.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ui_core
{
namespace
{
// One sub-path: from each kept point, the run is extended while a line from it can pass within the
// tolerance of every point so far. Each point narrows the range of slopes that can; the last point
// that fitted is kept when the next one does not (Zhao and Saalfeld's sleeve, in slopes, since the
// overlays' curves run monotonically in x).
void simplifyInto (const std::vector<juce::Point<float>>& points, float tolerance, juce::Path& out)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    out.startNewSubPath (points.front());
    std::size_t anchor = 0;
    auto low = -infinity, high = infinity;
    auto direction = 0;
    std::size_t lastOut = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const auto a = points[anchor];
        const auto dx = points[i].x - a.x;
        const auto sign = (dx > 0.0f) - (dx < 0.0f);
        auto fits = sign != 0 && (direction == 0 || sign == direction);
        if (fits)
        {
            const auto slope = (points[i].y - a.y) / dx;
            fits = slope >= low && slope <= high;
        }
        if (!fits)
        {
            // Keep the last point that fitted and start again from it; a point that cannot follow
            // its anchor at all is kept itself.
            const auto keep = i - 1 == anchor ? i : i - 1;
            out.lineTo (points[keep]);
            lastOut = keep;
            anchor = keep;
            low = -infinity;
            high = infinity;
            direction = 0;
            if (keep == i - 1)
                --i; // the point is tried again from the new anchor
            continue;
        }
        direction = sign;
        const auto l = (points[i].y - tolerance - a.y) / dx;
        const auto h = (points[i].y + tolerance - a.y) / dx;
        low = std::max (low, std::min (l, h));
        high = std::min (high, std::max (l, h));
    }
    if (lastOut != points.size() - 1)
        out.lineTo (points.back());
}
} // namespace

juce::Path simplifiedPolyline (const juce::Path& path, float tolerance)
{
    juce::Path out;
    std::vector<juce::Point<float>> points;
    const auto flush = [&]
    {
        if (points.size() == 1)
            out.startNewSubPath (points.front());
        else if (!points.empty())
            simplifyInto (points, tolerance, out);
        points.clear();
    };
    juce::Path::Iterator it (path);
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            flush();
            points.push_back ({ it.x1, it.y1 });
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
        {
            points.push_back ({ it.x1, it.y1 });
        }
    }
    flush();
    return out;
}
} // namespace ui_core
