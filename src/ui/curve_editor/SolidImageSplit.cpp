#include "ui/curve_editor/SolidImageSplit.h"

#include <cstdint>
#include <optional>

namespace ui_core
{
namespace
{
// What all image pixels of one component pixel have in common.
enum CellFlags : std::uint8_t
{
    opaque = 1,
    ofColour = 2,
    clear = 4
};

struct Cells
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> flags;

    std::uint8_t at (int x, int y) const { return flags[(std::size_t) (y * width + x)]; }
    bool all (int x0, int x1, int y, std::uint8_t flag) const
    {
        for (auto x = x0; x < x1; ++x)
            if ((at (x, y) & flag) == 0)
                return false;
        return true;
    }
};

Cells classify (const juce::Image& image, int scale, juce::uint32 colourPixel)
{
    Cells cells;
    cells.width = image.getWidth() / scale;
    cells.height = image.getHeight() / scale;
    cells.flags.assign ((std::size_t) (cells.width * cells.height), opaque | ofColour | clear);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int cy = 0; cy < cells.height; ++cy)
    {
        auto* cellRow = cells.flags.data() + (std::size_t) (cy * cells.width);
        for (int sy = 0; sy < scale; ++sy)
        {
            const auto* row =
                reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (cy * scale + sy));
            for (int cx = 0; cx < cells.width; ++cx)
            {
                auto keep = cellRow[cx];
                for (int sx = 0; sx < scale; ++sx)
                {
                    const auto& pixel = row[cx * scale + sx];
                    const auto argb = pixel.getNativeARGB();
                    keep &= (std::uint8_t) ((pixel.getAlpha() == 0xff ? opaque : 0)
                                            | (argb == colourPixel ? ofColour : 0) | (argb == 0 ? clear : 0));
                }
                cellRow[cx] = keep;
            }
        }
    }
    return cells;
}

// Runs of consecutive true entries, as [start, end) pairs.
std::vector<juce::Range<int>> runsOf (const std::vector<bool>& marked, int offset)
{
    std::vector<juce::Range<int>> runs;
    for (int i = 0; i < (int) marked.size(); ++i)
    {
        if (!marked[(std::size_t) i])
            continue;
        if (!runs.empty() && runs.back().getEnd() == offset + i)
            runs.back().setEnd (offset + i + 1);
        else
            runs.push_back ({ offset + i, offset + i + 1 });
    }
    return runs;
}

// The smallest rectangle holding every visible cell of the area; empty when none is.
juce::Rectangle<int> visibleBounds (const Cells& cells, juce::Rectangle<int> area)
{
    juce::Rectangle<int> bounds;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if ((cells.at (x, y) & clear) == 0)
                bounds =
                    bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}
} // namespace

