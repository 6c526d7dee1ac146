/*
 * Checks the curve display (WaveformVisualizer), from its coordinate helpers up to a live window.
 * Most tests render the display to an image and compare pixels with the style's colours or with a
 * second rendering, so the themed style is used without glow. CurveDisplayTest connects the
 * display to a running SeamlessTransferFunction, reads that engine's display table and version
 * counter, and edits a lane to publish a new curve. CurveDisplayPacing drives a FakeClock and
 * handleVerticalBlank by hand to check how paint requests are merged and paced. The last two tests
 * need a real display and are skipped without one.
 */
#include "dsp/LaneMixer.h"
#include "dsp/SeamlessTransferFunction.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/FakeClock.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "support/RepaintCounter.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using ui_core::WaveformVisualizer;

namespace
{
// Length passed to setLiveCurveSource and copied by displayCurve, so the engine's display table
// must hold at least this many values.
constexpr int curvePoints = 16384;

// The themed display without glow: its curves are plain strokes in the style's colours.
ui_core::VisualizerStyle themedStyleWithoutGlow()
{
    auto style = ui_core::styles::visualizer();
    // With glow off, the pixels the curve covers can be matched to curveColour within the small
    // tolerances used below.
    style.glowEnabled = false;
    return style;
}

// A plain style whose plot is the whole component: no insets, no corner.
ui_core::VisualizerStyle plainStyle (float cornerRadius = 0.0f)
{
    ui_core::VisualizerStyle style;
    // The corner radius also sets the plot's inset, as the coordinate test checks.
    style.cornerRadius = cornerRadius;
    return style;
}

juce::Colour over (juce::Colour background, juce::Colour colour, float alpha)
{
    // Gives the expected pixel of a translucent line on an opaque background; alpha is rounded to
    // a byte first, e.g. 0.2 gives 51 of 255.
    return background.overlaidWith (colour.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));
}

// True when a pixel of column p.x within `reach` rows of p.y is near the colour: where an
// antialiased line crosses a column.
bool colourNearInColumn (const juce::Image& image, juce::Point<int> p, int reach, juce::Colour colour,
                         int tolerance = 24)
{
    // Checks 2 · reach + 1 rows, e.g. reach 1 looks at p.y − 1, p.y and p.y + 1, so an antialiased
    // line whose strongest pixel lands a row off still matches.
    for (int y = p.y - reach; y <= p.y + reach; ++y)
        if (test_support::coloursNear (test_support::pixelAt (image, p.x, y), colour, tolerance))
            return true;
    return false;
}

// The largest brightness gain of `image` over `reference` in the 3 x 3 pixels around p.
float brightnessGainAround (const juce::Image& image, const juce::Image& reference, juce::Point<float> p)
{
    const auto centre = p.roundToInt();
    // Starting at zero means a pixel that got darker never counts: the result is never negative,
    // and exactly 0 says no pixel in the 3 x 3 block got brighter.
    auto gain = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            gain = std::max (
                gain, test_support::pixelAt (image, centre.x + dx, centre.y + dy).getBrightness()
                          - test_support::pixelAt (reference, centre.x + dx, centre.y + dy).getBrightness());
    return gain;
}

// The display over a real transfer-function engine whose display table and counter it reads; the
// engine starts with its default lanes, whose mix is the identity: a diagonal.
class CurveDisplayTest : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the themed style is taken for the display.
        DefaultThemeTest::SetUp();
        // Lane edits reach the display table only while the engine publishes updates, and
        // editLaneAndWaitForTheDisplayCurve waits on that table.
        engine.startSeamlessUpdates();
        display.setStyle (themedStyleWithoutGlow());
        // Other tests build displays at this same 400 x 200 size to compare images with this one,
        // e.g. the fresh display in the live-path test.
        display.setSize (400, 200);
    }

    void connectLiveCurve()
    {
        // Calling this again with the same table and counter leaves the built path alone, as the
        // live-path test checks.
        display.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), curvePoints);
    }

    std::uint64_t displayVersion() const { return engine.getDisplayVersion()->load(); }

    std::vector<double> displayCurve() const
    {
        // Copies the table so that one snapshot can be compared by value with a later one.
        return { engine.getDisplayTable(), engine.getDisplayTable() + curvePoints };
    }

    // Edits a lane and waits until the dispatcher has published the edited curve (a dispatch may
    // first publish the renderer's previous copy).
    void editLaneAndWaitForTheDisplayCurve (double amplitude)
    {
        const auto before = displayCurve();
        engine.getLaneMixer().setLaneAmplitude (1, amplitude);
        // ASSERT_TRUE here returns only from this helper: a timeout fails the test fatally, but
        // the caller's next lines still run.
        ASSERT_TRUE (test_support::pumpUntil ([&] { return displayCurve() != before; }, 10000));
    }

    // Screen point of a normalised curve point on the linear plot.
    juce::Point<float> onPlot (double u, double v) const
    {
        // v is flipped so that 1 is the top: on a plot at (10, 10) of 200 x 120, u 0.5 and v 0.25
        // give (110, 100). No display scale is applied, so this holds only on a linear plot.
        const auto plot = display.getPlotBounds();
        return { plot.getX() + (float) u * plot.getWidth(),
                 plot.getY() + (1.0f - (float) v) * plot.getHeight() };
    }

    // The engine is declared before the display, so the display is destroyed first, while the
    // table and counter it points at still exist.
    dsp_core::SeamlessTransferFunction engine;
    WaveformVisualizer display;
};

