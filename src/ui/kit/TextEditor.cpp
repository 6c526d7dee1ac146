/*
 * Wraps the framework text editor so that one style record sets its colours, font, justification,
 * line mode, read-only flag and indents. Unmodified Return, Escape, Up and Down presses and focus
 * loss are routed to optional callbacks. A helper recolours scroll-bar thumbs across a component's
 * subtree, which the style uses for the editor's own scroll bars.
 */
#include "ui/kit/TextEditor.h"

namespace ui_core
{
namespace
{
// Walks the whole subtree depth first. It recolours and repaints each scroll bar whose thumb
// colour differs, recurses into every child including scroll bars, and returns the number changed.
int applyToScrollBarsBelow (juce::Component& parent, juce::Colour thumbColour)
{
    int changed = 0;
    for (auto* child : parent.getChildren())
    {
        if (auto* scrollBar = dynamic_cast<juce::ScrollBar*> (child))
        {
            if (scrollBar->findColour (juce::ScrollBar::thumbColourId) != thumbColour)
            {
                scrollBar->setColour (juce::ScrollBar::thumbColourId, thumbColour);
                scrollBar->repaint();
                ++changed;
            }
        }
        changed += applyToScrollBarsBelow (*child, thumbColour);
    }
    return changed;
}
} // namespace

int applyScrollBarThumbColour (juce::Component& root, juce::Colour thumbColour)
{
    // The root gets the colour as well but is never counted, because only its descendants are
    // visited.
    root.setColour (juce::ScrollBar::thumbColourId, thumbColour);
    return applyToScrollBarsBelow (root, thumbColour);
}

// A password character of 0 shows typed text as it is.
TextEditor::TextEditor (const juce::String& componentName)
    : juce::TextEditor (componentName, 0)
{
    // Applies the default style once here, because setStyle skips a record equal to the current
    // one.
    applyStyle();
}

void TextEditor::setStyle (const TextEditorStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    applyStyle();
}

void TextEditor::applyStyle()
{
    setColour (juce::CaretComponent::caretColourId, style.caretColour);
    // Text already typed takes the new colour and font too, not only text typed from now on.
    applyColourToAllText (style.textColour, true);
    setColour (backgroundColourId, style.backgroundColour.withAlpha (style.backgroundAlpha));
    setColour (highlightColourId, style.highlightColour.withAlpha (style.highlightAlpha));
    setColour (outlineColourId, style.outlineColour.withAlpha (style.outlineAlpha));
    setColour (focusedOutlineColourId, style.focusedOutlineColour.withAlpha (style.focusedOutlineAlpha));
    setColour (shadowColourId, style.shadowColour.withAlpha (style.shadowAlpha));
    applyScrollBarThumbColour (*this, style.scrollBarThumbColour);

    applyFontToAllText (style.font, true);
    const juce::Justification justification (style.justification);
    if (getJustificationType() != justification)
        setJustification (justification);

    // The second argument turns word wrap on exactly when the editor is multi-line.
    setMultiLine (style.multiLine, style.multiLine);
    setReadOnly (style.readOnly);
    setIndents (style.paddingX, style.paddingY); // lays out and repaints only when they changed
    repaint();
}

bool TextEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Any of Shift, Ctrl or Alt sends the key straight to the framework's handling, so those
    // combinations never reach the callbacks.
    if (!mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        const std::function<void()>* callback = nullptr;
        if (key.isKeyCode (juce::KeyPress::returnKey))
            callback = &onReturn;
        else if (key.isKeyCode (juce::KeyPress::escapeKey))
            callback = &onEscape;
        else if (key.isKeyCode (juce::KeyPress::upKey))
            callback = &onArrowUp;
        else if (key.isKeyCode (juce::KeyPress::downKey))
            callback = &onArrowDown;

        // A key whose callback is unset also falls through to the framework's handling.
        if (callback != nullptr && *callback)
        {
            (*callback)();
            return true;
        }
    }
    return juce::TextEditor::keyPressed (key);
}

void TextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (onLostFocus)
        onLostFocus();
}
} // namespace ui_core
