#pragma once

#include "ui/kit/styles/NumberBoxStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui_core
{
// A compact numeric field: a small upper-cased caption over a value, changed by dragging
// vertically (ten times finer with Shift) or by typing after a click. It keeps the slider's
// range, interval, skew and notifications, but draws itself and handles the mouse itself.
class NumberBox : public juce::Slider
{
public:
    explicit NumberBox (juce::String label);
    ~NumberBox() override;

    // Called after every value change with the value truncated towards zero.
    std::function<void (int)> onValueChange;
    // When set, makes the value text (no suffix is added).
    std::function<juce::String (double)> valueFormatter;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // Does nothing when the record equals the current one; takes the record's unit suffix.
    void setStyle (const NumberBoxStyle& newStyle);
    const NumberBoxStyle& getStyle() const noexcept { return style; }

    // Opens the typing editor; Return or a loss of focus commits, Escape cancels.
    void startTextEditing();
    bool isEditing() const noexcept { return editing; }
    juce::TextEditor* getTextEditor() const noexcept { return editor.get(); }

    // The text the value row shows.
    juce::String getValueText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged() override;

private:
    void finishEditing (bool commit);
    juce::Rectangle<int> textArea() const;

    NumberBoxStyle style;
    juce::String label;
    juce::String suffix;
    bool hovered = false;
    bool dragging = false;
    bool editing = false;
    int dragStartY = 0;
    double dragStartValue = 0.0;
    bool fineMode = false;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberBox)
};
} // namespace ui_core