// The display alone with a hand-driven clock, for pacing.
class CurveDisplayPacing : public ::testing::Test
{
protected:
    CurveDisplayPacing() { display.setSize (100, 50); }

    void vblank (double afterMs)
    {
        clock.advance (afterMs);
        // The clock moves before the blank, so the pacing sees the elapsed time at that blank.
        display.handleVerticalBlank();
    }

    test_support::FakeClock clock;
    // The clock is declared first, so it is constructed before the display that is given it.
    WaveformVisualizer display { clock };
    // Counts onRepainted calls in the tests that install that callback.
    int repainted = 0;
};
} // namespace

TEST (CurveDisplayCoordinates, DisplayScaleRoundTripsAndSpreadsTheCentre)
{
    for (const bool log : { false, true })
        for (int i = 0; i <= 100; ++i)
        {
            // The round trip is checked over 101 evenly spaced values from 0 to 1, in both scales.
            const auto v = i / 100.0;
            EXPECT_NEAR (ui_core::invertDisplayScale (ui_core::applyDisplayScale (v, log), log), v, 1e-12)
                << "log " << log << " v " << v;
        }
    struct Case
    {
        double v;
        bool log;
        double expected;
    };
    // The log cases encode 0.5 ± 0.5 · ln(1 + 15 · |2v − 1|) / ln 16, signed by the side of 0.5
    // that v lies on: 0.75 gives ln 8.5 / ln 16 ≈ 0.772, so about 0.886. The input 1.5 lands past
    // 1 because the input is not clamped.
    const Case cases[] = { { 0.75, false, 0.75 },
                           { 0.75, true, 0.5 + 0.5 * std::log (8.5) / std::log (16.0) },
                           { 0.25, true, 0.5 - 0.5 * std::log (8.5) / std::log (16.0) },
                           { 0.0, true, 0.0 },
                           { 0.5, true, 0.5 },
                           { 1.0, true, 1.0 },
                           { 1.5, true, 0.5 + 0.5 * std::log (31.0) / std::log (16.0) } }; // not clamped
    for (const auto& c : cases)
        EXPECT_NEAR (ui_core::applyDisplayScale (c.v, c.log), c.expected, 1e-12) << c.v << " log " << c.log;
    // The same 0.75 case as in the table, written out as a number to read: 0.886 within 0.0005.
    EXPECT_NEAR (ui_core::applyDisplayScale (0.75, true), 0.886, 0.0005);
}

