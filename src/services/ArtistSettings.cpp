/*
 * Keeps the artist settings as a properties file at an explicit path under the per-user maker
 * folder. Each call reads or writes the artistName key through a fresh object of its own.
 */
#include "services/ArtistSettings.h"

#include "services/AppFolders.h"

namespace Gui
{
juce::File getArtistSettingsFile()
{
    return Service::AppFolders::perUserMakerFolder().getChildFile ("artist-settings.xml");
}

std::unique_ptr<juce::PropertiesFile> openArtistSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "artist-settings";
    options.filenameSuffix = ".xml";
    options.folderName = Service::AppFolders::makerFolderName;
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Pending changes are written three seconds after a change, or when the object is destroyed.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The framework would pick "~/Zarvel Instruments" on Linux; the file lives in the per-user
    // application-data folder instead, at an explicit path.
    return std::make_unique<juce::PropertiesFile> (getArtistSettingsFile(), options);
}

juce::String loadArtistName()
{
    return openArtistSettings()->getValue ("artistName");
}

void saveArtistName (const juce::String& name)
{
    // The folder is made before opening, so that the save has somewhere to write.
    getArtistSettingsFile().getParentDirectory().createDirectory();
    const auto settings = openArtistSettings();
    settings->setValue ("artistName", name);
    // Saves at once instead of waiting for the delay.
    if (settings->needsToBeSaved())
        settings->saveIfNeeded();
}
} // namespace Gui
