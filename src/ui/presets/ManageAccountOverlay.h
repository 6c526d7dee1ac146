#pragma once

#include "ui/presets/ManageAccountDialog.h"

namespace Gui
{
// A transparent layer over the whole editor that holds the account dialog centred and takes every
// click: a press beside the dialog closes it.
class ManageAccountOverlay : public juce::Component
{
public:
    ManageAccountOverlay();

    ManageAccountDialog& getDialog() noexcept { return dialog; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    ManageAccountDialog dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManageAccountOverlay)
};
} // namespace Gui
