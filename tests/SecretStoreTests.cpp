/*
 * Checks the on-disk secret store end to end. Each test gets its own temporary per-user root
 * through UserRoot, creates stores with Service::createSecretStore, and then inspects or tampers
 * with the files they leave in the secrets folder. A store keeps one blob per key, named by
 * Service::secretFileForKey, beside a master key file found with MasterKeyFile::fileIn. The tests
 * expect a blob to open only with the key file of its own root and under the key it was stored
 * with. Most reads use a fresh store, so nothing held in memory can hide what is on disk.
 */
#include "services/AppFolders.h"
#include "services/community/MasterKeyFile.h"
#include "services/community/SecretBlob.h"
#include "services/community/SecretStore.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <thread>

using Service::AppFolders;
using test_support::TempFolder;

namespace
{
// Returns the mode bits masked with 07777 (permission bits plus setuid, setgid and sticky), or -1
// when lstat fails, so a missing file never matches an expected mode such as 0600. lstat reports a
// symbolic link's own mode, not its target's.
int permissionBits (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 07777);
}

// A missing or unreadable file gives an empty block rather than a failure.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Makes the file hold exactly these bytes, including none at all, which the empty-file case needs.
// The file is deleted first because a FileOutputStream on an existing file writes after its old
// content. The ASSERT only returns from this helper, not from the calling test.
void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    juce::FileOutputStream out (file); // (replaceWithData would delete the file for no bytes)
    ASSERT_TRUE (out.openedOk());
    if (bytes.getSize() > 0)
        out.write (bytes.getData(), bytes.getSize());
}

// A per-user root of its own, as the plug-in would find it on a user's machine.
struct UserRoot
{
    // Members are built in declaration order, so home exists before roots takes paths inside it.
    // While the UserRoot lives, the config and shared roots point into this temporary folder, so
    // every createSecretStore call made meanwhile uses it.
    TempFolder home { "kxd-secrets" };
    AppFolders::ScopedRoots roots { { home.file ("config"), home.file ("shared") } };

    // Resolved anew on each call through the active roots, so it names this root's folder only
    // while roots is in scope.
    juce::File secrets() const { return Service::secretsFolder(); }
    juce::File blob (const juce::String& key) const { return Service::secretFileForKey (secrets(), key); }
};
} // namespace

// As the cases show, a space, a slash and a non-ASCII code point each become one '_', while
// letters, digits, '-', '.' and '_' stay, and ".bin" is appended. A key can therefore never add a
// path component or climb out of the folder, as the ../ case shows.
TEST (SecretKeyNames, KeysAreReducedToPlainFileNamesInsideTheFolder)
{
    const struct
    {
        const char* key;
        const char* fileName;
    } cases[] = {
        { "refresh_token", "refresh_token.bin" },
        { "installation_id", "installation_id.bin" },
        { "a b", "a_b.bin" },
        { "a/b", "a_b.bin" },
        { "../../etc/passwd", ".._.._etc_passwd.bin" },
        { "caf\xc3\xa9", "caf_.bin" }, // one code point, one "_"
        { "Key-1.x_y", "Key-1.x_y.bin" },
    };
    const juce::File folder ("/tmp/secrets");
    for (const auto& c : cases)
    {
        const auto file = Service::secretFileForKey (folder, juce::String::fromUTF8 (c.key));
        EXPECT_EQ (file.getFileName(), c.fileName) << c.key;
        // The parent check proves that the name adds no subfolder, even for the key made of ../
        // segments.
        EXPECT_EQ (file.getParentDirectory(), folder) << c.key;
    }
}

