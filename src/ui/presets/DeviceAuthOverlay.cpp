/*
 * Hosts the sign-in dialog centred on a layer that takes every click. A press beside the dialog
 * calls its cancel, which has no effect once the exchange has finished.
 */
#include "ui/presets/DeviceAuthOverlay.h"

#include "ui/presets/DialogParts.h"

namespace Gui
{
namespace
{
// The size a dialog without one is centred with.
constexpr int fallbackWidth = 420;
constexpr int fallbackHeight = 280;
} // namespace

DeviceAuthOverlay::DeviceAuthOverlay (Service::ZarvelCommunityClient& client,
                                      Service::ZarvelAuthStore& authStore, juce::String clientName)
    : dialog (client, authStore, std::move (clientName))
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void DeviceAuthOverlay::resized()
{
    dialog_parts::centreDialog (dialog, getLocalBounds(), fallbackWidth, fallbackHeight);
}

void DeviceAuthOverlay::mouseDown (const juce::MouseEvent&)
{
    dialog.cancel();
}
} // namespace Gui