SolidImageSplit splitAroundSolid (const juce::Image& image, int scale, juce::Colour colour)
{
    SolidImageSplit split;
    split.colour = colour;
    if (!image.isValid() || scale < 1 || !colour.isOpaque() || image.getFormat() != juce::Image::ARGB
        || image.getWidth() % scale != 0 || image.getHeight() % scale != 0)
        return split;
    const auto cells = classify (image, scale, colour.getPixelARGB().getNativeARGB());
    const auto w = cells.width, h = cells.height;

    // The widest opaque run through the centre, grown up and down while it stays opaque.
    const auto cx = w / 2, cy = h / 2;
    if ((cells.at (cx, cy) & opaque) == 0)
        return split;
    auto x0 = cx, x1 = cx + 1;
    while (x0 > 0 && (cells.at (x0 - 1, cy) & opaque) != 0)
        --x0;
    while (x1 < w && (cells.at (x1, cy) & opaque) != 0)
        ++x1;
    auto y0 = cy, y1 = cy + 1;
    while (y0 > 0 && cells.all (x0, x1, y0 - 1, opaque))
        --y0;
    while (y1 < h && cells.all (x0, x1, y1, opaque))
        ++y1;
    split.solid = { x0, y0, x1 - x0, y1 - y0 };

    // Opaque parts are kept as RGB sections, which the renderer copies where it would blend ARGB ones:
    // an opaque pixel replaces what is beneath it either way.
    const auto addPart = [&] (juce::Rectangle<int> area, bool isOpaque)
    {
        if (area.isEmpty())
            return;
        auto section = image.getClippedImage (area * scale);
        if (isOpaque)
            section = section.convertedToFormat (juce::Image::RGB);
        split.parts.push_back ({ area, section });
    };

    // Inside: rows mostly off the colour (horizontal lines) are drawn whole; every column with an
    // off-colour cell in the other rows (vertical lines) is drawn over the solid's height. Drawing an
    // opaque pixel over the fill replaces it, so the parts may cover pixels of the colour.
    std::vector<bool> lineRows ((std::size_t) (y1 - y0), false);
    for (auto y = y0; y < y1; ++y)
    {
        int off = 0;
        for (auto x = x0; x < x1; ++x)
            off += (cells.at (x, y) & ofColour) == 0 ? 1 : 0;
        lineRows[(std::size_t) (y - y0)] = 2 * off > x1 - x0;
    }
    std::vector<bool> dirtyColumns ((std::size_t) (x1 - x0), false);
    for (auto y = y0; y < y1; ++y)
        if (!lineRows[(std::size_t) (y - y0)])
            for (auto x = x0; x < x1; ++x)
                if ((cells.at (x, y) & ofColour) == 0)
                    dirtyColumns[(std::size_t) (x - x0)] = true;
    for (const auto rows : runsOf (lineRows, y0))
        addPart ({ x0, rows.getStart(), x1 - x0, rows.getLength() }, true);
    // A vertical line over the fill has one colour per image column outside the line rows, so such a
    // column is filled like the solid rather than copied.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto uniformColumn = [&] (int imageX) -> std::optional<juce::PixelARGB>
    {
        std::optional<juce::PixelARGB> found;
        for (auto y = y0; y < y1; ++y)
            if (!lineRows[(std::size_t) (y - y0)])
                for (int sy = 0; sy < scale; ++sy)
                {
                    const auto pixel = reinterpret_cast<const juce::PixelARGB*> (
                        data.getLinePointer (y * scale + sy))[imageX];
                    if (!found)
                        found = pixel;
                    else if (pixel.getNativeARGB() != found->getNativeARGB())
                        return std::nullopt;
                }
        return found;
    };
    for (const auto columns : runsOf (dirtyColumns, x0))
    {
        std::vector<SolidImageSplit::Column> filled;
        for (auto imageX = columns.getStart() * scale; imageX < columns.getEnd() * scale; ++imageX)
        {
            const auto pixel = uniformColumn (imageX);
            if (!pixel)
                break;
            filled.push_back (
                { { (float) imageX / (float) scale, (float) y0, 1.0f / (float) scale, (float) (y1 - y0) },
                  juce::Colour (pixel->getNativeARGB()) });
        }
        if (filled.size() == (std::size_t) (columns.getLength() * scale))
            split.columns.insert (split.columns.end(), filled.begin(), filled.end());
        else
            addPart ({ columns.getStart(), y0, columns.getLength(), y1 - y0 }, true);
    }

    // Above and below: the band's visible cells, split into the opaque columns through its middle
    // (the straight edge) and the ends (the corners).
    const auto addBand = [&] (juce::Rectangle<int> band)
    {
        const auto visible = visibleBounds (cells, band);
        if (visible.isEmpty())
            return;
        const auto opaqueColumn = [&] (int x)
        {
            for (auto y = visible.getY(); y < visible.getBottom(); ++y)
                if ((cells.at (x, y) & opaque) == 0)
                    return false;
            return true;
        };
        auto p = visible.getCentreX(), q = p;
        if (opaqueColumn (p))
        {
            q = p + 1;
            while (p > visible.getX() && opaqueColumn (p - 1))
                --p;
            while (q < visible.getRight() && opaqueColumn (q))
                ++q;
        }
        addPart (visible.withLeft (p).withRight (q), true);
        addPart (visible.withRight (p), false);
        addPart (visible.withLeft (q), false);
    };
    addBand ({ 0, 0, w, y0 });
    addBand ({ 0, y1, w, h - y1 });
    // Beside: whatever is visible left and right of the solid.
    addPart (visibleBounds (cells, { 0, y0, x0, y1 - y0 }), false);
    addPart (visibleBounds (cells, { x1, y0, w - x1, y1 - y0 }), false);
    return split;
}

void drawSplit (juce::Graphics& g, const SolidImageSplit& split, int scale)
{
    g.setColour (split.colour);
    g.fillRect (split.solid);
    for (const auto& column : split.columns)
    {
        g.setColour (column.colour);
        g.fillRect (column.area);
    }
    g.setOpacity (1.0f);
    // Each section's pixels land on whole pixels of the context: a plain blit, never a resample.
    const auto toComponent = juce::AffineTransform::scale (1.0f / (float) scale);
    for (const auto& part : split.parts)
        g.drawImageTransformed (part.section,
                                toComponent.translated ((float) part.area.getX(), (float) part.area.getY()));
}
} // namespace ui_core
