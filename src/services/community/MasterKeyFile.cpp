#include "services/community/MasterKeyFile.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Service::MasterKeyFile
{
namespace
{
constexpr mode_t folderMode = 0700;
constexpr mode_t keyFileMode = 0600;

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Runs `transfer` (read or write) until all `size` bytes are moved; false on an error or an early end.
template <typename Byte, typename Transfer>
bool transferExactly (int fd, Byte* data, size_t size, Transfer transfer)
{
    size_t done = 0;
    while (done < size)
    {
        const auto n = transfer (fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t) n;
    }
    return true;
}

bool readExactly (int fd, unsigned char* data, size_t size)
{
    return transferExactly (fd, data, size, ::read);
}

bool writeExactly (int fd, const unsigned char* data, size_t size)
{
    return transferExactly (fd, data, size, ::write);
}

// A fresh key in a uniquely named temporary file beside the key file; the file's name, or an empty
// string when it could not be written.
std::string writeTemporaryKey (const juce::File& secretsFolder, const SecretBlob::Key& key)
{
    unsigned char suffix[8];
    ::randombytes_buf (suffix, sizeof (suffix));
    const auto name = ".master.key." + juce::String::toHexString (suffix, sizeof (suffix), 0) + ".tmp";
    const auto path = pathOf (secretsFolder.getChildFile (name));

    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keyFileMode);
    if (fd < 0)
        return {};
    const bool ok =
        ::fchmod (fd, keyFileMode) == 0 && writeExactly (fd, key.data(), key.size()) && ::fsync (fd) == 0;
    if (::close (fd) != 0 || !ok)
    {
        ::unlink (path.c_str());
        return {};
    }
    return path;
}
} // namespace

juce::File fileIn (const juce::File& secretsFolder)
{
    return secretsFolder.getChildFile (".master.key");
}

std::optional<SecretBlob::Key> read (const juce::File& secretsFolder)
{
    const auto path = pathOf (fileIn (secretsFolder));
    const int fd = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<SecretBlob::Key> result;
    struct stat info
    {
    };
    SecretBlob::Key key {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size == (off_t) key.size()
        && (info.st_mode & 077) == 0 && info.st_uid == ::geteuid()
        && readExactly (fd, key.data(), key.size()))
        result = key;
    ::sodium_memzero (key.data(), key.size());
    ::close (fd);
    return result;
}

bool prepareFolder (const juce::File& secretsFolder)
{
    // Retried: the framework's folder creation fails when another instance makes one of the
    // folders at the same moment, and each attempt gets at least one level further.
    const auto parent = secretsFolder.getParentDirectory();
    for (int attempt = 0; attempt < 8 && !parent.isDirectory(); ++attempt)
        parent.createDirectory();
    if (!parent.isDirectory())
        return false;
    const auto path = pathOf (secretsFolder);
    if (::mkdir (path.c_str(), folderMode) != 0 && errno != EEXIST)
        return false;

    // Never a link to somewhere else, and never readable by others.
    struct stat info
    {
    };
    if (::lstat (path.c_str(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 07777) == folderMode || ::chmod (path.c_str(), folderMode) == 0;
}

std::optional<SecretBlob::Key> readOrCreate (const juce::File& secretsFolder)
{
    if (auto existing = read (secretsFolder))
        return existing;
    if (!SecretBlob::cryptoReady() || !prepareFolder (secretsFolder))
        return std::nullopt;

    SecretBlob::Key key {};
    ::randombytes_buf (key.data(), key.size());
    const auto temporary = writeTemporaryKey (secretsFolder, key);
    ::sodium_memzero (key.data(), key.size());
    if (temporary.empty())
        return std::nullopt;

    const auto target = pathOf (fileIn (secretsFolder));
    if (::link (temporary.c_str(), target.c_str()) != 0)
    {
        // EEXIST: another instance made its key first, and that one is used; or the file there is
        // unusable (wrong size or permissions) and is replaced.
        if (errno != EEXIST || !read (secretsFolder).has_value())
            ::rename (temporary.c_str(), target.c_str());
    }
    ::unlink (temporary.c_str());
    // Read back what is there now, so that every writer uses the key that stays.
    return read (secretsFolder);
}
} // namespace Service::MasterKeyFile
