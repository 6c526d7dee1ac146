#pragma once

#include "ui/kit/styles/IconButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ui_core
{
// The kit's small button: one single-colour SVG icon, tinted per state, over an optional rounded
// background. Clicks reach owners through the usual juce::Button callbacks.
class IconButton : public juce::Button
{
public:
    enum class Tint
    {
        normal,
        hover,
        pressed,
        disabled,
        toggled
    };

    explicit IconButton (const juce::String& componentName);

    // Text that does not parse as SVG leaves the button without an icon; nothing is reported.
    void setIconSvg (const char* svgText);
    bool hasIcon() const noexcept { return icon != nullptr; }

    // Does nothing when the record equals the current one.
    void setStyle (const IconButtonStyle& newStyle);
    const IconButtonStyle& getStyle() const noexcept { return style; }

    // The tinted copy drawn for a state; null while there is no icon.
    const juce::Drawable* getTintedIcon (Tint tint) const noexcept { return tinted[(size_t) tint].get(); }

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    void rebuildTintedIcons();
    void layoutIcons();

    IconButtonStyle style;
    std::unique_ptr<juce::Drawable> icon;
    std::array<std::unique_ptr<juce::Drawable>, 5> tinted;
};
} // namespace ui_core
