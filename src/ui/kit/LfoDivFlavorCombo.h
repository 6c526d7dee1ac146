#pragma once

#include "ui/kit/InlineComboBox.h"

#include <functional>

namespace ui_components
{
// The period of a tempo-synchronised LFO: a note division (1 "1/16" ... 7 "4 Bar") and a flavour
// (1 straight, 2 triplet, 3 dotted), shown as one value such as "1/8T" or "2 Bar.". Its menu lists
// the divisions under a "Flavor" submenu; picks are reported and the owner writes the parameters.
class LfoDivFlavorCombo : public ui_core::InlineComboBox
{
public:
    explicit LfoDivFlavorCombo (const juce::String& labelText = {});

    // Store and repaint when the value differs; never call the callbacks.
    void setDivision (int newDivision);
    void setFlavor (int newFlavor);
    int getDivision() const noexcept { return division; }
    int getFlavor() const noexcept { return flavor; }

    // The division's name followed by the flavour's suffix ("", "T" or ".").
    juce::String getValueText() const;

    // The two-level menu as it stands now; each entry's action does the work of picking it.
    juce::PopupMenu buildHierarchicalMenu();
    // Shows that menu asynchronously under the combo, at least as wide as the combo.
    void showHierarchicalPopup();

    std::function<void (int)> onDivisionChanged;
    std::function<void (int)> onFlavorChanged;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    void pickDivision (int picked);
    void pickFlavor (int picked);

    int division = 3;
    int flavor = 1;
};
} // namespace ui_components
