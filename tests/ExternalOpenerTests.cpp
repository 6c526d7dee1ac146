#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/presets/ExternalOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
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

    test_support::TempFolder folder { "kxd-xdg-open" };
    juce::String savedPath;
};

TEST (ExternalOpener, XdgOpenGetsTheTargetAsItsOneArgumentAndNoShellReadsIt)
{
    FakeXdgOpen fake;
    const auto marker = fake.folder.folder.getChildFile ("marker");
    const auto target = "https://example.com/verify?code=$(touch " + marker.getFullPathName() + ")`touch "
                        + marker.getFullPathName() + "` \"x\" 'y';touch " + marker.getFullPathName();

    Gui::XdgOpener opener;
    ASSERT_TRUE (opener.open (target));
    EXPECT_EQ (fake.arguments(), juce::StringArray ("1", target));
    EXPECT_FALSE (marker.exists());

    // Read as options by xdg-open, or dropped as an argument: refused before anything starts.
    EXPECT_FALSE (opener.open ("--manual"));
    EXPECT_FALSE (opener.open (""));
}
} // namespace