// Each value is stored by one store object and loaded by another, so the round trip goes through
// the files. The set covers the empty string, non-ASCII text, a 4000-character value (ten
// characters repeated 400 times) and text built from invalid UTF-8; the keys run from key0 to
// key4.
TEST (SecretStore, ValuesRoundTripThroughAFreshStore)
{
    UserRoot root;
    const juce::String values[] = { "r-123", "", juce::String::fromUTF8 ("t\xc3\xb6k\xc3\xa9n \xe2\x9c\x93"),
                                    juce::String::repeatedString ("0123456789", 400),
                                    // Text made from bytes that are not valid UTF-8 (a reply can hold any).
                                    juce::String::fromUTF8 ("\xc0\x98ZQ)\x80", 6) };
    int n = 0;
    for (const auto& value : values)
    {
        const auto key = "key" + juce::String (n++);
        ASSERT_TRUE (Service::createSecretStore()->store (key, value)) << key;
        const auto loaded = Service::createSecretStore()->load (key);
        ASSERT_TRUE (loaded.has_value()) << key; // an empty text is a value too
        EXPECT_EQ (*loaded, value) << key;
    }
    // A key that was never stored loads as an empty optional, which differs from a stored empty
    // string.
    EXPECT_FALSE (Service::createSecretStore()->load ("never-stored").has_value());
}

TEST (SecretStore, StoringAgainReplacesTheValueAndRemoveLeavesNothing)
{
    UserRoot root;
    auto store = Service::createSecretStore();
    ASSERT_TRUE (store->store ("refresh_token", "first"));
    ASSERT_TRUE (store->store ("refresh_token", "second"));
    EXPECT_EQ (store->load ("refresh_token").value_or ("absent"), "second");

    // Removal is checked on disk: the blob file itself must be gone.
    EXPECT_TRUE (store->remove ("refresh_token"));
    EXPECT_FALSE (root.blob ("refresh_token").exists());
    EXPECT_FALSE (store->load ("refresh_token").has_value());
    EXPECT_TRUE (store->remove ("refresh_token")); // nothing there is nothing left
}

