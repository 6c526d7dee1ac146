/*
 * Tests catalogue listing and reply parsing. The fixture tests script or seed the fake service,
 * call listPresets or paginatedListPresets, and then inspect the result and the requests the
 * service recorded. Paging advances the offset by the number of entries each page returned. It
 * stops on a page shorter than the reported size or an empty page, on any failure, after
 * maxPagesPerListing pages, or when maxListingEntries would be exceeded. The plain TEST cases call
 * the reply parsers directly on built values, without any network. They check field defaults,
 * length and count bounds, nesting depth, timestamp zones, integer clamping, and number lengths.
 */
#include "services/community/CommunityReplies.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ZarvelCommunityClient.h"
#include "support/FakeCommunityFixture.h"
#include "support/PeakResident.h"

#include <gtest/gtest.h>

#include <limits>

using Service::CommunityErrorKind;
using Service::CommunityListResult;
using Service::CommunityPreset;
using Service::ZarvelCommunityClient;
using test_support::Deliveries;

namespace
{
class CommunityListing : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        // Built after the base SetUp, for the same reason as in the download tests; the
        // no-connection test rebuilds it after changing ZARVEL_BASE_URL.
        client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    }

    CommunityListResult list (const ZarvelCommunityClient::ListQuery& query, bool paginated = false,
                              int timeoutMs = 60000)
    {
        Deliveries<CommunityListResult> deliveries;
        if (paginated)
            client->paginatedListPresets (query, deliveries.completion());
        else
            client->listPresets (query, deliveries.completion());
        // EXPECT rather than ASSERT, so a timeout falls through to an empty default result. Long
        // pagination tests pass a larger timeout.
        EXPECT_TRUE (deliveries.waitForCount (1, timeoutMs));
        return deliveries.results.empty() ? CommunityListResult {} : deliveries.results[0];
    }

    // `count` entries "p0", "p1", ... created a minute apart, newest last.
    void seedPresets (int count, int pageCap = 1000)
    {
        // Entry i is created i minutes after a fixed base time, so a higher index is newer and a
        // newest-first listing starts at the last entry.
        juce::Array<juce::var> presets;
        for (int i = 0; i < count; ++i)
        {
            auto entry = std::make_unique<juce::DynamicObject>();
            entry->setProperty ("slug", "p" + juce::String (i));
            entry->setProperty ("createdAt",
                                juce::Time (juce::int64 (1714557600000) + i * 60000).toISO8601 (true));
            presets.add (juce::var (entry.release()));
        }
        auto seed = std::make_unique<juce::DynamicObject>();
        seed->setProperty ("presets", presets);
        // pageCap limits how many entries the fake returns per page, whatever limit the query asks
        // for.
        seed->setProperty ("pageCap", pageCap);
        service->seed (juce::JSON::toString (juce::var (seed.release()), true));
    }

    static juce::StringArray queriesOf (const juce::Array<juce::var>& requests)
    {
        juce::StringArray queries;
        for (const auto& request : requests)
            queries.add (request["query"].toString());
        return queries;
    }

    std::unique_ptr<ZarvelCommunityClient> client;
};

TEST_F (CommunityListing, TheQueryStringHasItsFixedOrderAndEscaping)
{
    // Only type, q and tags are set, so sort, limit and offset show their defaults (newest, 50, 0)
    // in the first expected query.
    ZarvelCommunityClient::ListQuery query;
    query.type = "curve";
    query.q = "warm tape";
    query.tags = { "Lo-Fi", "Bass" };
    list (query);

    query = {};
    query.sort = "popular";
    query.limit = 1000;
    query.offset = 2000;
    // Covers multi-byte UTF-8 (é becomes %C3%A9), "&" as %26, "%" as %25 and space as %20, while
    // parentheses and "~" stay as they are. The ":" and "+" in since are escaped as well.
    query.q = juce::String::fromUTF8 ("caf\xc3\xa9 & (50%)~");
    query.since = "2024-05-01T10:20:30+02:00";
    list (query);

    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 2);
    EXPECT_EQ (requests[0]["method"].toString(), "GET");
    EXPECT_EQ (
        requests[0]["path"].toString() + "?" + requests[0]["query"].toString(),
        "/api/community/presets?sort=newest&limit=50&offset=0&type=curve&q=warm%20tape&tag=Lo-Fi&tag=Bass");
    // Parameters always appear in this order: sort, limit, offset, type, q, one tag parameter per
    // tag, then since.
    EXPECT_EQ (requests[1]["query"].toString(), "sort=popular&limit=1000&offset=2000&q=caf%C3%A9%20%26%20(50%"
                                                "25)~&since=2024-05-01T10%3A20%3A30%2B02%3A00");
    // Listings are public: no token is sent.
    EXPECT_EQ (test_support::recordedHeader (requests[0], "Authorization"), "");
}

