/*
 * Tests the curve overlays a WaveformVisualizer keeps by integer id. It checks validation on
 * setOverlay, value-to-point mapping in ring, log and decibel modes, rebuild rules, and the
 * wrapping marker band. It also checks painting while another thread writes the modulator ring,
 * the polyline simplifier, and the themed result. The fixture's 200 x 100 display has no corner
 * radius, no glow and no sum curve, so plot and component coordinates agree. buildOverlayPath is
 * called directly, and subPaths flattens its result into points per sub-path. Overlays point at
 * values, atomics, write indices and versions owned by the test, which keeps them alive while in
 * use.
 */
#include "dsp/pipeline/ModulatorHistory.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/PresetProcessorFixture.h"
#include "ui/curve_editor/PolylineSimplify.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

// Curve overlays on the display: which are stored, where their values land, when their paths are
// rebuilt, and the marker band.
using ui_core::WaveformVisualizer;
using Overlay = WaveformVisualizer::CurveOverlay;

namespace
{
// The points of a path, one list per sub-path.
std::vector<std::vector<juce::Point<float>>> subPaths (const juce::Path& path)
{
    std::vector<std::vector<juce::Point<float>>> result;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        // Each start element opens a new point list. Start and line points are recorded; other
        // element types are not.
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            result.emplace_back();
        if (it.elementType == juce::Path::Iterator::startNewSubPath
            || it.elementType == juce::Path::Iterator::lineTo)
            result.back().push_back ({ it.x1, it.y1 });
    }
    return result;
}

// The modulator history ring as the editor shows it (overlay 200).
Overlay historyOverlay (const dsp_core::audio_pipeline::ModulatorHistory& history)
{
    // The ring is read from the history's kSize atomic slots in ring mode 2. The write index marks
    // the slot after the newest value, and the update counter serves as the version.
    Overlay ring;
    ring.atomicData = history.ring.data();
    ring.count = dsp_core::audio_pipeline::ModulatorHistory::kSize;
    ring.xMode = 2;
    ring.writeIndex = &history.writeIndex;
    ring.version = &history.updateCounter;
    return ring;
}

// A display whose plot is its whole 200 x 100 area.
class OverlayTest : public ::testing::Test
{
protected:
    OverlayTest()
    {
        ui_core::VisualizerStyle style;
        style.cornerRadius = 0.0f;
        style.glowEnabled = false;
        display.setStyle (style);
        display.setSize (200, 100);
        display.setShowSumCurve (false);
    }

    // The overlay points at the vector's storage, so the vector has to stay alive while the
    // overlay is built or set.
    Overlay plain (const std::vector<double>& values) const
    {
        Overlay o;
        o.data = values.data();
        o.count = (int) values.size();
        return o;
    }

    std::vector<std::vector<juce::Point<float>>> pathOf (const Overlay& o) const
    {
        juce::Path path;
        // Builds the path directly, without a paint, so tests read the exact points.
        display.buildOverlayPath (o, path);
        return subPaths (path);
    }

    WaveformVisualizer display;
};
} // namespace

