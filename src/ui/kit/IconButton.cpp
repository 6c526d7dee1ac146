/*
 * Renders a button whose single SVG icon is pre-tinted into five copies, one per visual state.
 * setIconSvg and setStyle rebuild the copies and lay them out, and resized lays them out again.
 * This keeps the copies in the current colours and placed for the current size. paintButton picks
 * a background and a tint from the enabled, toggle, pressed and hover states, draws the matching
 * copy, then adds the focus and toggle outlines.
 */
#include "ui/kit/IconButton.h"

#include "ui/kit/SvgIcon.h"

#include <algorithm>

namespace ui_core
{
IconButton::IconButton (const juce::String& componentName)
    : juce::Button (componentName)
{
    // Clicks leave the toggle state alone; owners set it, and paintButton reads it for the toggled
    // tint and border.
    setClickingTogglesState (false);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true); // so that the focus ring can show
}

void IconButton::setIconSvg (const char* svgText)
{
    icon = icons::parseSvg (svgText);
    rebuildTintedIcons();
    layoutIcons();
    repaint();
}

void IconButton::setStyle (const IconButtonStyle& newStyle)
{
    // An equal style skips rebuilding all five tinted copies.
    if (newStyle == style)
        return;
    style = newStyle;
    rebuildTintedIcons();
    layoutIcons();
    repaint();
}

void IconButton::resized()
{
    layoutIcons();
}

void IconButton::rebuildTintedIcons()
{
    // The copies are cleared first, so SVG text that fails to parse leaves no tinted copies of the
    // previous icon.
    for (auto& copy : tinted)
        copy.reset();
    if (icon == nullptr)
        return;
    tinted[(size_t) Tint::normal] = icons::tinted (icon.get(), style.iconColour);
    tinted[(size_t) Tint::hover] = icons::tinted (icon.get(), style.iconHoverColour);
    tinted[(size_t) Tint::pressed] = icons::tinted (icon.get(), style.iconPressedColour);
    tinted[(size_t) Tint::disabled] = icons::tinted (icon.get(), style.iconDisabledColour);
    tinted[(size_t) Tint::toggled] = icons::tinted (icon.get(), style.iconToggledColour);
}

void IconButton::layoutIcons()
{
    if (icon == nullptr)
        return;
    // The icon box is centred in the padded area and may overhang it.
    const auto size = (float) style.iconSize;
    const auto padding = (float) style.padding;
    // Centre of the padded area less half the icon; e.g. width 32, padding 4 and size 16 give 24 /
    // 2 + 4 - 8 = 8. When the padding exceeds half the width, the area collapses to zero and the
    // icon centres on the padding line.
    const auto left = std::max (0.0f, (float) getWidth() - 2.0f * padding) / 2.0f + padding - size / 2.0f;
    const auto top = std::max (0.0f, (float) getHeight() - 2.0f * padding) / 2.0f + padding - size / 2.0f;
    if (style.iconSize <= 0)
        return; // the copies keep the transform they had
    for (auto& copy : tinted)
        if (copy != nullptr)
            copy->setTransformToFit ({ left, top, size, size }, juce::RectanglePlacement::centred);
}

void IconButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto enabled = isEnabled();
    auto background = style.backgroundColour;
    // Disabled wins over pressed, and pressed over hover; an enabled, idle button uses the plain
    // background colour.
    if (!enabled)
        background = juce::Colours::transparentBlack;
    else if (down)
        background = style.backgroundPressedColour.withAlpha (style.pressedAlpha);
    else if (over)
        background = style.backgroundHoverColour.withAlpha (style.hoverAlpha);
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);

    // Toggled outranks pressed and hover, so a toggled button keeps its toggled tint while
    // clicked; only disabled outranks it.
    auto tint = Tint::normal;
    if (!enabled)
        tint = Tint::disabled;
    else if (getToggleState())
        tint = Tint::toggled;
    else if (down)
        tint = Tint::pressed;
    else if (over)
        tint = Tint::hover;
    if (const auto* copy = getTintedIcon (tint))
        copy->draw (g, 1.0f);

    // Inset by half a pixel so a one-pixel stroke stays inside the bounds; sizes under one pixel
    // clamp to zero.
    const juce::Rectangle<float> outline (0.5f, 0.5f, std::max ((float) getWidth() - 1.0f, 0.0f),
                                          std::max ((float) getHeight() - 1.0f, 0.0f));
    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        g.setColour (style.focusRingColour);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }
    if (getToggleState()) // also while disabled
    {
        g.setColour (style.toggledBorderColour);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }
}
} // namespace ui_core