TEST_F (CommunityListing, EntriesAreReadFieldByFieldInReplyOrderWithTheReportedLimit)
{
    // The first entry sets every field, including a non-default status. The second has only a
    // slug, which shows which fields are optional.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "body": {"limit": 25, "presets": [
        {"slug": "warm-tape", "title": "Warm Tape", "description": "Soft knee", "tags": ["Lo-Fi", "Bass"],
         "author": "ada", "type": "curve", "fileSize": 1048576, "downloadCount": 42,
         "createdAt": "2024-05-01T10:20:30Z", "updatedAt": "2024-05-02T10:20:30Z", "status": "deleted"},
        {"slug": "second"}]}})");

    const auto result = list ({});
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::None);
    EXPECT_EQ (result.httpStatus, 200);
    EXPECT_EQ (result.limit, 25);
    ASSERT_EQ (result.presets.size(), 2u);

    CommunityPreset expected;
    expected.slug = "warm-tape";
    expected.title = "Warm Tape";
    expected.description = "Soft knee";
    expected.tags = { "Lo-Fi", "Bass" };
    expected.author = "ada";
    expected.type = "curve";
    expected.fileSize = 1048576;
    expected.downloadCount = 42;
    expected.createdAt = "2024-05-01T10:20:30Z";
    expected.updatedAt = "2024-05-02T10:20:30Z";
    expected.status = "deleted";
    EXPECT_EQ (result.presets[0], expected);
    EXPECT_EQ (result.presets[1].slug, "second");
    // A missing status reads as "active".
    EXPECT_EQ (result.presets[1].status, "active");
}

TEST_F (CommunityListing, FailuresCarryTheirTextAndKind)
{
    // A 200 reply is Malformed when the body is not JSON, when presets is not an array, when the
    // top level is an array, or when presets is missing. For error statuses, a non-empty "error"
    // field becomes the text, otherwise "HTTP <status>". 4xx maps to Client, 5xx to Server, and a
    // 302 is not followed and maps to Other.
    const struct
    {
        const char* script;
        int status;
        const char* error;
        CommunityErrorKind kind;
    } rows[] = {
        { R"({"status": 200, "body": "<html>not json</html>"})", 200, "Malformed response",
          CommunityErrorKind::Other },
        { R"({"status": 200, "body": {"presets": {"slug": "x"}}})", 200, "Malformed response",
          CommunityErrorKind::Other },
        { R"({"status": 200, "body": [{"slug": "x"}]})", 200, "Malformed response",
          CommunityErrorKind::Other },
        { R"({"status": 200, "body": {"limit": 5}})", 200, "Malformed response", CommunityErrorKind::Other },
        { R"({"status": 404, "body": {"error": "gone"}})", 404, "gone", CommunityErrorKind::Client },
        { R"({"status": 429, "body": {"error": ""}})", 429, "HTTP 429", CommunityErrorKind::Client },
        { R"({"status": 503, "body": "busy"})", 503, "HTTP 503", CommunityErrorKind::Server },
        { R"({"status": 302, "headers": {"Location": "http://example.com/"}})", 302, "HTTP 302",
          CommunityErrorKind::Other },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.script);
        // Each row starts from a reset service, so earlier scripts and recorded requests do not
        // leak in.
        service->reset();
        auto script = juce::JSON::parse (row.script);
        script.getDynamicObject()->setProperty ("path", "/api/community/presets");
        service->script (juce::JSON::toString (script, true));

        const auto result = list ({});
        EXPECT_EQ (result.httpStatus, row.status);
        EXPECT_EQ (result.error, row.error);
        EXPECT_EQ (result.errorKind, row.kind);
        EXPECT_TRUE (result.presets.empty());
        // Every failure reports limit as -1, the same value paginated results carry.
        EXPECT_EQ (result.limit, -1);
    }
}

