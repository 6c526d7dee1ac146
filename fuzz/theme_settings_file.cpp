// The user's theme file: an XML properties file in the user's folder, read whenever an editor
// opens. Whatever it holds, the theme it gives stays inside the theme's limits (no NaN reaches a
// colour), and a save of the values read loads back to the same theme.
#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "services/AppFolders.h"
#include "ui/editor/theme/ThemeSettingsFile.h"
#include "ui/kit/ThemeSettings.h"

#include <cmath>
#include <cstdint>

namespace
{
bool within (float value, float lowest, float highest)
{
    return !std::isnan (value) && value >= lowest && value <= highest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto root = scratchFolder();
    static const Service::AppFolders::ScopedRoots roots (
        { root.getChildFile ("user"), root.getChildFile ("all") });

    const auto file = kxd::theme_file::themeSettingsFile();
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (out.openedOk() && size > 0)
            out.write (data, size);
    }

    kxd::theme_file::loadThemeSettingsFile();
    const auto theme = kxd::theme_file::currentThemeValues();
    KXD_FUZZ_CHECK (within (theme.primaryHue, 0.0f, 1.0f) && within (theme.secondaryHue, 0.0f, 1.0f));
    KXD_FUZZ_CHECK (within (theme.primarySaturationScale, 0.25f, 2.0f)
                    && within (theme.secondarySaturationScale, 0.25f, 2.0f));
    KXD_FUZZ_CHECK (within (theme.glowIntensity, 0.0f, 1.0f));

    KXD_FUZZ_CHECK (kxd::theme_file::saveThemeSettingsFile (theme));
    KXD_FUZZ_CHECK (kxd::theme_file::readThemeSettingsFile() == theme);
    return 0;
}
