/*
 * Tests the update check. `isNewerVersion` compares dot-separated version strings part by part as
 * numbers, `readVersionPart` saturates overlong numbers, and `readUpdateReply` bounds what a reply
 * can put into its result. `UpdateCheckDialog` lays out its title, message, change lines and
 * buttons from fixed insets and sizes. The layout tests rebuild the expected heights from text
 * styles and wrapped-text layout, and save rendered images at 1x and 2x.
 */
#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "ui/editor/update_check/UpdateCheckDialog.h"
#include "ui/editor/update_check/UpdateReply.h"
#include "ui/editor/update_check/VersionCompare.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WrappedText.h"
#include "ui/presets/DialogParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kxd::update_check::isNewerVersion;
using kxd::update_check::readUpdateReply;
using kxd::update_check::readVersionPart;
using kxd::update_check::UpdateCheckDialog;

TEST (UpdateVersionCompare, ComparesPartsAsNumbers)
{
    // Each row states whether the candidate is newer than the current version. Missing trailing
    // parts count as 0, so 1.2 and 1.2.0 are equal. 1.3-beta reads as 1.3, so it equals 1.3 but
    // beats 1.2.9. A part without leading digits, an empty part and the empty string all read as
    // 0.
    const struct
    {
        const char* candidate;
        const char* current;
        bool newer;
    } rows[] = {
        { "1.2.10", "1.2.4", true }, // numbers, not text
        { "1.2.4", "1.2.10", false },
        { "1.2.4", "1.2.4", false },
        { "1.2", "1.2.0", false }, // a missing part counts 0
        { "1.2.0", "1.2", false },
        { "1.2.0.1", "1.2", true },
        { "1.3-beta", "1.3", false }, // leading digits only
        { "1.3-beta", "1.2.9", true },
        { " 2", "1", true }, // leading white space, as atoi reads it
        { "+2", "1", true },
        { "-1", "0", false },
        { "x", "0", false },      // no digits: 0
        { "1..2", "1.1", false }, // an empty part between dots is a part (0)
        { "", "0", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (isNewerVersion (row.candidate, row.current), row.newer)
            << row.candidate << " against " << row.current;
}

// Far past 64 bits: the part stays at the largest value rather than overflowing (the
// undefined-behaviour build reports the overflow otherwise).
TEST (UpdateVersionCompare, OverlongNumbersSaturate)
{
    // Thirty nines is far above the int64 maximum, which has nineteen digits, so the read must
    // stop at that maximum.
    const juce::String thirtyDigits = juce::String::repeatedString ("9", 30);
    EXPECT_EQ (readVersionPart (thirtyDigits), std::numeric_limits<std::int64_t>::max());
    // A negative overlong part saturates to minus the maximum, not to the int64 minimum, which is
    // one lower.
    EXPECT_EQ (readVersionPart ("-" + thirtyDigits), -std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE (isNewerVersion ("1." + thirtyDigits, "1.2.4"));
    EXPECT_FALSE (isNewerVersion ("1.2.4", "1." + thirtyDigits));
    // Both sides saturate to the same value, so neither is newer even though the current one has
    // more digits.
    EXPECT_FALSE (isNewerVersion (thirtyDigits, thirtyDigits + "9")); // both saturate: equal
}

namespace
{
// Returns the caption style at 14.98 pixels, the font the change and message heights are measured
// with.
juce::Font caption()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font.withHeight (14.98f);
}

// Wraps at 332 pixels, the 380 dialog width less 24 on each side, and rounds the height up. The
// sums compared with the dialog's integer height therefore add whole pixels.
int wrappedHeight (const juce::String& text, float lineSpacing)
{
    return (int) std::ceil (
        ui_core::layoutWrappedText (text, caption(), juce::Colours::white, 332.0f, lineSpacing).getHeight());
}
} // namespace

// The height is the insets, the title, the message and each change line, so a long list grows the
// dialog instead of spilling over the buttons.
TEST (UpdateCheckDialogLayout, HeightFollowsTheContent)
{
    const juce::String message = "A new version is available: v1.3.0\nYou have: v1.2.4";
    const juce::String longChange = juce::String::repeatedString ("Wraps onto a second line. ", 6);
    const juce::StringArray threeChanges { "Faster oversampling", longChange, "Fixes" };

    UpdateCheckDialog dialog;
    dialog.setTitle ("Update Available");
    dialog.setMessage (message);
    const auto titleHeight = Gui::dialog_parts::glyphHeight (
        ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (19.26f),
        "Update Available");
    // Adds a 24 top inset, the title's glyph height, an 8 gap, the message wrapped at 1.2 line
    // spacing, another 8 gap, the 28-pixel button row and a 24 bottom inset.
    const auto base = 24 + titleHeight + 8 + wrappedHeight (message, 1.2f) + 8 + 28 + 24;
    EXPECT_EQ (dialog.getHeight(), base) << "no change lines";
    EXPECT_EQ (dialog.getWidth(), 380);

    // The first change adds a 4 gap before the list. Each line then adds its prefixed text wrapped
    // at line spacing 0, plus 2.
    dialog.setChanges ({ "Faster oversampling" });
    EXPECT_EQ (dialog.getHeight(),
               base + 4 + wrappedHeight (juce::String::fromUTF8 ("\xe2\x80\xa2 Faster oversampling"), 0.0f)
                   + 2);

    dialog.setChanges (threeChanges);
    auto expected = base + 4;
    for (const auto& change : threeChanges)
        expected += wrappedHeight (juce::String::fromUTF8 ("\xe2\x80\xa2 ") + change, 0.0f) + 2;
    EXPECT_EQ (dialog.getHeight(), expected);
    // Confirms the long change really takes more than one line, so the three-line sum covers
    // wrapping.
    EXPECT_GT (wrappedHeight (longChange, 0.0f), wrappedHeight ("Fixes", 0.0f)) << "the long line wraps";

    test_support::saveImage (test_support::renderComponent (dialog, 1.0f), "update-dialog-1x");
    test_support::saveImage (test_support::renderComponent (dialog, 2.0f), "update-dialog-2x");
}

TEST (UpdateCheckDialogLayout, ButtonsSitAtTheBottomRight)
{
    UpdateCheckDialog dialog;
    dialog.setMessage ("Checking for updates...");
    auto& close = dialog.getCloseButton();
    auto& download = dialog.getDownloadButton();
    EXPECT_FALSE (download.isVisible());
    // Close is 70 wide and 28 tall, 24 in from the right and bottom. With a URL, the 110-wide
    // download button takes that corner and close moves left by 110 plus a 4 gap. An empty URL
    // hides download again and returns close to the corner.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (380 - 24 - 70, dialog.getHeight() - 24 - 28, 70, 28));

    dialog.setDownloadUrl ("https://example.com/k.zip");
    EXPECT_TRUE (download.isVisible());
    EXPECT_EQ (download.getBounds(),
               juce::Rectangle<int> (380 - 24 - 110, dialog.getHeight() - 24 - 28, 110, 28));
    EXPECT_EQ (close.getBounds(),
               juce::Rectangle<int> (380 - 24 - 110 - 4 - 70, dialog.getHeight() - 24 - 28, 70, 28));

    dialog.setDownloadUrl ({});
    EXPECT_FALSE (download.isVisible());
    EXPECT_EQ (close.getRight(), 380 - 24);
}

TEST (UpdateCheckDialogLayout, ButtonsCallTheirCallbacks)
{
    UpdateCheckDialog dialog;
    int closes = 0;
    juce::StringArray downloads;
    dialog.onClose = [&] { ++closes; };
    dialog.onDownload = [&] (const juce::String& url) { downloads.add (url); };
    dialog.setDownloadUrl ("https://example.com/k.zip");
    // `juce::Button::triggerClick` delivers the click asynchronously, so the test pumps until both
    // callbacks have run. `onDownload` must receive the URL set before the click.
    dialog.getCloseButton().triggerClick();
    dialog.getDownloadButton().triggerClick();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return closes == 1 && downloads.size() == 1; }));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (downloads, juce::StringArray ("https://example.com/k.zip"));
}