TEST_F (CommunityListing, WithoutAConnectionTheListingIsANetworkError)
{
    ::setenv ("ZARVEL_BASE_URL", test_support::FakeCommunityService::closedPortUrl().toRawUTF8(), 1);
    // A closed port gives no status at all, so httpStatus stays 0 and the kind is Network.
    client = std::make_unique<ZarvelCommunityClient> (std::make_unique<Service::JuceHttpTransport>());
    const auto result = list ({});
    EXPECT_EQ (result.httpStatus, 0);
    EXPECT_EQ (result.error, "Network error");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Network);
}

TEST_F (CommunityListing, PaginationFollowsTheReportedPageSize)
{
    // 350 entries served 200 per page although 1000 are asked for. The first page returns 200, so
    // the next offset is 200. The second page returns 150, fewer than 200, and paging stops after
    // two requests.
    seedPresets (350, 200);
    ZarvelCommunityClient::ListQuery query;
    query.limit = 1000;
    const auto result = list (query, true);

    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.httpStatus, 200);
    // A combined listing reports limit as -1 even when it succeeds.
    EXPECT_EQ (result.limit, -1);
    ASSERT_EQ (result.presets.size(), 350u);
    EXPECT_EQ (result.presets.front().slug, "p349"); // newest first
    EXPECT_EQ (result.presets.back().slug, "p0");
    EXPECT_EQ (queriesOf (service->requests()), juce::StringArray ({ "sort=newest&limit=1000&offset=0",
                                                                     "sort=newest&limit=1000&offset=200" }));
}

TEST_F (CommunityListing, PaginationStopsOnAnEmptyPage)
{
    // With limit 2, the pages hold 2, 2 and then 0 entries. Only the empty third page, at offset
    // 4, ends the listing.
    seedPresets (4);
    ZarvelCommunityClient::ListQuery query;
    query.limit = 2;
    const auto result = list (query, true);
    EXPECT_EQ (result.presets.size(), 4u);
    EXPECT_EQ (queriesOf (service->requests()),
               juce::StringArray ({ "sort=newest&limit=2&offset=0", "sort=newest&limit=2&offset=2",
                                    "sort=newest&limit=2&offset=4" }));
}

TEST_F (CommunityListing, AFailingPageDeliversOnlyTheFailure)
{
    seedPresets (250);
    // Pages of 100 at offsets 0 and 100 succeed. The page at offset 200 fails, and the 200 entries
    // already read are discarded.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "queryContains": "offset=200",
                         "status": 500, "body": {"error": "database down"}})");
    ZarvelCommunityClient::ListQuery query;
    query.limit = 100;
    const auto result = list (query, true);
    EXPECT_TRUE (result.presets.empty());
    EXPECT_EQ (result.httpStatus, 500);
    EXPECT_EQ (result.error, "database down");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Server);
    EXPECT_EQ (result.limit, -1);
    EXPECT_EQ (service->requests().size(), 3);
}

TEST_F (CommunityListing, PaginationEndsAfterAHundredFullPages)
{
    // Every request returns a full one-entry page, so paging never sees a short page and ends only
    // at the page limit of 100.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "count": 0,
                         "body": {"limit": 1, "presets": [{"slug": "again"}]}})");
    ZarvelCommunityClient::ListQuery query;
    query.limit = 1;
    const auto result = list (query, true, 240000);
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.presets.size(), 100u);
    EXPECT_EQ (service->requests().size(), 100);
}

