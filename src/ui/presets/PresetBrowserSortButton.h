#pragma once

#include "ui/kit/ComboBoxPopupLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Service
{
class PresetBrowserController;
}

namespace Gui
{
// The sort button at the right end of the browser's toolbar: the current order's label with a
// chevron; a press of any mouse button opens the menu of the five orders. A new order is written to
// the controller's query and re-queries the browser. The controller must outlive the button.
class PresetBrowserSortButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit PresetBrowserSortButton (Service::PresetBrowserController& controller);
    ~PresetBrowserSortButton() override;

    // The current order's label; "A-Z" for a mode outside the five.
    juce::String getLabel() const;

    // The menu as the press shows it: ids 1 to 5, the current order ticked.
    juce::PopupMenu buildSortMenu() const;
    // What a pick of the menu does; 0 (dismissed) and unknown ids do nothing.
    void handleSortMenuResult (int itemId);

    const ui_core::ComboBoxPopupLookAndFeel& getPopupLookAndFeel() const noexcept { return popupLook; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    Service::PresetBrowserController& controller;
    ui_core::ComboBoxPopupLookAndFeel popupLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserSortButton)
};
} // namespace Gui
