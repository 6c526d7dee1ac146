/*
 * Measures parseCataloguePage on one synthetic listing page. catalogueReply builds a status-200
 * reply whose JSON body holds `count` fully populated entries, alternating "curve" and "preset"
 * types and varying slug, title, author, size and downloads by index. The benchmark parses that
 * one reply repeatedly, fails the run if fewer or more entries come back, and reports throughput
 * in body bytes.
 */
#include "services/community/CommunityReplies.h"

#include <benchmark/benchmark.h>

namespace
{
// A listing reply as the service sends it: `count` entries with every field filled in.
Service::HttpResponse catalogueReply (int count)
{
    juce::String body;
    body << "{\"limit\": " << count << ", \"offset\": 0, \"presets\": [";
    for (int i = 0; i < count; ++i)
    {
        // The separator goes only before the second and later entries, so count 2 yields "[{...},
        // {...}]" and count 0 an empty array.
        if (i > 0)
            body << ", ";
        body << "{\"slug\": \"warm-tape-" << i << "\", \"title\": \"Warm Tape " << i
             << "\", \"description\": \"A soft tape knee with a little extra on the low end, number " << i
             << "\", \"tags\": [\"Lo-Fi\", \"Bass\", \"Tape\"], \"author\": \"producer" << (i % 97)
             << "\", \"type\": \"" << (i % 2 == 0 ? "curve" : "preset") << "\", \"fileSize\": " << (65536 + i)
             << ", \"downloadCount\": " << (i * 7) << ", \"createdAt\": \"2024-05-01T10:20:30Z\""
             << ", \"updatedAt\": \"2024-05-02T11:22:33Z\", \"status\": \"active\"}";
    }
    body << "]}";

    Service::HttpResponse reply;
    reply.statusCode = 200;
    reply.body = body;
    return reply;
}

// One page of a cold catalogue sync, parsed on the worker thread.
void BM_ParseCataloguePage (benchmark::State& state)
{
    const auto reply = catalogueReply (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        // The expected page size passed is the same count the body's "limit" field states.
        auto result = Service::parseCataloguePage (reply, static_cast<int> (state.range (0))).result;
        benchmark::DoNotOptimize (result.presets.data());
        if (result.presets.size() != static_cast<size_t> (state.range (0)))
            state.SkipWithError ("the page did not parse");
    }
    // Counts the body's UTF-8 length once per iteration, so the reported rate is parse throughput.
    state.SetBytesProcessed (state.iterations() * reply.body.getNumBytesAsUTF8());
}
BENCHMARK (BM_ParseCataloguePage)->Arg (1000)->Unit (benchmark::kMillisecond);
} // namespace
