#include "services/FolderTreeFiles.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Service
{
namespace
{
// A folder is known by its device and inode, whatever name or link led to it.
using FolderId = std::pair<dev_t, ino_t>;

struct Entry
{
    juce::File file;
    juce::String sortKey; // the full path, with a trailing separator for a folder
    bool isFolder = false;
    FolderId id {};
};

bool isBefore (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b) < 0;
}

std::optional<FolderId> folderIdOf (const juce::File& folder)
{
    struct stat info
    {
    };
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR (info.st_mode))
        return std::nullopt;
    return FolderId { info.st_dev, info.st_ino };
}

// One folder's sub-folders and accepted regular files, links followed, in natural order.
std::vector<Entry> entriesOf (const juce::File& folder, const TreeFileFilter& accepts)
{
    std::vector<Entry> entries;
    for (const auto& found :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = found.getFile();
        struct stat info
        {
        };
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            continue; // a dangling link
        if (S_ISDIR (info.st_mode))
            entries.push_back ({ file, file.getFullPathName() + juce::File::getSeparatorString(), true,
                                 FolderId { info.st_dev, info.st_ino } });
        else if (S_ISREG (info.st_mode) && accepts (file))
            entries.push_back ({ file, file.getFullPathName(), false, {} });
    }
    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b) { return isBefore (a.sortKey, b.sortKey); });
    return entries;
}

void collect (const juce::File& folder, const TreeFileFilter& accepts, std::set<FolderId>& walked,
              juce::Array<juce::File>& files)
{
    for (const auto& entry : entriesOf (folder, accepts))
    {
        if (!entry.isFolder)
            files.add (entry.file);
        else if (walked.insert (entry.id).second)
            collect (entry.file, accepts, walked, files);
    }
}

// Every path below an entry begins with its sort key, and a path that begins with a key coming after
// the best file found so far comes after it too: the walk stops at the first such entry.
juce::File firstIn (const juce::File& folder, const TreeFileFilter& accepts, std::set<FolderId>& walked)
{
    juce::File best;
    for (const auto& entry : entriesOf (folder, accepts))
    {
        if (best != juce::File() && isBefore (best.getFullPathName(), entry.sortKey))
            break;
        juce::File candidate = entry.file;
        if (entry.isFolder)
            candidate =
                walked.insert (entry.id).second ? firstIn (entry.file, accepts, walked) : juce::File();
        if (candidate != juce::File()
            && (best == juce::File() || isBefore (candidate.getFullPathName(), best.getFullPathName())))
            best = candidate;
    }
    return best;
}
} // namespace

juce::Array<juce::File> listFilesInTree (const juce::File& folder, const TreeFileFilter& accepts)
{
    juce::Array<juce::File> files;
    const auto root = folderIdOf (folder);
    if (!root.has_value())
        return files;

    std::set<FolderId> walked { *root };
    collect (folder, accepts, walked, files);
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return isBefore (a.getFullPathName(), b.getFullPathName()); });
    return files;
}

juce::File firstFileInTree (const juce::File& folder, const TreeFileFilter& accepts)
{
    const auto root = folderIdOf (folder);
    if (!root.has_value())
        return {};
    std::set<FolderId> walked { *root };
    return firstIn (folder, accepts, walked);
}
} // namespace Service
