/*
 * Tests the bias indicator on the curve display: where the dot or bar is placed, when it answers
 * hits, how it fades, and how drags map to bias values. It also tests how the editor's handlers
 * turn the indicator's gestures into parameter changes and undo steps. BiasDotTest owns a
 * WaveformVisualizer built over a FakeClock. Each frame() advances that clock one 60 Hz tick,
 * delivers a vertical blank and renders, and the dot's position and opacity are read afterwards.
 * BiasGestureTest wires the display's start, change, reset and end callbacks to a real processor's
 * bias parameter, so tests can check both the call order and the undo history.
 */
#include "dsp/SeamlessTransferFunction.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/FakeClock.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "support/PresetProcessorFixture.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The bias dot: where it sits, when it can be used, how it fades, and the bias changes and undo steps
// its gestures make through the editor's handlers.
using ui_core::WaveformVisualizer;

namespace
{
// Every style set in these tests comes from here: the themed visualiser style with its glow turned
// off. The log argument sets log scaling on both axes at once.
ui_core::VisualizerStyle themedWithoutGlow (bool log = false)
{
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = false;
    style.logScaleX = style.logScaleY = log;
    return style;
}

// A display over a live curve (or a loop), driven by a hand-held clock.
class BiasDotTest : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        // The display is built over the fake clock, which frame() advances by hand.
        display = std::make_unique<WaveformVisualizer> (clock);
        display->setStyle (themedWithoutGlow());
        display->setSize (400, 200);
        // Enables the indicator that dot() and the tests below read.
        display->enableBiasIndicator();
    }

    void showLiveCurve (const double* table, const std::atomic<std::uint64_t>* version, int count)
    {
        // Points the display at a live table and its version counter instead of fixed curve
        // points; count is the number of table entries.
        display->setLiveCurveSource (table, version, count);
    }

    // One frame at 60 per second: the vertical blank, then the paint it asked for.
    juce::Image frame (float scale = 1.0f)
    {
        // One tick is 1000 / 60 ≈ 16.67 ms of fake time.
        clock.advance (1000.0 / 60.0);
        display->handleVerticalBlank();
        return test_support::renderComponent (*display, scale);
    }

    // Assumes the display has a dot, which SetUp enables.
    ui_core::BiasIndicatorDot& dot() const { return *display->getBiasDot(); }

    // Maps a curve point in [-1, 1] to display pixels the way the plot does. Each coordinate goes
    // to [0, 1], then through the display scale of its axis, then across the plot, with y flipped.
    // On a linear plot, (0.5, 0.5) lands three quarters across and a quarter of the way down.
    juce::Point<float> onPlot (double curveX, double curveY) const
    {
        const auto plot = display->getPlotBounds();
        const auto& s = display->getStyle();
        return { (float) (plot.getX()
                          + ui_core::applyDisplayScale ((curveX + 1.0) / 2.0, s.logScaleX) * plot.getWidth()),
                 (float) (plot.getY()
                          + (1.0 - ui_core::applyDisplayScale ((curveY + 1.0) / 2.0, s.logScaleY))
                                * plot.getHeight()) };
    }

    bool hits (juce::Point<float> p) const
    {
        // Rounds to whole pixels because hitTest takes integers.
        return dot().hitTest (juce::roundToInt (p.x), juce::roundToInt (p.y));
    }

    test_support::FakeClock clock;
    std::unique_ptr<WaveformVisualizer> display;
    // The identity curve y = x.
    const double diagonal[2] = { -1.0, 1.0 };
    // The version stays at 1 because the table never changes in these tests.
    const std::atomic<std::uint64_t> version { 1 };
};
} // namespace