TEST_F (OverlayTest, OnlyValidOverlaysAreStoredAndAnInvalidOneRemovesTheId)
{
    const std::vector<double> two { 0.1, 0.2 }, ring1024 (1024, 0.5), ring1000 (1000, 0.5);
    std::vector<std::atomic<double>> atomics (4);
    const std::atomic<std::int32_t> writeIndex { 0 };
    struct Case
    {
        const char* what;
        Overlay overlay;
    };
    // Copies an overlay, applies one change to the copy and returns it.
    auto with = [] (Overlay o, auto change)
    {
        change (o);
        return o;
    };
    const Case refused[] = {
        { "count 1", with (plain (two), [] (Overlay& o) { o.count = 1; }) },
        { "no values", with (plain (two), [] (Overlay& o) { o.data = nullptr; }) },
        { "both kinds of values", with (plain (two), [&] (Overlay& o) { o.atomicData = atomics.data(); }) },
        { "a ring of 1000",
          with (plain (ring1000), [&] (Overlay& o) { o.xMode = 2, o.writeIndex = &writeIndex; }) },
        { "a write index without ring mode",
          with (plain (ring1024), [&] (Overlay& o) { o.writeIndex = &writeIndex; }) },
        { "a log axis from 0 Hz",
          with (plain (two), [] (Overlay& o) { o.xMode = 1, o.minFrequency = 0.0; }) },
        { "an empty log axis",
          with (plain (two), [] (Overlay& o) { o.xMode = 1, o.minFrequency = o.maxFrequency = 100.0; }) },
        { "a decibel range of 0",
          with (plain (two), [] (Overlay& o) { o.yMode = 2, o.decibelRange = 0.0; }) },
        { "a negative decibel range",
          with (plain (two), [] (Overlay& o) { o.yMode = 2, o.decibelRange = -6.0; }) },
    };
    // Each refused overlay replaces a valid one on id 100, so a refused overlay must also remove
    // whatever the id held before.
    for (const auto& c : refused)
    {
        display.setOverlay (100, plain (two));
        ASSERT_TRUE (display.hasOverlay (100));
        display.setOverlay (100, c.overlay);
        EXPECT_FALSE (display.hasOverlay (100)) << c.what;
    }
    // Each accepted case is then cleared by setting a default overlay, which has no values and so
    // removes the id.
    const Case stored[] = {
        { "two values", plain (two) },
        { "atomic values",
          with (Overlay {}, [&] (Overlay& o) { o.atomicData = atomics.data(), o.count = 4; }) },
        { "a ring of 1024",
          with (plain (ring1024), [&] (Overlay& o) { o.xMode = 2, o.writeIndex = &writeIndex; }) },
        { "a log axis", with (plain (two), [] (Overlay& o) { o.xMode = 1; }) },
    };
    for (const auto& c : stored)
    {
        display.setOverlay (300, c.overlay);
        EXPECT_TRUE (display.hasOverlay (300)) << c.what;
        display.setOverlay (300, {});
    }
    display.setOverlayVisible (42, true); // unknown: nothing happens
    EXPECT_FALSE (display.hasOverlay (42));
}

TEST_F (OverlayTest, ARingDrawsItsNewestValueAtTheRightEdge)
{
    std::vector<double> values (1024);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = (double) i / 1023.0;
    // With write index 5, the newest value is in slot 4 and is drawn at the right edge, x 200. The
    // path then runs leftward through older slots 3, 2 and so on, wraps past slot 0 to 1023, and
    // ends at slot 5, the oldest, at x 0.
    const std::atomic<std::int32_t> writeIndex { 5 };
    auto o = plain (values);
    o.xMode = 2;
    o.writeIndex = &writeIndex;
    const auto paths = pathOf (o);
    ASSERT_EQ (paths.size(), 1u);
    ASSERT_EQ (paths[0].size(), 1024u);
    // Unipolar: value v at 100 (1 - v).
    EXPECT_EQ (paths[0].front(), juce::Point<float> (200.0f, (float) (100.0 * (1.0 - values[4]))));
    EXPECT_EQ (paths[0].back(), juce::Point<float> (0.0f, (float) (100.0 * (1.0 - values[5]))));
    EXPECT_FLOAT_EQ (paths[0][1].y, (float) (100.0 * (1.0 - values[3]))) << "older to the left";

    o.writeIndex = nullptr;
    EXPECT_TRUE (pathOf (o).empty()) << "a ring without its write index draws nothing";
}