namespace
{
// A reply naming version 1.3.0 with `count` change lines, each `text`.
juce::String replyWithChanges (int count, const juce::String& text)
{
    juce::Array<juce::var> changes;
    for (int i = 0; i < count; ++i)
        changes.add (text);
    // The `juce::var` takes over the released `DynamicObject`. The reply comes out as compact JSON
    // with a version of 1.3.0 and the change array.
    auto reply = std::make_unique<juce::DynamicObject>();
    reply->setProperty ("version", "1.3.0");
    reply->setProperty ("changes", changes);
    return juce::JSON::toString (juce::var (reply.release()), true);
}
} // namespace

// The reply comes from the network, up to 2 MiB of it: a version longer than any version is no
// version, and the change lines are counted past the first fifty and cut past 500 characters.
TEST (UpdateReplyReading, RefusesAnOverlongVersionAndBoundsTheChangeLines)
{
    const auto version = [] (int length) { return juce::String::repeatedString ("1.", length / 2); };
    const auto ellipsis = juce::String::charToString (0x2026);
    // `version(n)` repeats "1." n/2 times, giving n characters: 64 passes, while 66 and 300,000
    // are refused. Fifty change lines are all kept, and 50,000 lines give 50 listed and 49,950
    // counted as unlisted. A 500-character line is kept whole, and longer ones are cut to 499
    // characters plus the ellipsis.
    const struct
    {
        const char* what;
        juce::String reply;
        juce::String latest;
        int changes;
        int unlisted;
        juce::String firstChange;
    } rows[] = {
        { "a version at the limit", R"({"version": ")" + version (64) + "\"}", version (64), 0, 0, {} },
        { "a version past it", R"({"version": ")" + version (66) + "\"}", {}, 0, 0, {} },
        { "a version of 300,000 characters", R"({"version": ")" + version (300000) + "\"}", {}, 0, 0, {} },
        { "fifty lines", replyWithChanges (50, "Fix"), "1.3.0", 50, 0, "Fix" },
        { "50,000 lines", replyWithChanges (50000, "Fix"), "1.3.0", 50, 49950, "Fix" },
        { "a line at the limit", replyWithChanges (1, juce::String::repeatedString ("x", 500)), "1.3.0", 1, 0,
          juce::String::repeatedString ("x", 500) },
        { "a line past it", replyWithChanges (2, juce::String::repeatedString ("x", 100000)), "1.3.0", 2, 0,
          juce::String::repeatedString ("x", 499) + ellipsis },
        // Nested past what the reader's recursion survives: refused, not read.
        { "brackets",
          R"({"version": "1.3.0", "changes": )" + juce::String::repeatedString ("[", 1000000) + "}",
          {},
          0,
          0,
          {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto read = readUpdateReply (row.reply);
        EXPECT_TRUE (read.latestVersion == row.latest) << read.latestVersion.length() << " characters";
        EXPECT_EQ (read.changes.size(), row.changes);
        EXPECT_EQ (read.unlistedChanges, row.unlisted);
        // `juce::StringArray`'s `operator[]` returns an empty string out of range. Rows with no
        // changes therefore compare index 0 and index -1 against an empty `firstChange`.
        EXPECT_TRUE (read.changes[0] == row.firstChange) << read.changes[0].length() << " characters";
        EXPECT_TRUE (read.changes[read.changes.size() - 1] == row.firstChange) << "every line alike";
    }
}