TEST (CurveDisplayCoordinates, PlotIsTheContentInsetByTheCornerAndScreenMapsBackUnclamped)
{
    struct Case
    {
        float radius;
        juce::Rectangle<float> plot;
    };
    // 100 x 60 content: radius 12 insets by 12; radius 40 by half the smaller side, 30.
    const Case cases[] = { { 12.0f, { 12.0f, 12.0f, 76.0f, 36.0f } },
                           { 40.0f, { 30.0f, 30.0f, 40.0f, 0.0f } },
                           { -3.0f, { 0.0f, 0.0f, 100.0f, 60.0f } } };
    // The plot is the 100 x 60 content inset by the radius, capped at half the smaller side.
    // Radius 40 hits the cap of 30 and leaves a 40 x 0 plot; a negative radius insets nothing.
    for (const auto& c : cases)
    {
        WaveformVisualizer display;
        display.setStyle (plainStyle (c.radius));
        display.setSize (100, 60);
        EXPECT_EQ (display.getPlotBounds(), c.plot) << c.radius;
        EXPECT_EQ (display.getContentBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 60.0f));
        // Only the radius 40 case has a plot of zero height.
        if (c.plot.getHeight() == 0.0f)
        {
            EXPECT_EQ (display.screenToCurveY (0.0), 0.0) << "a plot without height maps every y to 0";
            EXPECT_EQ (display.screenToCurveY (45.0), 0.0);
        }
    }

    // The log scale on a 200 x 120 plot inset by 10: its left edge, centre and right edge.
    WaveformVisualizer display;
    auto style = plainStyle (10.0f);
    style.logScaleX = style.logScaleY = true;
    display.setStyle (style);
    display.setSize (220, 140);
    ASSERT_EQ (display.getPlotBounds(), juce::Rectangle<float> (10.0f, 10.0f, 200.0f, 120.0f));
    // Curve units run from −1 at the plot's left edge to 1 at its right edge; screen x 110 is the
    // centre of the span from 10 to 210.
    EXPECT_NEAR (display.screenToCurveX (10.0), -1.0, 1e-12);
    EXPECT_NEAR (display.screenToCurveX (110.0), 0.0, 1e-12);
    EXPECT_NEAR (display.screenToCurveX (210.0), 1.0, 1e-12);
    // y runs the other way: the plot's top at 10 is 1 and its bottom at 130 is −1.
    EXPECT_NEAR (display.screenToCurveY (10.0), 1.0, 1e-12);
    EXPECT_NEAR (display.screenToCurveY (130.0), -1.0, 1e-12);
    EXPECT_GT (display.screenToCurveX (230.0), 1.0) << "outside the plot is not clamped";
    // Half-way to the right edge on screen is well short of half-way in curve units.
    EXPECT_NEAR (display.screenToCurveX (160.0), 2.0 * ui_core::invertDisplayScale (0.75, true) - 1.0, 1e-12);
    EXPECT_LT (display.screenToCurveX (160.0), 0.2);

    WaveformVisualizer empty; // never sized
    // A display that was never sized has no plot, and both mappings give 0.
    EXPECT_EQ (empty.screenToCurveX (5.0), 0.0);
    EXPECT_EQ (empty.screenToCurveY (5.0), 0.0);
}

TEST (CurveDisplay, SettersGivenTheirCurrentValueAskForNoPaint)
{
    test_support::FakeClock clock;
    WaveformVisualizer display (clock);
    display.setSize (200, 100);
    test_support::RepaintCounter repaints (display);
    const double table[2] = { -1.0, 1.0 };
    const std::atomic<std::uint64_t> version { 1 };
    auto otherStyle = plainStyle (4.0f);
    otherStyle.curveColour = juce::Colours::red;

    // Repaints asked for now or at the next vertical blank.
    auto paintsAfter = [&] (const std::function<void()>& change)
    {
        // The counter is reset first, so each count covers one change. 20 ms of clock is more than
        // the 16 ms gap the pacing test checks, so any request the change makes is served at this
        // blank.
        repaints.reset();
        change();
        clock.advance (20.0);
        display.handleVerticalBlank();
        return repaints.count();
    };

    struct Case
    {
        const char* setter;
        std::function<void()> set;
    };
    // The cases run in order on one display, each starting from the state the earlier ones left.
    // hideHoverCrosshair is a change only because setHoverCrosshair ran before it, and
    // clearMarquee likewise follows setMarquee.
    const Case cases[] = {
        { "setStyle", [&] { display.setStyle (otherStyle); } },
        { "setLiveCurveSource", [&] { display.setLiveCurveSource (table, &version, 2); } },
        { "setShowSumCurve", [&] { display.setShowSumCurve (false); } },
        { "enableBiasIndicator", [&] { display.enableBiasIndicator(); } },
        { "setBiasValue", [&] { display.setBiasValue (0.25); } },
        { "setBiasDragging", [&] { display.setBiasDragging (true); } },
        { "setSignalRangeVisible", [&] { display.setSignalRangeVisible (true); } },
        { "setSignalRange", [&] { display.setSignalRange (-0.5, 0.5); } },
        { "setHoverCrosshair", [&] { display.setHoverCrosshair (0.25, 0.75); } },
        { "setBrushCircleVisible", [&] { display.setBrushCircleVisible (true); } },
        { "setBrushCircleRadius", [&] { display.setBrushCircleRadius (12); } },
        { "hideHoverCrosshair", [&] { display.hideHoverCrosshair(); } },
        { "setMarquee",
          [&] {
              display.setMarquee ({ 10.0f, 10.0f, 40.0f, 20.0f });
          } },
        { "clearMarquee", [&] { display.clearMarquee(); } },
        { "setSnapGridStep", [&] { display.setSnapGridStep (0.125); } },
        { "setSnapGridStrength", [&] { display.setSnapGridStrength (3.0f); } },
    };
    for (const auto& c : cases)
    {
        // Each setter is called twice with the same value: the first call must paint, and the
        // second must neither paint nor leave a request for a later blank.
        EXPECT_GT (paintsAfter (c.set), 0) << c.setter << ": a change is painted";
        EXPECT_EQ (paintsAfter (c.set), 0) << c.setter << ": the same value again";
        EXPECT_FALSE (display.isPaintPending()) << c.setter;
    }

    // Bias values are clamped: 2 stores 1, and 1 afterwards is no change.
    EXPECT_GT (paintsAfter ([&] { display.setBiasValue (2.0); }), 0);
    // 2 is stored as 1.
    EXPECT_EQ (display.getBiasValue(), 1.0);
    EXPECT_EQ (paintsAfter ([&] { display.setBiasValue (1.0); }), 0);
    // −7 is clamped to −1, which differs from the stored 1, so it is painted exactly once.
    EXPECT_EQ (paintsAfter ([&] { display.setBiasValue (-7.0); }), 1);
    EXPECT_EQ (display.getBiasValue(), -1.0);
}

