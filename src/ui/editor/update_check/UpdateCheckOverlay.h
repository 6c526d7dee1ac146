#pragma once

#include "ui/editor/update_check/UpdateCheckDialog.h"

namespace kxd::update_check
{
// A transparent layer over the whole editor that holds the update dialog centred and takes every
// click: a press beside the dialog closes it.
class UpdateCheckOverlay : public juce::Component
{
public:
    UpdateCheckOverlay();

    UpdateCheckDialog& getDialog() noexcept { return dialog; }

    // Centres the dialog again after its height changed.
    void centreDialog();

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    UpdateCheckDialog dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckOverlay)
};
} // namespace kxd::update_check