TEST_F (OverlayTest, ADecibelCurveIsCutAtTheWindowEdgesWithExactCrossings)
{
    // From -30 dB up to +30 dB and back down to 0 dB, with R = 24: inside only between the crossings.
    std::vector<double> values;
    // 41 values rise from -29.3 to 30.7 dB, then 20 fall by 30.7 / 20 each down to 0 dB. That is
    // 61 values in all, so n is 60.
    for (int i = 0; i <= 40; ++i)
        values.push_back (-30.0 + 60.0 * i / 40.0 + 0.7); // 1.5 dB steps, off the window's edges
    for (int i = 1; i <= 20; ++i)
        values.push_back (values[40] - 30.7 * i / 20.0);
    auto o = plain (values);
    o.yMode = 2;
    o.decibelRange = 24.0;
    const auto n = (double) values.size() - 1.0;
    // Where the segment (i - 1, i) reaches the edge, in plot x.
    const auto crossing = [&] (int i, double edge)
    {
        // This is linear interpolation. Segment 3 to 4 runs from -24.8 to -23.3 dB, so -24 dB is
        // reached 0.8 / 1.5 = 0.53 of the way along, at x 200 * 3.53 / 60 = 11.8.
        const auto x0 = (i - 1) / n, x1 = i / n;
        return (float) (200.0
                        * (x0
                           + (edge - values[(size_t) i - 1]) / (values[(size_t) i] - values[(size_t) i - 1])
                                 * (x1 - x0)));
    };
    const auto firstInside = 4; // -23.3 dB
    const auto firstAbove = 36; // 24.7 dB
    const auto backInside = 45; // 23.0 dB on the way down

    // The window runs from -24 to 24 dB. The first sub-path starts at the -24 crossing, keeps
    // values 4 to 35 and ends at the +24 crossing: 32 + 2 points. Values 36 to 44 lie above and
    // are not drawn. The second sub-path starts at the +24 crossing before value 45 and runs to
    // the end.
    const auto paths = pathOf (o);
    ASSERT_EQ (paths.size(), 2u);
    ASSERT_LT (values[firstInside - 1], -24.0);
    ASSERT_GT (values[firstInside], -24.0);
    ASSERT_GT (values[firstAbove], 24.0);
    ASSERT_LT (values[backInside], 24.0);
    ASSERT_GT (values[backInside - 1], 24.0);
    // Bottom edge (-24 dB) is y 100, top edge (+24 dB) y 0.
    EXPECT_NEAR (paths[0].front().x, crossing (firstInside, -24.0), 1e-3);
    EXPECT_NEAR (paths[0].front().y, 100.0f, 1e-4);
    EXPECT_NEAR (paths[0].back().x, crossing (firstAbove, 24.0), 1e-3);
    EXPECT_NEAR (paths[0].back().y, 0.0f, 1e-4);
    EXPECT_EQ (paths[0].size(), (size_t) (firstAbove - firstInside + 2));
    EXPECT_NEAR (paths[1].front().x, crossing (backInside, 24.0), 1e-3);
    EXPECT_NEAR (paths[1].front().y, 0.0f, 1e-4);
    EXPECT_NEAR (paths[1].back().x, 200.0f, 1e-3);
    EXPECT_NEAR (paths[1].back().y, 50.0f, 1e-3) << "0 dB is the middle";
}

TEST_F (OverlayTest, ValuesBeyondTheirAxisLandOnTheEdge)
{
    struct Case
    {
        const char* what;
        std::uint8_t yMode;
        float gain;
        double value;
        float y;
    };
    const Case cases[] = {
        { "unipolar 1.2", 0, 1.0f, 1.2, 0.0f },    { "unipolar -0.5", 0, 1.0f, -0.5, 100.0f },
        { "unipolar 0.25", 0, 1.0f, 0.25, 75.0f }, { "bipolar 2 x 0.75", 1, 2.0f, 0.75, 0.0f },
        { "bipolar 0.5", 1, 1.0f, 0.5, 25.0f },    { "bipolar 2 x -0.25", 1, 2.0f, -0.25, 75.0f },
        { "6 dB of 24", 2, 1.0f, 6.0, 37.5f },
    };
    for (const auto& c : cases)
    {
        // Three equal values: the middle one lands at x 100, and every point at the case's y,
        // clipped at the plot edges. Bipolar places gain * v at y 50 (1 - gain * v), so 2 * 0.75 =
        // 1.5 lands on the top edge. Decibel mode with no range set places 6 dB at 50 - 50 * 6 /
        // 24 = 37.5.
        const std::vector<double> values (3, c.value);
        auto o = plain (values);
        o.yMode = c.yMode;
        o.gain = c.gain;
        const auto paths = pathOf (o);
        ASSERT_EQ (paths.size(), 1u) << c.what;
        ASSERT_EQ (paths[0].size(), 3u) << c.what;
        EXPECT_FLOAT_EQ (paths[0][1].x, 100.0f) << c.what;
        for (const auto& p : paths[0])
            EXPECT_FLOAT_EQ (p.y, c.y) << c.what;
    }
}

TEST_F (OverlayTest, AVersionedPathIsRebuiltOnlyWhenItsVersionMovesAndARingOnEveryPaint)
{
    std::vector<double> response (1024, -3.0);
    std::atomic<std::uint64_t> version { 7 };
    auto tone = plain (response);
    tone.xMode = 1;
    tone.yMode = 2;
    // The path is rebuilt when the counter moves, when the overlay is shown again after hiding,
    // and after a resize; otherwise it is reused.
    tone.version = &version;
    display.setOverlay (100, tone);
    test_support::renderComponent (display);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 1) << "an unchanged version rebuilds nothing";
    version = 8;
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 2);
    display.setOverlayVisible (100, false);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 2) << "hidden: not drawn";
    display.setOverlayVisible (100, true);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 3) << "shown again: rebuilt";
    display.setSize (210, 100);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 4) << "resized: rebuilt";

    // The history's update counter never moves here, yet its ring path is rebuilt on both paints
    // while the unchanged tone path is kept: 4 + 2 = 6.
    dsp_core::audio_pipeline::ModulatorHistory history;
    display.setOverlay (200, historyOverlay (history));
    test_support::renderComponent (display);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getOverlayPathBuildCount(), 6) << "the ring twice, the tone response kept";
}