// Lines that do not fit under the dialog's maximum height give way to one line counting them with
// the lines the reply listed but were not given; with room for all, every line shows.
TEST (UpdateCheckDialogLayout, ChangeLinesPastTheMaximumHeightAreCountedOnOneLine)
{
    UpdateCheckDialog dialog;
    dialog.setTitle ("Update Available");
    dialog.setMessage ("A new version is available: v1.3.0\nYou have: v1.2.4");
    juce::StringArray changes;
    for (int i = 0; i < 50; ++i)
        changes.add ("Change " + juce::String (i + 1) + ": " + juce::String::repeatedString ("wraps ", 20));
    // Fifty change lines, each long enough to wrap, plus 49,950 unlisted ones. With no maximum
    // set, every given line shows.
    dialog.setChanges (changes, 49950);
    const auto unbounded = dialog.getHeight();
    EXPECT_EQ (dialog.getShownChangeCount(), 50);
    EXPECT_EQ (dialog.getMoreChangeCount(), 49950);

    for (const int maximum : { 500, 300, 100 })
    {
        SCOPED_TRACE (maximum);
        dialog.setMaximumHeight (maximum);
        const auto shown = dialog.getShownChangeCount();
        // Whatever the limit, shown lines plus counted lines total 50,000. Lines that do not fit
        // join the 49,950 the reply left out.
        EXPECT_EQ (dialog.getMoreChangeCount(), 50 + 49950 - shown);
        // At 500 and 300 some lines fit within the limit. At 100 there is no room for any, so only
        // the count line shows, while the width and the 24-pixel bottom inset stay.
        if (maximum >= 300)
        {
            EXPECT_LE (dialog.getHeight(), maximum);
            EXPECT_GT (shown, 0);
        }
        else
            EXPECT_EQ (shown, 0) << "no room for a line: only the count shows";
        EXPECT_EQ (dialog.getWidth(), 380);
        EXPECT_EQ (dialog.getCloseButton().getBottom(), dialog.getHeight() - 24);
        if (maximum == 500)
        {
            test_support::saveImage (test_support::renderComponent (dialog, 1.0f), "update-dialog-more-1x");
            test_support::saveImage (test_support::renderComponent (dialog, 2.0f), "update-dialog-more-2x");
        }
    }

    // A maximum equal to the unbounded height brings back the whole list at the same height.
    dialog.setMaximumHeight (unbounded);
    EXPECT_EQ (dialog.getHeight(), unbounded);
    EXPECT_EQ (dialog.getShownChangeCount(), 50);

    // Every line given fits: no count line.
    dialog.setChanges ({ "Faster oversampling" });
    // A single short change fits, so nothing is counted.
    EXPECT_EQ (dialog.getMoreChangeCount(), 0);
}