TEST_F (BiasDotTest, SitsOnTheCurveAndIsUsableOnlyAwayFromZeroOrWhileDragged)
{
    showLiveCurve (diagonal, &version, 2);
    display->setBiasValue (0.5);
    frame();
    // On the identity curve the dot sits at (bias, bias).
    EXPECT_EQ (dot().getCentre(), onPlot (0.5, 0.5));
    EXPECT_TRUE (dot().isInteractive());
    EXPECT_EQ (display->getBiasDotOpacity(), 1.0f);
    EXPECT_TRUE (hits (onPlot (0.5, 0.5)));
    // 20 px below the centre is outside the dot's hit area.
    EXPECT_FALSE (hits (onPlot (0.5, 0.5) + juce::Point<float> (0.0f, 20.0f)));

    // 0.005 is too close to zero to be of use: no hit, and the dot fades out.
    display->setBiasValue (0.005);
    frame();
    EXPECT_FALSE (dot().isInteractive());
    EXPECT_FALSE (hits (onPlot (0.005, 0.005)));
    EXPECT_LT (display->getBiasDotOpacity(), 1.0f);
    EXPECT_GT (display->getBiasDotOpacity(), 0.0f);
    EXPECT_TRUE (display->isPaintPending()) << "the fade goes on";

    // A bias knob being dragged makes it usable and fully shown at once.
    display->setBiasDragging (true);
    frame();
    EXPECT_TRUE (dot().isInteractive());
    EXPECT_EQ (display->getBiasDotOpacity(), 1.0f);
    EXPECT_TRUE (hits (onPlot (0.005, 0.005)));
}

TEST_F (BiasDotTest, FadesOutInElevenFramesAtSixtyPerSecondAskingForEachOne)
{
    showLiveCurve (diagonal, &version, 2);
    display->setBiasValue (0.5);
    frame();
    ASSERT_EQ (display->getBiasDotOpacity(), 1.0f);
    // Starting from full opacity, a bias of 0 starts the fade. The loop counts ticks until opacity
    // reaches 0, capped at 100 so that a fade that never ends fails the test instead of hanging
    // it.
    display->setBiasValue (0.0);
    int frames = 0;
    while (display->getBiasDotOpacity() > 0.0f && frames < 100)
    {
        // Each frame must leave another paint requested while the dot is still visible; before the
        // first frame no request is required.
        ASSERT_TRUE (display->isPaintPending() || frames == 0) << "frame " << frames;
        frame();
        ++frames;
    }
    // Opacity is still above 0 after ten ticks (about 167 ms) and reaches 0 after eleven (about
    // 183 ms).
    EXPECT_EQ (frames, 11);
    EXPECT_FALSE (display->isPaintPending()) << "nothing more to fade";
    EXPECT_EQ (dot().getOpacity(), 0.0f);
}

TEST_F (BiasDotTest, OverALoopItIsABarSpanningTheLoopAtTheBias)
{
    display->setBiasValue (0.0); // usable while dragged
    display->setBiasDragging (true);
    struct Case
    {
        const char* what;
        std::vector<juce::Point<double>> loop;
        double low, high;
    };
    // Between two crossings closer together than two radii, the bar is drawn at that minimum
    // length, centred on their middle.
    const float radius = display->getStyle().biasDotRadius;
    const Case cases[] = {
        // Up along y = 0.5x - 0.3, back along y = 0.5x + 0.4: crossed at y = -0.3 and 0.4.
        { "crossed twice", { { -1.0, -0.8 }, { 1.0, 0.2 }, { 1.0, 0.9 }, { -1.0, -0.1 } }, -0.3, 0.4 },
        { "crossed once", { { -1.0, -0.8 }, { 1.0, 0.2 } }, -0.3, -0.3 },
    };
    for (const auto& c : cases)
    {
        display->setLoopPoints (c.loop);
        frame();
        ASSERT_TRUE (dot().isBarMode()) << c.what;
        // top uses the higher value because pixel y grows downwards. For the single crossing, top
        // equals bottom, so the bar falls back to 2 * radius.
        const auto top = onPlot (0.0, c.high).y, bottom = onPlot (0.0, c.low).y;
        const auto bar = dot().getBarExtent();
        const auto middle = (top + bottom) / 2.0f;
        // The bar stands at the bias on the x axis, here 0, and is centred between the crossings.
        EXPECT_FLOAT_EQ (dot().getCentre().x, onPlot (0.0, 0.0).x) << c.what;
        EXPECT_FLOAT_EQ (dot().getCentre().y, middle) << c.what;
        if (bottom - top >= 2.0f * radius)
        {
            EXPECT_FLOAT_EQ (bar.getStart(), top) << c.what;
            EXPECT_FLOAT_EQ (bar.getEnd(), bottom) << c.what;
        }
        else
        {
            EXPECT_FLOAT_EQ (bar.getStart(), middle - radius) << c.what << ": the shortest bar";
            EXPECT_FLOAT_EQ (bar.getEnd(), middle + radius) << c.what;
        }
        const auto x = dot().getCentre().x;
        // The hit area reaches 3 px past each end, but not 6 px past the end and not 8 px to the
        // side.
        EXPECT_TRUE (hits ({ x, bar.getStart() - 3.0f }) && hits ({ x, bar.getEnd() + 3.0f }))
            << c.what << ": hit a little beyond its ends";
        EXPECT_FALSE (hits ({ x, bar.getEnd() + 6.0f }) || hits ({ x + 8.0f, middle })) << c.what;
    }
}

