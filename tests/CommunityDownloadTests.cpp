/*
 * Tests the community client's preset download and preview fetch against a fake HTTP service that
 * answers from scripted replies. Most tests queue replies with service->script and then call
 * downloadPreset or fetchPresetBytes through the fixture helpers, which block until exactly one
 * result reaches the completion callback. The checks cover several things: how the saved name is
 * taken from Content-Disposition or from the slug and kept inside the target folder, when an
 * existing file is replaced or a numbered free name is chosen, and how bad replies map to error
 * text, kind and status. Size limits and cancellation when the client is destroyed are also
 * covered.
 */
#include "services/community/DownloadFileName.h"
#include "services/community/DownloadTarget.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/FakeCommunityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Service::CommunityDownloadResult;
using Service::CommunityErrorKind;
using Service::CommunityFetchResult;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;
using test_support::TempFolder;

namespace
{
// Serializes on a single line, since the second argument of juce::JSON::toString asks for
// all-on-one-line output.
juce::String json (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

// A canned reply for GET /api/download/<slug>.
juce::String downloadScript (const juce::String& slug, int status, const juce::String& bodyBase64,
                             juce::StringPairArray headers = {}, int contentLength = -1)
{
    // The reply body travels as base64, so arbitrary bytes such as encoded presets or every byte
    // value survive the JSON script.
    auto script = std::make_unique<juce::DynamicObject>();
    script->setProperty ("method", "GET");
    script->setProperty ("path", "/api/download/" + slug);
    script->setProperty ("status", status);
    script->setProperty ("bodyBase64", bodyBase64);
    auto headerObject = std::make_unique<juce::DynamicObject>();
    // Headers become a nested object, and an empty StringPairArray still produces an empty
    // "headers" object.
    for (const auto& key : headers.getAllKeys())
        headerObject->setProperty (key, headers[key]);
    script->setProperty ("headers", juce::var (headerObject.release()));
    // Set only for a non-negative length, so the default of -1 leaves the reply announcing its
    // true length.
    if (contentLength >= 0)
        script->setProperty ("contentLength", contentLength);
    return json (juce::var (script.release()));
}

// Encodes the UTF-8 bytes rather than the characters, so a two-byte character gives two body
// bytes.
juce::String base64Of (const juce::String& text)
{
    return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A transfer-function preset whose curve is the constant `level`, as the service sends it (no slug).
juce::MemoryBlock presetBytes (double level)
{
    // A 16384-entry table filled with one level, encoded with author "ada". It carries no remote
    // slug, so any slug the saved file holds must have been stamped by the download.
    return Service::encodeTransferFunctionPreset (std::vector<double> (16384, level), "ada").data;
}

juce::String base64Of (const juce::MemoryBlock& bytes)
{
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

// The constant level of a preset file's curve; NaN when it does not decode.
double levelOf (const juce::File& file)
{
    // NaN on a load or decode failure makes any EXPECT_EQ against a number fail, because NaN never
    // compares equal.
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return std::nan ("");
    // The expected size of 16384 matches presetBytes, and reading table[0] is enough because the
    // curve is constant.
    const auto decoded =
        Service::decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), 16384);
    return decoded.ok ? decoded.table[0] : std::nan ("");
}

juce::String slugOf (const juce::File& file)
{
    return Service::readTransferFunctionBrowserMetadata (file).remoteSlug;
}

juce::StringPairArray header (const juce::String& name, const juce::String& value)
{
    // The false argument makes key comparison case-sensitive, so a header named
    // "content-disposition" reaches the script spelled as given.
    juce::StringPairArray headers (false);
    headers.set (name, value);
    return headers;
}

class CommunityDownload : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // Built after the base SetUp, so the environment the fixture prepares is in place when the
        // client is constructed. Tests that change ZARVEL_BASE_URL rebuild the client for the same
        // reason.
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    CommunityDownloadResult download (const juce::String& slug, const juce::File& folder,
                                      const juce::String& extension = "tfunc")
    {
        Deliveries<CommunityDownloadResult> deliveries;
        client->downloadPreset (slug, folder, extension, deliveries.completion());
        // EXPECT rather than ASSERT, so a timeout records a failure. The default-constructed
        // result returned below then lets the caller's own checks fail instead of indexing an
        // empty vector.
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? CommunityDownloadResult {} : deliveries.results[0];
    }

    CommunityFetchResult fetch (const juce::String& slug)
    {
        Deliveries<CommunityFetchResult> deliveries;
        client->fetchPresetBytes (slug, deliveries.completion());
        EXPECT_TRUE (deliveries.waitForCount (1));
        return deliveries.results.empty() ? CommunityFetchResult {} : deliveries.results[0];
    }

    static juce::StringArray filesIn (const juce::File& folder)
    {
        juce::StringArray names;
        // Recursive and including directories, so an unexpected subfolder or a file written
        // outside the target subtree shows up in the comparison.
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder));
        // Case-sensitive sort, giving orders such as "a", "a/b", "a/b/Warm Tape.tfunc" that the
        // expected lists follow.
        names.sort (false);
        return names;
    }

    // A fresh temporary folder for each test instance, shared by every row inside that test.
    TempFolder temp { "kxd-download" };
    std::unique_ptr<ZarvelCommunityClient> client;
};
} // namespace

