/*
 * Lays out the two-row toolbar. resized splits the height into header, tool row and content,
 * centres the tool buttons in the header, and puts the option buttons either centred or flush
 * right beside the tool widget. The setters swap the non-owned button lists and slots and lay out
 * again at once. paint fills a rounded, shadowed outline and strokes its border.
 */
#include "ui/editor/EditorPanel.h"

#include "ui/kit/ShadowedFill.h"

#include <algorithm>

namespace ui_panels
{
namespace
{
// Lays a row of square buttons out from x, each as wide as fits before the row's right edge, so a
// row narrower than its buttons clips them instead of giving them negative sizes.
void placeSquares (const juce::Array<juce::Component*>& buttons, bool visibleOnly, int x, int rowTop,
                   int rowRight, int rowHeight, int designedRowHeight, int size, int spacing)
{
    // dy centres a square of the given size in the designed row height, capped at the actual row
    // height; e.g. designed 32 and size 24 give dy 4.
    const int dy = std::min ((designedRowHeight - size) / 2, rowHeight);
    const int height = std::max (0, std::min (rowHeight - dy, size));
    for (auto* button : buttons)
    {
        if (button == nullptr || (visibleOnly && !button->isVisible()))
            continue;
        // Each width is clipped to what remains before rowRight, so once the row is full the later
        // buttons get width 0.
        const int width = std::max (0, std::min (rowRight - x, size));
        button->setBounds (x, rowTop + dy, width, height);
        x += width;
        // The gap is clipped the same way, so x never passes rowRight.
        x += std::max (0, std::min (rowRight - x, spacing));
    }
}

// The start of a centred group: the free space split evenly, never outside the row.
int centredStart (int rowX, int rowWidth, int groupWidth)
{
    // A group wider than the row starts at rowX; e.g. a row 100 wide and a group 60 wide start at
    // rowX + 20.
    return rowX + std::min (rowWidth, std::max (0, (rowWidth - groupWidth) / 2));
}
} // namespace

EditorPanel::EditorPanel() = default;

void EditorPanel::setStyle (const ui_core::ToolbarStyle& newStyle)
{
    style = newStyle;
    repaint();
}

void EditorPanel::setToolButtons (const juce::Array<juce::Component*>& buttons)
{
    toolButtons = buttons;
    adoptChildren (toolButtons);
    resized();
}

void EditorPanel::setOptionButtons (const juce::Array<juce::Component*>& buttons)
{
    optionButtons = buttons;
    adoptChildren (optionButtons);
    resized();
}

void EditorPanel::setToolWidgetRow (juce::Component* widget)
{
    replaceSlot (toolWidgetRow, widget);
}

void EditorPanel::setContent (juce::Component* component)
{
    replaceSlot (content, component);
}

void EditorPanel::adoptChildren (const juce::Array<juce::Component*>& components)
{
    for (auto* component : components)
    {
        // Null entries and components already parented here are skipped, so passing the same list
        // again adds nothing twice.
        if (component != nullptr && component->getParentComponent() != this)
        {
            component->setVisible (true);
            addAndMakeVisible (component);
        }
    }
}

void EditorPanel::replaceSlot (juce::Component*& slot, juce::Component* replacement)
{
    // The same pointer again changes nothing and skips the relayout.
    if (slot == replacement)
        return;
    // The old component is detached only while it is still a child of this panel.
    if (slot != nullptr && slot->getParentComponent() == this)
        removeChildComponent (slot);
    slot = replacement;
    if (slot != nullptr && slot->getParentComponent() != this)
        addAndMakeVisible (slot);
    resized();
}

void EditorPanel::resized()
{
    // The height is handed out top-down: header, then rowGap, then the tool row, with content
    // taking the rest, each part getting only what is left, so a short panel trims the lower parts
    // first.
    const int height = std::max (0, getHeight());
    const int rowWidth = std::max (0, getWidth() - 2 * style.paddingX);
    const int h1 = std::min (height, style.headerHeight);
    int rest = height - h1;
    const int gap = std::min (style.rowGap, rest);
    rest -= gap;
    const int h2 = std::max (0, std::min (style.toolRowHeight, rest));
    rest -= h2;

    layOutToolButtons ({ style.paddingX, 0, rowWidth, h1 });
    layOutOptionRow ({ style.paddingX, h1 + gap, rowWidth, h2 });
    if (content != nullptr)
        content->setBounds (style.paddingX, h1 + gap + h2, rowWidth, std::max (0, rest));
}

void EditorPanel::layOutToolButtons (juce::Rectangle<int> row)
{
    // Nulls are not counted, matching placeSquares, which skips them, so the centred width fits
    // the buttons actually placed.
    const int count = (int) std::count_if (toolButtons.begin(), toolButtons.end(),
                                           [] (auto* button) { return button != nullptr; });
    const int groupWidth = (count - 1) * style.itemGap + count * style.itemSize;
    placeSquares (toolButtons, false, centredStart (row.getX(), row.getWidth(), groupWidth), row.getY(),
                  row.getRight(), row.getHeight(), style.headerHeight, style.itemSize, style.itemGap);
}

void EditorPanel::layOutOptionRow (juce::Rectangle<int> row)
{
    // Only visible option buttons are counted, since placeSquares is called with visibleOnly for
    // this row.
    const int count =
        (int) std::count_if (optionButtons.begin(), optionButtons.end(),
                             [] (auto* button) { return button != nullptr && button->isVisible(); });
    const int total = (count - 1) * style.actionButtonGap + count * style.actionButtonSize;
    const int widgetHeight = std::min (row.getHeight(), style.toolRowHeight);

    int groupX = 0;
    if (toolWidgetRow != nullptr)
    {
        // With no visible options the widget takes the whole row width.
        if (count == 0)
        {
            toolWidgetRow->setBounds (row.getX(), row.getY(), row.getWidth(), widgetHeight);
            return;
        }
        // The options sit flush right with their width capped at the row; the widget gets the
        // space to their left minus actionMargin, never below zero.
        const int groupWidth = std::min (row.getWidth(), total);
        const int left = row.getWidth() - groupWidth;
        groupX = row.getX() + left;
        toolWidgetRow->setBounds (row.getX(), row.getY(), left - std::min (left, style.actionMargin),
                                  widgetHeight);
    }
    else
    {
        // With neither a widget nor a visible option there is nothing to place.
        if (count == 0)
            return;
        groupX = centredStart (row.getX(), row.getWidth(), total);
    }
    placeSquares (optionButtons, true, groupX, row.getY(), row.getRight(), row.getHeight(),
                  style.toolRowHeight, style.actionButtonSize, style.actionButtonGap);
}

void EditorPanel::paint (juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    ui_core::fillWithShadow (
        g, outline,
        { style.fillColour, style.fillAlpha, style.shadowAlpha, style.shadowRadius, style.shadowOffsetY });
    // The border alpha is clamped to [0, 1] before it is applied.
    g.setColour (style.borderColour.withAlpha (std::clamp (style.borderAlpha, 0.0f, 1.0f)));
    g.strokePath (outline, juce::PathStrokeType (style.borderWidth));
}
} // namespace ui_panels
