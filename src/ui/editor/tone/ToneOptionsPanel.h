#pragma once

#include "ui/editor/panels/OptionRow.h"
#include "ui/editor/tone/ToneStageTexts.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/NumberBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ui_panels
{
// The tone stage's row in the options row: the type selector and the number boxes the type uses,
// with a place for the impulse-response pill box. The owner binds the controls to the stage it
// edits and rebinds them when it switches stage.
class ToneOptionsPanel : public juce::Component
{
public:
    ToneOptionsPanel();
    ~ToneOptionsPanel() override;

    // Shows the boxes of the type and lays out.
    void setToneType (int toneType);
    int getToneType() const noexcept { return toneType; }

    // Not owned; shown only for the impulse-response type. Null removes the previous one.
    void setImpulseResponseSlot (juce::Component* slot);
    juce::Component* getImpulseResponseSlot() const noexcept { return impulseResponseSlot; }

    // The highlighted styles while the tone chip has the edit focus.
    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }
    // After a theme change: the looks are built again, keeping the highlight.
    void refreshStyles();

    ui_core::InlineComboBox& getTypeCombo() noexcept { return typeCombo; }
    ui_core::NumberBox& getBox (tone::Box box) noexcept { return *boxes[(size_t) box]; }
    const ui_core::NumberBox& getBox (tone::Box box) const noexcept { return *boxes[(size_t) box]; }

    void resized() override;

private:
    void applyStyles();
    int widthOf (tone::Box box) const;

    OptionRowStyles styles = makeOptionRowStyles();
    bool highlighted = false;
    int toneType = 0;
    juce::Component* impulseResponseSlot = nullptr;

    ui_core::InlineComboBox typeCombo { "Type" };
    std::array<std::unique_ptr<ui_core::NumberBox>, tone::boxCount> boxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneOptionsPanel)
};
} // namespace ui_panels
