#pragma once

#include "ui/kit/NumberBox.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace ui_panels
{
// The fixed parts of an options row's number box.
struct OptionBoxEntry
{
    const char* label;
    double minimum, maximum, initial;
    const char* sample; // the widest value text, for measuring
    const char* tooltip;
    juce::String (*format) (double);
};

// A box of the entry in the row's style, hidden until its row shows it.
std::unique_ptr<ui_core::NumberBox> makeOptionBox (const OptionBoxEntry& entry,
                                                   const ui_core::NumberBoxStyle& style);
} // namespace ui_panels
