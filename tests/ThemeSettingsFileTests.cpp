/*
 * Writes theme files through ThemeFile, then checks how kxd::theme_file turns them into the live
 * theme, what readThemeSettingsFile returns before limiting, and what saveThemeSettingsFile
 * stores. The fixture holds a ScopedHome and derives from DefaultThemeTest. Each load check first
 * puts another theme in force with applyOtherTheme, then loads and compares currentThemeValues
 * field by field.
 */
#include "support/DefaultTheme.h"
#include "support/ScopedHome.h"
#include "support/ThemeFile.h"
#include "ui/editor/theme/ThemeSettingsFile.h"
#include "ui/kit/ThemeSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using test_support::ThemeFile;
using Values = kxd::theme_file::ThemeValues;

class ThemeSettingsFile : public test_support::DefaultThemeTest
{
protected:
    test_support::ScopedHome home;

    // Puts a theme other than the stored one in force, so that a load that changes nothing shows.
    static void applyOtherTheme()
    {
        // Arguments follow applyThemeSettings' order of hues, saturation scales, glow flag and
        // intensity; a field whose expected value differs from these can pass only if the load set
        // it.
        ui_core::applyThemeSettings (ui_core::themeSettings(), 0.6f, 0.7f, 1.9f, 1.8f, false, 0.2f);
    }

    static void expectTheme (const Values& expected, const juce::String& label)
    {
        const auto actual = kxd::theme_file::currentThemeValues();
        EXPECT_FLOAT_EQ (actual.primaryHue, expected.primaryHue) << label;
        EXPECT_FLOAT_EQ (actual.secondaryHue, expected.secondaryHue) << label;
        EXPECT_FLOAT_EQ (actual.primarySaturationScale, expected.primarySaturationScale) << label;
        EXPECT_FLOAT_EQ (actual.secondarySaturationScale, expected.secondarySaturationScale) << label;
        EXPECT_EQ (actual.glowEnabled, expected.glowEnabled) << label;
        EXPECT_FLOAT_EQ (actual.glowIntensity, expected.glowIntensity) << label;
    }
};

// What the theme becomes for each stored file: defaults for what is missing, the older single
// saturation for both scales unless a scale has its own key, and out-of-range or unreadable
// values limited by the theme.
TEST_F (ThemeSettingsFile, LoadsEachStoredFormIntoTheTheme)
{
    const Values defaults;
    // Copies the defaults and lets a row change only the fields it is about.
    auto with = [&defaults] (auto change)
    {
        auto values = defaults;
        change (values);
        return values;
    };
    const struct
    {
        const char* label;
        ThemeFile::Entries entries;
        Values expected;
    } rows[] = {
        { "empty file", {}, defaults },
        { "older saturation only",
          { { "saturationScale", "1.5" } },
          with ([] (Values& v) { v.primarySaturationScale = v.secondarySaturationScale = 1.5f; }) },
        { "older saturation under a primary one",
          { { "saturationScale", "1.5" }, { "primarySaturationScale", "0.5" } },
          with (
              [] (Values& v)
              {
                  // The primary key wins for its own scale, while the older key still fills the
                  // secondary scale, which has no key of its own.
                  v.primarySaturationScale = 0.5f;
                  v.secondarySaturationScale = 1.5f;
              }) },
        { "every key",
          { { "primaryHue", "0.25" },
            { "secondaryHue", "0.75" },
            { "primarySaturationScale", "1.25" },
            { "secondarySaturationScale", "0.5" },
            { "glowEnabled", "0" },
            { "glowIntensity", "0.4" } },
          { 0.25f, 0.75f, 1.25f, 0.5f, false, 0.4f } },
        { "hue above 1", { { "primaryHue", "1.7" } }, with ([] (Values& v) { v.primaryHue = 1.0f; }) },
        { "scale below its range",
          { { "secondarySaturationScale", "0.1" } },
          with ([] (Values& v) { v.secondarySaturationScale = 0.25f; }) },
        { "glow intensity above 1",
          { { "glowIntensity", "3" } },
          with ([] (Values& v) { v.glowIntensity = 1.0f; }) },
        { "text that is not a number",
          { { "secondaryHue", "teal" }, { "primarySaturationScale", "lots" }, { "glowIntensity", "" } },
          with (
              [] (Values& v)
              {
                  // Unreadable text behaves as 0 and is then limited: hue 0 stays 0, the scale
                  // rises to its 0.25 lower bound, and the empty intensity is 0.
                  v.secondaryHue = 0.0f;
                  v.primarySaturationScale = 0.25f;
                  v.glowIntensity = 0.0f;
              }) },
        // The framework's reader wraps exponents past an int around ("1e4294967295" would read as 0.1).
        { "numbers past an int's exponent, a double and a float",
          { { "primaryHue", "1e4294967295" },
            { "secondaryHue", "5e-99999999999" },
            { "primarySaturationScale", "-1e4294967295" },
            { "secondarySaturationScale", "1e39" },
            { "glowIntensity", "1e400" } },
          with (
              [] (Values& v)
              {
                  // Huge positive values reach the upper bounds (hue 1, scale 2 for 1e39 beyond a
                  // float, intensity 1 for 1e400 beyond a double), a vanishing exponent gives 0,
                  // and a huge negative scale falls to 0.25.
                  v.primaryHue = 1.0f;
                  v.secondaryHue = 0.0f;
                  v.primarySaturationScale = 0.25f;
                  v.secondarySaturationScale = 2.0f;
                  v.glowIntensity = 1.0f;
              }) },
        { "glow as any non-zero integer", { { "glowEnabled", "2" } }, defaults },
        { "glow as text", { { "glowEnabled", "yes" } }, with ([] (Values& v) { v.glowEnabled = false; }) },
    };
    // Every row rewrites the whole file, so no key survives from the row before.
    for (const auto& row : rows)
    {
        ThemeFile::write (row.entries);
        applyOtherTheme();
        kxd::theme_file::loadThemeSettingsFile();
        expectTheme (row.expected, row.label);
    }

    for (const auto& [label, bytes] :
         { std::pair<const char*, const char*> { "no file", nullptr }, { "not XML", "\x01\x02garbage<<" } })
    {
        ThemeFile::file().deleteFile();
        // A null entry leaves the file deleted; otherwise the file holds bytes that are not XML,
        // and both must load as the defaults.
        if (bytes != nullptr)
            ThemeFile::file().replaceWithText (bytes);
        applyOtherTheme();
        kxd::theme_file::loadThemeSettingsFile();
        expectTheme (defaults, label);
    }
}