TEST (DownloadFileNames, ContentDispositionValuesAreReadAsTheServiceWritesThem)
{
    // The filename parameter is unquoted and trimmed. The value is cut at the first ";" before any
    // quote handling, so "a;b.tfunc" yields just the quoted fragment "a". A missing parameter or
    // an empty header yields an empty name.
    const struct
    {
        const char* value;
        const char* name;
    } cases[] = {
        { "attachment; filename=\"Warm Tape.tfunc\"", "Warm Tape.tfunc" },
        { "attachment; filename=Warm.tfunc; size=10", "Warm.tfunc" },
        { "attachment;filename=  Spaced.tfunc  ", "Spaced.tfunc" },
        { "attachment; filename=\"a;b.tfunc\"; size=3", "a" }, // cut at the first ";" even inside quotes
        { "attachment", "" },
        { "", "" },
    };
    // Streams the raw header value into the failure message so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (Service::fileNameFromContentDisposition (c.value), c.name) << c.value;
}

TEST_F (CommunityDownload, EveryServerNameLandsInsideTheTargetFolderWithTheExtension)
{
    // Names fall back to the slug plus extension, "abc123.tfunc", when the header is missing, has
    // no filename, is empty, or is reduced to nothing usable: "..", "evil/..", a leading dot, or a
    // control character. Directory parts are dropped with either slash kind, a missing extension
    // is appended ("run.sh" becomes "run.sh.tfunc"), and wildcard characters are removed while an
    // extension in any case is kept.
    const struct
    {
        const char* headerName; // empty: no header
        const char* headerValue;
        const char* expectedFile;
    } rows[] = {
        { "Content-Disposition", "attachment; filename=\"Warm Tape.tfunc\"", "Warm Tape.tfunc" },
        { "Content-Disposition", "attachment; filename=Warm.tfunc; size=10", "Warm.tfunc" },
        { "content-disposition", "attachment; filename=Lower.tfunc", "Lower.tfunc" },
        { "", "", "abc123.tfunc" },
        { "Content-Disposition", "attachment", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\"\"", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\"../evil.tfunc\"", "evil.tfunc" },
        { "Content-Disposition", "attachment; filename=\"../../../../tmp/evil.tfunc\"", "evil.tfunc" },
        { "Content-Disposition", "attachment; filename=\"/x.tfunc\"", "x.tfunc" },
        { "Content-Disposition", "attachment; filename=\"..\\x\"", "x.tfunc" },
        { "Content-Disposition", "attachment; filename=\"C:\\Users\\x.tfunc\"", "x.tfunc" },
        { "Content-Disposition", "attachment; filename=\"..\"", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\"evil/..\"", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\".bashrc\"", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\"a\tb.tfunc\"", "abc123.tfunc" },
        { "Content-Disposition", "attachment; filename=\"run.sh\"", "run.sh.tfunc" },
        { "Content-Disposition", "attachment; filename=\"a*b?c.TFUNC\"", "abc.TFUNC" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.headerValue);
        // A new root per row, so a file saved by an earlier row cannot force a numbered name in a
        // later one.
        const TempFolder root { "kxd-download-row" };
        // "a/b" does not exist yet, so the download must create both levels, and the expected
        // listing includes them.
        const auto folder = root.file ("a/b");
        service->script (downloadScript ("abc123", 200, base64Of ("curve bytes"),
                                         juce::String (row.headerName).isEmpty()
                                             ? juce::StringPairArray()
                                             : header (row.headerName, row.headerValue)));
        const auto result = download ("abc123", folder);
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.errorKind, CommunityErrorKind::None);
        EXPECT_EQ (result.httpStatus, 200);
        EXPECT_EQ (result.file, folder.getChildFile (row.expectedFile));
        EXPECT_EQ (result.file.loadFileAsString(), "curve bytes");
        // The full listing shows that nothing landed outside the folder. For example,
        // "../../../../tmp/evil.tfunc" ends up only as a/b/evil.tfunc.
        EXPECT_EQ (filesIn (root.folder),
                   juce::StringArray ("a", "a/b", "a/b/" + juce::String (row.expectedFile)));
    }
}

