#pragma once

#include "ui/presets/PresetBrowserFilterDropdown.h"
#include "ui/presets/TagCheckboxSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Gui
{
// A toolbar button labelled "Filter" (or "Tags") with the number of active filters in brackets. A
// press opens its tag dropdown in the button's parent, under the button and right-aligned with
// it; a second press closes it. The button keeps the one dropdown for its whole life.
class PresetBrowserFilterButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int dropdownWidth = 136;

    PresetBrowserFilterButton (TagCheckboxSource source, juce::String label);
    ~PresetBrowserFilterButton() override;

    // After a checkbox was toggled in the dropdown.
    std::function<void()> onFilterChanged;

    // Opens (with an empty search and the focus in the search box) or closes the dropdown. A button
    // without a parent opens nothing.
    void toggleDropdown();
    void closeDropdown();
    // Places the open dropdown for the current button bounds and row count.
    void positionDropdown();

    bool isDropdownOpen() const noexcept { return dropdownOpen; }
    // The text as painted: the label, then " (n)" while n filters are active.
    juce::String getButtonText() const;
    PresetBrowserFilterDropdown& getDropdown() noexcept { return *dropdown; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    int checkedCount() const;

    TagCheckboxSource source;
    juce::String label;
    std::unique_ptr<PresetBrowserFilterDropdown> dropdown;
    bool dropdownOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserFilterButton)
};
} // namespace Gui
