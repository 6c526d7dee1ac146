/*
 * Pushes display settings into the curve visualizer, picks the status-bar text and paints the
 * panel's background for TransferFunctionPanel. A grid-size change is made as a controller edit
 * with an undo name and is broadcast through settingsChanged. Grid strength, log scale and lane
 * previews go straight to the visualizer whenever one exists. Painting caches the background in an
 * image sized for the physical pixel scale and rebuilds it only when the size or scale changes. At
 * whole-number scales it also keeps a ui_core::splitAroundSolid result that paint draws in place
 * of the whole image.
 */
#include "ui/curve_editor/BiasIndicatorDot.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/kit/ShadowedFill.h"

#include <cmath>

namespace transfer_function_editor
{
//==================================================================================================
// Display settings

void TransferFunctionPanel::setGridSize (double size, const juce::String& undoName)
{
    // beginEdit and commitEdit are called even when the size is unchanged. settingsChanged is
    // emitted only on a real change and carries the snap flag, the new size and odd symmetry
    // together.
    controller.beginEdit();
    auto& grid = controller.getGridSettings();
    if (grid.gridSize != size)
    {
        grid.gridSize = size;
        controller.settingsChanged.emit (
            { grid.snapToGrid, grid.gridSize, controller.isOddSymmetryEnabled() });
    }
    controller.commitEdit (undoName);
}

void TransferFunctionPanel::setGridStrength (GridStrength strength)
{
    const auto previous = gridStrength;
    gridStrength = strength;
    // Medium maps to 3, Strong to 6, and Faint or any other value to 1.
    const float multiplier = strength == GridStrength::Medium   ? 3.0f
                             : strength == GridStrength::Strong ? 6.0f
                                                                : 1.0f;
    if (visualizer != nullptr)
        visualizer->setSnapGridStrength (multiplier); // redraws the display's background when changed
    // The visualizer is updated on every call, but the callback fires only when the strength
    // differs from the previous one.
    if (strength != previous && onGridStrengthChanged)
        onGridStrengthChanged (strength);
}

void TransferFunctionPanel::setDisplayScale (int scale)
{
    // Any value other than 1 means linear, and both axes switch together. The flag is stored
    // before the null check, so the menu state reports it even without a visualizer.
    logDisplayScale = scale == 1;
    if (visualizer == nullptr)
        return;
    auto displayStyle = visualizer->getStyle();
    displayStyle.logScaleX = logDisplayScale;
    displayStyle.logScaleY = logDisplayScale;
    visualizer->setStyle (displayStyle);
}

void TransferFunctionPanel::setLanePreviewCurve (const std::vector<juce::Point<double>>& points)
{
    if (visualizer == nullptr)
        return;
    std::vector<float> values;
    values.reserve (points.size());
    for (const auto& point : points)
        values.push_back ((float) ((point.y + 1.0) * 0.5));
    visualizer->setLanePreview (std::move (values));
}

//==================================================================================================
// Status text

juce::String TransferFunctionPanel::getStatusText() const
{
    // The first non-empty text wins: the lane mixer's, then the active tool's, then the bias
    // readout, then the hover coordinates.
    if (laneMixerPanel != nullptr)
        if (auto text = laneMixerPanel->getStatusText(); text.isNotEmpty())
            return text;
    if (coordinator != nullptr)
        if (auto* tool = coordinator->getTool (coordinator->getActiveTool()))
            if (auto text = tool->getStatusText(); text.isNotEmpty())
                return text;
    if (visualizer != nullptr)
        if (auto* dot = visualizer->getBiasDot(); dot != nullptr && dot->isVisible()
                                                  && dot->getOpacity() > 0.0f
                                                  && (dot->isHovered() || dot->isPressed()))
            return juce::String::formatted ("DC Bias: %+d %%",
                                            (int) std::lround (visualizer->getBiasValue() * 100.0));
    return getHoverCoordinatesText();
}

juce::String TransferFunctionPanel::getHoverCoordinatesText() const
{
    if (visualizer == nullptr)
        return {};
    // The main mouse source is read and converted into the visualizer's space, so a pointer
    // outside its bounds yields empty text.
    const auto position = visualizer->getLocalPoint (
        nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    if (position.x < 0.0f || position.y < 0.0f || position.x >= (float) visualizer->getWidth()
        || position.y >= (float) visualizer->getHeight())
        return {};
    return juce::String::formatted ("X: %.2f  Y: %.2f", visualizer->screenToCurveX (position.x),
                                    visualizer->screenToCurveY (position.y));
}

//==================================================================================================
// Painting

void TransferFunctionPanel::paint (juce::Graphics& g)
{
    // For example, 2 on a double-density display, where the cached image is twice the panel's
    // size.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    renderBackgroundImage (scale);
    // Nothing is drawn until a first render has succeeded, which needs a positive size and scale.
    if (!backgroundValid)
        return;
    // The split is drawn only when one exists and was built at this exact scale. Otherwise the
    // whole image is drawn, unscaled near 1 or else shrunk by 1/scale, so a 400x200 image at scale
    // 2 covers a 200x100 panel.
    if (!backgroundSplit.solid.isEmpty() && scale == backgroundScale)
        ui_core::drawSplit (g, backgroundSplit, (int) backgroundScale);
    else if (std::abs (scale - 1.0f) < 0.01f)
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (1.0f / scale));
}

void TransferFunctionPanel::renderBackgroundImage (float scale)
{
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f)
        return;
    // The size is rounded, so a width of 301 at scale 1.5 gives 451.5 and then 452 pixels.
    const int imageWidth = juce::roundToInt ((float) getWidth() * scale);
    const int imageHeight = juce::roundToInt ((float) getHeight() * scale);
    // The cached image is reused when it is valid, its pixel size matches and the scale differs by
    // less than 0.01.
    if (backgroundValid && backgroundImage.getWidth() == imageWidth
        && backgroundImage.getHeight() == imageHeight && std::abs (backgroundScale - scale) < 0.01f)
        return;
    // std::max keeps the image at least 1x1, and true clears it to transparent before painting.
    backgroundImage =
        juce::Image (juce::Image::ARGB, std::max (1, imageWidth), std::max (1, imageHeight), true);
    {
        // The Graphics is scoped so that it is gone before splitAroundSolid reads the image.
        juce::Graphics imageGraphics (backgroundImage);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackground (imageGraphics);
    }
    // Fractional scales get an empty split, which makes paint fall back to drawing the whole
    // image. The solid colour uses the background alpha clamped to [0, 1].
    backgroundSplit = scale == std::round (scale) ? ui_core::splitAroundSolid (
                          backgroundImage, (int) scale,
                          style.backgroundColour.withAlpha (std::clamp (style.backgroundAlpha, 0.0f, 1.0f)))
                                                  : ui_core::SolidImageSplit {};
    backgroundScale = scale;
    backgroundValid = true;
}

void TransferFunctionPanel::paintBackground (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Each radius is capped at half the side, so corners on a small panel never overlap.
    const float rx = std::min (width / 2.0f, style.cornerRadius);
    const float ry = std::min (height / 2.0f, style.cornerRadius);

    // Top corners rounded by cubics, bottom corners square: the panel sits on the window's bottom.
    juce::Path outline;
    outline.startNewSubPath (0.0f, height);
    outline.lineTo (0.0f, ry);
    // Both cubic control points sit at 0.45 of the radius from the corner.
    outline.cubicTo (0.0f, 0.45f * ry, 0.45f * rx, 0.0f, rx, 0.0f);
    outline.lineTo (width - rx, 0.0f);
    outline.cubicTo (width - 0.45f * rx, 0.0f, width, 0.45f * ry, width, ry);
    outline.lineTo (width, height);
    outline.closeSubPath();

    ui_core::fillWithShadow (g, outline,
                             { style.backgroundColour, style.backgroundAlpha, style.shadowAlpha,
                               style.shadowRadius, style.shadowOffsetY });
}
} // namespace transfer_function_editor