TEST (CurveDisplay, EveryMouseEventGoesOutUnchangedWithItsName)
{
    juce::Component parent;
    // The display sits at (50, 40) in the parent, so the parent point (60, 50) is (10, 10) in the
    // display, as the first position checks.
    parent.setBounds (0, 0, 300, 200);
    WaveformVisualizer display;
    display.setBounds (50, 40, 200, 100);
    parent.addAndMakeVisible (display);
    juce::StringArray names;
    std::vector<juce::Point<float>> positions;
    display.onMouseEvent = [&] (const juce::MouseEvent& e, const juce::String& name)
    {
        EXPECT_EQ (e.eventComponent, &display) << name;
        names.add (name);
        positions.push_back (e.position);
    };

    test_support::MouseDriver mouse (parent);
    mouse.move ({ 60.0f, 50.0f });
    // Two steps give two mouseDrag events between the press and the release.
    mouse.dragAlong ({ 60.0f, 50.0f }, { 100.0f, 50.0f }, 2);
    // A double click arrives as two press–release pairs, and mouseDoubleClick follows the second
    // release.
    mouse.doubleClick ({ 100.0f, 60.0f });
    mouse.move ({ 10.0f, 10.0f }); // out of the display

    EXPECT_EQ (names.joinIntoString (","), "mouseMove,mouseDown,mouseDrag,mouseDrag,mouseUp,"
                                           "mouseDown,mouseUp,mouseDown,mouseUp,mouseDoubleClick,mouseExit");
    ASSERT_EQ (positions.size(), 11u);
    EXPECT_EQ (positions[0], juce::Point<float> (10.0f, 10.0f)) << "in the display's own coordinates";
    // Index 3 is the second drag, at parent (100, 50), which is (50, 10) in the display; index 9
    // is the mouseDoubleClick at parent (100, 60).
    EXPECT_EQ (positions[3], juce::Point<float> (50.0f, 10.0f));
    EXPECT_EQ (positions[9], juce::Point<float> (50.0f, 20.0f));
}

TEST_F (CurveDisplayPacing, RequestsCoalesceIntoOneRepaintAtAVerticalBlank)
{
    test_support::RepaintCounter repaints (display);
    display.onRepainted = [&] { ++repainted; };
    // Ten requests spread over 5 ms must become a single repaint.
    for (int i = 0; i < 10; ++i)
    {
        display.requestPaint();
        clock.advance (0.5);
    }
    EXPECT_EQ (repaints.count(), 0) << "nothing before a vertical blank";
    // Forty blanks one millisecond apart follow, and still only one repaint happens: the requests
    // stay merged, and nothing repaints without a new request.
    for (int blank = 0; blank < 40; ++blank)
        vblank (1.0);
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_EQ (repainted, 1);

    // A request 10 ms after that repaint waits for the first blank 16 ms after it.
    repaints.reset();
    display.requestPaint(); // the repaint of a moment ago is 40 ms old: served at once
    // The counter was just reset, so this blank gives 1, and onRepainted's count reaches 2.
    vblank (0.0);
    ASSERT_EQ (repaints.count(), 1);
    clock.advance (10.0);
    display.requestPaint();
    // Blanks 10 to 15 ms after that repaint are too soon; the loop leaves the clock at 16 ms.
    for (int ms = 10; ms < 16; ++ms)
    {
        display.handleVerticalBlank();
        EXPECT_EQ (repaints.count(), 1) << ms << " ms after the repaint";
        clock.advance (1.0);
    }
    display.handleVerticalBlank();
    EXPECT_EQ (repaints.count(), 2) << "16 ms after the repaint";
    // Three onRepainted calls: the merged one, the immediate one and the paced one.
    EXPECT_EQ (repainted, 3);
    EXPECT_FALSE (display.isPaintPending());
    vblank (100.0);
    EXPECT_EQ (repaints.count(), 2) << "nothing pending, nothing painted";
}