TEST_F (CommunityDownload, WithoutAnExtensionTheSlugAloneNamesTheFile)
{
    // Passing {} as the extension means no suffix is appended to the slug.
    service->script (downloadScript ("abc123", 200, base64Of ("x")));
    EXPECT_EQ (download ("abc123", temp.folder, {}).file, temp.file ("abc123"));
}

TEST_F (CommunityDownload, AHostileSlugIsEscapedInTheRequestAndGivesAPlainName)
{
    // The script only matches the escaped path, with "/" as %2F and space as %20. The saved name
    // "a b.tfunc" shows that the "../" part is not carried into the file name.
    service->script (downloadScript ("..%2Fa%20b", 200, base64Of ("x")));
    const auto result = download ("../a b", temp.file ("presets"));
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.file.getParentDirectory(), temp.file ("presets"));
    EXPECT_EQ (result.file.getFileName(), "a b.tfunc");
    EXPECT_EQ (service->requests()[0]["path"].toString(), "/api/download/..%2Fa%20b");
}

TEST_F (CommunityDownload, BadRepliesGiveErrorsAndKeepTheExistingFile)
{
    // contentLength is the announced length. In "cut off", 1000 bytes are announced but fewer are
    // sent, which surfaces as a network error with status 0. An announced length over 64 MiB is
    // refused as too large while the status of 200 is still reported. The 404 body's error field
    // does not replace the "HTTP 404" text.
    const struct
    {
        const char* name;
        int status;
        juce::String bodyBase64;
        int contentLength; // announced; -1: the true length
        const char* error;
        CommunityErrorKind kind;
        int reportedStatus;
    } rows[] = {
        { "not found", 404, base64Of ("{\"error\":\"not_found\"}"), -1, "HTTP 404",
          CommunityErrorKind::Client, 404 },
        { "server error", 503, {}, -1, "HTTP 503", CommunityErrorKind::Server, 503 },
        { "empty body", 200, {}, -1, "Empty download", CommunityErrorKind::Other, 200 },
        { "cut off", 200, base64Of ("only part of it"), 1000, "Network error", CommunityErrorKind::Network,
          0 },
        { "announced larger than any preset", 200, base64Of ("small"), 64 * 1024 * 1024 + 1,
          "Download too large", CommunityErrorKind::Other, 200 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Rewritten each row because the rows share one temp folder, so every row starts with the
        // user's file in place.
        const auto existing = temp.writeText ("presets/abc123.tfunc", "the user's file");
        service->script (downloadScript ("abc123", row.status, row.bodyBase64, {}, row.contentLength));

        const auto result = download ("abc123", temp.file ("presets"));
        EXPECT_EQ (result.error, row.error);
        EXPECT_EQ (result.errorKind, row.kind);
        EXPECT_EQ (result.httpStatus, row.reportedStatus);
        EXPECT_EQ (result.file, juce::File());
        EXPECT_EQ (existing.loadFileAsString(), "the user's file");
        // Only the user's file remains, so a failed download leaves no partial or temporary file
        // beside it.
        EXPECT_EQ (filesIn (temp.file ("presets")), juce::StringArray ("abc123.tfunc"));

        // After each failure the client still completes a further request. This slug is
        // unscripted, and the expected status is 404.
        const auto preview = fetch ("abc123-missing");
        EXPECT_EQ (preview.httpStatus, 404);
    }
}

TEST_F (CommunityDownload, ABodyPastTheClientsLimitIsRefusedWhileReading)
{
    // Lowered so the limit can be crossed with a small body.
    client->maxDownloadBytes = 1000;
    // No length announced up front: the reply ends when the connection closes.
    auto script = juce::JSON::parse (downloadScript ("big", 200, {}));
    // The body is replaced by a bodySize one byte over the limit with no announced length, so the
    // refusal has to happen while bytes are read.
    script.getDynamicObject()->removeProperty ("bodyBase64");
    script.getDynamicObject()->setProperty ("bodySize", 1001);
    service->script (json (script));
    const auto result = fetch ("big");
    EXPECT_EQ (result.error, "Download too large");
    EXPECT_TRUE (result.data.isEmpty());

    // Exactly 1000 bytes are accepted, so the limit is inclusive.
    service->script (downloadScript ("fits", 200, base64Of (juce::String::repeatedString ("y", 1000))));
    EXPECT_EQ (fetch ("fits").data.getSize(), 1000u);
}

TEST_F (CommunityDownload, TheSameSlugDownloadedTwiceReplacesTheFile)
{
    // Replies are queued in order: the first download receives level 0.25 and the second receives
    // 0.5.
    service->script (downloadScript ("abc123", 200, base64Of (presetBytes (0.25))));
    service->script (downloadScript ("abc123", 200, base64Of (presetBytes (0.5))));
    const auto first = download ("abc123", temp.folder);
    EXPECT_EQ (slugOf (first.file), "abc123"); // stamped, so that the next download knows it
    const auto second = download ("abc123", temp.folder);
    // Same path, not "abc123 2.tfunc": the slug stamped by the first download marks the file as
    // this preset, so it is replaced.
    EXPECT_EQ (first.file, second.file);
    EXPECT_EQ (levelOf (second.file), 0.5);
    EXPECT_EQ (slugOf (second.file), "abc123");
    EXPECT_EQ (filesIn (temp.folder), juce::StringArray ("abc123.tfunc"));
}

TEST_F (CommunityDownload, AServerNameTakenByAnythingButTheSamePresetGivesAFreeName)
{
    // Writes a real preset and, unless the slug is empty, stamps it with that remote slug,
    // creating the parent folder first.
    const auto stamped = [] (const juce::File& file, double level, const juce::String& slug)
    {
        const auto bytes = presetBytes (level);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        if (slug.isNotEmpty())
        {
            EXPECT_TRUE (Service::stampPresetRemoteMetadata (file, slug, {}, {}, {}, {}));
        }
    };
    // Only a regular file stamped with the downloaded slug "warm" is overwritten. Another slug, no
    // slug, a non-preset file, a folder, or a link, even one pointing at the same preset, pushes
    // the download to the next "Warm Tape N" name starting at 2. A matching file at a later
    // candidate is reused rather than skipped.
    const struct
    {
        const char* name;
        std::function<void (const juce::File& folder)> arrange;
        const char* expectedFile;
    } rows[] = {
        { "nothing there", [] (const juce::File&) {}, "Warm Tape.tfunc" },
        { "the same preset",
          [&] (const juce::File& f) { stamped (f.getChildFile ("Warm Tape.tfunc"), 0.125, "warm"); },
          "Warm Tape.tfunc" },
        { "another preset",
          [&] (const juce::File& f) { stamped (f.getChildFile ("Warm Tape.tfunc"), 0.125, "cold"); },
          "Warm Tape 2.tfunc" },
        { "a preset without a slug",
          [&] (const juce::File& f) { stamped (f.getChildFile ("Warm Tape.tfunc"), 0.125, {}); },
          "Warm Tape 2.tfunc" },
        { "a file that is no preset",
          [] (const juce::File& f)
          { f.getChildFile ("Warm Tape.tfunc").replaceWithText ("the user's notes"); },
          "Warm Tape 2.tfunc" },
        { "a folder", [] (const juce::File& f) { f.getChildFile ("Warm Tape.tfunc/inside").create(); },
          "Warm Tape 2.tfunc" },
        { "a link to the same preset elsewhere",
          [&] (const juce::File& f)
          {
              // The link target sits beside the Downloads folder, so following the link would
              // write outside the folder and change a file the check below reads.
              const auto elsewhere = f.getSiblingFile ("elsewhere.tfunc");
              stamped (elsewhere, 0.125, "warm");
              f.createDirectory();
              EXPECT_TRUE (elsewhere.createSymbolicLink (f.getChildFile ("Warm Tape.tfunc"), false));
          },
          "Warm Tape 2.tfunc" },
        { "another preset first, then the same one",
          [&] (const juce::File& f)
          {
              stamped (f.getChildFile ("Warm Tape.tfunc"), 0.125, "cold");
              stamped (f.getChildFile ("Warm Tape 2.tfunc"), 0.125, "warm");
          },
          "Warm Tape 2.tfunc" },
        { "the next names taken as well",
          [&] (const juce::File& f)
          {
              stamped (f.getChildFile ("Warm Tape.tfunc"), 0.125, "cold");
              f.getChildFile ("Warm Tape 2.tfunc").replaceWithText ("x");
              // Candidate 3 is a preset without a slug, so it is also taken, and the first free
              // name is 4.
              stamped (f.getChildFile ("Warm Tape 3.tfunc"), 0.125, {});
          },
          "Warm Tape 4.tfunc" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const TempFolder root { "kxd-download-name" };
        const auto folder = root.file ("Downloads");
        folder.createDirectory();
        row.arrange (folder);
        // Snapshots every other entry with its size, leaving out the expected file because it may
        // be legitimately replaced. A changed size would reveal an overwrite elsewhere.
        juce::StringArray before;
        for (const auto& name : filesIn (folder))
            if (name != row.expectedFile)
                before.add (name + "=" + juce::String (folder.getChildFile (name).getSize()));

        service->script (
            downloadScript ("warm", 200, base64Of (presetBytes (0.75)),
                            header ("Content-Disposition", "attachment; filename=\"Warm Tape.tfunc\"")));
        const auto result = download ("warm", folder);
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.file, folder.getChildFile (row.expectedFile));
        // Written as a regular file, not through a link sitting at the chosen name.
        EXPECT_FALSE (result.file.isSymbolicLink());
        EXPECT_EQ (levelOf (result.file), 0.75);
        EXPECT_EQ (slugOf (result.file), "warm");

        // Everything else in the folder is as it was; a link's target too.
        juce::StringArray after;
        // Same snapshot after the download, for comparison with the one taken before.
        for (const auto& name : filesIn (folder))
            if (name != row.expectedFile)
                after.add (name + "=" + juce::String (folder.getChildFile (name).getSize()));
        EXPECT_EQ (after, before);
        // Only the link row creates elsewhere.tfunc. Its level staying at 0.125 shows the link was
        // not followed.
        if (const auto elsewhere = folder.getSiblingFile ("elsewhere.tfunc"); elsewhere.existsAsFile())
        {
            EXPECT_EQ (levelOf (elsewhere), 0.125);
        }
    }
}

TEST_F (CommunityDownload, BytesThatCannotCarryASlugAreSavedButNeverReplaced)
{
    // "first" and "second" are not presets, so no slug can be stamped. The first file cannot be
    // recognised later, and the second download takes "abc123 2.tfunc" instead of replacing it.
    service->script (downloadScript ("abc123", 200, base64Of ("first")));
    service->script (downloadScript ("abc123", 200, base64Of ("second")));
    const auto first = download ("abc123", temp.folder);
    const auto second = download ("abc123", temp.folder);
    EXPECT_EQ (first.file.loadFileAsString(), "first");
    EXPECT_EQ (second.file, temp.file ("abc123 2.tfunc"));
    EXPECT_EQ (second.file.loadFileAsString(), "second");
}

TEST_F (CommunityDownload, ATargetFolderThatCannotBeMadeIsReportedWithoutARequest)
{
    // A regular file where a folder is needed makes folder creation fail before any request is
    // sent, hence status 0 and no recorded requests.
    const auto blocker = temp.writeText ("file-not-folder", "x");
    const auto result = download ("abc123", blocker.getChildFile ("presets"));
    EXPECT_TRUE (result.error.startsWith ("Could not create target directory: ")) << result.error;
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Other);
    EXPECT_EQ (result.httpStatus, 0);
    EXPECT_EQ (service->requests().size(), 0);
}