TEST_F (CommunityListing, PagesOfEmptyEntriesAreRefusedWithoutFillingMemory)
{
    // Four pages of 2 MiB, about 700,000 "{}" entries each: kept as entries, they took gigabytes.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "count": 4,
                         "repeat": {"head": "{\"presets\": [", "item": "{}", "joiner": ",", "tail": "]}",
                                    "times": 699000}})");
    // A limit of 1000 per page, while each page holds about 699,000 entries.
    ZarvelCommunityClient::ListQuery query;
    query.limit = 1000;

    // Peak resident memory is measured around the listing alone, so earlier tests' peaks do not
    // count.
    test_support::resetPeakResident();
    const auto before = test_support::peakResidentBytes();
    const auto result = list (query, true, 240000);
    const auto growth = test_support::peakResidentBytes() - before;

    EXPECT_EQ (result.error, "Malformed response");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Other);
    EXPECT_TRUE (result.presets.empty());
    // The first page is refused, because it holds more entries than were asked for, before any
    // later page is requested.
    EXPECT_EQ (service->requests().size(), 1);
    // Generous: the one page's text and its parsed JSON, under a sanitizer too.
    EXPECT_LT (growth, juce::int64 (384) * 1024 * 1024) << "peak grew by " << growth << " bytes";
}

TEST_F (CommunityListing, APageHoldsAtMostTheEntriesAskedForAndOnlyThoseWithASlug)
{
    const auto page = [] (const char* entries)
    {
        return juce::String (R"({"method": "GET", "path": "/api/community/presets", "body": {"presets": [)")
               + entries + "]}}";
    };
    // Six elements, of which only "a" and "b" have a non-empty slug. The others are an empty
    // object, a title without a slug, an empty slug and a bare number.
    const char* mixed = R"({"slug": "a"}, {}, {"title": "no slug"}, {"slug": ""}, 7, {"slug": "b"})";
    const struct
    {
        const char* name;
        juce::String script;
        int limit;
        juce::StringArray slugs;
        const char* error;
    } rows[] = {
        { "slugless entries are dropped", page (mixed), 6, { "a", "b" }, "" },
        { "more entries than asked for", page (mixed), 5, {}, "Malformed response" },
        { "more than asked, all slugless", page ("{}, {}, {}"), 2, {}, "Malformed response" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        service->reset();
        service->script (row.script);
        ZarvelCommunityClient::ListQuery query;
        query.limit = row.limit;
        const auto result = list (query);
        juce::StringArray slugs;
        for (const auto& preset : result.presets)
            slugs.add (preset.slug);
        EXPECT_EQ (slugs, row.slugs);
        EXPECT_EQ (result.error, row.error);
    }

    // A full page stays full when some of its entries are dropped: the next page starts after all of them.
    service->reset();
    // The first page holds three raw entries, one of them slugless. It counts as full at limit 3,
    // and the next offset is 3, not 2.
    service->script (R"({"method": "GET", "path": "/api/community/presets", "queryContains": "offset=0",
                         "body": {"presets": [{"slug": "a"}, {}, {"slug": "b"}]}})");
    service->script (R"({"method": "GET", "path": "/api/community/presets", "queryContains": "offset=3",
                         "body": {"presets": [{"slug": "c"}]}})");
    ZarvelCommunityClient::ListQuery query;
    query.limit = 3;
    const auto result = list (query, true);
    EXPECT_EQ (result.error, "");
    ASSERT_EQ (result.presets.size(), 3u);
    EXPECT_EQ (result.presets[2].slug, "c");
    EXPECT_EQ (queriesOf (service->requests()),
               juce::StringArray ({ "sort=newest&limit=3&offset=0", "sort=newest&limit=3&offset=3" }));
}

