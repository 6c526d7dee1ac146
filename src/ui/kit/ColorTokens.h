#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace ui_core::tokens
{
// The semantic palette: 71 named colours, each a fixed step of one ramp, in a fixed index order
// (other views address entries by index). Entries named unusedN are computed with the palette but
// read nowhere; they keep the indices of the entries after them.
struct ColorTokens
{
    static constexpr std::size_t size = 71;

    juce::Colour surfaceRaised;
    juce::Colour surface;
    juce::Colour surfaceHover;
    juce::Colour surfaceStrong;
    juce::Colour surfaceSunken;
    juce::Colour background;
    juce::Colour backdrop;
    juce::Colour textAccent;
    juce::Colour textPrimary;
    juce::Colour textBright;
    juce::Colour textInverse;
    juce::Colour textSecondary;
    juce::Colour textDisabled;
    juce::Colour unused13;
    juce::Colour unused14;
    juce::Colour unused15;
    juce::Colour borderSubtle;
    juce::Colour border;
    juce::Colour borderStrong;
    juce::Colour focusRing;
    juce::Colour sliderOutline;
    juce::Colour sliderOutlineHover;
    juce::Colour sliderOutlineDrag;
    juce::Colour unused23;
    juce::Colour sliderFocusOutline;
    juce::Colour activeOutline;
    juce::Colour unused26;
    juce::Colour unused27;
    juce::Colour unused28;
    juce::Colour inputBackground;
    juce::Colour inputText;
    juce::Colour unused31;
    juce::Colour inputBorder;
    juce::Colour inputFocusBorder;
    juce::Colour inputSelection;
    juce::Colour unused35;
    juce::Colour unused36;
    juce::Colour unused37;
    juce::Colour unused38;
    juce::Colour unused39;
    juce::Colour unused40;
    juce::Colour unused41;
    juce::Colour unused42;
    juce::Colour unused43;
    juce::Colour unused44;
    juce::Colour accent;
    juce::Colour accentHover;
    juce::Colour accentPressed;
    juce::Colour unused48;
    juce::Colour secondaryAccent;
    juce::Colour secondaryAccentHover;
    juce::Colour unused51;
    juce::Colour unused52;
    juce::Colour unused53;
    juce::Colour iconHover;
    juce::Colour icon;
    juce::Colour unused56;
    juce::Colour iconPressed;
    juce::Colour iconDisabled;
    juce::Colour unused59;
    juce::Colour unused60;
    juce::Colour unused61;
    juce::Colour unused62;
    juce::Colour unused63;
    juce::Colour unused64;
    juce::Colour unused65;
    juce::Colour unused66;
    juce::Colour unused67;
    juce::Colour unused68;
    juce::Colour unused69;
    juce::Colour unused70;

    // The entry at a palette index (0..70); larger indices give the last entry.
    const juce::Colour& operator[] (std::size_t index) const;
};

// The cached palette of the current theme (see TokenCache.h).
const ColorTokens& colors();
} // namespace ui_core::tokens
