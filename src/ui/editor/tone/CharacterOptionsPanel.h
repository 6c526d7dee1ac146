#pragma once

#include "ui/editor/panels/OptionRow.h"
#include "ui/editor/tone/CharacterTexts.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/InlineToggleButton.h"
#include "ui/kit/NumberBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ui_panels
{
// The character section's row in the options row: overflow mode, surge time, bias, the hysteresis
// switch and coercivity. The owner binds the controls.
class CharacterOptionsPanel : public juce::Component
{
public:
    CharacterOptionsPanel();
    ~CharacterOptionsPanel() override;

    // The surge time matters only in Surge mode.
    void setOverflowMode (int mode);
    int getOverflowMode() const noexcept { return overflowMode; }

    // Sets the switch without notifying it; coercivity matters only while it is on.
    void setHysteresisEnabled (bool on);

    // The highlighted styles while the character chip has the edit focus; the switch keeps its look.
    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }
    // After a theme change: the looks are built again, keeping the highlight.
    void refreshStyles();

    ui_core::InlineComboBox& getOverflowCombo() noexcept { return overflowCombo; }
    ui_core::InlineToggleButton& getHysteresisToggle() noexcept { return hysteresisToggle; }
    ui_core::NumberBox& getBox (character::Box box) noexcept { return *boxes[(size_t) box]; }

    void resized() override;

private:
    void applyStyles();

    OptionRowStyles styles = makeOptionRowStyles();
    bool highlighted = false;
    int overflowMode = 0;

    ui_core::InlineComboBox overflowCombo { "Overflow" };
    ui_core::InlineToggleButton hysteresisToggle { "Hysteresis" };
    std::array<std::unique_ptr<ui_core::NumberBox>, character::boxCount> boxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharacterOptionsPanel)
};
} // namespace ui_panels
