/*
 * Derives the panels' dial looks from the kit's standard knob by recolouring its value arc and
 * accent with a colour token.
 */
#include "ui/editor/panels/DialStyles.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

namespace ui_panels
{
namespace
{
ui_core::Rotary3DKnobStyle knobInColour (juce::Colour colour)
{
    auto style = ui_core::styles::knob();
    style.valueArcColour = colour;
    style.accentColour = colour;
    return style;
}
} // namespace

ui_core::Rotary3DKnobStyle toneKnobStyle()
{
    // Token 11 is used here; the bright style below uses token 8.
    return knobInColour (ui_core::tokens::colors()[11]);
}

ui_core::Rotary3DKnobStyle brightKnobStyle()
{
    return knobInColour (ui_core::tokens::colors()[8]);
}
} // namespace ui_panels