// Each case stores a token under a fresh root, then spoils the blob, its file name or the master
// key file. A fresh store must then report the loaded key as absent and leave that key's file byte
// for byte as it was, so a failed load neither deletes nor rewrites data.
TEST (SecretStore, BlobsThatDoNotOpenReadAsAbsentAndStay)
{
    const juce::String token ("refresh-7f3a");
    const struct
    {
        const char* name;
        // Changes the stored blob (or its surroundings) in `root`; returns the key then loaded.
        std::function<juce::String (UserRoot&, const juce::MemoryBlock& blob)> spoil;
    } cases[] = {
        { "wrong magic",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              auto copy = blob;
              // Changes one byte near the start of the blob; nothing else is altered.
              copy[3] = '2';
              writeBytes (r.blob ("refresh_token"), copy);
              return juce::String ("refresh_token");
          } },
        { "flipped nonce byte",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              auto copy = blob;
              copy[10] ^= 1;
              writeBytes (r.blob ("refresh_token"), copy);
              return juce::String ("refresh_token");
          } },
        { "flipped ciphertext byte",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              auto copy = blob;
              // headerBytes indexes the first byte after the header, so this flips one bit in the
              // first stored byte that follows it.
              copy[Service::SecretBlob::headerBytes] ^= 0x40;
              writeBytes (r.blob ("refresh_token"), copy);
              return juce::String ("refresh_token");
          } },
        { "flipped tag byte",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              auto copy = blob;
              copy[copy.getSize() - 1] ^= 0x80;
              writeBytes (r.blob ("refresh_token"), copy);
              return juce::String ("refresh_token");
          } },
        { "cut short",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              // Keeps only the first 20 bytes of the valid blob; the MemoryBlock copies those
              // bytes from its start.
              writeBytes (r.blob ("refresh_token"), juce::MemoryBlock (blob.getData(), 20));
              return juce::String ("refresh_token");
          } },
        { "empty file",
          [] (UserRoot& r, const juce::MemoryBlock&)
          {
              // A file of zero bytes; writeBytes leaves it empty because it skips the write for no
              // bytes.
              writeBytes (r.blob ("refresh_token"), {});
              return juce::String ("refresh_token");
          } },
        { "moved to another key",
          [] (UserRoot& r, const juce::MemoryBlock& blob)
          {
              // The valid blob is copied unchanged into another key's file, and that key is the
              // one loaded, so a blob must not open under a key other than its own.
              writeBytes (r.blob ("other_token"), blob);
              return juce::String ("other_token");
          } },
        { "key file of the wrong size",
          [] (UserRoot& r, const juce::MemoryBlock&)
          {
              // Appends one byte to the master key file. writeBytes recreates the file with the
              // process's default mode, so 0600 is set again and only the size is wrong.
              const auto keyFile = Service::MasterKeyFile::fileIn (r.secrets());
              auto key = bytesOf (keyFile);
              key.append ("x", 1);
              writeBytes (keyFile, key);
              ::chmod (keyFile.getFullPathName().toRawUTF8(), 0600);
              return juce::String ("refresh_token");
          } },
        { "key file readable by others",
          [] (UserRoot& r, const juce::MemoryBlock&)
          {
              ::chmod (Service::MasterKeyFile::fileIn (r.secrets()).getFullPathName().toRawUTF8(), 0644);
              // Only the mode changes here: group and others gain read access with 0644.
              return juce::String ("refresh_token");
          } },
        { "key file missing",
          [] (UserRoot& r, const juce::MemoryBlock&)
          {
              // The blob stays intact, but the key it needs is gone.
              Service::MasterKeyFile::fileIn (r.secrets()).deleteFile();
              return juce::String ("refresh_token");
          } },
    };

    for (const auto& c : cases)
    {
        // A fresh root per case, so one case's damage never reaches the next.
        UserRoot root;
        ASSERT_TRUE (Service::createSecretStore()->store ("refresh_token", token)) << c.name;
        const auto blob = bytesOf (root.blob ("refresh_token"));
        const auto key = c.spoil (root, blob);
        // Read after spoiling, so the comparison checks that load leaves the spoiled file as it
        // found it.
        const auto before = root.blob (key).loadFileAsString();

        EXPECT_FALSE (Service::createSecretStore()->load (key).has_value()) << c.name;
        EXPECT_TRUE (root.blob (key).existsAsFile()) << c.name;
        EXPECT_EQ (root.blob (key).loadFileAsString(), before) << c.name << ": the file stays as it was";
    }
}

// The first root's blob is carried into a second root that already has its own master key; there
// it must read as absent.
TEST (SecretStore, ABlobCopiedToAnotherUsersFolderDoesNotOpenThere)
{
    juce::MemoryBlock blob;
    {
        UserRoot first;
        ASSERT_TRUE (Service::createSecretStore()->store ("refresh_token", "tok"));
        // Copied inside the block, before the first UserRoot's scoped roots end at the closing
        // brace.
        blob = bytesOf (first.blob ("refresh_token"));
    }
    UserRoot second;
    ASSERT_TRUE (Service::createSecretStore()->store ("unrelated", "x")); // makes this root's own key
    writeBytes (second.blob ("refresh_token"), blob);
    EXPECT_FALSE (Service::createSecretStore()->load ("refresh_token").has_value());
}

// Mode 0640 makes the first key file unusable. The next store must replace it with a fresh key of
// mode 0600: new values open with that key, and blobs sealed under the old one read as absent.
TEST (SecretStore, AnUnusableKeyFileIsReplacedAndItsOldSecretsReadAsAbsent)
{
    UserRoot root;
    ASSERT_TRUE (Service::createSecretStore()->store ("old", "sealed with the first key"));
    const auto keyFile = Service::MasterKeyFile::fileIn (root.secrets());
    ::chmod (keyFile.getFullPathName().toRawUTF8(), 0640);

    ASSERT_TRUE (Service::createSecretStore()->store ("new", "sealed with the second key"));
    EXPECT_EQ (permissionBits (keyFile), 0600);
    EXPECT_EQ (Service::createSecretStore()->load ("new").value_or ("absent"), "sealed with the second key");
    EXPECT_FALSE (Service::createSecretStore()->load ("old").has_value());
}

