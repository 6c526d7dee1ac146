#pragma once

#include "ui/presets/BrowserButtonLook.h"

namespace Gui
{
// "Init" at the left of the browser's toolbar; the browser gives it its tooltip.
class PresetBrowserInitButton : public BrowserCaptionButton, public juce::SettableTooltipClient
{
public:
    PresetBrowserInitButton()
        : BrowserCaptionButton ("Init")
    {
    }
};

// "OK" in the browser's status strip.
class PresetBrowserOkButton : public BrowserCaptionButton
{
public:
    PresetBrowserOkButton()
        : BrowserCaptionButton ("OK")
    {
    }
};
} // namespace Gui
