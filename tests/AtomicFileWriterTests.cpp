/*
 * Checks the atomic file writer and the app-folder roots on Linux. Each writer test compares a
 * folder's names before and after a write, so a leftover temporary file shows up. The cases cover
 * replacing, failing part-way, permission modes under any umask, concurrent writers with a reader,
 * symbolic links and a full disk. The last test checks that scoped roots redirect the maker
 * folders, nest, and restore the previous roots when they go out of scope.
 */
#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/SmallFileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Service::AppFolders;
namespace AtomicFileWriter = Service::AtomicFileWriter;
using test_support::ReadOnlyFolder;
using test_support::ScopedFileSizeLimit;
using test_support::SmallFileSystem;
using test_support::TempFolder;

namespace
{
// The content each failure case must still find in the target afterwards.
const std::string oldContent = "old content";

// Passes the string's bytes straight to the writer. With no mode given, the umask test expects
// 0644 under umask 022.
bool writeText (const juce::File& target, const std::string& text, std::optional<int> mode = std::nullopt)
{
    return AtomicFileWriter::write (target, text.data(), text.size(), mode);
}

int permissionBits (const juce::File& file)
{
    struct stat info
    {
    };
    // -1 marks a file stat could not read; it can never be a real bit set.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so 0100600 becomes 0600.
    return (int) (info.st_mode & 07777);
}

// The names in a folder, hidden ones too: a write must leave nothing of its own behind.
std::set<juce::String> namesIn (const juce::File& folder)
{
    std::set<juce::String> names;
    // Not recursive, so names inside subfolders are not listed.
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.insert (entry.getFile().getFileName());
    return names;
}
} // namespace

