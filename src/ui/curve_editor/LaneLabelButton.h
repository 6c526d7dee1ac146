#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace transfer_function_editor
{
// A lane's name under its fader. It draws itself from the button's own colour identifiers, which
// the lane strip sets: background and text per toggle state, a faint white wash while hovered.
class LaneLabelButton : public juce::TextButton
{
public:
    explicit LaneLabelButton (const juce::String& text);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    // The label's text face: Inter Medium at 11 px, slightly spaced.
    static juce::Font labelFont();
};
} // namespace transfer_function_editor
