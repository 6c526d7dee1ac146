#pragma once

#include "ui/kit/styles/TextButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A captioned button whose fill, caption colour and outline follow its state. The component name
// is not drawn; the caption is set with setText.
class TextButton : public juce::Button
{
public:
    explicit TextButton (const juce::String& componentName = {});

    void setText (const juce::String& newCaption);
    const juce::String& getText() const noexcept { return caption; }

    // Does nothing when the record equals the current one.
    void setStyle (const TextButtonStyle& newStyle);
    const TextButtonStyle& getStyle() const noexcept { return style; }

    // The width at which the caption shows whole in the style's font and paddings.
    int getCaptionWidth() const;

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    void updateCaptionArea();

    juce::String caption;
    TextButtonStyle style;
    juce::Rectangle<float> captionArea;
};
} // namespace ui_core