TEST_F (BiasDotTest, FixedCurveValuesHideIt)
{
    // Fixed curve points stand in place of a live table, and with them the dot stays hidden and
    // unusable even while the bias knob is held.
    display->setCurvePoints ({ { -1.0, -1.0 }, { 1.0, 1.0 } });
    display->setBiasValue (0.5);
    display->setBiasDragging (true);
    frame();
    EXPECT_EQ (dot().getOpacity(), 0.0f);
    EXPECT_FALSE (dot().isInteractive());
}

TEST_F (BiasDotTest, ADragSetsTheBiasFromTheMouseXThroughTheInverseScale)
{
    struct Case
    {
        const char* what;
        bool log;
        float plotFraction; // where the drag ends, across the plot
        double bias;
    };
    // 1.3 and -0.2 lie outside the plot, so they clamp to 1 and -1. On a linear plot, 0.25 gives 2
    // * 0.25 - 1 = -0.5. On a log plot, the fraction first goes through the inverse display scale
    // and is then mapped the same way.
    const Case cases[] = {
        { "past the right edge", false, 1.3f, 1.0 },
        { "past the left edge", false, -0.2f, -1.0 },
        { "a quarter, linear", false, 0.25f, -0.5 },
        { "75 % of a log plot", true, 0.75f, 2.0 * ui_core::invertDisplayScale (0.75, true) - 1.0 },
    };
    for (const auto& c : cases)
    {
        // The display persists across cases, so each case sets the style, curve and bias again and
        // starts from 0.3 whatever the previous drag left.
        display->setStyle (themedWithoutGlow (c.log));
        showLiveCurve (diagonal, &version, 2);
        display->setBiasValue (0.3);
        frame();
        std::vector<double> reported;
        // A new handler for each case, bound to that case's own reported list.
        display->onBiasChanged = [&] (double v) { reported.push_back (v); };
        const auto plot = display->getPlotBounds();
        // The drag starts on the dot and reaches its end point in 4 steps.
        test_support::MouseDriver mouse (*display);
        // Vertical movement is ignored: the end point is far below the curve.
        mouse.dragAlong (dot().getCentre(),
                         { plot.getX() + c.plotFraction * plot.getWidth(), plot.getBottom() + 30.0f }, 4);
        ASSERT_FALSE (reported.empty()) << c.what;
        // The last report comes from the drag's end, and the display's own value must agree with
        // it.
        EXPECT_NEAR (reported.back(), c.bias, 1e-6) << c.what;
        EXPECT_NEAR (display->getBiasValue(), c.bias, 1e-6) << c.what;
    }
}

