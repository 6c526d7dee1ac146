/*
 * Builds a number box from an option-row entry, setting its label, style, continuous range,
 * initial value, formatter and tooltip.
 */
#include "ui/editor/tone/OptionBoxEntry.h"

namespace ui_panels
{
std::unique_ptr<ui_core::NumberBox> makeOptionBox (const OptionBoxEntry& entry,
                                                   const ui_core::NumberBoxStyle& style)
{
    auto box = std::make_unique<ui_core::NumberBox> (entry.label);
    box->setStyle (style);
    box->setRange (entry.minimum, entry.maximum, 0.0);
    // Set without notification, so no listener hears the initial value.
    box->setValue (entry.initial, juce::dontSendNotification);
    box->valueFormatter = entry.format;
    box->setTooltip (entry.tooltip);
    return box;
}
} // namespace ui_panels
