#pragma once

#include "ui/kit/styles/MultiLayerLogoButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ui_core
{
// A logo of six SVG layers drawn in a 6.35 x 6.35 design space, each tinted with its own colour,
// with hover tints and an optional hover background. Pressing it has no look of its own.
class MultiLayerLogoButton : public juce::Button
{
public:
    static constexpr size_t numLayers = MultiLayerLogoButtonStyle::numLayers;
    static constexpr float designSize = 6.35f;

    explicit MultiLayerLogoButton (const juce::String& componentName);

    // A text that does not parse leaves its layer empty.
    void setLayerSvgs (const std::array<const char*, numLayers>& svgTexts);

    // Does nothing when the record equals the current one.
    void setStyle (const MultiLayerLogoButtonStyle& newStyle);
    const MultiLayerLogoButtonStyle& getStyle() const noexcept { return style; }

    // Makes the normal and hover copy of every layer from the current style, and lays them out.
    void rebuildLayerImages();

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    void layoutLayers();

    MultiLayerLogoButtonStyle style;
    std::array<std::unique_ptr<juce::Drawable>, numLayers> layers;
    std::array<std::unique_ptr<juce::Drawable>, numLayers> normalLayers, hoverLayers;
};
} // namespace ui_core