TEST_F (CurveDisplayPacing, FrameStepIsTheClockStepOrOneSixtiethOutsideFiftyMilliseconds)
{
    struct Step
    {
        double afterMs;
        double frameDelta;
    };
    // The first paint, then 5 ms, a 200 ms pause, 40 ms, 60 ms and no time at all.
    const Step steps[] = { { 0.0, 1.0 / 60.0 }, { 5.0, 0.005 },       { 200.0, 1.0 / 60.0 },
                           { 40.0, 0.04 },      { 60.0, 1.0 / 60.0 }, { 0.0, 1.0 / 60.0 } };
    // Steps of 5 and 40 ms are used as they are, in seconds. The first paint, a zero step, 60 ms
    // and 200 ms all fall back to 1/60 s.
    for (const auto& step : steps)
    {
        clock.advance (step.afterMs);
        // Each render is a paint, so the frame delta is read once per step.
        test_support::renderComponent (display);
        EXPECT_NEAR (display.getFrameDelta(), step.frameDelta, 1e-12) << step.afterMs;
    }
}

TEST_F (CurveDisplayTest, TheLivePathIsRebuiltOnlyForANewCurveOrAfterTheSumCurveShowsAgain)
{
    connectLiveCurve();
    test_support::renderComponent (display);
    // The first render builds the path from the connected table.
    EXPECT_EQ (display.getLivePathBuildCount(), 1);
    const auto first = test_support::renderComponent (display);
    EXPECT_EQ (display.getLivePathBuildCount(), 1) << "same version: the path is kept";

    editLaneAndWaitForTheDisplayCurve (0.5);
    // The edited curve carries a new version, so the path is built again.
    const auto edited = test_support::renderComponent (display);
    EXPECT_EQ (display.getLivePathBuildCount(), 2);
    EXPECT_FALSE (test_support::sameImages (first, edited)) << "the new curve is drawn";
    {
        // Nothing of the previous curve is left in the reused image.
        WaveformVisualizer fresh;
        // A fresh display with the same style, size and source has never drawn the old curve, so
        // matching it shows the reused image was cleared.
        fresh.setStyle (display.getStyle());
        fresh.setSize (400, 200);
        fresh.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), curvePoints);
        EXPECT_TRUE (test_support::sameImages (test_support::renderComponent (fresh), edited));
    }

    // Hiding and then showing the sum curve forces a rebuild although the version is unchanged,
    // and the result must still match the edited frame.
    display.setShowSumCurve (false);
    test_support::renderComponent (display);
    display.setShowSumCurve (true);
    EXPECT_TRUE (test_support::sameImages (test_support::renderComponent (display), edited));
    EXPECT_EQ (display.getLivePathBuildCount(), 3) << "shown again: rebuilt at the same version";

    // The same source again changes nothing; setStyle and resizing rebuild.
    connectLiveCurve();
    test_support::renderComponent (display);
    EXPECT_EQ (display.getLivePathBuildCount(), 3);
    // Two pixels of extra width are enough to force a rebuild.
    display.setSize (402, 200);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getLivePathBuildCount(), 4);
}

TEST_F (CurveDisplayTest, AMissingSourceOrFewerThanTwoPointsDrawNoCurve)
{
    // The baseline has the sum curve hidden, so each bad source below must look exactly like no
    // curve.
    display.setShowSumCurve (false);
    const auto withoutCurve = test_support::renderComponent (display);
    display.setShowSumCurve (true);
    connectLiveCurve();
    // A drawn curve must differ from the baseline; otherwise the cases below could pass without
    // anything being drawn.
    ASSERT_FALSE (test_support::sameImages (test_support::renderComponent (display), withoutCurve));

    struct Case
    {
        const char* what;
        const double* data;
        const std::atomic<std::uint64_t>* version;
        int count;
    };
    // A null table, a null counter or a single point each leave nothing to draw.
    const Case cases[] = { { "no data", nullptr, engine.getDisplayVersion(), curvePoints },
                           { "no counter", engine.getDisplayTable(), nullptr, curvePoints },
                           { "one point", engine.getDisplayTable(), engine.getDisplayVersion(), 1 } };
    for (const auto& c : cases)
    {
        display.setLiveCurveSource (c.data, c.version, c.count);
        EXPECT_TRUE (test_support::sameImages (test_support::renderComponent (display), withoutCurve))
            << c.what;
        connectLiveCurve(); // back to a drawn curve, so that the next case starts from one
        test_support::renderComponent (display);
    }
}

