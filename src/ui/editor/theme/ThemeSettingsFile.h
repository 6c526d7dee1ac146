#pragma once

#include "ui/kit/ThemeSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The user's colours ("theme-settings.xml" in the per-user maker folder), shared by every editor
// of every instance. The file is opened only to read it when an editor is built and to write it on
// OK, and closed at once each time, so that no instance holds it open.
namespace kxd::theme_file
{
// The theme's own defaults, so that the file and the theme cannot disagree about them.
inline constexpr ui_core::ThemeSettings defaultTheme {};

// The six theme values in the order the theme takes them.
struct ThemeValues
{
    float primaryHue = defaultTheme.primaryHue;
    float secondaryHue = defaultTheme.secondaryHue;
    float primarySaturationScale = defaultTheme.primarySaturationScale;
    float secondarySaturationScale = defaultTheme.secondarySaturationScale;
    bool glowEnabled = defaultTheme.glowEnabled;
    float glowIntensity = defaultTheme.glowIntensity;

    bool operator== (const ThemeValues&) const = default;
};

juce::File themeSettingsFile();

// The file with the framework's 3000 ms save delay, case-sensitive keys and no process lock.
std::unique_ptr<juce::PropertiesFile> openThemeSettingsFile();

// The stored values as they are, before the theme's limits; a missing file or key gives the
// default, and an older file's single "saturationScale" stands in for both saturation scales. A
// value that is not a number reads as 0.
ThemeValues readThemeSettingsFile();

// Reads the file and makes its values the process-wide theme (which limits them) and the kept one.
void loadThemeSettingsFile();

// Writes the six keys and saves at once when any changed; the older "saturationScale" is left
// as it is. False when the file could not be written.
bool saveThemeSettingsFile (const ThemeValues& values);

// The process-wide theme now, and making values the process-wide theme.
ThemeValues currentThemeValues();
void applyThemeValues (const ThemeValues& values);

// The theme that a colour box's Cancel goes back to, shared by the boxes of every editor in the
// process: the stored colours as an editor last read them, or the colours an OK last chose (kept
// for the session even when they could not be written). A box that opens during another box's
// preview must not take that preview for the theme to restore. Message thread only.
ThemeValues keptThemeValues();
// Makes values the process-wide theme and the kept one (an OK in a colour box).
void keepThemeValues (const ThemeValues& values);
} // namespace kxd::theme_file
