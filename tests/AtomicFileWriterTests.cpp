#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Service::AppFolders;
namespace AtomicFileWriter = Service::AtomicFileWriter;
using test_support::ReadOnlyFolder;
using test_support::TempFolder;

namespace
{
const std::string oldContent = "old content";

bool writeText (const juce::File& target, const std::string& text, std::optional<int> mode = std::nullopt)
{
    return AtomicFileWriter::write (target, text.data(), text.size(), mode);
}

int permissionBits (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 07777);
}

// Limits the size of files this process may write, so that a write fails part-way whoever runs it.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST (AtomicFileWriter, WritesNewFilesAndReplacesOldOnesWithoutLeavingTheTemporaryFile)
{
    TempFolder temp;
    const auto target = temp.file ("settings.xml");

    ASSERT_TRUE (writeText (target, "first"));
    EXPECT_EQ (target.loadFileAsString(), "first");

    // A temporary file left by an earlier crash is replaced, not appended to.
    temp.writeText ("settings.xml.tmp", "stale bytes from a crash");
    ASSERT_TRUE (writeText (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_FALSE (AtomicFileWriter::temporaryFileFor (target).exists());
    EXPECT_EQ (AtomicFileWriter::temporaryFileFor (target).getFileName(), "settings.xml.tmp");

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
        bool temporaryNameIsAFolder = false;
    };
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
                                                  return false;
                                              });
          } },
        { "target is a folder with files in it",
          [] (const TempFolder& t)
          {
              t.writeText ("folder.bin/inside.txt", oldContent);
              return t.file ("folder.bin");
          },
          writeSmall },
        { "parent is a file",
          [] (const TempFolder& t)
          {
              t.writeText ("plain", oldContent);
              return t.file ("plain/a.bin");
          },
          writeSmall },
        { "temporary name taken by a folder with files in it",
          [] (const TempFolder& t)
          {
              t.writeText ("b.bin.tmp/keep.txt", "x");
              return t.writeText ("b.bin", oldContent);
          },
          writeSmall, true },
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
        const bool targetWasFile = target.existsAsFile();
        const auto before = targetWasFile ? target.loadFileAsString() : juce::String();

        EXPECT_FALSE (c.write (target));

        if (targetWasFile)
        {
            EXPECT_EQ (target.loadFileAsString(), before);
        }
        else
        {
            EXPECT_FALSE (target.existsAsFile());
        }
        if (!c.temporaryNameIsAFolder)
        {
            EXPECT_FALSE (AtomicFileWriter::temporaryFileFor (target).exists());
        }
    }
}

TEST (AtomicFileWriter, AnExplicitModeIsExactWhateverTheUmask)
{
    TempFolder temp;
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

TEST (AppFolders, ScopedRootsRedirectTheMakerFoldersAndRestoreThePreviousRoots)
{
    TempFolder temp;
    const auto platform = AppFolders::getRoots();
    EXPECT_EQ (platform.perUser, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (platform.allUsers,
               juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
    {
        const AppFolders::ScopedRoots outer ({ temp.file ("user"), temp.file ("common") });
        EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("user/Zarvel Instruments"));
        EXPECT_EQ (AppFolders::allUsersMakerFolder(), temp.file ("common/Zarvel Instruments"));
        {
            const AppFolders::ScopedRoots inner ({ temp.file ("u2"), temp.file ("c2") });
            EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("u2/Zarvel Instruments"));
        }
        EXPECT_EQ (AppFolders::perUserMakerFolder(), temp.file ("user/Zarvel Instruments"));
    }
    EXPECT_EQ (AppFolders::getRoots().perUser, platform.perUser);
    EXPECT_EQ (AppFolders::getRoots().allUsers, platform.allUsers);
}
