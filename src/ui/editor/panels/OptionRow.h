#pragma once

#include "ui/kit/styles/InlineComboBoxStyle.h"
#include "ui/kit/styles/InlineToggleButtonStyle.h"
#include "ui/kit/styles/NumberBoxStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace ui_panels
{
// The looks an option row gives its combo boxes and number boxes: normal, and highlighted while
// the chip of the row's section has the edit focus. Rows build them when they are made and again
// after a theme change.
struct OptionRowStyles
{
    ui_core::InlineComboBoxStyle combo;
    ui_core::InlineComboBoxStyle highlightedCombo;
    ui_core::NumberBoxStyle numberBox;
    ui_core::NumberBoxStyle highlightedNumberBox;
};

// `unitSuffix` goes after the number boxes' default value text (" dB" for the envelope gain, empty
// for every other row).
OptionRowStyles makeOptionRowStyles (const juce::String& unitSuffix = {});

// Widths that fit the label and a sample value of the row, plus the style's padding on both sides.
int measureComboWidth (const juce::String& label, const juce::String& sampleValue,
                       const ui_core::InlineComboBoxStyle& style);
int measureNumberBoxWidth (const juce::String& label, const juce::String& sampleValue,
                           const ui_core::NumberBoxStyle& style);
int measureToggleWidth (const juce::String& label, const ui_core::InlineToggleButtonStyle& style);

// Places the controls side by side, without gaps, centred in a row of that size (in the row's own
// coordinates) with a 2-pixel margin; a row too narrow starts at the margin and lets the last controls run
// past its right edge.
using OptionRowItems = std::vector<std::pair<juce::Component*, int>>;
void packOptionRow (const OptionRowItems& items, int rowWidth, int rowHeight);
} // namespace ui_panels