TEST_F (CommunityListing, AListingPastTheTotalCapEndsWithAnError)
{
    // The default leaves room for a whole cold sync: the popular 500 and 100 pages of 1000.
    EXPECT_EQ (client->maxListingEntries, 500 + ZarvelCommunityClient::maxPagesPerListing * 1000);

    // With 3 per page and a cap of 7, the totals after each page are 3, 6 and 9. The third page
    // crosses the cap and produces the error after three requests.
    seedPresets (12);
    client->maxListingEntries = 7;
    ZarvelCommunityClient::ListQuery query;
    query.limit = 3;
    const auto result = list (query, true);
    EXPECT_EQ (result.error, "Listing too large");
    EXPECT_EQ (result.errorKind, CommunityErrorKind::Other);
    EXPECT_TRUE (result.presets.empty());
    EXPECT_EQ (service->requests().size(), 3);

    // With a cap of 12, four full pages give exactly 12 entries, then an empty page ends the
    // listing without error.
    client->maxListingEntries = 12;
    EXPECT_EQ (list (query, true).presets.size(), 12u);
}

TEST (CommunityPresetEntry, MissingOrOddValuesFallBackToTheirDefaults)
{
    // An absent or empty status reads as "active". A non-numeric fileSize reads as 0, while
    // 3000000000 is kept because fileSize is 64-bit. A number title is read as text. Non-array
    // tags give none, while each element of a tags array counts, whatever its type. A non-object
    // value yields every default.
    const struct
    {
        const char* json;
        juce::String status;
        juce::int64 fileSize;
        juce::String title;
        int tagCount;
    } rows[] = {
        { R"({"slug": "a"})", "active", 0, "", 0 },
        { R"({"status": ""})", "active", 0, "", 0 },
        { R"({"status": "deleted"})", "deleted", 0, "", 0 },
        { R"({"fileSize": 1048576})", "active", 1048576, "", 0 },
        { R"({"fileSize": "big"})", "active", 0, "", 0 },
        { R"({"fileSize": 3000000000})", "active", 3000000000, "", 0 },
        { R"({"title": 42})", "active", 0, "42", 0 },
        { R"({"tags": "Bass"})", "active", 0, "", 0 },
        { R"({"tags": ["Bass", 7, null]})", "active", 0, "", 3 },
        { R"(["not", "an", "object"])", "active", 0, "", 0 },
        { R"("text")", "active", 0, "", 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        const auto preset = Service::parseCommunityPreset (juce::JSON::parse (row.json));
        EXPECT_EQ (preset.status, row.status);
        EXPECT_EQ (preset.fileSize, row.fileSize);
        EXPECT_EQ (preset.title, row.title);
        EXPECT_EQ (preset.tags.size(), row.tagCount);
    }
}

// A hostile catalogue's long names and tag lists are bounded as they are read, so that no list
// paint or filter rebuild goes over them.
TEST (CommunityPresetEntry, TitlesAuthorsAndTagsAreBoundedAsTheyAreRead)
{
    // Builds strings far beyond the limits without writing them out literally.
    const auto repeated = [] (const char* text, int times)
    { return juce::String::repeatedString (text, times); };
    const auto numberedTags = [] (const juce::String& prefix, int count)
    {
        juce::Array<juce::var> tags;
        for (int i = 0; i < count; ++i)
            tags.add (prefix + juce::String (i));
        return tags;
    };
    // Limits: title 128 characters, author 64, a tag 48, and at most 32 tags. Over-long titles and
    // authors are cut to the limit ("Head" + 124 = 128, "Ann" + 61 = 64). An over-long tag is
    // dropped whole and the tags after it are still read.
    const struct
    {
        const char* what;
        juce::String title, author;
        juce::Array<juce::var> tags;
        juce::String keptTitle, keptAuthor;
        juce::StringArray keptTags;
    } rows[] = {
        { "short values stay", "Warm", "Ann", { "Bass", "Lo-Fi" }, "Warm", "Ann", { "Bass", "Lo-Fi" } },
        { "at the limits",
          repeated ("t", 128),
          repeated ("a", 64),
          { repeated ("g", 48) },
          repeated ("t", 128),
          repeated ("a", 64),
          { repeated ("g", 48) } },
        { "long names are cut",
          "Head" + repeated ("t", 100000),
          "Ann" + repeated ("a", 100000),
          {},
          "Head" + repeated ("t", 124),
          "Ann" + repeated ("a", 61),
          {} },
        { "a long tag is dropped, not cut",
          "",
          "",
          { repeated ("g", 49), "Bass", repeated ("x", 100000) },
          "",
          "",
          { "Bass" } },
        { "the first tags are kept", "", "", numberedTags ("t", 50000), "", "",
          []
          {
              // The expected first 32 of 50,000 numbered tags, "t0" to "t31".
              juce::StringArray first;
              for (int i = 0; i < 32; ++i)
                  first.add ("t" + juce::String (i));
              return first;
          }() },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("slug", "s");
        entry->setProperty ("title", row.title);
        entry->setProperty ("author", row.author);
        entry->setProperty ("tags", row.tags);
        const auto preset = Service::parseCommunityPreset (juce::var (entry.release()));
        // Compared without printing texts of 100,000 characters.
        EXPECT_TRUE (preset.title == row.keptTitle) << preset.title.length() << " characters";
        EXPECT_TRUE (preset.author == row.keptAuthor) << preset.author.length() << " characters";
        EXPECT_TRUE (preset.tags == row.keptTags) << preset.tags.size() << " tags";
    }
}

TEST (CommunityReplyJson, DeeplyNestedRepliesAreRefusedWithoutParsing)
{
    // 200,000 nested arrays are refused by parseJsonSafely, which returns void, and a catalogue
    // page wrapping them becomes Malformed.
    const auto nested =
        juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000);
    EXPECT_TRUE (Service::parseJsonSafely (nested).isVoid());

    Service::HttpResponse reply;
    reply.statusCode = 200;
    reply.body = "{\"presets\": " + nested + "}";
    EXPECT_EQ (Service::parseCataloguePage (reply, 1000).result.error, "Malformed response");

    // Brackets inside strings do not count; nesting up to the limit is read.
    const auto atLimit = juce::String::repeatedString ("[", Service::maxJsonDepth)
                         + juce::String::repeatedString ("]", Service::maxJsonDepth);
    // Nesting exactly maxJsonDepth deep is still read, so the limit is inclusive.
    EXPECT_TRUE (Service::parseJsonSafely (atLimit).isArray());
    // A thousand "[" inside a string value do not count toward depth and come back intact.
    EXPECT_EQ (Service::parseJsonSafely ("{\"a\": \"" + juce::String::repeatedString ("[", 1000) + "\"}")["a"]
                   .toString()
                   .length(),
               1000);
}