TEST_F (BiasDotTest, TheDotIsDrawnInItsColourOnTheCurvePoint)
{
    showLiveCurve (diagonal, &version, 2);
    display->setShowSumCurve (false); // the dot alone, over the background
    display->setBiasValue (-0.4);
    frame();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*display, scale);
        test_support::saveImage (image, "curve-bias-dot-" + juce::String ((int) scale) + "x");
        // Plot points are in 1x pixels, so they are scaled to the image before sampling.
        const auto centre = (onPlot (-0.4, -0.4) * scale).roundToInt();
        EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, centre.x, centre.y),
                                                display->getStyle().biasDotColour, 3))
            << scale;
        // Beside it the background, give or take a faint grid line.
        const auto beside = (onPlot (-0.4, -0.4) + juce::Point<float> (12.0f, 0.0f)) * scale;
        EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, (int) beside.x, (int) beside.y),
                                                display->getStyle().backgroundColour, 8))
            << scale << ": " << test_support::pixelAt (image, (int) beside.x, (int) beside.y).toDisplayString (true);
    }
}

namespace
{
// The editor's bias handlers over a real processor: they move its "bias" parameter inside a change
// gesture and record "Reset Bias" or "Adjust Bias" when the gesture changed it.
class BiasGestureTest : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        // Setup stops here if the processor has no bias parameter, since every handler below uses
        // it.
        bias = fixture.processor.getParameterTree().getParameter ("bias");
        ASSERT_NE (bias, nullptr);
        auto& engine = fixture.processor.getTransferFunction();
        display.setStyle (themedWithoutGlow());
        display.setSize (400, 200);
        display.enableBiasIndicator();
        // The display reads the engine's own table, with 16384 entries.
        display.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), 16384);

        // remembered holds the normalised value before the gesture. resetRequested is cleared so
        // that a reset from an earlier gesture cannot name this one.
        display.onBiasDragStarted = [this]
        {
            calls.add ("start");
            remembered = bias->getValue();
            resetRequested = false;
            bias->beginChangeGesture();
        };
        display.onBiasChanged = [this] (double v)
        {
            calls.add ("change");
            // The reported bias is clamped to [-1, 1] before it is converted to the parameter's
            // normalised range.
            bias->setValueNotifyingHost (bias->convertTo0to1 ((float) std::clamp (v, -1.0, 1.0)));
        };
        display.onBiasReset = [this]
        {
            calls.add ("reset");
            bias->setValueNotifyingHost (bias->convertTo0to1 (0.0f));
            resetRequested = true;
        };
        display.onBiasDragEnded = [this]
        {
            calls.add ("end");
            bias->endChangeGesture();
            // Both sides are normalised values. A gesture that leaves the parameter where it
            // started pushes no undo step, which the single-click gestures and the zero-bias reset
            // rely on.
            if (bias->getValue() != remembered)
                fixture.processor.pushApvtsParamUndo ("bias", remembered, bias->getValue(),
                                                      resetRequested ? "Reset Bias" : "Adjust Bias");
            resetRequested = false;
        };
    }

    // The editor's timer hands the display the parameter; a paint places the dot.
    void setBias (float value)
    {
        fixture.setPlain ("bias", value);
        // The display is handed the value read back from the parameter, not the value passed in.
        display.setBiasValue (fixture.plainValue ("bias"));
        test_support::renderComponent (display);
    }

    juce::StringArray newSteps()
    {
        // Drops the first stepsBefore descriptions, leaving as many entries as were added since
        // stepsBefore was taken.
        auto all = fixture.processor.getUndoManager().getUndoDescriptions();
        all.removeRange (0, stepsBefore);
        return all;
    }

    test_support::PresetProcessorFixture fixture;
    juce::RangedAudioParameter* bias = nullptr;
    WaveformVisualizer display;
    juce::StringArray calls;
    float remembered = 0.0f;
    bool resetRequested = false;
    // Each test sets this after setBias, so whatever setup did to the history is left out of
    // newSteps().
    int stepsBefore = 0;
};
} // namespace

