/*
 * Shows a self-deleting popup menu. showContextMenu creates an overlay covering the top-level
 * component, with a box of stacked item buttons styled from the dropdown popup look. When it gains
 * a parent, parentHierarchyChanged sizes it to that parent and places the box at the mouse, kept
 * inside the parent's right and bottom edges. A click on an item, a click outside the box, or
 * deletion of the parent calls dismiss, which detaches the overlay and deletes it once the current
 * event is finished.
 */
#include "ui/presets/ContextMenuOverlay.h"

#include "ui/kit/Styles.h"

#include <algorithm>

namespace Gui
{
ui_core::TextButtonStyle makePopupItemStyle (const ui_core::PopupMenuStyle& popup)
{
    ui_core::TextButtonStyle s;
    s.font = popup.font;
    s.justification = juce::Justification::centredLeft;
    s.upperCase = false;
    s.textColour = popup.textColour;
    s.textHoverColour = popup.highlightedTextColour;
    s.textPressedColour = popup.pressedTextColour;
    s.textDisabledColour = popup.disabledTextColour;
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundHoverColour = popup.highlightedBackgroundColour;
    s.backgroundPressedColour = popup.pressedBackgroundColour;
    s.backgroundToggledColour = juce::Colours::transparentBlack;
    s.borderColour = s.borderHoverColour = s.borderPressedColour = juce::Colours::transparentBlack;
    // Only the hover and pressed slots are opaque, so an item shows a background only under the
    // mouse or while pressed.
    s.alphas = { 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    s.cornerRadius = 0.0f;
    s.paddingX = popup.itemPaddingX;
    s.paddingY = popup.itemPaddingY;
    return s;
}

ContextMenuOverlay::ContextMenuOverlay (std::vector<Item> menuItems, juce::Point<int> screenPosition)
    : anchor (screenPosition)
    , items (std::move (menuItems))
{
    const auto popup = ui_core::styles::dropdownMenu().popup;
    backgroundColour = popup.backgroundColour;
    borderColour = popup.borderColour;
    cornerRadius = popup.cornerRadius;
    const auto itemStyle = makePopupItemStyle (popup);

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto button = std::make_unique<ui_core::TextButton> ("ctxItem");
        button->setText (items[i].label);
        button->setTooltip (items[i].label);
        button->setStyle (itemStyle);
        // Items stack from the top of the box: item i starts at itemHeight * i.
        button->setBounds (0, itemHeight * (int) i, boxWidth, itemHeight);
        // The index is captured rather than a reference, which stays valid because items is never
        // resized after construction.
        button->onClick = [this, i]
        {
            if (items[i].action)
                items[i].action();
            // The action runs first, then the menu closes; dismiss returns early if the menu is
            // already dismissed.
            dismiss();
        };
        box.addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
    boxHeight = itemHeight * (int) items.size();
    box.setSize (boxWidth, boxHeight);
    addAndMakeVisible (box);
}

ContextMenuOverlay::~ContextMenuOverlay()
{
    watchParent (nullptr);
}

void ContextMenuOverlay::watchParent (juce::Component* parent)
{
    // Skipping an unchanged parent avoids registering as a listener twice.
    if (parent == watchedParent)
        return;
    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
    watchedParent = parent;
    if (watchedParent != nullptr)
        watchedParent->addComponentListener (this);
}

void ContextMenuOverlay::componentBeingDeleted (juce::Component& component)
{
    // The editor closing under an open menu: nobody else would ever delete it.
    if (&component == watchedParent)
        dismiss();
}

void ContextMenuOverlay::parentHierarchyChanged()
{
    auto* parent = getParentComponent();
    // After dismissal no parent is watched, so the removal in dismiss does not start listening
    // again.
    watchParent (dismissed ? nullptr : parent);
    if (parent == nullptr)
        return;

    // The overlay covers the whole parent so clicks outside the box reach mouseDown.
    setBounds (parent->getLocalBounds());
    const auto at = parent->getLocalPoint (nullptr, anchor);
    int x = at.x;
    int y = at.y;
    // E.g. a 400-wide parent, a 200-wide box and the mouse at x 300: x becomes 200, keeping the
    // box's right edge inside.
    if (x + boxWidth > getWidth())
        x = getWidth() - boxWidth;
    if (y + boxHeight > getHeight())
        y = getHeight() - boxHeight;
    box.setTopLeftPosition (x, y);
}

void ContextMenuOverlay::paint (juce::Graphics& g)
{
    const auto area = box.getBounds().toFloat();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (borderColour);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, std::max (0.0f, area.getWidth() - 1.0f),
                            std::max (0.0f, area.getHeight() - 1.0f), cornerRadius, 1.0f);
}

void ContextMenuOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Presses inside the box belong to the item buttons; only presses beside it close the menu.
    if (!box.getBounds().contains (e.getPosition()))
        dismiss();
}

void ContextMenuOverlay::dismiss()
{
    if (dismissed)
        return;
    dismissed = true;
    watchParent (nullptr);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    // The only owner from now on: the click that dismissed the menu is still being handled in it.
    std::shared_ptr<ContextMenuOverlay> doomed (this);
    // The empty task holds the last reference until the message loop runs and discards it, so the
    // overlay is deleted after the current event returns.
    juce::MessageManager::callAsync ([doomed] {});
}

ContextMenuOverlay* showContextMenu (juce::Component& view, std::vector<ContextMenuOverlay::Item> items)
{
    // Nothing is shown for an empty list, and callers get null.
    if (items.empty())
        return nullptr;
    auto* top = view.getTopLevelComponent();
    // Never deleted by the caller: the overlay deletes itself through dismiss.
    auto* overlay = new ContextMenuOverlay (std::move (items), juce::Desktop::getMousePosition());
    overlay->setVisible (true);
    // Adding the child fires parentHierarchyChanged, which sizes the overlay and positions the
    // box.
    top->addChildComponent (overlay);
    return overlay;
}
} // namespace Gui
