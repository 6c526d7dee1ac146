/*
 * Draws and places the spline anchor handles. Each SplineAnchor is a square component whose side
 * comes from its style's hit radius. It hit-tests a circle round its centre and paints a halo, a
 * fill and an outline chosen by its state flags. SplineAnchorCollection owns the handles and maps
 * display ids to them. It keeps the shown selection in step with those ids and positions each
 * handle from its normalised position through the plot rectangle and the log-scale flags.
 */
#include "ui/curve_editor/SplineAnchor.h"

#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/ReplaceAlpha.h"

#include <cmath>

namespace ui_core
{
SplineAnchor::SplineAnchor()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The default style already sets the size, so a handle has its full hit area before any style
    // is applied.
    const auto side = sideFor (style);
    setSize (side, side);
}

int SplineAnchor::sideFor (const SplineAnchorStyle& s)
{
    // Example: a hitRadius of 5.7 gives 2 + 11.4 = 13.4, truncated to 13.
    return (int) (2.0f + 2.0f * s.hitRadius);
}

void SplineAnchor::setStyle (const SplineAnchorStyle& newStyle)
{
    // An equal style skips the resize and the repaint.
    if (newStyle == style)
        return;
    style = newStyle;
    const auto side = sideFor (style);
    // setSize keeps the top-left corner, so the handle is centred on its anchor again only once
    // its owner lays it out.
    setSize (side, side);
    repaint();
}

void SplineAnchor::setFlag (bool& flag, bool value)
{
    // Shared by the five flag setters, so each of them repaints only on a real change.
    if (flag == value)
        return;
    flag = value;
    repaint();
}

void SplineAnchor::setHovered (bool on)
{
    setFlag (hovered, on);
}
void SplineAnchor::setFocused (bool on)
{
    setFlag (focused, on);
}
void SplineAnchor::setSelected (bool on)
{
    setFlag (selected, on);
}
void SplineAnchor::setHasMorphGesture (bool on)
{
    setFlag (morphGesture, on);
}
void SplineAnchor::setMorphEditTarget (bool on)
{
    setFlag (morphTarget, on);
}

bool SplineAnchor::hitTest (int x, int y)
{
    // The centre is taken in whole pixels. Example: a side of 14 gives a centre of (7, 7), and
    // with hitRadius 6 the corner point (0, 0) lies 9.9 away and misses, so clicks in the square's
    // corners pass through.
    const auto dx = (float) (x - getWidth() / 2);
    const auto dy = (float) (y - getHeight() / 2);
    return std::sqrt (dx * dx + dy * dy) <= style.hitRadius;
}

void SplineAnchor::paint (juce::Graphics& g)
{
    const auto cx = (float) getWidth() * 0.5f;
    const auto cy = (float) getHeight() * 0.5f;
    const auto circle = [&] (float r) { return juce::Rectangle<float> (cx - r, cy - r, 2.0f * r, 2.0f * r); };
    // The halo is drawn first so that the fill covers its middle. A selected anchor uses the
    // stronger selected alpha.
    if (focused || hovered || selected)
    {
        g.setColour (replaceAlpha (style.haloColour, selected ? style.haloAlphaSelected : style.haloAlpha));
        g.fillEllipse (circle (style.haloRadius));
    }
    // A fully transparent marked colour turns the marking off, and the plain fill is used instead.
    const auto marked = (morphGesture || morphTarget) && style.markedFillColour.getAlpha() > 0;
    g.setColour (marked ? style.markedFillColour : style.fillColour);
    g.fillEllipse (circle (style.radius));
    if (style.outlineWidth > 0.0f)
    {
        g.setColour (style.outlineColour);
        g.drawEllipse (circle (style.radius), style.outlineWidth);
    }
}

void SplineAnchor::mouseEnter (const juce::MouseEvent&)
{
    // Sets the flag directly, so it repaints even when the flag was already set.
    hovered = true;
    repaint();
}

void SplineAnchor::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SplineAnchor::mouseDown (const juce::MouseEvent&)
{
    // Focus here lasts only while the mouse button is held.
    focused = true;
    repaint();
}

void SplineAnchor::mouseUp (const juce::MouseEvent&)
{
    focused = false;
    repaint();
}

//==================================================================================================
SplineAnchorCollection::SplineAnchorCollection()
{
    // The collection itself takes no clicks, but its child handles still receive theirs.
    setInterceptsMouseClicks (false, true);
}

SplineAnchorCollection::~SplineAnchorCollection() = default;

SplineAnchor* SplineAnchorCollection::addAnchor (juce::Point<double> position)
{
    auto handle = std::make_unique<SplineAnchor>();
    handle->setStyle (anchorStyle);
    handle->position = position;
    addAndMakeVisible (*handle);
    layOut (*handle);
    // The new handle has no id yet: handleFor and the selection reach it only after
    // registerAnchorId.
    handles.push_back (std::move (handle));
    return handles.back().get();
}

void SplineAnchorCollection::clearAnchors()
{
    // The id map goes first, so that no lookup can reach a deleted handle.
    handlesById.clear();
    handles.clear();
}

void SplineAnchorCollection::setSelectedAnchors (const std::set<int>& ids)
{
    // Clears the marks shown for the old ids whose handles still exist.
    for (const auto id : selectedIds)
        if (auto* handle = handleFor (id))
            handle->setSelected (false);
    selectedIds.clear();
    for (const auto id : ids)
        if (handleFor (id) != nullptr)
            selectedIds.insert (id);
    // Every id left in selectedIds passed handleFor above, so the lookup cannot return null here.
    for (const auto id : selectedIds)
        handleFor (id)->setSelected (true);
}

void SplineAnchorCollection::setAnchorStyle (const SplineAnchorStyle& style)
{
    anchorStyle = style;
    for (auto& handle : handles)
        handle->setStyle (style);
}

void SplineAnchorCollection::registerAnchorId (SplineAnchor* handle, int id)
{
    // A null handle is ignored. Registering an id again replaces the handle stored for it.
    if (handle != nullptr)
        handlesById[id] = handle;
}

SplineAnchor* SplineAnchorCollection::handleFor (int id) const
{
    const auto found = handlesById.find (id);
    return found == handlesById.end() ? nullptr : found->second;
}

void SplineAnchorCollection::setPlot (juce::Rectangle<float> plot, bool logX, bool logY)
{
    plotBounds = plot;
    logScaleX = logX;
    logScaleY = logY;
    for (auto& handle : handles)
        layOut (*handle);
}

void SplineAnchorCollection::layOut (SplineAnchor& handle) const
{
    // Truncated towards zero, as the handle's own size is.
    const auto side = 2.0f * anchorStyle.hitRadius + 2.0f;
    // Example: with a plot x of 10, a width of 200, a display-scaled x of 0.5 and a side of 14, x
    // = 10 + 100 − 7 = 103.
    const auto x =
        std::trunc (plotBounds.getX()
                    + applyDisplayScale (handle.position.x, logScaleX) * plotBounds.getWidth() - side / 2.0f);
    // Measured up from the plot's bottom, because screen y grows downward while anchor y grows
    // upward.
    const auto y = std::trunc (plotBounds.getY() + plotBounds.getHeight()
                               - applyDisplayScale (handle.position.y, logScaleY) * plotBounds.getHeight()
                               - side / 2.0f);
    // Truncating the float side matches sideFor, so these bounds have the size the handle gave
    // itself.
    handle.setBounds ((int) x, (int) y, (int) side, (int) side);
}

void SplineAnchorCollection::resized()
{
    for (auto& handle : handles)
        layOut (*handle);
}
} // namespace ui_core
