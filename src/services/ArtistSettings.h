#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The per-user artist settings ("artist-settings.xml" in the maker folder): the name embedded in every
// preset the user saves ("artistName") and whether the name prompt was declined for good
// ("doNotAskAgain"). No instance stays open between calls: each function opens its own file.
namespace Gui
{
// The settings file's path under the per-user application-data folder.
juce::File getArtistSettingsFile();

// Opens the settings; the caller owns the object, whose destruction saves pending changes.
std::unique_ptr<juce::PropertiesFile> openArtistSettings();

// "artistName", empty when absent.
juce::String loadArtistName();

// Stores the name as given (no trimming) and saves at once when anything changed.
void saveArtistName (const juce::String& name);
} // namespace Gui
