#include "ui/presets/ManageAccountOverlay.h"

#include "ui/presets/DialogParts.h"

namespace Gui
{
namespace
{
// The size a dialog without one is centred with.
constexpr int fallbackWidth = 400;
constexpr int fallbackHeight = 200;
} // namespace

ManageAccountOverlay::ManageAccountOverlay()
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void ManageAccountOverlay::resized()
{
    dialog_parts::centreDialog (dialog, getLocalBounds(), fallbackWidth, fallbackHeight);
}

void ManageAccountOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onClose)
        dialog.onClose();
}
} // namespace Gui