TEST_F (CurveDisplayTest, TheLiveCurveIsTheDiagonalAtScalesOneAndTwo)
{
    connectLiveCurve();
    const auto style = display.getStyle();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (display, scale);
        test_support::saveImage (image, "curve-display-diagonal-" + juce::String ((int) scale) + "x");
        // The width confirms that the render happened at the requested scale.
        ASSERT_EQ (image.getWidth(), (int) (400 * scale));
        // Points off the snap lines: u on the curve, v above and below it.
        const double probes[][3] = { { 0.12, 0.27, 0.05 },
                                     { 0.33, 0.48, 0.26 },
                                     { 0.52, 0.67, 0.45 },
                                     { 0.71, 0.86, 0.64 },
                                     { 0.88, 0.96, 0.83 } };
        for (const auto& probe : probes)
        {
            // The curve crosses the column at the point, in its colour; above and below it lies the
            // background.
            const auto u = probe[0];
            // The logical point is scaled to device pixels. The row reach equals the scale, so at
            // 2x the stroke may be found up to two rows off.
            const auto p = (onPlot (u, u) * scale).roundToInt();
            EXPECT_TRUE (colourNearInColumn (image, p, (int) scale, style.curveColour))
                << u << " at " << scale << "x";
            for (const auto v : { probe[1], probe[2] })
            {
                // Points above and below the curve must be background within 2, so no other layer
                // shows at these points.
                const auto away = (onPlot (u, v) * scale).roundToInt();
                EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, away.x, away.y),
                                                        style.backgroundColour, 2))
                    << "u " << u << " v " << v << " at " << scale << "x";
            }
        }
    }
}

TEST_F (CurveDisplayTest, TheHighlightColoursTheCurveOnlyWithinTheSignalRange)
{
    connectLiveCurve();
    display.setSignalRangeVisible (true);
    // Curve units map to u by (x + 1) / 2: −0.6 gives 0.2 and 0.2 gives 0.6.
    display.setSignalRange (-0.6, 0.2); // u from 0.2 to 0.6
    const auto style = display.getStyle();
    // If the two colours were close, the checks below could not tell highlighted from plain.
    ASSERT_FALSE (test_support::coloursNear (style.highlightColour, style.curveColour, 24));
    const auto image = test_support::renderComponent (display);
    test_support::saveImage (image, "curve-display-signal-range");

    for (const auto u : { 0.12, 0.15, 0.25, 0.43, 0.55, 0.65, 0.88 })
    {
        const auto p = onPlot (u, u).roundToInt();
        // The probes at 0.15, 0.25, 0.55 and 0.65 lie near both ends of the range, on either side.
        const auto inRange = u > 0.2 && u < 0.6;
        EXPECT_TRUE (colourNearInColumn (image, p, 1, inRange ? style.highlightColour : style.curveColour))
            << "u " << u;
        // The wrong colour is searched over five rows, more than the three used for the right one,
        // so a stray tint nearby also fails.
        EXPECT_FALSE (colourNearInColumn (image, p, 2, inRange ? style.curveColour : style.highlightColour))
            << "u " << u;
    }

    // The range's ends are clamped to the curve's: a range past both ends highlights all of it.
    display.setSignalRange (-1.5, 1.5);
    const auto all = test_support::renderComponent (display);
    for (const auto u : { 0.05, 0.52, 0.95 })
    {
        EXPECT_TRUE (colourNearInColumn (all, onPlot (u, u).roundToInt(), 1, style.highlightColour)) << u;
    }
    // An empty range highlights nothing.
    display.setSignalRange (0.3, 0.3);
    display.setSignalRangeVisible (false);
    const auto hidden = test_support::renderComponent (display);
    display.setSignalRangeVisible (true);
    EXPECT_TRUE (test_support::sameImages (test_support::renderComponent (display), hidden));
}

