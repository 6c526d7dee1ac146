#include "plugin/ImpulseResponseEmbedding.h"
#include "support/TempFolder.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>

using namespace plugin_preset;
using Action = ImpulseResponseChange::Action;

namespace
{
std::string independentHex (const juce::MemoryBlock& block)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%" PRIx64,
                   (std::uint64_t) XXH3_64bits (block.getData(), block.getSize()));
    return text;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Every file below the folder, as paths relative to it.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}

// A machine's folders: the factory responses, the cache, and a sibling that nothing may touch.
struct Folders : ::testing::Test
{
    test_support::TempFolder temp;
    juce::File factory = temp.file ("machine/factory");
    juce::File cache = temp.file ("machine/user/Cache");
    juce::File outside = temp.file ("machine/outside");

    Folders()
    {
        factory.createDirectory();
        outside.createDirectory();
        cache.getParentDirectory().createDirectory();
    }

    // The framework's copy of an empty memory block hands null to memcpy: records are moved in.
    LoadResult presetWith (ImpulseResponseInfo info, int version = 4) const
    {
        LoadResult result;
        result.ok = true;
        result.formatVersion = version;
        result.hasImpulseResponse = true;
        result.impulseResponse = std::move (info);
        return result;
    }

    ImpulseResponseInfo embedded (const juce::File& file, const juce::String& name) const
    {
        ImpulseResponseInfo info;
        info.fileName = name;
        info.data = bytesOf (file);
        return info;
    }
};
} // namespace

TEST_F (Folders, FactoryFilesTravelAsKeysAndUserAudioAsHashedBytes)
{
    const auto factoryFile =
        test_support::writeSilentWav (temp.file ("machine/factory/Cabinets/Old/4x12.wav"));
    const auto keyed = makeImpulseResponseInfo (factoryFile.getFullPathName(), factory);
    EXPECT_EQ (keyed.factoryKey, juce::String ("Cabinets/Old/4x12.wav"));
    EXPECT_EQ (keyed.fileName, juce::String ("4x12.wav"));
    EXPECT_TRUE (keyed.data.isEmpty());
    EXPECT_TRUE (keyed.contentHash.isEmpty());

    const auto userFile = test_support::writeSilentWav (temp.file ("home/my room.wav"));
    const auto user = makeImpulseResponseInfo (userFile.getFullPathName(), factory);
    EXPECT_TRUE (user.factoryKey.isEmpty());
    EXPECT_EQ (user.fileName, juce::String ("my room.wav"));
    EXPECT_EQ (user.data, bytesOf (userFile));
    EXPECT_EQ (user.contentHash.toStdString(), independentHex (user.data));
}

TEST_F (Folders, OnlyAudioFilesAreEmbedded)
{
    const char secret[] = "-----BEGIN PRIVATE KEY-----\nMIIE...\n";
    const auto key = temp.writeBytes ("home/.ssh/id_rsa", secret, sizeof (secret) - 1);
    const auto fakeWav = temp.writeBytes ("home/notes.wav", secret, sizeof (secret) - 1);
    for (const auto& path :
         { key.getFullPathName(), fakeWav.getFullPathName(), temp.file ("home/missing.wav").getFullPathName(),
           temp.file ("home").getFullPathName(), juce::String(), juce::String ("relative/cab.wav") })
    {
        const auto info = makeImpulseResponseInfo (path, factory);
        EXPECT_TRUE (info.data.isEmpty()) << path;
        EXPECT_TRUE (info.fileName.isEmpty() && info.factoryKey.isEmpty() && info.contentHash.isEmpty())
            << path;
    }
}

TEST_F (Folders, EmbeddedBytesAreCachedOnceUnderTheirOwnHash)
{
    const auto source = test_support::writeSilentWav (temp.file ("elsewhere/room.wav"));
    const auto preset = presetWith (embedded (source, "room.wav"));
    const auto hash = independentHex (preset.impulseResponse.data);

    const auto first = planImpulseResponseRestore (preset, {}, factory, cache);
    ASSERT_EQ (first.action, Action::load);
    EXPECT_EQ (first.file, cache.getChildFile (juce::String (hash)).getChildFile ("room.wav"));
    EXPECT_EQ (bytesOf (first.file), preset.impulseResponse.data);

    // A second load finds the file and leaves it as it is.
    const auto stamp = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (first.file.setLastModificationTime (stamp));
    const auto second = planImpulseResponseRestore (preset, {}, factory, cache);
    EXPECT_EQ (second.action, Action::load);
    EXPECT_EQ (second.file, first.file);
    EXPECT_EQ (first.file.getLastModificationTime(), stamp);

    // Already the current response: nothing to do.
    EXPECT_EQ (planImpulseResponseRestore (preset, first.file.getFullPathName(), factory, cache).action,
               Action::keep);

    // A cache file whose bytes no longer match its folder is written again.
    first.file.replaceWithText ("damaged");
    const auto third = planImpulseResponseRestore (preset, {}, factory, cache);
    EXPECT_EQ (third.file, first.file);
    EXPECT_EQ (bytesOf (third.file), preset.impulseResponse.data);
    juce::StringArray expected;
    expected.add (juce::String (hash));
    expected.add (juce::String (hash) + "/room.wav");
    EXPECT_EQ (filesBelow (cache), expected);
}

