/*
 * Maps a font family and weight to an embedded typeface, and turns a text style into a drawable
 * font with its line height and tracking.
 */
#include "ui/kit/TextStyle.h"

#include "ui/kit/EmbeddedFonts.h"

namespace ui_core::tokens
{
juce::Typeface::Ptr typeface (FontFamily family, FontWeight weight)
{
    switch (family)
    {
        case FontFamily::SpaceMono:
            switch (weight)
            {
                case FontWeight::Bold:
                    return fonts::spaceMonoBold();
                case FontWeight::Medium:
                case FontWeight::Regular:
                case FontWeight::SemiBold:
                    return fonts::spaceMonoRegular();
            }
            // This break reaches the Inter Regular fallback only for a weight outside the enum's
            // values.
            break;
        case FontFamily::Nunito:
            switch (weight)
            {
                case FontWeight::Bold:
                    return fonts::nunitoBold();
                case FontWeight::Medium:
                    return fonts::nunitoMedium();
                case FontWeight::Regular:
                    return fonts::nunitoRegular();
                case FontWeight::SemiBold:
                    return fonts::nunitoSemiBold();
            }
            break;
    }
    return fonts::interRegular();
}

ResolvedTextStyle resolveTextStyle (const TextStyle& style)
{
    // For example, 15 px Nunito text with 22 px lines becomes 16.05 px high with 23.54 px lines,
    // while Space Mono is not scaled.
    const auto scale = style.family == FontFamily::Nunito ? 1.07f : 1.0f;
    auto font = juce::Font (typeface (style.family, style.weight))
                    .withHeight (scale * style.size)
                    .withExtraKerningFactor (style.tracking);
    // Tracking is not scaled, both in the font's kerning and in the returned record.
    return { font, scale * style.lineHeight, style.tracking };
}
} // namespace ui_core::tokens