TEST_F (CurveDisplayTest, SnapLinesFallOnTheStepInTheCentreMajorAndMinorColours)
{
    display.setShowSumCurve (false);
    auto style = display.getStyle();
    ASSERT_TRUE (style.snapGridEnabled) << "the themed style draws the snap grid";
    // The parity checks below assume that every second line is major.
    ASSERT_EQ (style.snapMajorEvery, 2);
    // Distinct colours, so that a line in the wrong colour cannot pass.
    style.snapCentreColour = juce::Colours::red;
    style.snapMajorColour = juce::Colours::lime;
    style.snapMinorColour = juce::Colours::blue;
    display.setStyle (style);
    const auto background = style.backgroundColour;
    const auto plot = display.getPlotBounds();

    for (const auto strength : { 1.0f, 6.0f })
    {
        display.setSnapGridStrength (strength);
        const auto image = test_support::renderComponent (display);
        test_support::saveImage (image, "curve-display-snap-grid-strength-" + juce::String ((int) strength));
        // A row between the horizontal lines at 0.9 and 1.0, so only the vertical lines cross it.
        const auto y = juce::roundToInt (plot.getY() + 0.05f * plot.getHeight());
        // Columns are truncated, not rounded, from the plot's x.
        auto colourAt = [&] (double c)
        { return test_support::pixelAt (image, (int) (plot.getX() + c * plot.getWidth()), y); };
        auto c = 0.0;
        for (int k = 1; k <= 9; ++k)
        {
            c += 0.1; // the display walks the grid by adding the step
            // The fifth line, at 0.5, is the centre; with snapMajorEvery 2 the odd lines (0.1,
            // 0.3, 0.7, 0.9) are major and the even ones minor.
            const auto [colour, alpha] = k == 5 ? std::pair (style.snapCentreColour, style.snapCentreAlpha)
                                         : (k % 2 == 1)
                                             ? std::pair (style.snapMajorColour, style.snapMajorAlpha)
                                             : std::pair (style.snapMinorColour, style.snapMinorAlpha);
            // Strength multiplies the line's alpha, capped at 1: an alpha of 0.2 at strength 6
            // becomes 1, a fully opaque line.
            EXPECT_TRUE (test_support::coloursNear (
                colourAt (c), over (background, colour, std::min (alpha * strength, 1.0f)), 2))
                << "line at " << c << ", strength " << strength;
        }
        // Nothing at the edges of the plot, nor between the lines.
        for (const auto c : { 0.0, 1.0, 0.15, 0.55 })
            EXPECT_TRUE (test_support::coloursNear (colourAt (c), background, 1))
                << c << ", strength " << strength;
        // The first pass builds the background for the first time; the change of strength from 1
        // to 6 rebuilds it once.
        EXPECT_EQ (display.getBackgroundRenderCount(), strength == 1.0f ? 1 : 2);
    }
}

TEST_F (CurveDisplayTest, TheBackgroundIsRebuiltWhenTheScaleMovesByAHundredthOrMore)
{
    connectLiveCurve();
    struct Step
    {
        float scale;
        int renders;
    };
    // 1.004 is less than a hundredth from 1, so the cached background is kept. 2 rebuilds, a
    // second 2 reuses it, and returning to 1 rebuilds again.
    const Step steps[] = { { 1.0f, 1 }, { 1.0f, 1 }, { 1.004f, 1 }, { 2.0f, 2 }, { 2.0f, 2 }, { 1.0f, 3 } };
    for (const auto& step : steps)
    {
        const auto image = test_support::renderComponent (display, step.scale);
        EXPECT_EQ (display.getBackgroundRenderCount(), step.renders) << step.scale;
        if (step.scale == 2.0f)
        {
            // Drawn at twice the resolution: the curve is as thin in device pixels as at 1x, not blown up.
            const auto p = (onPlot (0.5, 0.5) * 2.0f).roundToInt();
            const auto above = test_support::pixelAt (image, p.x, p.y - 4);
            EXPECT_TRUE (test_support::coloursNear (above, display.getStyle().backgroundColour, 24));
        }
    }
    // Four builds in all: three from the scales and one from the new snap step.
    display.setSnapGridStep (0.25);
    test_support::renderComponent (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 4) << "a new snap step rebuilds";
}

TEST_F (CurveDisplayTest, TheBrushCircleIsDrawnAtItsRadiusAroundTheHoverPoint)
{
    display.setShowSumCurve (false);
    // The hover point is at the plot centre, and the curve is hidden, so only the circle can
    // change pixels.
    display.setHoverCrosshair (0.5, 0.5);
    display.setBrushCircleRadius (30);
    const auto withoutCircle = test_support::renderComponent (display);
    // Radius and hover point were set before the baseline, so the baseline and this image differ
    // by the circle alone.
    display.setBrushCircleVisible (true);
    const auto image = test_support::renderComponent (display);
    test_support::saveImage (image, "curve-display-brush-circle");

    const auto centre = onPlot (0.5, 0.5);
    for (int i = 0; i < 8; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        // The translucent white ring lies on the radius; well inside and outside it nothing changed.
        EXPECT_GT (brightnessGainAround (image, withoutCircle, centre + direction * 30.0f), 0.2f) << i;
        EXPECT_EQ (brightnessGainAround (image, withoutCircle, centre + direction * 25.0f), 0.0f) << i;
        EXPECT_EQ (brightnessGainAround (image, withoutCircle, centre + direction * 35.0f), 0.0f) << i;
    }
    EXPECT_EQ (brightnessGainAround (image, withoutCircle, centre), 0.0f);
}

