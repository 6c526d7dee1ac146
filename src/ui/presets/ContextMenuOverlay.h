#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/styles/PopupMenuStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Gui
{
// The look of one item of the kit's own pop-up menus, taken from a pop-up menu style: left-aligned
// caption, a fill only under the pointer and while pressed, no outline.
ui_core::TextButtonStyle makePopupItemStyle (const ui_core::PopupMenuStyle& popup);

// A small right-click menu of its own: an invisible layer over the whole editor with a box of item
// buttons at a point on screen. An item runs its action and closes the menu; a press anywhere
// outside the box only closes it. Once added to a parent nobody owns it: closing removes it and
// deletes it on a later turn of the message loop, so that it may close from its own click.
class ContextMenuOverlay : public juce::Component, private juce::ComponentListener
{
public:
    struct Item
    {
        juce::String label;
        std::function<void()> action;
    };

    static constexpr int boxWidth = 180;
    static constexpr int itemHeight = 28;

    // The menu opens with its top-left corner at `screenPosition`, pushed left or up so that it
    // stays inside the parent it is added to.
    ContextMenuOverlay (std::vector<Item> items, juce::Point<int> screenPosition);
    ~ContextMenuOverlay() override;

    // Removes the overlay from its parent and deletes it once the current event has been handled.
    void dismiss();

    juce::Component& getBox() noexcept { return box; }
    // The item buttons in order; each named "ctxItem".
    const std::vector<std::unique_ptr<ui_core::TextButton>>& getItemButtons() const noexcept
    {
        return buttons;
    }

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void componentBeingDeleted (juce::Component& component) override;
    void watchParent (juce::Component* parent);

    juce::Component box;
    juce::Point<int> anchor;
    int boxHeight = 0;
    juce::Colour backgroundColour;
    juce::Colour borderColour;
    float cornerRadius = 6.0f;
    std::vector<Item> items;
    std::vector<std::unique_ptr<ui_core::TextButton>> buttons;
    juce::Component* watchedParent = nullptr;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextMenuOverlay)
};

// Shows the menu over the topmost component above `view` (the editor), opening at the pointer.
// Nothing is shown for no items. Returns the overlay, which deletes itself when dismissed.
ContextMenuOverlay* showContextMenu (juce::Component& view, std::vector<ContextMenuOverlay::Item> items);
} // namespace Gui