// What the file gives is finite before the theme limits it, also for the words the framework's
// reader takes for infinity and for not-a-number.
TEST_F (ThemeSettingsFile, ReadsOnlyFiniteValues)
{
    // Only the older saturationScale key is written, so both scales come from it;
    // readThemeSettingsFile is checked before the theme limits anything, so each value must
    // already be finite here.
    for (const auto* text : { "nan", "-NaN", "inf", "-Infinity", "1e4294967295", "1e400" })
    {
        SCOPED_TRACE (text);
        ThemeFile::write ({ { "primaryHue", text },
                            { "secondaryHue", text },
                            { "saturationScale", text },
                            { "glowIntensity", text } });
        const auto values = kxd::theme_file::readThemeSettingsFile();
        for (const float value : { values.primaryHue, values.secondaryHue, values.primarySaturationScale,
                                   values.secondarySaturationScale, values.glowIntensity })
            EXPECT_TRUE (std::isfinite (value)) << value;
    }
}

// A save stores the six keys, leaves the older saturation alone for older versions, and reads back
// as what was saved.
TEST_F (ThemeSettingsFile, SavesTheSixKeysAndReadsThemBack)
{
    // The file starts with the older key and a primaryHue that the save overwrites.
    ThemeFile::write ({ { "saturationScale", "1.5" }, { "primaryHue", "0.9" } });
    const Values saved { 0.3f, 0.55f, 0.75f, 1.75f, false, 0.125f };
    EXPECT_TRUE (kxd::theme_file::saveThemeSettingsFile (saved));

    const auto stored = ThemeFile::read();
    std::vector<juce::String> keys;
    for (const auto& [key, value] : stored)
        keys.push_back (key);
    // Save keeps the older key beside the six new ones; the expected list is in alphabetical
    // order.
    EXPECT_EQ (keys, (std::vector<juce::String> { "glowEnabled", "glowIntensity", "primaryHue",
                                                  "primarySaturationScale", "saturationScale", "secondaryHue",
                                                  "secondarySaturationScale" }));
    EXPECT_EQ (stored.at ("saturationScale"), "1.5");
    // False is stored as 0, and saturationScale keeps its earlier text untouched.
    EXPECT_EQ (stored.at ("glowEnabled"), "0");
    // The values read back compare equal to the ones saved, so the stored text must round-trip
    // each float.
    EXPECT_EQ (kxd::theme_file::readThemeSettingsFile(), saved);

    // Into a maker folder that does not exist yet, as on a first start.
    Service::AppFolders::perUserMakerFolder().deleteRecursively();
    // Saving must create the missing folder itself and still read back the same values.
    EXPECT_TRUE (kxd::theme_file::saveThemeSettingsFile (saved));
    EXPECT_EQ (kxd::theme_file::readThemeSettingsFile(), saved);
}
} // namespace