TEST (SecretStore, NoPlainSecretAnywhereAndNothingReadableByOthers)
{
    UserRoot root;
    const auto oldMask = ::umask (0); // the modes must not depend on the process's umask
    // A folder left wider by someone else is narrowed.
    root.secrets().getParentDirectory().createDirectory();
    ::mkdir (root.secrets().getFullPathName().toRawUTF8(), 0755);
    ::chmod (root.secrets().getFullPathName().toRawUTF8(), 0755);

    const std::string token = "rt-SECRET-4b1d9c0e";
    // umask is restored right after the store and before ASSERT_TRUE, so a failing assertion
    // cannot leave the process with umask 0 for later tests.
    const bool stored = Service::createSecretStore()->store ("refresh_token", token);
    ::umask (oldMask);
    ASSERT_TRUE (stored);

    // The folder must be narrowed to 0700 from the 0755 set above; the key file and the blob get
    // 0600 even with umask 0.
    EXPECT_EQ (permissionBits (root.secrets()), 0700);
    EXPECT_EQ (permissionBits (Service::MasterKeyFile::fileIn (root.secrets())), 0600);
    EXPECT_EQ (permissionBits (root.blob ("refresh_token")), 0600);

    // Walks every file under the temporary home, recursively, and searches each file's raw bytes
    // for the token text. Exactly two files may exist, so the store leaves no temporary file or
    // plain copy behind.
    int filesSeen = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (root.home.folder, true, "*", juce::File::findFiles))
    {
        ++filesSeen;
        const auto bytes = bytesOf (entry.getFile());
        const std::string content (static_cast<const char*> (bytes.getData()), bytes.getSize());
        EXPECT_EQ (content.find (token), std::string::npos) << entry.getFile().getFullPathName();
    }
    EXPECT_EQ (filesSeen, 2); // the key file and the blob, nothing else
}

// With a file size limit of zero, no byte of the new blob can be written. store must report false,
// and the earlier value must still load. The limit ends when nothingFits leaves its scope, before
// the final load.
TEST (SecretStore, AFailedWriteReturnsFalseAndKeepsTheOldSecret)
{
    UserRoot root;
    auto store = Service::createSecretStore();
    ASSERT_TRUE (store->store ("refresh_token", "old"));
    {
        // Not one byte of the new secret can be written.
        const test_support::ScopedFileSizeLimit nothingFits (0);
        EXPECT_FALSE (store->store ("refresh_token", "new"));
    }
    EXPECT_EQ (store->load ("refresh_token").value_or ("absent"), "old");
}

// Six threads each create their own store on a root with no secrets folder yet, so they may all
// try to make the master key at once. Every store must succeed and every value must load
// afterwards. That fails if one thread's blob was sealed with a key file that another thread then
// replaced.
TEST (SecretStore, StoresRacingOnAFreshFolderAgreeOnOneKey)
{
    UserRoot root;
    constexpr int storeCount = 6;
    std::vector<std::thread> threads;
    // Atomic because every thread may increment it.
    std::atomic<int> failures { 0 };
    for (int i = 0; i < storeCount; ++i)
        threads.emplace_back (
            [i, &failures]
            {
                // A store per thread, as separate plug-in instances would have.
                if (!Service::createSecretStore()->store ("k" + juce::String (i), "v" + juce::String (i)))
                    ++failures;
            });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (failures.load(), 0);
    // Loads run after all threads have joined, through new stores, so they read whichever key file
    // remained.
    for (int i = 0; i < storeCount; ++i)
        EXPECT_EQ (Service::createSecretStore()->load ("k" + juce::String (i)).value_or ("absent"),
                   "v" + juce::String (i));
}
