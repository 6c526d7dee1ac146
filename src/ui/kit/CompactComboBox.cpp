#include "ui/kit/CompactComboBox.h"

namespace ui_core
{
void CompactComboBox::paint (juce::Graphics& g)
{
    paintHoverFrame (g);

    // The first item with the selected id, whatever its kind.
    const auto id = getSelectedId();
    const auto value = selectedText ([id] (const Item& item) { return item.id == id; });
    g.setColour (textColour (getStyle().valueColour));
    g.setFont (getStyle().valueFont);
    g.drawText (value, contentArea(), juce::Justification (getStyle().justification), true);
}
} // namespace ui_core
