/*
 * Holds the update dialog centred on a layer covering the editor and caps its height so it keeps
 * edgeMargin clear above and below. A press on the layer outside the dialog runs the dialog's
 * close callback.
 */
#include "ui/editor/update_check/UpdateCheckOverlay.h"

#include "ui/presets/DialogParts.h"

#include <algorithm>

namespace kxd::update_check
{
namespace
{
constexpr int edgeMargin = 24; // the dialog keeps this far from the editor's top and bottom
} // namespace

UpdateCheckOverlay::UpdateCheckOverlay()
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void UpdateCheckOverlay::centreDialog()
{
    // The cap is set before placing so the dialog has already refit its height. std::max keeps the
    // cap at 0 when the editor is under 48 px tall.
    dialog.setMaximumHeight (std::max (0, getHeight() - 2 * edgeMargin));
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
