#include "ui/editor/theme/ThemeSettingsFile.h"

#include "formats/DecimalNumber.h"
#include "services/AppFolders.h"
#include "ui/kit/ThemeSettings.h"

#include <cmath>
#include <limits>

namespace kxd::theme_file
{
namespace
{
const juce::String primaryHueKey { "primaryHue" };
const juce::String secondaryHueKey { "secondaryHue" };
const juce::String primarySaturationKey { "primarySaturationScale" };
const juce::String secondarySaturationKey { "secondarySaturationScale" };
const juce::String glowEnabledKey { "glowEnabled" };
const juce::String glowIntensityKey { "glowIntensity" };
// Files of older versions kept one saturation for both ramps; it is read, never written.
const juce::String olderSaturationKey { "saturationScale" };

// The file may have been edited by hand: an exponent too long for the framework's reader saturates
// instead of wrapping around, a number past a float becomes the largest float (which the theme then
// limits) and text that is not a number, "nan" included, reads as 0. Every value is finite.
float readFloat (const juce::PropertiesFile& file, const juce::String& key, float fallback)
{
    if (!file.containsKey (key))
        return fallback;
    const auto value = plugin_preset::readDecimalNumber (file.getValue (key));
    if (std::isnan (value))
        return 0.0f;
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float> (juce::jlimit (-largest, largest, value));
}

ThemeValues& kept()
{
    static ThemeValues values;
    return values;
}
} // namespace

juce::File themeSettingsFile()
{
    return Service::AppFolders::perUserMakerFolder().getChildFile ("theme-settings.xml");
}

std::unique_ptr<juce::PropertiesFile> openThemeSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "theme-settings";
    options.filenameSuffix = ".xml";
    options.folderName = Service::AppFolders::makerFolderName;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    // The framework would pick "~/Zarvel Instruments" on Linux; the file lives in the per-user
    // application-data folder instead, at an explicit path.
    return std::make_unique<juce::PropertiesFile> (themeSettingsFile(), options);
}

ThemeValues readThemeSettingsFile()
{
    const ThemeValues defaults;
    const auto file = openThemeSettingsFile();
    ThemeValues values;
    values.primaryHue = readFloat (*file, primaryHueKey, defaults.primaryHue);
    values.secondaryHue = readFloat (*file, secondaryHueKey, defaults.secondaryHue);
    const auto saturation = readFloat (*file, olderSaturationKey, defaults.primarySaturationScale);
    values.primarySaturationScale = readFloat (*file, primarySaturationKey, saturation);
    values.secondarySaturationScale = readFloat (*file, secondarySaturationKey, saturation);
    values.glowEnabled = file->getBoolValue (glowEnabledKey, defaults.glowEnabled);
    values.glowIntensity = readFloat (*file, glowIntensityKey, defaults.glowIntensity);
    return values;
}

void loadThemeSettingsFile()
{
    keepThemeValues (readThemeSettingsFile());
}

bool saveThemeSettingsFile (const ThemeValues& values)
{
    themeSettingsFile().getParentDirectory().createDirectory();
    const auto file = openThemeSettingsFile();
    file->setValue (primaryHueKey, (double) values.primaryHue);
    file->setValue (secondaryHueKey, (double) values.secondaryHue);
    file->setValue (primarySaturationKey, (double) values.primarySaturationScale);
    file->setValue (secondarySaturationKey, (double) values.secondarySaturationScale);
    file->setValue (glowEnabledKey, values.glowEnabled);
    file->setValue (glowIntensityKey, (double) values.glowIntensity);
    // Not left to the delayed save: an editor opened next must find the new colours.
    return file->saveIfNeeded();
}

ThemeValues currentThemeValues()
{
    const auto& theme = ui_core::themeSettings();
    return {
        theme.primaryHue,  theme.secondaryHue, theme.primarySaturationScale, theme.secondarySaturationScale,
        theme.glowEnabled, theme.glowIntensity
    };
}

void applyThemeValues (const ThemeValues& values)
{
    ui_core::applyThemeSettings (ui_core::themeSettings(), values.primaryHue, values.secondaryHue,
                                 values.primarySaturationScale, values.secondarySaturationScale,
                                 values.glowEnabled, values.glowIntensity);
}

ThemeValues keptThemeValues()
{
    return kept();
}

void keepThemeValues (const ThemeValues& values)
{
    applyThemeValues (values);
    // As the theme limits them, so that Cancel restores exactly what was in force.
    kept() = currentThemeValues();
}
} // namespace kxd::theme_file
