#include "ui/editor/menu/LogoMenuPanel.h"

namespace kxd::logo_menu
{
ui_core::TextButtonStyle itemStyle (const ui_core::PopupMenuStyle& popup)
{
    ui_core::TextButtonStyle s;
    s.font = popup.font;
    s.justification = juce::Justification::centredLeft;
    s.upperCase = false;
    s.textColour = popup.textColour;
    s.textHoverColour = popup.highlightedTextColour;
    s.textPressedColour = popup.pressedTextColour;
    s.textDisabledColour = popup.disabledTextColour;
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundHoverColour = popup.highlightedBackgroundColour;
    s.backgroundPressedColour = popup.pressedBackgroundColour;
    s.backgroundToggledColour = juce::Colours::transparentBlack;
    // The fills replace their colours' own alpha: the hover and pressed rows are opaque.
    s.alphas[0] = 0.0f;
    s.alphas[1] = 1.0f;
    s.alphas[2] = 1.0f;
    s.borderColour = s.borderHoverColour = s.borderPressedColour = juce::Colours::transparentBlack;
    s.cornerRadius = 0.0f;
    s.paddingX = popup.itemPaddingX;
    s.paddingY = popup.itemPaddingY;
    return s;
}

LogoMenuPanel::LogoMenuPanel (const ui_core::PopupMenuStyle& popup)
    : backgroundColour (popup.backgroundColour)
    , borderColour (popup.borderColour)
    , cornerRadius (popup.cornerRadius)
{
    const auto style = itemStyle (popup);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& entry = items[i];
        auto button = std::make_unique<ui_core::TextButton> (entry.componentName);
        button->setStyle (style);
        button->setText (entry.caption);
        button->onClick = [this, item = entry.item]
        {
            if (onItemClicked)
                onItemClicked (item);
        };
        button->setBounds (0, (int) i * itemHeight, itemWidth, itemHeight);
        addAndMakeVisible (*button);
        buttons[i] = std::move (button);
    }
    setSize (itemWidth, itemHeight * (int) items.size());
}

void LogoMenuPanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (area, cornerRadius);
    const auto t = borderThickness;
    const auto outline = juce::Rectangle<float> (t / 2.0f, t / 2.0f, std::max (0.0f, area.getWidth() - t),
                                                 std::max (0.0f, area.getHeight() - t));
    g.setColour (borderColour);
    g.drawRoundedRectangle (outline, cornerRadius, t);
}
} // namespace kxd::logo_menu
