#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace transfer_function_editor
{
// The mini-game's four skier drawings (slow or fast pose, with or without the blink frame), drawn
// in the theme's colours: their black becomes a near-black and their white a light grey of the
// primary hue. The tinted copies are made again only when the theme's version moved.
class SkierSprites
{
public:
    SkierSprites();

    // Null only when an embedded drawing failed to parse.
    const juce::Drawable* get (bool fast, bool blink);

    // The tint colours for the current theme.
    static juce::Colour darkColour();
    static juce::Colour lightColour();

private:
    void retintIfThemeChanged();

    std::array<std::unique_ptr<juce::Drawable>, 4> originals, tinted;
    int tintedVersion = -1;
};
} // namespace transfer_function_editor
