/*
 * Loads the four embedded skier drawings once, at construction, and parses each into `originals`.
 * Each `get` first checks the theme settings' version counter and, when it differs from the one
 * last used, rebuilds all four tinted copies. Tinting maps black to a dark grey and white to a
 * light grey, both of the theme's primary hue. `tinted` uses the same fast * 2 + blink index as
 * the resource table.
 */
#include "ui/curve_editor/SkierSprites.h"

#include "ui/kit/SvgIcon.h"
#include "ui/kit/ThemeSettings.h"

#include <BinaryData.h>

namespace transfer_function_editor
{
namespace
{
// Indexed by fast * 2 + blink.
constexpr const char* spriteResources[] = { "ski_slow_svg", "ski_slow_blink_svg", "ski_fast_svg",
                                            "ski_fast_blink_svg" };

// Builds a grey of brightness `value` with the theme's primary hue. Its saturation is the theme's
// saturation scale times 0.027, clamped to [0, 1].
juce::Colour themeGrey (float value)
{
    const auto& theme = ui_core::themeSettings();
    const auto saturation = juce::jlimit (0.0f, 1.0f, theme.primarySaturationScale * 0.027f);
    return juce::Colour::fromHSV (theme.primaryHue, saturation, value, 1.0f);
}
} // namespace

SkierSprites::SkierSprites()
{
    for (size_t i = 0; i < originals.size(); ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (spriteResources[i], size);
        // A resource that cannot be found leaves its original null.
        if (data != nullptr)
            originals[i] = ui_core::icons::parseSvg (juce::String::fromUTF8 (data, size).toRawUTF8());
    }
}

juce::Colour SkierSprites::darkColour()
{
    return themeGrey (0.07f);
}

juce::Colour SkierSprites::lightColour()
{
    return themeGrey (0.83f);
}

const juce::Drawable* SkierSprites::get (bool fast, bool blink)
{
    retintIfThemeChanged();
    // Example: fast and not blinking gives index 2 + 0 = 2, the same slot as "ski_fast_svg" in the
    // resource table.
    return tinted[(size_t) ((fast ? 2 : 0) + (blink ? 1 : 0))].get();
}

void SkierSprites::retintIfThemeChanged()
{
    const auto version = ui_core::themeSettings().version.load (std::memory_order_relaxed);
    // tintedVersion starts at -1, so the first call tints unless the theme's version is itself -1.
    if (version == tintedVersion)
        return;
    tintedVersion = version;
    const auto dark = darkColour();
    const auto light = lightColour();
    for (size_t i = 0; i < originals.size(); ++i)
    {
        // Black first: the dark colour is never white, so the second pass cannot catch it.
        tinted[i] = ui_core::icons::tinted (originals[i].get(), dark);
        // A copy that failed to tint stays null, and `get` then returns null for that pose.
        if (tinted[i] != nullptr)
            tinted[i]->replaceColour (juce::Colours::white, light);
    }
}
} // namespace transfer_function_editor
