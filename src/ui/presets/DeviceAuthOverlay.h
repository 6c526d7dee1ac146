#pragma once

#include "ui/presets/DeviceAuthDialog.h"

namespace Gui
{
// A transparent layer over the whole editor that holds the sign-in dialog centred and takes every
// click: a press beside the dialog cancels the sign-in.
class DeviceAuthOverlay : public juce::Component
{
public:
    DeviceAuthOverlay (Service::ZarvelCommunityClient& client, Service::ZarvelAuthStore& authStore,
                       juce::String clientName);

    DeviceAuthDialog& getDialog() noexcept { return dialog; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    DeviceAuthDialog dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceAuthOverlay)
};
} // namespace Gui
