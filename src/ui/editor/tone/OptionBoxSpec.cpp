/*
 * Builds a number box from an OptionBoxSpec, setting its label, style, continuous range, initial
 * value, formatter and tooltip.
 */
#include "ui/editor/tone/OptionBoxSpec.h"

namespace ui_panels
{
std::unique_ptr<ui_core::NumberBox> makeOptionBox (const OptionBoxSpec& spec,
                                                   const ui_core::NumberBoxStyle& style)
{
    auto box = std::make_unique<ui_core::NumberBox> (spec.label);
    box->setStyle (style);
    box->setRange (spec.minimum, spec.maximum, 0.0);
    // The initial value is set without notifying any listener.
    box->setValue (spec.initial, juce::dontSendNotification);
    box->valueFormatter = spec.format;
    box->setTooltip (spec.tooltip);
    return box;
}
} // namespace ui_panels
