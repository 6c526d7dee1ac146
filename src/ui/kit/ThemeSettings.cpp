/*
 * Keeps one process-wide theme record and writes into it. Each incoming value is limited to its
 * range before it is stored, and a version counter is then bumped. Any code that compares the
 * version sees that a change happened.
 */
#include "ui/kit/ThemeSettings.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// A NaN (a damaged settings file) takes the lower bound instead of travelling into every colour.
float limited (float value, float lowest, float highest)
{
    // std::clamp would pass a NaN straight through, so a NaN is caught here first.
    if (std::isnan (value))
        return lowest;
    return std::clamp (value, lowest, highest);
}
} // namespace

ThemeSettings& themeSettings()
{
    // A function-local static is created on first use, and C++ makes that first initialisation
    // safe even if several threads call at once.
    static ThemeSettings theme;
    return theme;
}

void applyThemeSettings (ThemeSettings& theme, float primaryHue, float secondaryHue,
                         float primarySaturationScale, float secondarySaturationScale, bool glowEnabled,
                         float glowIntensity)
{
    // Out-of-range values are pulled to the nearest bound: a hue of 1.3 is stored as 1.0, a
    // saturation scale of 2.5 as 2.0, and a NaN hue as 0.
    theme.primaryHue = limited (primaryHue, 0.0f, 1.0f);
    theme.secondaryHue = limited (secondaryHue, 0.0f, 1.0f);
    theme.primarySaturationScale = limited (primarySaturationScale, 0.25f, 2.0f);
    theme.secondarySaturationScale = limited (secondarySaturationScale, 0.25f, 2.0f);
    theme.glowEnabled = glowEnabled;
    theme.glowIntensity = limited (glowIntensity, 0.0f, 1.0f);
    // Runs last, so a reader that sees the new version also finds every field already written on
    // this thread.
    theme.version.fetch_add (1);
}
} // namespace ui_core
