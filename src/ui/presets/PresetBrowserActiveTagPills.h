#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Service
{
class PresetBrowserController;
}

namespace Gui
{
// The row under the browser's toolbar showing the active filters as pills: the type filter (in
// the full-patch browser), then each tag of the query, then "Clear all". A press anywhere on a pill
// removes that filter. Hidden while nothing is filtered. The controller must outlive the row.
class PresetBrowserActiveTagPills : public juce::Component
{
public:
    static constexpr int pillHeight = 22;

    struct Pill
    {
        juce::String label;
        juce::Rectangle<int> bounds;
        bool isTypeFilter = false; // the browser's type filter, not a tag
    };

    explicit PresetBrowserActiveTagPills (Service::PresetBrowserController& controller);

    // After a pill or "Clear all" changed the query; the browser refreshes itself.
    std::function<void()> onChanged;

    // Rebuilds the pills from the controller's query and shows or hides the row.
    void refresh();
    // 22 while the query has a type pill or a tag, else 0; read from the query as it is now.
    int getPreferredHeight() const;

    const std::vector<Pill>& getPills() const noexcept { return pills; }
    juce::Rectangle<int> getClearAllBounds() const noexcept { return clearAllBounds; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::String typeLabel() const;
    void removeTypeFilter();

    Service::PresetBrowserController& controller;
    std::vector<Pill> pills;
    juce::Rectangle<int> clearAllBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserActiveTagPills)
};
} // namespace Gui
