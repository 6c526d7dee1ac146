#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ui_core
{
// Families and weights of the embedded faces. Any value outside the lists selects Inter Regular.
enum class FontFamily : std::uint8_t
{
    SpaceMono = 0,
    Nunito = 1
};

enum class FontWeight : std::uint8_t
{
    Bold = 0,
    Medium = 1,
    Regular = 2,
    SemiBold = 3
};

// A constant description of text: sizes in pixels, tracking as an extra kerning factor.
struct TextStyle
{
    FontFamily family;
    FontWeight weight;
    float size;
    float lineHeight;
    float tracking;
};

// A text style made ready to draw (see tokens::resolveTextStyle).
struct ResolvedTextStyle
{
    juce::Font font;
    float lineHeight = 0.0f;
    float tracking = 0.0f;
};

namespace tokens
{
// Text-button captions, dialog and overlay titles.
inline constexpr TextStyle titleText { FontFamily::Nunito, FontWeight::SemiBold, 16.0f, 24.0f, 0.0f };
// Text editors, menus, browser rows.
inline constexpr TextStyle bodyText { FontFamily::Nunito, FontWeight::Regular, 15.0f, 22.0f, 0.0f };
// Small text in overlays, dialogs and the browser.
inline constexpr TextStyle captionText { FontFamily::Nunito, FontWeight::Regular, 12.0f, 18.0f, 0.0f };
// Typed values and numeric fields.
inline constexpr TextStyle monoText { FontFamily::SpaceMono, FontWeight::Regular, 13.0f, 18.0f, 0.0f };

// The embedded face of a family and weight. Space Mono has only Regular and Bold: Medium and
// SemiBold give Regular. Unknown families and weights give Inter Regular.
juce::Typeface::Ptr typeface (FontFamily family, FontWeight weight);

// The style's font at its size, with its line height and tracking. Nunito runs small for its
// nominal size, so Nunito styles are scaled by 1.07 (font height and line height).
ResolvedTextStyle resolveTextStyle (const TextStyle& style);
} // namespace tokens
} // namespace ui_core
