/*
 * Checks that the desktop opener hands a path or web address to an external program as a single
 * argument that no shell interprets. It also checks that the opener refuses targets it cannot hand
 * over that way, and that revealing a file shows its folder. Two tests run a small recording shell
 * script as the opener and look for a marker file that a shell-interpreted target would create in
 * the working folder. The last test uses FakeXdgOpen, which the default opener finds on PATH.
 */
#include "support/BrowserMenuFixture.h"
#include "support/FakeXdgOpen.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/presets/ExternalOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using test_support::FakeXdgOpen;

// Makes the folder the process's working folder while it lives: a command smuggled into a path
// would leave its file there.
class ScopedWorkingFolder
{
public:
    // Remembers the current working folder and restores it on destruction, so a failing test does
    // not leave the process elsewhere.
    explicit ScopedWorkingFolder (const juce::File& folder)
        : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.setAsCurrentWorkingDirectory();
    }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

private:
    juce::File previous;
};

// A stand-in for the desktop's opener program: writes how many arguments it got, then each on a
// line of its own, into `record`.
juce::File writeRecordingProgram (const test_support::TempFolder& temp, const juce::File& record)
{
    const auto program = temp.file ("bin/opener");
    // The script writes to a .partial file and renames it to record when done, so a test waiting
    // for record to exist never reads half a record.
    const auto partial = record.getFullPathName() + ".partial";
    program.getParentDirectory().createDirectory();
    EXPECT_TRUE (program.replaceWithText (
        "#!/bin/sh\n"
        "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
            + partial + "'\n" + "mv '" + partial + "' '" + record.getFullPathName() + "'\n",
        false, false, "\n"));
    EXPECT_TRUE (program.setExecutePermission (true));
    return program;
}

} // namespace

TEST (DesktopOpener, HandsTheFolderOverAsOneArgumentThatNoShellReads)
{
    const char* names[] = { "$(touch marker)", "`touch marker`", "a \"quoted' name; touch marker" };
    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        test_support::TempFolder temp;
        const auto work = temp.file ("work");
        ASSERT_TRUE (work.createDirectory());
        ScopedWorkingFolder inWork (work);
        const auto record = temp.file ("record.txt");
        const auto folder = temp.file (name);
        ASSERT_TRUE (folder.createDirectory());

        // The opener runs the recording script rather than the desktop's program.
        Gui::DesktopOpener opener (writeRecordingProgram (temp, record).getFullPathName());
        ASSERT_TRUE (Gui::revealInFileBrowser (opener, folder));
        ASSERT_TRUE (test_support::waitFor ([&record] { return record.existsAsFile(); }, 10000));

        // "1" means exactly one argument arrived, and it is the folder's full path with its
        // quotes, backticks and semicolons intact.
        EXPECT_EQ (record.loadFileAsString(), "1\n" + folder.getFullPathName() + "\n");
        EXPECT_FALSE (work.getChildFile ("marker").exists());
        // The working folder must stay empty: not even a stray file from a partly run command.
        EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST (DesktopOpener, RefusesTargetsItCannotHandOverSafely)
{
    test_support::TempFolder temp;
    const auto record = temp.file ("record.txt");
    Gui::DesktopOpener opener (writeRecordingProgram (temp, record).getFullPathName());
    // An empty target and one starting with "-" are both refused.
    EXPECT_FALSE (opener.open ({}));
    EXPECT_FALSE (opener.open ("--help")) << "an option to the program, not a path";
}

TEST (DesktopOpener, RevealShowsAFolderOrTheFolderOfAFile)
{
    test_support::TempFolder temp;
    const auto folder = temp.file ("Presets");
    const auto file = temp.writeBytes ("Presets/Warm.tfunc", "x", 1);
    struct Case
    {
        const char* what;
        juce::File target;
        bool shown;
        juce::String opened;
    };
    const Case cases[] = {
        { "a folder", folder, true, folder.getFullPathName() },
        { "a file", file, true, folder.getFullPathName() },
        { "nothing there", temp.file ("Gone/Old.tfunc"), false, {} },
        { "no file", juce::File(), false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The opener lists each target it was asked to open, so a failed reveal leaves its list
        // empty.
        test_support::RecordingOpener opener;
        EXPECT_EQ (Gui::revealInFileBrowser (opener, c.target), c.shown);
        EXPECT_EQ (opener.opened,
                   c.shown ? std::vector<juce::String> { c.opened } : std::vector<juce::String> {});
    }
}

// The default program is found on PATH; a web address with shell syntax in its query reaches it whole.
TEST (DesktopOpener, TheDesktopsOpenerGetsAWebAddressAsItsOneArgumentAndNoShellReadsIt)
{
    FakeXdgOpen fake;
    const auto marker = fake.folder.folder.getChildFile ("marker");
    const auto target = "https://example.com/verify?code=$(touch " + marker.getFullPathName() + ")`touch "
                        + marker.getFullPathName() + "` \"x\" 'y';touch " + marker.getFullPathName();

    Gui::DesktopOpener opener;
    // The address must arrive whole as the only argument, and none of the commands in it may run.
    ASSERT_TRUE (opener.open (target));
    EXPECT_EQ (fake.arguments(), juce::StringArray ("1", target));
    EXPECT_FALSE (marker.exists());
}
