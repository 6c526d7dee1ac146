/*
 * Checks where the artist name is stored, in a properties XML file in the redirected home's maker
 * folder. Saving keeps the name exactly as typed and leaves other keys in that file alone.
 */
#include "services/ArtistSettings.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

TEST (ArtistSettings, TheNameLivesInTheMakerFolderOfTheUserData)
{
    test_support::ScopedHome home;
    const auto file = home.makerFolder().getChildFile ("artist-settings.xml");
    EXPECT_EQ (Gui::getArtistSettingsFile(), file);
    EXPECT_TRUE (Gui::loadArtistName().isEmpty());

    Gui::saveArtistName (" Ada Lovelace ");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (Gui::loadArtistName(), juce::String (" Ada Lovelace ")); // stored as typed
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    // Other keys of the file are kept alongside.
    {
        // Scoped, so this settings object is destroyed before saveArtistName opens the file again.
        const auto settings = Gui::openArtistSettings();
        settings->setValue ("doNotAskAgain", true);
    }
    Gui::saveArtistName ("Grace");
    const auto settings = Gui::openArtistSettings();
    EXPECT_EQ (settings->getValue ("artistName"), juce::String ("Grace"));
    EXPECT_TRUE (settings->getBoolValue ("doNotAskAgain", false));
}
