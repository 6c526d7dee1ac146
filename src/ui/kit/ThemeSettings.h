#pragma once

#include <atomic>

namespace ui_core
{
// The process-wide theme: every colour of the interface is derived from these values. One record
// is shared by every editor of every plug-in instance in the process; it changes only through
// applyThemeSettings, whose version bump makes every cached token set rebuild on its next read.
struct ThemeSettings
{
    float primaryHue = 0.011f;
    float secondaryHue = 0.086f;
    float primarySaturationScale = 1.0f;
    float secondarySaturationScale = 1.0f;
    bool glowEnabled = true;
    float glowIntensity = 0.716f;
    std::atomic<int> version { 0 };
};

// The one record that the tokens read.
ThemeSettings& themeSettings();

// The only writer of the theme. Hues and the glow intensity are limited to [0, 1], saturation
// scales to [0.25, 2]; the version is bumped on every call, also when nothing changed.
void applyThemeSettings (ThemeSettings& theme, float primaryHue, float secondaryHue,
                         float primarySaturationScale, float secondarySaturationScale, bool glowEnabled,
                         float glowIntensity);
} // namespace ui_core