TEST_F (Folders, UnnamedOrUnusableNamesBecomeImpulseResponseWav)
{
    const auto source = test_support::writeSilentWav (temp.file ("elsewhere/room.wav"));
    for (const juce::String& name :
         { juce::String(), juce::String ("."), juce::String (".."), juce::String ("/") })
    {
        const auto change =
            planImpulseResponseRestore (presetWith (embedded (source, name)), {}, factory, cache);
        ASSERT_EQ (change.action, Action::load) << name;
        EXPECT_EQ (change.file.getFileName(), juce::String ("Impulse Response.wav")) << name;
        EXPECT_TRUE (change.file.existsAsFile()) << name;
    }
}

// Names and keys in a preset are the preset author's: none of them may reach outside its folder.
TEST_F (Folders, CraftedNamesKeysAndHashesStayInsideTheirFolders)
{
    const auto source = test_support::writeSilentWav (temp.file ("elsewhere/room.wav"));
    const auto data = bytesOf (source);
    const auto hash = juce::String (independentHex (data));
    test_support::writeSilentWav (temp.file ("machine/outside/cab.wav"));
    const auto absoluteKey = temp.file ("machine/outside/cab.wav").getFullPathName();
    const auto link = factory.getChildFile ("link");
    std::filesystem::create_directory_symlink (outside.getFullPathName().toStdString(),
                                               link.getFullPathName().toStdString());

    struct Case
    {
        const char* label;
        juce::String factoryKey, fileName, contentHash;
        bool withData;
        Action expected;
        juce::String cachedAs; // relative to the cache, for embedded data
    };
    const Case cases[] = {
        { "hash climbs", {}, "room.wav", "../../x", true, Action::load, hash + "/room.wav" },
        { "hash absolute", {}, "room.wav", absoluteKey, true, Action::load, hash + "/room.wav" },
        { "name climbs", {}, "../../escape.wav", {}, true, Action::load, hash + "/....escape.wav" },
        { "name absolute", {}, "/tmp/escape.wav", {}, true, Action::load, hash + "/tmpescape.wav" },
        { "key climbs", "../../etc/passwd", "passwd", {}, false, Action::clear, {} },
        { "key climbs inside", "Cabinets/../../outside/cab.wav", "cab.wav", {}, false, Action::clear, {} },
        { "key absolute", absoluteKey, "cab.wav", {}, false, Action::clear, {} },
        { "key backslashes", "..\\..\\outside\\cab.wav", "cab.wav", {}, false, Action::clear, {} },
        { "key through a link", "link/cab.wav", "cab.wav", {}, false, Action::clear, {} },
    };
    const auto machineBefore = filesBelow (temp.file ("machine"));
    for (const auto& c : cases)
    {
        ImpulseResponseInfo info;
        info.factoryKey = c.factoryKey;
        info.fileName = c.fileName;
        info.contentHash = c.contentHash;
        if (c.withData)
            info.data = data;
        const auto change = planImpulseResponseRestore (presetWith (info), "/current/ir.wav", factory, cache);
        EXPECT_EQ (change.action, c.expected) << c.label;
        if (c.expected == Action::load)
        {
            EXPECT_EQ (change.file, cache.getChildFile (c.cachedAs)) << c.label;
            EXPECT_TRUE (change.file.isAChildOf (cache)) << c.label;
        }
        cache.deleteRecursively();
        EXPECT_EQ (filesBelow (temp.file ("machine")), machineBefore) << c.label;
    }
    EXPECT_FALSE (juce::File ("/tmp/escape.wav").exists());
}

TEST_F (Folders, PresetsDecideWhatHappensToTheCurrentResponse)
{
    const auto installed = test_support::writeSilentWav (temp.file ("machine/factory/Cabinets/4x12.wav"));
    ImpulseResponseInfo factoryInfo;
    factoryInfo.factoryKey = "Cabinets/4x12.wav";
    factoryInfo.fileName = "4x12.wav";
    ImpulseResponseInfo missingInfo = factoryInfo;
    missingInfo.factoryKey = "Cabinets/not-installed.wav";
    ImpulseResponseInfo emptyInfo;
    emptyInfo.fileName = "nothing.wav";
    LoadResult noResponse;
    noResponse.ok = true;
    noResponse.formatVersion = 4;

    struct Case
    {
        const char* label;
        LoadResult preset;
        juce::String current;
        Action expected;
    };
    const Case cases[] = {
        { "version 3 keeps", presetWith (factoryInfo, 3), "/current/ir.wav", Action::keep },
        { "no response clears", noResponse, "/current/ir.wav", Action::clear },
        { "no response, none current", noResponse, {}, Action::keep },
        { "factory loads", presetWith (factoryInfo), "/current/ir.wav", Action::load },
        { "factory already current", presetWith (factoryInfo), installed.getFullPathName(), Action::keep },
        { "factory not installed clears", presetWith (missingInfo), "/current/ir.wav", Action::clear },
        { "factory not installed, none current", presetWith (missingInfo), {}, Action::keep },
        { "neither key nor data", presetWith (emptyInfo), "/current/ir.wav", Action::keep },
    };
    for (const auto& c : cases)
    {
        const auto change = planImpulseResponseRestore (c.preset, c.current, factory, cache);
        EXPECT_EQ (change.action, c.expected) << c.label;
        if (c.expected == Action::load)
        {
            EXPECT_EQ (change.file, installed) << c.label;
        }
    }
}

TEST_F (Folders, AnUnwritableCacheKeepsTheCurrentResponse)
{
    const auto source = test_support::writeSilentWav (temp.file ("elsewhere/room.wav"));
    temp.writeText ("machine/user/Cache", "a file where the cache folder should be");
    const auto change = planImpulseResponseRestore (presetWith (embedded (source, "room.wav")),
                                                    "/current/ir.wav", factory, cache);
    EXPECT_EQ (change.action, Action::keep);
}