TEST_F (OverlayTest, AMarkerBandNearAnEdgeWrapsToTheOtherEdge)
{
    // A flat line across the middle; the band re-draws it in the marker colour.
    const std::vector<double> values (256, 0.5);
    const double position = 0.99;
    auto o = plain (values);
    o.colour = juce::Colours::blue;
    o.alpha = 1.0f;
    o.strokeWidth = 2.0f;
    o.markerPosition = &position;
    o.markerColour = juce::Colours::red;
    o.markerAlpha = 1.0f;
    o.markerWidth = 2.0f;
    o.markerBandWidth = 0.04f; // [0.97, 1.01]: up to the right edge, and from the left edge to 0.01
    display.setOverlay (300, o);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (display, scale);
        test_support::saveImage (image, "curve-overlay-marker-wrap-" + juce::String ((int) scale) + "x");
        // A pixel on the line's row, y 50, at a fraction of the 200-pixel plot width, scaled to
        // the image.
        const auto at = [&] (float plotFraction) {
            return test_support::pixelAt (image, (int) (plotFraction * 200.0f * scale),
                                          (int) (50.0f * scale));
        };
        // Red appears inside the wrapped band at both ends of the plot; blue appears just outside
        // it on either side and in the middle.
        for (const auto x : { 0.002f, 0.975f, 0.995f })
            EXPECT_TRUE (test_support::coloursNear (at (x), juce::Colours::red, 8)) << x << " at " << scale;
        for (const auto x : { 0.02f, 0.5f, 0.96f })
            EXPECT_TRUE (test_support::coloursNear (at (x), juce::Colours::blue, 8)) << x << " at " << scale;
    }
}

TEST (CurveOverlayThreads, TheModulatorRingWrittenByAnotherThreadIsReadCleanly)
{
    test_support::PresetProcessorFixture fixture;
    auto& history = fixture.processor.getModulatorHistory (0);
    WaveformVisualizer display;
    display.setSize (300, 150);
    display.setOverlay (200, historyOverlay (history));
    ASSERT_TRUE (display.hasOverlay (200));

    // Written as the slot stage writes it on the audio thread, while the display paints.
    std::atomic<bool> stop { false };
    std::atomic<int> writes { 0 };
    std::thread writer (
        [&]
        {
            auto phase = 0.0;
            while (!stop.load())
            {
                // The writer stores the value relaxed. It then publishes the write index, wrapped
                // by the mask kSize - 1, with release, and after that bumps the update counter.
                const auto w = history.writeIndex.load (std::memory_order_relaxed);
                history.ring[(size_t) w].store (0.5 + 0.5 * std::sin (phase), std::memory_order_relaxed);
                history.writeIndex.store ((w + 1) & (dsp_core::audio_pipeline::ModulatorHistory::kSize - 1),
                                          std::memory_order_release);
                history.updateCounter.fetch_add (1, std::memory_order_release);
                phase += 0.05;
                writes.fetch_add (1);
            }
        });
    int paints = 0;
    // Paints continue until there have been at least 20 and the writer has made at least 1000
    // writes, so painting overlaps writing.
    while (paints < 20 || writes.load() < 1000)
    {
        test_support::renderComponent (display);
        ++paints;
    }
    stop = true;
    writer.join();
    // Every paint rebuilt the ring path: one build per paint.
    EXPECT_EQ (display.getOverlayPathBuildCount(), paints);
}

