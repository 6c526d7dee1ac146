/*
 * Checks the per-kind lists of extra folders to scan for presets, kept in one settings file under
 * the application's home root. A fixture redirects the roots into a temporary folder. It can write
 * the file's raw key/value XML directly, and reads it back with the framework's own PropertiesFile
 * to see exactly what was stored. Each list is kept under its kind's key as one text with the
 * folders joined by ';'.
 */
#include "services/AppFolders.h"
#include "services/presets/CustomScanPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Service;
using test_support::TempFolder;

namespace
{
struct ScanPathsFixture
{
    TempFolder temp;
    // Points the home and common roots into the temporary folder for the fixture's lifetime; it is
    // declared after temp because members are built in declaration order.
    AppFolders::ScopedRoots roots { { temp.file ("home"), temp.file ("common") } };
    juce::File file = temp.file ("home/Zarvel Instruments/custom-scan-paths.xml");

    // Writes the file in the PROPERTIES / VALUE name-val layout that PropertiesFile reads,
    // replacing anything already there.
    void storeRaw (const juce::String& key, const juce::String& value) const
    {
        file.getParentDirectory().createDirectory();
        juce::XmlElement document ("PROPERTIES");
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", key);
        element->setAttribute ("val", value);
        ASSERT_TRUE (document.writeTo (file));
    }

    // What the framework's own settings reader finds in the file.
    juce::String storedValue (const juce::String& key) const
    {
        juce::PropertiesFile settings (file, {});
        return settings.containsKey (key) ? settings.getValue (key) : juce::String ("<absent>");
    }
};
} // namespace

TEST (CustomScanPaths, FoldersAreStoredOncePerKindWithCaseCounting)
{
    ScanPathsFixture fixture;
    EXPECT_EQ (openCustomScanPathsFile()->getFile(), fixture.file);
    EXPECT_TRUE (loadCustomScanPaths (PresetType::TransferFunction).isEmpty()); // no file yet

    EXPECT_TRUE (addCustomScanPath (PresetType::TransferFunction, "/Presets"));
    // Adding a folder already in the list still reports success but stores it once; "/presets"
    // differs only in case and gets its own entry.
    EXPECT_TRUE (addCustomScanPath (PresetType::TransferFunction, "/Presets"));
    EXPECT_TRUE (addCustomScanPath (PresetType::TransferFunction, "/presets"));
    EXPECT_TRUE (addCustomScanPath (PresetType::FullPatch, "/Patches"));
    EXPECT_TRUE (addCustomScanPath (PresetType::Unknown, "/Curves")); // every kind but full patches: tfunc

    EXPECT_EQ (loadCustomScanPaths (PresetType::TransferFunction),
               (juce::StringArray { "/Presets", "/presets", "/Curves" }));
    EXPECT_EQ (loadCustomScanPaths (PresetType::FullPatch), juce::StringArray { "/Patches" });
    EXPECT_EQ (fixture.storedValue ("tfuncPaths"), "/Presets;/presets;/Curves");
    EXPECT_EQ (fixture.storedValue ("kxdPaths"), "/Patches");
    EXPECT_FALSE (fixture.file.getSiblingFile ("custom-scan-paths.xml.tmp").exists());

    // A folder whose name holds the separator would come back as two folders: refused, nothing stored.
    const auto before = fixture.file.loadFileAsString();
    EXPECT_FALSE (addCustomScanPath (PresetType::TransferFunction, "/Odd;Name"));
    EXPECT_EQ (fixture.file.loadFileAsString(), before);
}

TEST (CustomScanPaths, BlankPiecesAreDroppedAndRemovalTakesEveryCopy)
{
    ScanPathsFixture fixture;
    // Empty and whitespace-only pieces are dropped, a piece with surrounding spaces keeps them,
    // and the repeated "/A" is loaded twice.
    fixture.storeRaw ("tfuncPaths", ";;/A; ;/B; /C ;/A");
    EXPECT_EQ (loadCustomScanPaths (PresetType::TransferFunction),
               (juce::StringArray { "/A", "/B", " /C ", "/A" }));

    removeCustomScanPath (PresetType::TransferFunction, "/A");
    EXPECT_EQ (loadCustomScanPaths (PresetType::TransferFunction), (juce::StringArray { "/B", " /C " }));
    removeCustomScanPath (PresetType::TransferFunction, "/B");
    // Removal matches the stored text exactly, so " /C " needs its spaces.
    removeCustomScanPath (PresetType::TransferFunction, " /C ");
    EXPECT_TRUE (loadCustomScanPaths (PresetType::TransferFunction).isEmpty());
    EXPECT_EQ (fixture.storedValue ("tfuncPaths"), ""); // an empty text stays under the key
    EXPECT_EQ (fixture.storedValue ("kxdPaths"), "<absent>");
}

TEST (CustomScanPaths, AnUnreadableFileReadsAsNoFolders)
{
    ScanPathsFixture fixture;
    fixture.file.getParentDirectory().createDirectory();
    // The file's text is not XML, so it reads as no folders, and a later add replaces it with a
    // readable file holding just the new folder.
    fixture.file.replaceWithText ("<<< not settings");
    EXPECT_TRUE (loadCustomScanPaths (PresetType::TransferFunction).isEmpty());
    EXPECT_TRUE (addCustomScanPath (PresetType::TransferFunction, "/New"));
    EXPECT_EQ (loadCustomScanPaths (PresetType::TransferFunction), juce::StringArray { "/New" });
}
