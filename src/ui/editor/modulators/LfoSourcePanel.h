#pragma once

#include "ui/editor/modulators/SourceRow.h"
#include "ui/editor/panels/OptionRow.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/LfoDivFlavorCombo.h"
#include "ui/kit/NumberBox.h"

namespace ui_panels
{
// The LFO's settings row: shape, rate, units, division with flavour, phase. The shape and the
// units decide which of them are enabled: free-running LFOs use the rate, tempo-locked ones the
// division and phase, and an LFO that is off only its shape.
class LfoSourcePanel : public SourceRow
{
public:
    LfoSourcePanel();
    ~LfoSourcePanel() override;

    // Shape 0 Off, 1 Sin, 2 Tri, 3 Saw, 4 Sq, 5 Random; units 0 Hz, 1 BPM. Each updates the enabled
    // controls when it changed. A new row keeps every control enabled until the first call; a choice
    // not received yet (-1) counts as neither Off nor BPM.
    void setShapeIndex (int shape);
    void setUnitsIndex (int units);
    int getShapeIndex() const noexcept { return shapeIndex; }
    int getUnitsIndex() const noexcept { return unitsIndex; }
    void updateControlEnablement();

    void buildStyles();

    ui_core::InlineComboBox shapeCombo { "Shape" };
    ui_core::NumberBox rateBox { "Rate" };
    ui_core::InlineComboBox unitsCombo { "Units" };
    ui_components::LfoDivFlavorCombo divisionCombo { "Div" };
    ui_core::NumberBox phaseBox { "Phase" };

    void resized() override;

private:
    void applyStyles() override;

    int unitsIndex = -1;
    int shapeIndex = -1;
    OptionRowStyles styles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSourcePanel)
};
} // namespace ui_panels