TEST_F (BiasGestureTest, ADoubleClickResetsTheBiasAsOneCompleteGestureAndOneStep)
{
    setBias (0.3f);
    stepsBefore = fixture.processor.getUndoManager().getUndoDescriptions().size();
    test_support::MouseDriver mouse (display);
    mouse.doubleClick (display.getBiasDot()->getCentre());

    // Each click is a gesture of its own that changes nothing; the reset is a complete one.
    EXPECT_EQ (calls.joinIntoString (","), "start,end,start,end,start,reset,end");
    EXPECT_EQ (fixture.plainValue ("bias"), 0.0f);
    EXPECT_EQ (newSteps(), juce::StringArray ("Reset Bias"));

    // Undo brings the bias back.
    fixture.processor.getUndoManager().undo();
    // Undo restores the remembered normalised value, so the plain bias returns to 0.3 within float
    // rounding.
    EXPECT_NEAR (fixture.plainValue ("bias"), 0.3f, 1e-6f);
}

TEST_F (BiasGestureTest, AResetOfZeroBiasRecordsNothing)
{
    setBias (0.0f);
    display.setBiasDragging (true); // the bias knob is held, so the dot can be used at zero
    test_support::renderComponent (display);
    ASSERT_TRUE (display.getBiasDot()->isInteractive());
    stepsBefore = fixture.processor.getUndoManager().getUndoDescriptions().size();
    test_support::MouseDriver mouse (display);
    mouse.doubleClick (display.getBiasDot()->getCentre());
    // The reset gesture still runs start, reset and end, but the parameter ends where it began, so
    // end records no step.
    EXPECT_TRUE (calls.joinIntoString (",").endsWith ("start,reset,end"));
    EXPECT_TRUE (newSteps().isEmpty());
}

TEST_F (BiasGestureTest, ADragRecordsOneAdjustBiasStep)
{
    setBias (0.3f);
    stepsBefore = fixture.processor.getUndoManager().getUndoDescriptions().size();
    const auto plot = display.getPlotBounds();
    test_support::MouseDriver mouse (display);
    // Ending 0.2 of the way across a linear plot gives 2 * 0.2 - 1 = -0.6; the end point's y of 50
    // has no effect.
    mouse.dragAlong (display.getBiasDot()->getCentre(), { plot.getX() + 0.2f * plot.getWidth(), 50.0f }, 6);

    // Only the two ends of the call list are checked; the number of change calls in between is
    // not.
    EXPECT_TRUE (calls.joinIntoString (",").startsWith ("start,change"));
    EXPECT_TRUE (calls.joinIntoString (",").endsWith ("change,end"));
    EXPECT_NEAR (fixture.plainValue ("bias"), -0.6f, 1e-4f);
    EXPECT_EQ (newSteps(), juce::StringArray ("Adjust Bias"));
}

TEST_F (BiasGestureTest, OnAWindowTheFrameworksDoubleClickEndsInAResetGesture)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    setBias (0.3f);
    stepsBefore = fixture.processor.getUndoManager().getUndoDescriptions().size();
    display.setTopLeftPosition (120, 600); // away from where other tests open their windows
    test_support::ScopedDesktopWindow window (display);
    test_support::PeerEvents events (display);
    // Events go through the window's peer, where the framework builds the double click. The
    // expected tail has one plain click gesture before the reset, where MouseDriver produced two.
    events.doubleClick (display.getBiasDot()->getCentre());

    EXPECT_TRUE (calls.joinIntoString (",").endsWith ("start,end,start,reset,end"))
        << calls.joinIntoString (",");
    EXPECT_EQ (fixture.plainValue ("bias"), 0.0f);
    EXPECT_EQ (newSteps(), juce::StringArray ("Reset Bias"));
}
