#include "ui/editor/update_check/UpdateCheckOverlay.h"

#include "ui/presets/DialogParts.h"

namespace kxd::update_check
{
UpdateCheckOverlay::UpdateCheckOverlay()
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void UpdateCheckOverlay::centreDialog()
{
    Gui::dialog_parts::centreDialog (dialog, getLocalBounds(), UpdateCheckDialog::dialogWidth,
                                     UpdateCheckDialog::initialHeight);
}

void UpdateCheckOverlay::resized()
{
    centreDialog();
}

void UpdateCheckOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onClose)
        dialog.onClose();
}
} // namespace kxd::update_check
