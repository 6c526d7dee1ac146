#include "services/FreedesktopTrash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Service
{
namespace
{
juce::File absoluteFolderFromEnvironment (const char* name)
{
    const char* value = std::getenv (name);
    if (value == nullptr || value[0] != '/')
        return {};
    return juce::File (juce::String::fromUTF8 (value));
}

// The path as a trash record keeps it: an absolute path with every byte outside the unreserved
// URI characters and "/" percent-encoded.
juce::String encodedPath (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toStdString();
    juce::String encoded;
    for (const auto byte : utf8)
    {
        const auto c = (unsigned char) byte;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain)
            encoded << (char) c;
        else
            encoded << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
    }
    return encoded;
}

juce::String trashRecord (const juce::File& file)
{
    // Local time without a zone, as the trash records of desktop file managers have it.
    const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
    return "[Trash Info]\nPath=" + encodedPath (file) + "\nDeletionDate=" + date + "\n";
}

// "name.ext", then "name.2.ext", "name.3.ext"...
juce::String candidateName (const juce::File& file, int attempt)
{
    if (attempt == 1)
        return file.getFileName();
    const auto extension = file.getFileExtension();
    return file.getFileNameWithoutExtension() + "." + juce::String (attempt) + extension;
}

// Creates the record under a name that neither "info" nor "files" holds yet; the exclusive create
// reserves the name against another process trashing a file of the same name. Empty when no record
// could be written.
juce::String reserveRecord (const juce::File& file, const juce::File& info, const juce::File& files)
{
    const auto record = trashRecord (file).toStdString();
    for (int attempt = 1; attempt <= 1000; ++attempt)
    {
        const auto name = candidateName (file, attempt);
        if (files.getChildFile (name).exists())
            continue;
        const auto recordFile = info.getChildFile (name + ".trashinfo");
        const int fd = ::open (recordFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = ::write (fd, record.data(), record.size()) == (ssize_t) record.size();
        const bool closed = ::close (fd) == 0;
        if (written && closed)
            return name;
        recordFile.deleteFile();
        return {};
    }
    return {};
}
} // namespace

juce::File freedesktopTrashFolder()
{
    auto dataHome = absoluteFolderFromEnvironment ("XDG_DATA_HOME");
    if (dataHome == juce::File())
    {
        auto home = absoluteFolderFromEnvironment ("HOME");
        if (home == juce::File())
            home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        dataHome = home.getChildFile (".local/share");
    }
    return dataHome.getChildFile ("Trash");
}

bool moveToFreedesktopTrash (const juce::File& file)
{
    if (!file.exists())
        return false;

    const auto trash = freedesktopTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (!files.createDirectory() || !info.createDirectory())
        return false;

    const auto name = reserveRecord (file, info, files);
    if (name.isEmpty())
        return false;

    // A plain rename: across file systems it fails instead of copying and deleting.
    const auto target = files.getChildFile (name);
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    info.getChildFile (name + ".trashinfo").deleteFile();
    return false;
}
} // namespace Service