TEST (OverlayStroke, DropsOnlyPointsTheSimplifiedLinePassesWithinTheTolerance)
{
    struct Case
    {
        const char* what;
        std::function<float (int)> y;
        int points;
        float x0, step; // a ring runs from right to left
        std::size_t mostKept;
    };
    // mostKept bounds the number of kept points; a flat line needs only its two ends. The sine
    // runs right to left, as a ring does.
    const Case cases[] = {
        { "flat", [] (int) { return 50.0f; }, 2048, 0.0f, 0.39f, 2 },
        { "sine", [] (int i) { return 50.0f + 40.0f * std::sin (0.02f * (float) i); }, 2048, 800.0f, -0.39f,
          1024 },
        { "steps", [] (int i) { return (i / 100) % 2 == 0 ? 20.0f : 80.0f; }, 1000, 0.0f, 0.8f, 40 },
        { "noise", [] (int i) { return 50.0f + 10.0f * std::sin ((float) (i * i % 97)); }, 500, 0.0f, 1.5f,
          500 },
    };
    constexpr float tolerance = 0.1f;
    for (const auto& c : cases)
    {
        std::vector<juce::Point<float>> points;
        juce::Path path;
        for (int i = 0; i < c.points; ++i)
        {
            points.push_back ({ c.x0 + c.step * (float) i, c.y (i) });
            if (i == 0)
                path.startNewSubPath (points.back());
            else
                path.lineTo (points.back());
        }
        // One sub-path goes in and one comes out, and the simplifier must keep both ends of the
        // input exactly.
        const auto simplified = subPaths (ui_core::simplifiedPolyline (path, tolerance));
        ASSERT_EQ (simplified.size(), 1u) << c.what;
        const auto& kept = simplified[0];
        EXPECT_EQ (kept.front(), points.front()) << c.what;
        EXPECT_EQ (kept.back(), points.back()) << c.what;
        // Every point lies within the tolerance of the kept segment over it.
        std::size_t segment = 0;
        for (const auto& p : points)
        {
            const auto within = [&] (std::size_t s)
            {
                const auto a = kept[s], b = kept[s + 1];
                // A point lies over segment s when its x lies between the segment's ends, in
                // either direction; the product is then zero or negative.
                return (p.x - a.x) * (p.x - b.x) <= 0.0f;
            };
            // x is monotonic, so the segment index only moves forward, and the last segment takes
            // every remaining point.
            while (segment + 2 < kept.size() && !within (segment))
                ++segment;
            const auto a = kept[segment], b = kept[segment + 1];
            // A vertical kept segment would divide by zero, so t is 0 there.
            const auto t = b.x == a.x ? 0.0f : (p.x - a.x) / (b.x - a.x);
            // Each point must lie within the tolerance of the kept line at its x, plus a little
            // float slack.
            EXPECT_NEAR (p.y, a.y + t * (b.y - a.y), tolerance + 1e-3f) << c.what << " at x " << p.x;
        }
        EXPECT_LE (kept.size(), c.mostKept) << c.what;
    }
}

namespace
{
class ThemedOverlays : public test_support::DefaultThemeTest
{
};
} // namespace

TEST_F (ThemedOverlays, TheToneResponseIsDrawnAtItsLevelInItsColourAndAlpha)
{
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = false;
    WaveformVisualizer display;
    display.setStyle (style);
    display.setSize (400, 200);
    display.setShowSumCurve (false);

    // -6 dB across the band, a quarter of the way down from the middle of a 24 dB axis.
    const std::vector<double> response (1024, -6.0);
    const std::atomic<std::uint64_t> version { 1 };
    Overlay tone;
    tone.data = response.data();
    tone.count = (int) response.size();
    tone.version = &version;
    tone.xMode = 1;
    tone.yMode = 2;
    tone.colour = juce::Colour (0xfff0d8d0);
    tone.glow = true;
    display.setOverlay (100, tone);
    // A modulator history beside it, as the editor shows one.
    dsp_core::audio_pipeline::ModulatorHistory history;
    for (std::size_t i = 0; i < history.ring.size(); ++i)
        history.ring[i] = 0.5 + 0.3 * std::sin (0.01 * (double) i);
    auto ring = historyOverlay (history);
    ring.colour = juce::Colours::lightgreen;
    display.setOverlay (200, ring);

    const auto plot = display.getPlotBounds();
    // The 24 dB axis spans 48 dB from bottom to top, so -6 dB lies 6 / 48 of the height below the
    // middle, at 0.625 of the plot's height.
    const auto y = plot.getY() + (0.5f + 6.0f / 48.0f) * plot.getHeight();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (display, scale);
        test_support::saveImage (image, "curve-overlays-themed-" + juce::String ((int) scale) + "x");
        // Expected here is the tone colour at its alpha over the background, sampled 31 % across
        // the plot; six pixels lower, the background shows.
        const auto expected =
            style.backgroundColour.overlaidWith (tone.colour.withMultipliedAlpha (tone.alpha));
        const auto x = juce::roundToInt ((plot.getX() + 0.31f * plot.getWidth()) * scale);
        EXPECT_TRUE (test_support::coloursNear (
            test_support::pixelAt (image, x, (int) std::floor (y * scale)), expected, 10))
            << scale << ": "
            << test_support::pixelAt (image, x, (int) std::floor (y * scale)).toDisplayString (true);
        EXPECT_TRUE (test_support::coloursNear (
            test_support::pixelAt (image, x, juce::roundToInt ((y + 6.0f) * scale)), style.backgroundColour,
            10))
            << scale;
    }
}
