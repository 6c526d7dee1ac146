#pragma once

#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace test_support
{
// An `xdg-open` of the test's own first on PATH, writing the arguments it got to a file.
class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        const auto script = folder.folder.getChildFile ("xdg-open");
        script.replaceWithText (
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n", false,
            false, "\n");
        script.setExecutePermission (true);
        const char* path = std::getenv ("PATH");
        savedPath = path != nullptr ? path : "";
        setenv ("PATH", (folder.folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    ~FakeXdgOpen() { setenv ("PATH", savedPath.toRawUTF8(), 1); }

    // The argument count and the arguments, one per line, once the script has run.
    juce::StringArray arguments() const
    {
        const auto file = folder.folder.getChildFile ("xdg-open.args");
        if (!test_support::waitFor ([&] { return file.existsAsFile(); }, 30000))
            return {};
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings (false);
        return lines;
    }

    // Whether the script has written its record by now, without waiting.
    bool hasRun() const { return folder.folder.getChildFile ("xdg-open.args").existsAsFile(); }

    test_support::TempFolder folder { "kxd-xdg-open" };
    juce::String savedPath;
};
} // namespace test_support
