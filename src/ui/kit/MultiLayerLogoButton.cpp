/*
 * Draws a logo built from stacked SVG layers as a non-toggling button. setLayerSvgs parses each
 * layer, then rebuildLayerImages makes a tinted normal copy and a tinted hover copy of each, and
 * layoutLayers gives every copy one transform. That transform scales the design space to logoSize
 * and centres it in the padded bounds. Any style change rebuilds the copies, a resize only moves
 * them, and paint draws the hover set while the pointer is over the button.
 */
#include "ui/kit/MultiLayerLogoButton.h"

#include "ui/kit/SvgIcon.h"

#include <algorithm>

namespace ui_core
{
MultiLayerLogoButton::MultiLayerLogoButton (const juce::String& componentName)
    : juce::Button (componentName)
{
    setClickingTogglesState (false);
    // Child components receive no clicks; the button takes them all.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
}

void MultiLayerLogoButton::setLayerSvgs (const std::array<const char*, numLayers>& svgTexts)
{
    for (size_t i = 0; i < numLayers; ++i)
        layers[i] = icons::parseSvg (svgTexts[i]);
    rebuildLayerImages();
    resized();
    repaint();
}

void MultiLayerLogoButton::setStyle (const MultiLayerLogoButtonStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    rebuildLayerImages();
    resized();
    repaint();
}

void MultiLayerLogoButton::rebuildLayerImages()
{
    for (size_t i = 0; i < numLayers; ++i)
    {
        // Both tinted sets are rebuilt together, so the normal and hover copies always come from
        // the same parsed layer.
        normalLayers[i] = icons::tinted (layers[i].get(), style.layerColours[i]);
        hoverLayers[i] = icons::tinted (layers[i].get(), style.layerHoverColours[i]);
    }
    layoutLayers();
}

void MultiLayerLogoButton::resized()
{
    layoutLayers();
}

void MultiLayerLogoButton::layoutLayers()
{
    // The design space spans logoSize pixels, centred in the padded area.
    const auto logoSize = (float) style.logoSize;
    const auto padding = (float) style.padding;
    const auto scale = logoSize / designSize;
    // Example: width 40, padding 4 and logoSize 24 give tx = 16 + 4 - 12 = 8, so the logo spans 8
    // to 32.
    const auto tx = std::max (0.0f, (float) getWidth() - 2.0f * padding) / 2.0f + padding - logoSize / 2.0f;
    const auto ty = std::max (0.0f, (float) getHeight() - 2.0f * padding) / 2.0f + padding - logoSize / 2.0f;
    const juce::AffineTransform transform (scale, 0.0f, tx, 0.0f, scale, ty);
    for (auto* copies : { &normalLayers, &hoverLayers })
        for (auto& copy : *copies)
            if (copy != nullptr)
                copy->setTransform (transform);
}

void MultiLayerLogoButton::paintButton (juce::Graphics& g, bool over, bool)
{
    if (over && style.hoverBackgroundAlpha > 0.0f)
    {
        g.setColour (style.hoverBackgroundColour.withAlpha (style.hoverBackgroundAlpha));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    }
    // The hover set replaces the normal set rather than being drawn over it.
    for (const auto& copy : over ? hoverLayers : normalLayers)
        if (copy != nullptr)
            copy->draw (g, 1.0f);
}
} // namespace ui_core