TEST (CommunityTimestamps, ServiceTimesAreUtcUnlessTheyCarryAZone)
{
    // juce::Time counts months from 0, hence month - 1. The false argument builds the time as UTC
    // rather than local time.
    const auto utc = [] (int year, int month, int day, int hours, int minutes, int seconds)
    { return juce::Time (year, month - 1, day, hours, minutes, seconds, 0, false).toMilliseconds(); };
    const struct
    {
        const char* text;
        juce::int64 expectedMs;
    } rows[] = {
        { "", 0 },
        { "2024-05-01T10:20:30Z", utc (2024, 5, 1, 10, 20, 30) },
        { "2024-05-01 10:20:30", utc (2024, 5, 1, 10, 20, 30) },
        { "2024-05-01T10:20:30", utc (2024, 5, 1, 10, 20, 30) },
        { "2024-05-01T10:20:30-05:00", utc (2024, 5, 1, 15, 20, 30) },
        { "2024-05-01T10:20:30+02:00", utc (2024, 5, 1, 8, 20, 30) },
        { "2024-05-01T10:20:30.250Z", utc (2024, 5, 1, 10, 20, 30) + 250 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_EQ (Service::parseIsoTimestamp (row.text).toMilliseconds(), row.expectedMs);
    }
}

// Every integer a reply carries, in each reader that takes one: as sent when it fits (truncated
// toward zero, text read as a number), its type's nearest end when it does not (a plain conversion
// would be undefined, and UBSan says so), 0 when it is not a number.
TEST (CommunityReplyNumbers, IntegersAreLimitedBeforeTheyAreConverted)
{
    // Expected values for out-of-range rows are the type limits themselves, so clamping rather
    // than wrapping is checked.
    constexpr int intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();
    constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
    // Each number is read as int and as 64-bit. Fractions truncate toward zero (-2.9 gives -2),
    // numeric text is parsed, non-numbers give 0, and anything beyond a type's range, including
    // infinity, gives that type's nearest end. For example, 3000000000 is intMax as int but exact
    // as 64-bit.
    const struct
    {
        const char* json;
        int asInt;
        juce::int64 asInt64;
    } rows[] = {
        { "42", 42, 42 },
        { "-7", -7, -7 },
        { "2.9", 2, 2 },
        { "-2.9", -2, -2 },
        { "null", 0, 0 },
        { R"("12")", 12, 12 },
        { R"("lots")", 0, 0 },
        { R"("nan")", 0, 0 },
        { "3000000000", intMax, 3000000000 },
        { "-2147483649", intMin, -2147483649 },
        { "123456789012345678", intMax, 123456789012345678 },
        { "1e300", intMax, int64Max },
        { "-1e300", intMin, int64Min },
        { "9.3e18", intMax, int64Max },
        { "1e400", intMax, int64Max }, // infinite
        { R"("1e4294967295")", intMax, int64Max },
        { R"("-1e4294967295")", intMin, int64Min },
    };
    const auto reply = [] (const juce::String& body)
    {
        Service::HttpResponse response;
        response.statusCode = 200;
        response.body = body;
        return response;
    };
    // The same text is fed to five readers: downloadCount, fileSize, a catalogue page's limit, the
    // device start reply's expiresIn and the poll reply's accessExpiresIn.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        const juce::String number (row.json);
        const auto entry =
            Service::parseCommunityPreset (juce::JSON::parse (R"({"downloadCount": )" + number + "}"));
        EXPECT_EQ (entry.downloadCount, row.asInt);
        EXPECT_EQ (
            Service::parseCommunityPreset (juce::JSON::parse (R"({"fileSize": )" + number + "}")).fileSize,
            row.asInt64);
        EXPECT_EQ (Service::parseCataloguePage (reply (R"({"presets": [], "limit": )" + number + "}"), 10)
                       .result.limit,
                   row.asInt);
        EXPECT_EQ (Service::parseDeviceStartReply (
                       reply (R"({"verificationUrl": "https://x.test/v", "expiresIn": )" + number + "}"))
                       .expiresIn,
                   row.asInt);
        EXPECT_EQ (Service::parseDevicePollReply (
                       reply (R"({"status": "approved", "accessExpiresIn": )" + number + "}"))
                       .accessExpiresIn,
                   row.asInt);
    }
}
} // namespace

TEST (CommunityReplyJson, IntegersTooLongForTheParserAreRefused)
{
    struct Row
    {
        const char* json;
        bool readable;
    };
    // An integer of 19 or more digits makes parseJsonSafely refuse the whole text, whatever its
    // sign. Exponents are allowed up to nine digits. Digits inside strings, and separate numbers
    // in a row, do not count toward the length.
    const Row rows[] = {
        { R"({"fileSize": 123456789012345678})", true },    // 18 digits: read exactly
        { R"({"fileSize": 1234567890123456789})", false },  // 19 digits would overflow the reader
        { R"({"fileSize": -1234567890123456789})", false }, // the sign does not help
        { R"({"x": 0.12345678901234567890123})", true },    // fraction digits are bounded there
        { R"({"x": 1.5e308, "y": 2E-300})", true },         // exponents up to nine digits
        { R"({"x": 1e1234567890})", false },                // an exponent overflows past nine
        { R"({"x": 1E-1234567890})", false },
        { R"({"slug": "12345678901234567890123"})", true },  // digits inside a string are text
        { R"([1234567890, 1234567890, 1234567890])", true }, // separate numbers do not add up
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        EXPECT_EQ (!Service::parseJsonSafely (row.json).isVoid(), row.readable);
    }
    // The 18-digit value comes back exact as text, so it was not rounded through a double on the
    // way.
    EXPECT_EQ (Service::parseJsonSafely (R"({"fileSize": 123456789012345678})")["fileSize"].toString(),
               "123456789012345678");
}