TEST_F (CommunityDownload, WhenNoFreeNameIsLeftNothingIsWritten)
{
    // Fills every candidate name: the base name plus numbers 2 through maxDownloadNameCandidates.
    // That is maxDownloadNameCandidates files in all, the count checked at the end.
    temp.writeText ("abc123.tfunc", "x");
    for (int i = 2; i <= Service::maxDownloadNameCandidates; ++i)
        temp.writeText ("abc123 " + juce::String (i) + ".tfunc", "x");
    service->script (downloadScript ("abc123", 200, base64Of ("x")));
    const auto result = download ("abc123", temp.folder);
    EXPECT_EQ (result.error, "Could not write file to disk");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Other);
    // The reply itself succeeded, so its status of 200 is reported alongside the write failure.
    EXPECT_EQ (result.httpStatus, 200);
    EXPECT_EQ (result.file, juce::File());
    EXPECT_EQ (filesIn (temp.folder).size(), Service::maxDownloadNameCandidates);
}

TEST_F (CommunityDownload, PreviewBytesArriveExactlyAndNothingIsSaved)
{
    juce::MemoryBlock bytes;
    // Appends one byte of i on each step, giving 70000 bytes that cycle through byte values.
    for (int i = 0; i < 70000; ++i)
        bytes.append (&i, 1); // every byte value, several times over
    // The header carries a hostile name, but fetch only returns bytes, and the empty temp folder
    // afterwards shows nothing was saved.
    service->script (downloadScript ("abc123", 200, juce::Base64::toBase64 (bytes.getData(), bytes.getSize()),
                                     header ("Content-Disposition", "attachment; filename=\"../x\"")));
    const auto result = fetch ("abc123");
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.httpStatus, 200);
    EXPECT_TRUE (result.data == bytes);
    EXPECT_EQ (filesIn (temp.folder).size(), 0);
}

