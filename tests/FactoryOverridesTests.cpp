/*
 * Tests FactoryOverrides, a static store of per-key overrides, a hidden flag plus text fields such
 * as a name and a description, kept in one XML file under the home root. Each fixture points
 * AppFolders at fresh temporary roots through ScopedRoots, so the file starts absent and each test
 * stays isolated. set writes the whole override for a key and drops the entry when given the
 * default override; restoreFolder removes the keys under one folder. load reads foreign or
 * unreadable files as an empty FactoryOverrides tree, which the next set replaces.
 */
#include "services/AppFolders.h"
#include "services/presets/FactoryOverrides.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using Service::AppFolders;
using Service::FactoryOverrides;
using test_support::TempFolder;

namespace
{
struct OverridesFixture
{
    TempFolder temp;
    // Sends the home and common roots to temp subfolders while the fixture lives; declared after
    // temp, so it is destroyed before temp is.
    AppFolders::ScopedRoots roots { { temp.file ("home"), temp.file ("common") } };
};

// Keys in file order, read through load, to check what the file holds rather than what get
// reports.
std::vector<juce::String> storedKeys()
{
    std::vector<juce::String> keys;
    for (const auto& entry : FactoryOverrides::load())
        keys.push_back (entry["key"].toString());
    return keys;
}
} // namespace

TEST (FactoryOverrides, OverridesAreStoredWholeAndRemovedWhenEmpty)
{
    OverridesFixture fixture;
    const juce::String key = "Transfer Functions/Bass/Heavy.tfunc";
    // The store path is derived from the home root, not the common one.
    EXPECT_EQ (FactoryOverrides::file(), fixture.temp.file ("home/Zarvel Instruments/factory-overrides.xml"));

    FactoryOverrides::set ({}, { true, "x", {}, {} }); // an empty key is ignored, nothing written
    EXPECT_FALSE (FactoryOverrides::file().exists());

    FactoryOverrides::set (key, { true, {}, {}, {} });
    EXPECT_TRUE (FactoryOverrides::isHidden (key));
    EXPECT_FALSE (FactoryOverrides::isHidden ("Transfer Functions/bass/heavy.tfunc")); // keys keep case

    // The file is the framework's default XML text form, the flag stored as "1".
    const auto text = FactoryOverrides::file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<FactoryOverrides>\r\n  <Entry key=\"" + key + "\" hidden=\"1\"/>\r\n"))
        << text;
    // Writing goes through a temporary sibling file, which must not remain after set returns.
    EXPECT_FALSE (FactoryOverrides::file().getSiblingFile ("factory-overrides.xml.tmp").exists());

    // Each call states the whole override: a new name without the flag unhides.
    FactoryOverrides::set (key, { false, "Big", "Low end", "Bass,Heavy" });
    EXPECT_EQ (FactoryOverrides::get (key),
               (FactoryOverrides::Override { false, "Big", "Low end", "Bass,Heavy" }));
    EXPECT_FALSE (FactoryOverrides::isHidden (key));
    // Empty text fields are not written as attributes, so the entry has no description property.
    FactoryOverrides::set (key, { true, "Big", {}, {} });
    EXPECT_EQ (FactoryOverrides::get (key), (FactoryOverrides::Override { true, "Big", {}, {} }));
    EXPECT_FALSE (FactoryOverrides::load().getChild (0).hasProperty ("description"));

    FactoryOverrides::set ("Karvex Distortion/Clean.kxdpreset", { true, {}, {}, {} });
    FactoryOverrides::set (key, {}); // hide, then clear: the entry goes
    EXPECT_EQ (storedKeys(), std::vector<juce::String> { "Karvex Distortion/Clean.kxdpreset" });
    EXPECT_EQ (FactoryOverrides::get (key), FactoryOverrides::Override {});
    // Unknown and empty keys read as the default override.
    EXPECT_EQ (FactoryOverrides::get ({}), FactoryOverrides::Override {});
}

TEST (FactoryOverrides, RestoringAFolderRemovesOnlyItsOwnKeys)
{
    OverridesFixture fixture;
    // Only exact-case keys under the folder followed by a slash are restored: Sub/C goes with it,
    // while the Extra prefix match and the lowercase folder stay.
    for (const auto* key :
         { "Transfer Functions/A.tfunc", "Karvex Distortion/B.kxdpreset", "Transfer Functions/Sub/C.tfunc",
           "Transfer Functions Extra/D.tfunc", "transfer functions/E.tfunc" })
        FactoryOverrides::set (key, { true, {}, {}, {} });

    FactoryOverrides::restoreFolder ("Transfer Functions");
    EXPECT_EQ (storedKeys(), (std::vector<juce::String> { "Karvex Distortion/B.kxdpreset",
                                                          "Transfer Functions Extra/D.tfunc",
                                                          "transfer functions/E.tfunc" }));

    // Nothing of that folder left: the file is not rewritten.
    FactoryOverrides::file().setLastModificationTime (juce::Time (1000000));
    FactoryOverrides::restoreFolder ("Transfer Functions");
    FactoryOverrides::restoreFolder ({});
    EXPECT_EQ (FactoryOverrides::file().getLastModificationTime(), juce::Time (1000000));
}

TEST (FactoryOverrides, ForeignOrDamagedFilesReadAsEmptyAndAreReplacedByTheNextChange)
{
    // A file with another root element, text that is not XML, and an empty file.
    for (const auto* content :
         { "<Settings><Entry key=\"Transfer Functions/A.tfunc\" hidden=\"1\"/></Settings>",
           "not xml at all <<<", "" })
    {
        SCOPED_TRACE (content);
        // A fixture per case gives each its own roots; the parent folder must be created by hand,
        // since set has not run yet.
        OverridesFixture fixture;
        FactoryOverrides::file().getParentDirectory().createDirectory();
        FactoryOverrides::file().replaceWithText (content);

        EXPECT_EQ (FactoryOverrides::load().getNumChildren(), 0);
        EXPECT_TRUE (FactoryOverrides::load().hasType ("FactoryOverrides"));
        EXPECT_FALSE (FactoryOverrides::isHidden ("Transfer Functions/A.tfunc"));

        FactoryOverrides::set ("Transfer Functions/B.tfunc", { true, {}, {}, {} });
        EXPECT_EQ (storedKeys(), std::vector<juce::String> { "Transfer Functions/B.tfunc" });
    }
}

TEST (FactoryOverrides, RelativeKeysNameOnlyFilesInsideTheFactoryFolder)
{
    TempFolder temp;
    const auto factory = temp.file ("Transfer Functions");
    struct Case
    {
        juce::File file;
        juce::String key;
    };
    // A key joins the folder name with the path below the factory folder; the folder itself, a
    // sibling sharing its prefix, an unrelated folder and a folder differing in case all give an
    // empty key.
    const std::vector<Case> cases {
        { factory.getChildFile ("Bass/Heavy.tfunc"), "Transfer Functions/Bass/Heavy.tfunc" },
        { factory.getChildFile ("Top.tfunc"), "Transfer Functions/Top.tfunc" },
        { factory, {} },
        { temp.file ("Transfer Functions2/Top.tfunc"), {} },
        { temp.file ("Elsewhere/Top.tfunc"), {} },
        { temp.file ("transfer functions/Top.tfunc"), {} }, // another folder on this file system
    };
    for (const auto& c : cases)
        EXPECT_EQ (FactoryOverrides::relativeKey (c.file, factory, "Transfer Functions"), c.key)
            << c.file.getFullPathName();
}