TEST (AtomicFileWriter, WritesNewFilesAndReplacesOldOnesWithoutLeavingTheTemporaryFile)
{
    TempFolder temp;
    const auto target = temp.file ("settings.xml");

    ASSERT_TRUE (writeText (target, "first"));
    EXPECT_EQ (target.loadFileAsString(), "first");

    // The temporary file an older version left after a crash is removed; a folder of that name
    // (nothing a writer leaves) stands in nobody's way and stays.
    temp.writeText ("settings.xml.tmp", "stale bytes from a crash");
    ASSERT_TRUE (writeText (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");
    // Only the target remains; the stale .tmp file is gone.
    EXPECT_EQ (namesIn (temp.folder), std::set<juce::String> { "settings.xml" });
    // Writing settings.xml.tmp/keep.txt turns the .tmp name into a folder, which must survive the
    // next write.
    temp.writeText ("settings.xml.tmp/keep.txt", "x");
    ASSERT_TRUE (writeText (target, "third"));
    EXPECT_EQ (target.loadFileAsString(), "third");
    EXPECT_EQ (namesIn (temp.folder), (std::set<juce::String> { "settings.xml", "settings.xml.tmp" }));

    // No bytes make an empty file, not a deleted one.
    ASSERT_TRUE (writeText (target, ""));
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
}

TEST (AtomicFileWriter, AFailedWriteKeepsTheTargetAndRemovesTheTemporaryFile)
{
    struct Case
    {
        const char* name;
        std::function<juce::File (const TempFolder&)> prepareTarget; // returns the target to write
        std::function<bool (const juce::File&)> write;
    };
    // 256 KiB, far beyond the 4096-byte limit set in the disk-refusal case.
    const std::string big (256 * 1024, 'x');
    const auto writeSmall = [] (const juce::File& target) { return writeText (target, "new"); };

    const std::vector<Case> cases {
        { "writer abandons the content",
          [] (const TempFolder& t) { return t.writeText ("a.bin", oldContent); },
          [] (const juce::File& target)
          {
              return AtomicFileWriter::write (target,
                                              [] (juce::OutputStream& out)
                                              {
                                                  out.writeString ("partial");
                                                  // Returning false after writing rejects the content,
                                                  // so the partial bytes must never reach the target.
                                                  return false;
                                              });
          } },
        { "target is a folder with files in it",
          [] (const TempFolder& t)
          {
              t.writeText ("folder.bin/inside.txt", oldContent);
              // The target is itself a non-empty folder, which no file can replace.
              return t.file ("folder.bin");
          },
          writeSmall },
        { "parent is a file",
          [] (const TempFolder& t)
          {
              t.writeText ("plain", oldContent);
              // The path lies below a plain file, so its parent folder cannot exist.
              return t.file ("plain/a.bin");
          },
          writeSmall },
        { "the disk refuses the bytes part-way",
          [] (const TempFolder& t) { return t.writeText ("c.bin", oldContent); },
          [&big] (const juce::File& target)
          {
              ScopedFileSizeLimit limit (4096);
              // A careless writer that ignores what each write returns: the writer's own checks
              // must still notice that the file is short.
              return AtomicFileWriter::write (target,
                                              [&big] (juce::OutputStream& out)
                                              {
                                                  for (size_t i = 0; i < big.size(); i += 1000)
                                                      out.write (big.data() + i, 1000);
                                                  return true;
                                              });
          } },
        { "read-only folder", [] (const TempFolder& t) { return t.writeText ("ro/d.bin", oldContent); },
          [] (const juce::File& target)
          {
              ReadOnlyFolder readOnly (target.getParentDirectory());
              if (!readOnly.isActive())
                  return false; // no way to make a folder read-only here; the other rows still run
              return writeText (target, "new");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder temp;
        const auto target = c.prepareTarget (temp);
        // Records whether the target was a file, so a failure can be checked either way: unchanged
        // content, or still no file.
        const bool targetWasFile = target.existsAsFile();
        const auto before = targetWasFile ? target.loadFileAsString() : juce::String();
        const auto namesBefore = namesIn (temp.folder);

        // Every case must report failure.
        EXPECT_FALSE (c.write (target));

        if (targetWasFile)
        {
            EXPECT_EQ (target.loadFileAsString(), before);
        }
        else
        {
            EXPECT_FALSE (target.existsAsFile());
        }
        // Nothing new may appear in the test folder, temporary files included.
        EXPECT_EQ (namesIn (temp.folder), namesBefore);
        // For a target in a subfolder such as ro/d.bin, that folder must hold only the target's
        // own name.
        if (target.getParentDirectory() != temp.folder && target.getParentDirectory().isDirectory())
        {
            EXPECT_EQ (namesIn (target.getParentDirectory()),
                       std::set<juce::String> { target.getFileName() });
        }
    }
}

TEST (AtomicFileWriter, AnExplicitModeIsExactWhateverTheUmask)
{
    TempFolder temp;
    // Under umask 0 the explicit 0600 must come out exactly. Under umask 022 with no mode, 0666 &
    // ~022 = 0644 is expected.
    const auto previousMask = ::umask (0);
    const auto secret = temp.file ("secret.bin");
    const auto ordinary = temp.file ("ordinary.bin");
    const bool secretOk = writeText (secret, "token", 0600);
    ::umask (022);
    const bool ordinaryOk = writeText (ordinary, "text");
    ::umask (previousMask);

    ASSERT_TRUE (secretOk);
    ASSERT_TRUE (ordinaryOk);
    EXPECT_EQ (permissionBits (secret), 0600);
    EXPECT_EQ (permissionBits (ordinary), 0644);

    // Replacing a secret keeps it private: the new file is created with the mode, not widened later.
    ASSERT_TRUE (writeText (secret, "token 2", 0600));
    EXPECT_EQ (permissionBits (secret), 0600);
    EXPECT_EQ (secret.loadFileAsString(), "token 2");
}

TEST (AtomicFileWriter, TwoWritersOfOneFileBothSucceedAndTheFileIsAlwaysOneWholeVersion)
{
    // Two hosts saving the catalogue, two instances rotating a token: each write must land whole,
    // and a reader at any moment sees one writer's version, never a mix or nothing.
    TempFolder temp;
    const auto target = temp.file ("shared.xml");
    // Each version is 64 KiB of one letter, so a mix or a truncation shows as a wrong size or a
    // second letter.
    constexpr size_t versionBytes = 64 * 1024;
    constexpr int writesPerWriter = 60;
    // Starts from an 'a' version, so the reader never meets a missing file before the writers
    // begin.
    ASSERT_TRUE (writeText (target, std::string (versionBytes, 'a')));

    std::atomic<int> failedWrites { 0 };
    // The reader loops until both writers have counted this down to zero.
    std::atomic<int> writersLeft { 2 };
    std::atomic<int> brokenReads { 0 };
    std::atomic<int> reads { 0 };
    const auto writer = [&] (char letter)
    {
        const std::string content (versionBytes, letter);
        for (int i = 0; i < writesPerWriter; ++i)
            if (!writeText (target, content))
                ++failedWrites;
        --writersLeft;
    };
    std::thread reader (
        [&]
        {
            while (writersLeft > 0)
            {
                juce::MemoryBlock bytes;
                ++reads;
                // A failed load or a wrong size counts as broken: a reader must never see a
                // missing, empty or short file.
                if (!target.loadFileAsData (bytes) || bytes.getSize() != versionBytes)
                {
                    ++brokenReads;
                    continue;
                }
                const auto* data = static_cast<const char*> (bytes.getData());
                // A whole version is one repeated letter, so any character other than the first
                // means two versions were mixed.
                if (std::string_view (data, versionBytes).find_first_not_of (data[0])
                    != std::string_view::npos)
                    ++brokenReads;
            }
        });
    std::thread first (writer, 'b');
    std::thread second (writer, 'c');
    first.join();
    second.join();
    reader.join();

    EXPECT_EQ (failedWrites.load(), 0);
    EXPECT_EQ (brokenReads.load(), 0) << "of " << reads.load() << " reads";
    const auto last = target.loadFileAsString().toStdString();
    // Whichever writer finished last owns the file.
    EXPECT_TRUE (last == std::string (versionBytes, 'b') || last == std::string (versionBytes, 'c'));
    // Racing writers leave no temporary files behind either.
    EXPECT_EQ (namesIn (temp.folder), std::set<juce::String> { "shared.xml" });
}

TEST (AtomicFileWriter, ASymbolicLinkIsWrittenThroughToTheFileItEndsAt)
{
    struct Case
    {
        const char* name;
        // Links as (link path, what it holds), made in order; the first is the target written. Then
        // the file that must hold the new content (empty: the write must fail and create nothing).
        std::vector<std::pair<const char*, const char*>> links;
        const char* existingFile; // written with the old content first
        const char* expectedFile;
    };
    const std::vector<Case> cases {
        { "link to a file in another folder",
          { { "config/settings.xml", "../store/settings.xml" } },
          "store/settings.xml",
          "store/settings.xml" },
        { "link to a missing file in an existing folder",
          { { "config/settings.xml", "../store/new.xml" } },
          "store/other.txt",
          "store/new.xml" },
        { "dangling chain of relative links",
          { { "config/settings.xml", "../hop/one.xml" }, { "hop/one.xml", "../store/two.xml" } },
          "store/other.txt",
          "store/two.xml" },
        { "absolute link",
          { { "config/settings.xml", "@/store/settings.xml" } },
          "store/settings.xml",
          "store/settings.xml" },
        { "link to itself", { { "config/settings.xml", "settings.xml" } }, "store/other.txt", "" },
        { "two links to each other",
          { { "config/settings.xml", "../hop/one.xml" }, { "hop/one.xml", "../config/settings.xml" } },
          "store/other.txt",
          "" },
        { "link into a missing folder",
          { { "config/settings.xml", "../nowhere/settings.xml" } },
          "store/other.txt",
          "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder temp;
        // config and hop are created empty so that links can be placed in them.
        temp.file ("config").createDirectory();
        temp.file ("hop").createDirectory();
        temp.writeText (c.existingFile, oldContent);
        for (const auto& [link, destination] : c.links)
        {
            juce::String to (destination);
            // A leading @ stands for the temporary folder's absolute path, so the absolute-link
            // case is built anew each run.
            if (to.startsWithChar ('@'))
                to = temp.folder.getFullPathName() + to.substring (1);
            // symlink stores the text as given, so relative destinations resolve from the link's
            // own folder; for example, ../store/settings.xml is read from config.
            ASSERT_EQ (::symlink (to.toRawUTF8(), temp.file (link).getFullPathName().toRawUTF8()), 0);
        }
        // Lists config, hop and store as folder/name pairs, so a file or temporary file left in
        // any of them shows up.
        const auto before = [&]
        {
            std::set<juce::String> all;
            for (const auto* folder : { "config", "hop", "store" })
                for (const auto& name : namesIn (temp.file (folder)))
                    all.insert (juce::String (folder) + "/" + name);
            return all;
        };
        const auto namesBefore = before();

        const auto target = temp.file (c.links.front().first);
        // Writes through the first link of each case.
        const bool written = writeText (target, "new");

        // The links are still links, holding what they held.
        for (const auto& [link, destination] : c.links)
            EXPECT_TRUE (temp.file (link).isSymbolicLink()) << link;
        // Loops, self-links and a missing folder must fail and leave every folder as it was.
        if (juce::String (c.expectedFile).isEmpty())
        {
            EXPECT_FALSE (written);
            EXPECT_EQ (before(), namesBefore);
            continue;
        }
        EXPECT_TRUE (written);
        EXPECT_EQ (temp.file (c.expectedFile).loadFileAsString(), "new");
        EXPECT_EQ (target.loadFileAsString(), "new"); // read through the link
        auto expectedNames = namesBefore;
        // Only the link's end file may be new, for example store/new.xml in the missing-file case.
        expectedNames.insert (c.expectedFile);
        EXPECT_EQ (before(), expectedNames); // no temporary file left anywhere
    }
}

TEST (AtomicFileWriter, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    // A 256 KiB file system; the test is skipped where one cannot be mounted.
    SmallFileSystem disk (256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot();
    const auto target = disk.root().getChildFile ("catalogue.xml");
    ASSERT_TRUE (writeText (target, oldContent));
    ASSERT_TRUE (disk.fill (8 * 1024));
    const auto namesBefore = namesIn (disk.root());

    // A 64 KiB write that does not fit must fail, keep the old content and leave no partial file.
    EXPECT_FALSE (writeText (target, std::string (64 * 1024, 'n')));
    EXPECT_EQ (target.loadFileAsString().toStdString(), oldContent);
    EXPECT_EQ (namesIn (disk.root()), namesBefore);

    // Once there is room again the same write goes through.
    disk.unfill();
    EXPECT_TRUE (writeText (target, std::string (64 * 1024, 'n')));
    EXPECT_EQ (target.getSize(), 64 * 1024);
}

TEST (AppFolders, ScopedRootsRedirectTheMakerFoldersAndRestoreThePreviousRoots)
{
    TempFolder temp;
    const auto platform = AppFolders::getRoots();
    // Without scoped roots, the roots are the platform's per-user and shared application-data
    // folders.
    EXPECT_EQ (platform.perUser, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (platform.allUsers,
               juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
    {
        const AppFolders::ScopedRoots outer ({ temp.file ("user"), temp.file ("common") });
        EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("user/Zarvel Instruments"));
        EXPECT_EQ (AppFolders::allUsersMakerFolder(), temp.file ("common/Zarvel Instruments"));
        {
            // Scoped roots nest: the inner one wins while it is alive, and when it ends the outer
            // one comes back, not the platform roots.
            const AppFolders::ScopedRoots inner ({ temp.file ("u2"), temp.file ("c2") });
            EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("u2/Zarvel Instruments"));
        }
        EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("user/Zarvel Instruments"));
    }
    // Leaving the outer scope restores the platform roots.
    EXPECT_EQ (AppFolders::getRoots().perUser, platform.perUser);
    EXPECT_EQ (AppFolders::getRoots().allUsers, platform.allUsers);
}
