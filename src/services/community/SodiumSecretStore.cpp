#include "services/AtomicFileWriter.h"
#include "services/community/MasterKeyFile.h"
#include "services/community/SecretBlob.h"
#include "services/community/SecretStore.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Service
{
namespace
{
constexpr int blobFileMode = 0600;

// Wipes the key when it goes out of scope.
struct ScopedKey
{
    std::optional<SecretBlob::Key> key;
    ~ScopedKey()
    {
        if (key.has_value())
            ::sodium_memzero (key->data(), key->size());
    }
};

// The whole blob file, or nothing when it is missing, not a regular file or larger than any blob.
std::optional<juce::MemoryBlock> readBlobFile (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<juce::MemoryBlock> result;
    struct stat info
    {
    };
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
        && (size_t) info.st_size <= SecretBlob::maxBlobBytes)
    {
        juce::MemoryBlock bytes ((size_t) info.st_size);
        size_t done = 0;
        while (done < bytes.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + done, bytes.getSize() - done);
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        if (done == bytes.getSize())
            result = std::move (bytes);
    }
    ::close (fd);
    return result;
}

// Secrets sealed with libsodium under a master key in the user's own folder (see MasterKeyFile for
// what that protects against). One blob file per key, always replaced whole.
class SodiumSecretStore final : public SecretStore
{
public:
    explicit SodiumSecretStore (juce::File folderToUse)
        : folder (std::move (folderToUse))
    {
    }

    bool store (const juce::String& key, const juce::String& value) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        ScopedKey master { MasterKeyFile::readOrCreate (folder) };
        if (!master.key.has_value())
            return false;
        const auto sanitised = sanitiseSecretKey (key);
        auto blob = SecretBlob::seal (value, sanitised, *master.key);
        if (!blob.has_value())
            return false;
        return AtomicFileWriter::write (secretFileForKey (folder, key), blob->getData(), blob->getSize(),
                                        blobFileMode);
    }

    std::optional<juce::String> load (const juce::String& key) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto blob = readBlobFile (secretFileForKey (folder, key));
        if (!blob.has_value())
            return std::nullopt;
        ScopedKey master { MasterKeyFile::read (folder) };
        if (!master.key.has_value())
            return std::nullopt;
        return SecretBlob::open (blob->getData(), blob->getSize(), sanitiseSecretKey (key), *master.key);
    }

    bool remove (const juce::String& key) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto file = secretFileForKey (folder, key);
        if (!file.existsAsFile())
            return true;
        return file.deleteFile();
    }

    void runExclusively (const std::function<void()>& section) override
    {
        // flock belongs to the open file, not to the process: two stores in one process exclude
        // each other as two processes do. Without the lock file (a folder that cannot be made) the
        // section still runs; its own operations then fail as they would anyway.
        struct LockFile
        {
            int fd = -1;
            ~LockFile()
            {
                if (fd >= 0)
                    ::close (fd); // releases the lock
            }
        } lockFile;
        if (MasterKeyFile::prepareFolder (folder))
            lockFile.fd = ::open (folder.getChildFile (lockFileName).getFullPathName().toRawUTF8(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, blobFileMode);
        if (lockFile.fd >= 0)
            while (::flock (lockFile.fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
        section();
    }

private:
    static constexpr const char* lockFileName = ".lock";
    const juce::File folder;
    std::mutex lock; // one operation at a time: they share the key file and the writer's ".tmp"
};
} // namespace

std::unique_ptr<SecretStore> createSecretStore()
{
    return std::make_unique<SodiumSecretStore> (secretsFolder());
}
} // namespace Service