TEST_F (CommunityDownload, NoConnectionIsANetworkError)
{
    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // The client is rebuilt after ZARVEL_BASE_URL is pointed at a port with nothing listening. A
    // refused connection is reported with status 0.
    client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    const auto result = fetch ("abc123");
    EXPECT_EQ (result.error, "Network error");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Network);
    EXPECT_EQ (result.httpStatus, 0);
}

TEST_F (CommunityDownload, DestroyingTheClientEndsADownloadInProgress)
{
    auto script = juce::JSON::parse (downloadScript ("slow", 200, base64Of ("late")));
    // The reply is held back for a minute, far longer than the destruction is allowed to take.
    script.getDynamicObject()->setProperty ("delayMs", 60000);
    service->script (json (script));
    int delivered = 0;
    client->downloadPreset ("slow", temp.folder, "tfunc", [&] (CommunityDownloadResult) { ++delivered; });
    // Waits until the request has reached the service, so the client is destroyed while the
    // request is outstanding.
    ASSERT_TRUE (test_support::waitFor ([&] { return service->requests().size() == 1; }, 30000));

    // Far less than the server's delay: the stream was cancelled, not waited out.
    EXPECT_TRUE (test_support::destroyedPromptly (client));
    // Pumps the message loop for 50 ms so that any callback already queued would run. It must not,
    // and no file may appear.
    test_support::pumpMessages (50);
    EXPECT_EQ (delivered, 0);
    EXPECT_EQ (filesIn (temp.folder).size(), 0);
}
