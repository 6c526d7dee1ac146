/*
 * Draws the static layers of the background image: the main grid with its border, and the snap
 * grid. Both layers clip their lines to the rounded content shape when a corner radius is set.
 * Each border is drawn after that clip is lifted, so no corner cuts it. Main-grid lines are evenly
 * spaced on screen. Snap lines are placed through the display scale, and their colour and alpha
 * are chosen by how many steps they lie from the centre line. Every snap-layer alpha is multiplied
 * by snapGridStrength.
 */
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/ReplaceAlpha.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <algorithm>
#include <cmath>

// The static layers of the background image: the main grid with its border, and the snap grid.
namespace ui_core
{
namespace
{
// Snap positions this close to 0 or 1 draw nothing (the border covers the edges); this close to 0.5
// they are the centre line.
constexpr double snapEdgeTolerance = 0.001;
// Caps the lines drawn per direction, so a tiny step draws at most 100 vertical and 100 horizontal
// lines.
constexpr int maxSnapLinesPerSet = 100;
// A step too small to reach any line within this many steps draws nothing rather than spin.
constexpr int maxSnapSteps = 100000;

// The content rectangle with rounded corners, used only as a clip region.
juce::Path roundedContent (juce::Rectangle<float> content, float radius)
{
    juce::Path path;
    path.addRoundedRectangle (content, radius);
    return path;
}
} // namespace

void WaveformVisualizer::paintGridAndBorder (juce::Graphics& g) const
{
    // n divisions give n + 1 lines each way, placed at i/n of the plot. For example, n = 4 puts
    // horizontal lines at 0, 0.25, 0.5, 0.75 and 1 of the plot height, and each line runs the full
    // width of contentBounds.
    const auto n = style.gridDivisions;
    const auto t = style.gridThickness;
    g.setColour (style.gridColour);
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (style.cornerRadius > 0.0f)
            g.reduceClipRegion (roundedContent (contentBounds, style.cornerRadius));
        // Evenly spaced on screen (the display scale does not move them), through the corner inset;
        // no divisions draw no lines.
        for (int i = 0; n > 0 && i <= n; ++i)
        {
            const auto y = plotBounds.getY() + (float) i * plotBounds.getHeight() / (float) n;
            g.drawLine (contentBounds.getX(), y, contentBounds.getRight(), y, t);
        }
        for (int i = 0; n > 0 && i <= n; ++i)
        {
            const auto x = plotBounds.getX() + (float) i * plotBounds.getWidth() / (float) n;
            g.drawLine (x, contentBounds.getY(), x, contentBounds.getBottom(), t);
        }
    }
    // Without a corner radius, the border is a plain rectangle of the grid thickness.
    if (style.cornerRadius <= 0.0f)
    {
        g.drawRect (contentBounds, t);
        return;
    }
    // The border is inset by half its thickness so the whole stroke lies inside contentBounds. For
    // example, x = 0, width 100 and t = 2 give a rectangle from 1 to 99. The size is clamped at 0
    // when t is wider than the content, and the radius shrinks by t/2 so the stroke's outer edge
    // follows the clip's rounded corner.
    const juce::Rectangle<float> border (contentBounds.getX() + t / 2.0f, contentBounds.getY() + t / 2.0f,
                                         std::max (contentBounds.getWidth() - t, 0.0f),
                                         std::max (contentBounds.getHeight() - t, 0.0f));
    g.drawRoundedRectangle (border, std::max (style.cornerRadius - t / 2.0f, 0.0f), t);
}

void WaveformVisualizer::paintSnapGrid (juce::Graphics& g) const
{
    // A zero or negative step draws neither the snap lines nor the snap border.
    if (snapGridStep <= 0.0)
        return;
    // Alphas are scaled by the strength and capped at 1. For example, alpha 0.6 at strength 2
    // gives 1.0.
    const auto alphaOf = [this] (float alpha) { return std::min (alpha * snapGridStrength, 1.0f); };
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (style.cornerRadius > 0.0f)
            g.reduceClipRegion (roundedContent (contentBounds, style.cornerRadius));

        // One walk per direction; i counts steps from the centre line (i = 0 there).
        const auto drawSet = [&] (bool vertical)
        {
            if (vertical ? contentBounds.getHeight() <= 0.0f : contentBounds.getWidth() <= 0.0f)
                return;
            // i starts at minus the number of steps from 0 to the centre, so it reaches 0 where c
            // reaches 0.5. For example, step 0.125 starts i at -4, and i = 0 falls at c = 0.5.
            auto i = -(int) std::round (0.5 / snapGridStep);
            int drawn = 0;
            // The walk ends past 1, after 100 lines drawn, or after 100000 steps. The step cap
            // ends the loop for a step so small that c would take too long to pass 1.
            for (double c = 0.0; c <= 1.0 && drawn < maxSnapLinesPerSet && std::abs (i) < maxSnapSteps;
                 c += snapGridStep, ++i)
            {
                // Lines at the edges are left to the border.
                if (c < 0.0 || std::abs (c) < snapEdgeTolerance || std::abs (c - 1.0) < snapEdgeTolerance)
                    continue;
                // A line is minor by default, becomes the centre line near 0.5, and is otherwise
                // major every snapMajorEvery steps from the centre. For example, step 0.125 with
                // snapMajorEvery = 2 makes c = 0.25 and 0.75 (i = ±2) major.
                juce::Colour colour = style.snapMinorColour;
                float alpha = style.snapMinorAlpha;
                if (std::abs (c - 0.5) < snapEdgeTolerance)
                {
                    colour = style.snapCentreColour;
                    alpha = style.snapCentreAlpha;
                }
                else if (style.snapMajorEvery >= 1 && i != 0 && std::abs (i) % style.snapMajorEvery == 0)
                {
                    colour = style.snapMajorColour;
                    alpha = style.snapMajorAlpha;
                }
                g.setColour (replaceAlpha (colour, alphaOf (alpha)));
                if (vertical)
                {
                    // Truncated to a whole pixel and filled 1 pixel wide so each line stays sharp.
                    // x goes through the horizontal display scale.
                    const auto x = std::trunc (
                        plotBounds.getX() + applyDisplayScale (c, style.logScaleX) * plotBounds.getWidth());
                    g.fillRect (juce::Rectangle<float> ((float) x, contentBounds.getY(), 1.0f,
                                                        contentBounds.getHeight()));
                }
                else
                {
                    // The vertical axis is flipped: c = 0 is the bottom of the plot and c = 1 is
                    // the top.
                    const auto y = std::trunc (plotBounds.getY()
                                               + (1.0 - applyDisplayScale (c, style.logScaleY))
                                                     * plotBounds.getHeight());
                    g.fillRect (juce::Rectangle<float> (contentBounds.getX(), (float) y,
                                                        contentBounds.getWidth(), 1.0f));
                }
                ++drawn;
            }
        };
        drawSet (true);
        drawSet (false);
    }

    // Drawn after the clip is restored, inset by half its thickness like the main border. A
    // negative corner radius counts as 0.
    const auto t = style.snapBorderThickness;
    g.setColour (replaceAlpha (style.snapBorderColour, alphaOf (style.snapBorderAlpha)));
    const juce::Rectangle<float> border (contentBounds.getX() + t / 2.0f, contentBounds.getY() + t / 2.0f,
                                         std::max (contentBounds.getWidth() - t, 0.0f),
                                         std::max (contentBounds.getHeight() - t, 0.0f));
    g.drawRoundedRectangle (border, std::max (std::max (style.cornerRadius, 0.0f) - t / 2.0f, 0.0f), t);
}
} // namespace ui_core
