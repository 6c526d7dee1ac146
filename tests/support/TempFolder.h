#pragma once

#include <juce_core/juce_core.h>

namespace test_support
{
// A folder of its own under the system temp folder, removed at the end of the test. The name is
// unique: CTest runs tests in parallel processes, and a name that is merely free now can be taken by
// another process before it is created, which then deletes it.
class TempFolder
{
public:
    explicit TempFolder (const juce::String& prefix = "kxd-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    // Writes exactly these bytes (an empty file for size 0), making parent folders as needed.
    juce::File writeBytes (const juce::String& relativePath, const void* data, size_t size) const
    {
        auto target = file (relativePath);
        target.getParentDirectory().createDirectory();
        target.deleteFile();
        juce::FileOutputStream out (target);
        if (out.openedOk() && size > 0)
            out.write (data, size);
        return target;
    }

    juce::File writeText (const juce::String& relativePath, const juce::String& text) const
    {
        const auto utf8 = text.toStdString();
        return writeBytes (relativePath, utf8.data(), utf8.size());
    }

    juce::File folder;
};
} // namespace test_support
