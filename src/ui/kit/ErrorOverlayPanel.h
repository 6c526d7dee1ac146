#pragma once

#include "ui/kit/styles/ErrorOverlayStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A message box drawn over a whole window: a dimmed backdrop and a centred rounded box with a
// one-line title over a word-wrapped message. Any click asks the owner to dismiss it; the owner
// removes the panel asynchronously, never inside this panel's own mouse handler.
class ErrorOverlayPanel : public juce::Component
{
public:
    ErrorOverlayPanel();
    ~ErrorOverlayPanel() override;

    std::function<void()> onDismiss;

    void setStyle (const ErrorOverlayStyle& newStyle);
    const ErrorOverlayStyle& getStyle() const noexcept { return style; }
    void setTitle (const juce::String& newTitle);
    void setMessage (const juce::String& newMessage);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    // The box for the panel's current size and texts.
    juce::Rectangle<int> getBoxBounds() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int titleHeight() const;
    juce::TextLayout messageLayout (float width) const;

    ErrorOverlayStyle style;
    juce::String title;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ErrorOverlayPanel)
};
} // namespace ui_core
