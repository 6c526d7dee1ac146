/*
 * Tests ContentStore, which keeps curves of doubles under their XXH3 64-bit hash and hands back
 * pointers that keep a copy alive. rampCurve builds a straight line from minus slope to plus
 * slope. The tests check that equal content is stored once without allocating and that empty and
 * unknown keys behave as expected. They also check that a curve with a NaN is replaced while
 * earlier readers keep their copy, and that four threads storing and looking up at once always
 * find the right content.
 */
#include "dsp/ContentStore.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using transfer_function_editor::ContentStore;

namespace
{
std::vector<double> rampCurve (double slope, size_t n = 16384)
{
    std::vector<double> curve (n);
    for (size_t i = 0; i < n; ++i)
        curve[i] = slope * (2.0 * (double) i / (double) (n - 1) - 1.0);
    return curve;
}
} // namespace

TEST (ContentStore, EqualCurvesAreStoredOnceUnderTheirHash)
{
    ContentStore store;
    const auto curve = rampCurve (0.5);

    const auto key = store.store (curve);
    // The key is XXH3 over the raw bytes, so the curve's length is part of what gets hashed.
    EXPECT_EQ (key, XXH3_64bits (curve.data(), curve.size() * sizeof (double)));
    const auto first = store.lookup (key);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (*first, curve);

    // The same content again: same key, the stored copy is kept and nothing is allocated.
    const auto again = curve;
    {
        // RealtimeGuard counts allocations within its scope, and storing equal content must make
        // none.
        test_support::RealtimeGuard guard;
        EXPECT_EQ (store.store (again), key);
        EXPECT_EQ (guard.counts().allocations, 0);
    }
    // The lookup returns the very object stored first, not a new copy.
    EXPECT_EQ (store.lookup (key).get(), first.get());

    // Another curve gets another key; both stay retrievable.
    const auto other = rampCurve (-0.5);
    const auto otherKey = store.store (other);
    EXPECT_NE (otherKey, key);
    EXPECT_EQ (*store.lookup (otherKey), other);
    EXPECT_EQ (*store.lookup (key), curve);

    // Curves of different lengths with a common prefix are different content.
    const std::vector<double> prefix (curve.begin(), curve.begin() + 100);
    const auto prefixKey = store.store (prefix);
    EXPECT_NE (prefixKey, key);
    EXPECT_EQ (*store.lookup (prefixKey), prefix);
}

TEST (ContentStore, EmptyAndUnknownKeys)
{
    ContentStore store;
    // Before anything is stored, key 0 finds nothing like any other key.
    EXPECT_EQ (store.lookup (0), nullptr);
    EXPECT_EQ (store.lookup (0x1234567890abcdefull), nullptr);

    // An empty curve is stored under key 0 and looks up as an empty vector.
    EXPECT_EQ (store.store ({}), 0u);
    const auto empty = store.lookup (0);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->empty());
}

TEST (ContentStore, ACurveWithNaNIsStoredAfreshButEarlierReadersKeepTheirCopy)
{
    ContentStore store;
    auto curve = rampCurve (1.0, 64);
    curve[10] = std::numeric_limits<double>::quiet_NaN();

    const auto key = store.store (curve);
    const auto held = store.lookup (key);
    ASSERT_NE (held, nullptr);

    EXPECT_EQ (store.store (curve), key); // never equal to itself, so replaced under the same key
    const auto replaced = store.lookup (key);
    ASSERT_NE (replaced, nullptr);
    // The NaN copy was replaced by a different object under the same key.
    EXPECT_NE (replaced.get(), held.get());

    // The reader that looked up the first copy still owns it.
    ASSERT_EQ (held->size(), 64u);
    EXPECT_TRUE (std::isnan ((*held)[10]));
    EXPECT_EQ ((*held)[63], 1.0);
}

TEST (ContentStore, ConcurrentStoresAndLookupsAgree)
{
    ContentStore store;
    constexpr int kThreads = 4;
    constexpr int kCurves = 50;
    std::vector<std::vector<double>> curves;
    for (int c = 0; c < kCurves; ++c)
        curves.push_back (rampCurve (c / 50.0, 256));

    std::vector<std::thread> threads;
    std::vector<int> mismatches (kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back (
            [&, t]
            {
                for (int round = 0; round < 4; ++round)
                {
                    for (int c = 0; c < kCurves; ++c)
                    {
                        // Each thread starts at a different offset (t times 7), so the threads
                        // store the same curves in different orders. Each thread makes 200 store
                        // and lookup pairs in total.
                        const auto& curve = curves[(size_t) (c + t * 7) % kCurves];
                        const auto found = store.lookup (store.store (curve));
                        // Each thread counts mismatches in its own slot, so no counter is shared
                        // between threads.
                        if (found == nullptr || *found != curve)
                            ++mismatches[(size_t) t];
                    }
                }
            });
    }
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ (mismatches[(size_t) t], 0) << t;
}
