#pragma once

#include "ui/kit/styles/Rotary3DKnobStyle.h"

namespace ui_panels
{
// The dial looks of the control panels besides the kit's standard knob (accent arc): a muted one
// for the dials of a stage that is off, and a bright one for the dials of an enabled tone stage and
// the modulation amount. Only the value arc and the pointer's colour differ.
ui_core::Rotary3DKnobStyle toneKnobStyle();
ui_core::Rotary3DKnobStyle brightKnobStyle();
} // namespace ui_panels