TEST_F (CurveDisplayTest, OnAWindowALaneEditReachesTheScreenThroughPacedRepaints)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    std::vector<double> repaintTimes;
    display.onRepainted = [&]
    { repaintTimes.push_back (dsp_core::SystemMillisecondClock::instance().nowMs()); };
    // What the editor does on every display update.
    engine.setVisualizerCallback (
        [&]
        {
            // Same as the editor: each engine update reconnects the source and asks for a paint,
            // which is then paced to a vertical blank.
            connectLiveCurve();
            display.requestPaint();
        });
    connectLiveCurve();
    display.setTopLeftPosition (80, 560); // away from where other tests open their windows and menus
    test_support::ScopedDesktopWindow window (display);

    auto drawn = [&] (std::uint64_t version) {
        // True when a path has been built and the version drawn equals the given count; the cast
        // matches the signed type getDrawnLiveVersion returns.
        return display.getLivePathBuildCount() > 0 && display.getDrawnLiveVersion() == (std::int64_t) version;
    };
    // The first paint goes through requestPaint and a vertical blank, so by the time it arrives a
    // repaint time is already recorded.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return drawn (displayVersion()); }, 10000));
    ASSERT_FALSE (repaintTimes.empty()) << "the first paint came through the vertical blank";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto repaintsBefore = repaintTimes.size();
    const auto before = displayCurve();
    engine.getLaneMixer().setLaneAmplitude (1, 0.6);
    // Waits for all three: the new table, its version drawn, and at least one more repaint.
    ASSERT_TRUE (test_support::pumpUntil (
        [&] {
            return displayCurve() != before && drawn (displayVersion())
                   && repaintTimes.size() > repaintsBefore;
        },
        10000));
    // The time from edit to screen is recorded as a test property, not checked.
    RecordProperty ("editToScreenMs",
                    juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1).toStdString());

    // Each pair of consecutive repaints must be at least 16 ms apart, the same gap the fake-clock
    // pacing test expects.
    for (std::size_t i = 1; i < repaintTimes.size(); ++i)
        EXPECT_GE (repaintTimes[i] - repaintTimes[i - 1], 16.0) << "repaints " << i - 1 << " and " << i;
}

TEST_F (CurveDisplayTest, OnAWindowTheFrameworksOwnMouseDispatchReachesOnMouseEvent)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    juce::StringArray names;
    std::vector<juce::Point<float>> positions;
    display.onMouseEvent = [&] (const juce::MouseEvent& e, const juce::String& name)
    {
        if (!test_support::PeerEvents::isSynthesised (e))
            return; // a fake move of the framework or the real pointer crossing the window
        // The click count is kept with the name, so the two halves of a double click can be told
        // apart.
        names.add (name + " " + juce::String (e.getNumberOfClicks()));
        positions.push_back (e.position);
    };
    display.setTopLeftPosition (80, 560);
    test_support::ScopedDesktopWindow window (display);
    test_support::PeerEvents events (display);

    events.move ({ 20.0f, 30.0f });
    events.press ({ 20.0f, 30.0f });
    events.drag ({ 60.0f, 35.0f });
    events.release ({ 60.0f, 35.0f });
    // The double click lands at a new spot, which is why a mouseMove 0 comes before its first
    // press.
    events.doubleClick ({ 100.0f, 50.0f });
    events.move ({ 500.0f, 50.0f }); // off the window

    // The framework moves the pointer to a press somewhere new before pressing; moves and the exit
    // count no clicks.
    EXPECT_EQ (names.joinIntoString (","), "mouseMove 0,mouseDown 1,mouseDrag 1,mouseUp 1,mouseMove 0,"
                                           "mouseDown 1,mouseUp 1,mouseDown 2,mouseUp 2,mouseDoubleClick 2,"
                                           "mouseExit 0");
    ASSERT_EQ (positions.size(), 11u);
    // Positions come back exactly as given, including the final move to (500, 50), off the window.
    EXPECT_EQ (positions[2], juce::Point<float> (60.0f, 35.0f));
    EXPECT_EQ (positions[9], juce::Point<float> (100.0f, 50.0f));
    EXPECT_EQ (positions[10], juce::Point<float> (500.0f, 50.0f));
}
