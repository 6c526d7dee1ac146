#pragma once

#include "ui/kit/styles/DropdownMenuStyle.h"
#include "ui/kit/styles/ErrorOverlayStyle.h"
#include "ui/kit/styles/IconButtonStyle.h"
#include "ui/kit/styles/InlineComboBoxStyle.h"
#include "ui/kit/styles/InlineToggleButtonStyle.h"
#include "ui/kit/styles/LaneMixerPanelStyle.h"
#include "ui/kit/styles/ModDepthRingStyle.h"
#include "ui/kit/styles/NumberBoxStyle.h"
#include "ui/kit/styles/Rotary3DKnobStyle.h"
#include "ui/kit/styles/SliderTextEntryStyle.h"
#include "ui/kit/styles/TextButtonStyle.h"
#include "ui/kit/styles/TextEditorStyle.h"
#include "ui/kit/styles/TextLabelStyle.h"
#include "ui/kit/styles/ToolbarStyle.h"
#include "ui/kit/styles/VerticalSliderStyle.h"
#include "ui/kit/styles/VisualizerStyle.h"

// The themed style of every kit widget, built from the current palette, token sets and text
// styles. Owners call a builder when they make a widget and again after every theme change, and
// hand the result to the widget's setStyle, which does nothing when the record did not change.
namespace ui_core::styles
{
// Buttons, text and menus.
IconButtonStyle toolButton();
IconButtonStyle smallIconButton();
IconButtonStyle navIconButton();
IconButtonStyle toggleIconButton();
TextButtonStyle textButton();
TextLabelStyle textLabel();
TextEditorStyle textEditor();
SliderTextEntryStyle sliderTextEntry();
DropdownMenuStyle dropdownMenu();
InlineComboBoxStyle inlineComboBox();
NumberBoxStyle numberBox();
ErrorOverlayStyle errorOverlay();
InlineToggleButtonStyle inlineToggleButton();

// Sliders, knobs, panels and the curve display.
VerticalSliderStyle verticalSlider();
Rotary3DKnobStyle knob();
ModDepthRingStyle modDepthRing();
LaneMixerPanelStyle laneMixer();
ToolbarStyle toolbar();
VisualizerStyle visualizer();
} // namespace ui_core::styles
