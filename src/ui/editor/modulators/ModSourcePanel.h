#pragma once

#include "ui/editor/modulators/SourceRow.h"
#include "ui/editor/panels/OptionRow.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/NumberBox.h"

namespace ui_panels
{
// The envelope follower's settings row: detector input, side-chain high-pass, gain, rise and
// fall. The detector input decides whether the other four are enabled.
class ModSourcePanel : public SourceRow
{
public:
    ModSourcePanel();
    ~ModSourcePanel() override;

    // 0 Off, 1 Main, 2 Sidechain. Off disables gain, rise, fall and high-pass. A new row keeps every
    // control enabled until the first call.
    void setInputMode (int mode);
    int getInputMode() const noexcept { return inputMode; }

    // Rebuilds the looks from the current theme and reapplies the ones in use.
    void buildStyles();

    ui_core::InlineComboBox inputCombo { "Input" };
    ui_core::NumberBox hpfBox { "HPF" };
    ui_core::NumberBox gainBox { "Gain" };
    ui_core::NumberBox riseBox { "Rise" };
    ui_core::NumberBox fallBox { "Fall" };

    void resized() override;

private:
    void applyStyles() override;

    int inputMode = -1;
    OptionRowStyles gainStyles;  // with the " dB" suffix
    OptionRowStyles plainStyles; // rise, fall, high-pass and the combo

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourcePanel)
};
} // namespace ui_panels
