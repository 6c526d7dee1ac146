#pragma once

#include "ui/kit/styles/ToolbarStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
// The two-row toolbar above the curve display: tool buttons centred in the header row, the active
// tool's widget and the option buttons (flush right) in the tool row, and a content slot below.
// The panel owns none of the components it places; its owner keeps them alive while they are set.
class EditorPanel : public juce::Component
{
public:
    EditorPanel();

    // Copies the style and repaints; the owner sets it before filling the panel.
    void setStyle (const ui_core::ToolbarStyle& newStyle);
    const ui_core::ToolbarStyle& getStyle() const noexcept { return style; }

    // Replace a list; entries not yet inside the panel are shown and added (the previous list's
    // components stay children), then the panel lays out.
    void setToolButtons (const juce::Array<juce::Component*>& buttons);
    void setOptionButtons (const juce::Array<juce::Component*>& buttons);

    // Replace a slot: the previous component is removed, the new one shown and added; null clears.
    void setToolWidgetRow (juce::Component* widget);
    void setContent (juce::Component* component);
    juce::Component* getToolWidgetRow() const noexcept { return toolWidgetRow; }
    juce::Component* getContent() const noexcept { return content; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void adoptChildren (const juce::Array<juce::Component*>& components);
    void replaceSlot (juce::Component*& slot, juce::Component* replacement);
    void layOutToolButtons (juce::Rectangle<int> row);
    void layOutOptionRow (juce::Rectangle<int> row);

    ui_core::ToolbarStyle style;
    juce::Array<juce::Component*> toolButtons;
    juce::Array<juce::Component*> optionButtons;
    juce::Component* toolWidgetRow = nullptr;
    juce::Component* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EditorPanel)
};
} // namespace ui_panels
