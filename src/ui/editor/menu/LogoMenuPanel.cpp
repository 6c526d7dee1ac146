/*
 * Builds the logo drop-down from the items table, with one styled text button per entry in a fixed
 * row. Each button reports its Item through onItemClicked. The panel is sized to hold every row,
 * and paint draws the rounded background and border behind them.
 */
#include "ui/editor/menu/LogoMenuPanel.h"

#include "ui/presets/ContextMenuOverlay.h"

namespace kxd::logo_menu
{
LogoMenuPanel::LogoMenuPanel (const ui_core::PopupMenuStyle& popup)
    : backgroundColour (popup.backgroundColour)
    , borderColour (popup.borderColour)
    , cornerRadius (popup.cornerRadius)
{
    // The rows of the editor's other pop-up menus.
    const auto style = Gui::makePopupItemStyle (popup);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& entry = items[i];
        auto button = std::make_unique<ui_core::TextButton> (entry.componentName);
        button->setStyle (style);
        button->setText (entry.caption);
        // The item is captured by value, so each button reports its own entry.
        button->onClick = [this, item = entry.item]
        {
            if (onItemClicked)
                onItemClicked (item);
        };
        // Rows stack at i * 28 px: five items give a panel 200 px wide and 140 px high.
        button->setBounds (0, (int) i * itemHeight, itemWidth, itemHeight);
        addAndMakeVisible (*button);
        // Buttons are stored in table order, which getButton relies on when it indexes by the enum
        // value; the table lists the items in enum order.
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
    // The outline is inset by half the stroke thickness, so the whole stroke stays inside the
    // bounds.
    const auto outline = juce::Rectangle<float> (t / 2.0f, t / 2.0f, std::max (0.0f, area.getWidth() - t),
                                                 std::max (0.0f, area.getHeight() - t));
    g.setColour (borderColour);
    g.drawRoundedRectangle (outline, cornerRadius, t);
}
} // namespace kxd::logo_menu
