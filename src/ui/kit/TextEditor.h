#pragma once

#include "ui/kit/styles/TextEditorStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// The framework text editor restyled from one record, with callbacks for Return, Escape, the up
// and down arrows and focus loss. The framework's own callbacks and listeners keep working.
class TextEditor : public juce::TextEditor
{
public:
    explicit TextEditor (const juce::String& componentName = {});

    // Does nothing when the record equals the current one.
    void setStyle (const TextEditorStyle& newStyle);
    const TextEditorStyle& getStyle() const noexcept { return style; }

    // Called for the key pressed without Shift, Ctrl or Alt; the key then goes no further.
    std::function<void()> onReturn;
    std::function<void()> onEscape;
    std::function<void()> onArrowUp;
    std::function<void()> onArrowDown;
    // Called at once when the editor loses focus, after the framework's own handling.
    std::function<void()> onLostFocus;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

private:
    void applyStyle();

    TextEditorStyle style;
};

// Sets the scroll-bar thumb colour on `root` and on every scroll bar below it, repainting each
// scroll bar whose colour changed; returns how many changed.
int applyScrollBarThumbColour (juce::Component& root, juce::Colour thumbColour);
} // namespace ui_core
