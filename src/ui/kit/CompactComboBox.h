#pragma once

#include "ui/kit/InlineComboBox.h"

namespace ui_core
{
// The inline selector drawn as one row without a label (its owner gives it an empty one).
class CompactComboBox : public InlineComboBox
{
public:
    using InlineComboBox::InlineComboBox;

    void paint (juce::Graphics& g) override;
};
} // namespace ui_core
