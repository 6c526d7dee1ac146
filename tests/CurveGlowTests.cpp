/*
 * Tests how the curve display glows and how a separate overlay carries that glow past the display
 * into the surrounding editor. The fixture places a themed WaveformVisualizer in a 1200 x 800
 * parent and feeds it from a running SeamlessTransferFunction's display table. It then adds a
 * GlowSpillOverlay after the display and links the two; TearDown unlinks them. One FakeClock
 * drives both, so tests step animation frames and the spill's 33 ms rebuild limit by advancing it
 * by hand. Other tests call the spill's numeric helpers directly, or compare renders at 1x and 2x
 * against the style's colours.
 */
#include "dsp/SeamlessTransferFunction.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/FakeClock.h"
#include "support/RepaintCounter.h"
#include "ui/curve_editor/GlowSpillImage.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/Styles.h"
#include "ui/kit/ThemeSettings.h"

#include <gtest/gtest.h>

#include <memory>

using ui_core::WaveformVisualizer;

namespace
{
// Point count handed to setLiveCurveSource with the engine's display table and version. The
// glow-free reference display in the first test reads the same table with the same count, so both
// draw the same curve.
constexpr int curvePoints = 16384;

// The themed display over a running transfer-function engine (its mix is a diagonal), in an
// editor-sized parent with the spill overlay laid over it as the editor wires it.
class CurveGlowTest : public test_support::DefaultThemeTest
{
protected:
    // Each test starts from a display at (200, 150, 800, 500) inside a 1200 x 800 editor, so the
    // spill overlay has room on every side to extend into.
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        engine.startSeamlessUpdates();
        display = std::make_unique<WaveformVisualizer> (clock);
        display->setStyle (ui_core::styles::visualizer());
        display->setBounds (200, 150, 800, 500);
        display->setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), curvePoints);
        editor.setSize (1200, 800);
        editor.addAndMakeVisible (*display);
        // Added after the display, so it is the later child and is painted above it.
        editor.addAndMakeVisible (spill);
        // Linking installs the display's onRepainted and onGlowBoundsChanged callbacks, as the
        // replacement test checks. From then on the spill follows the display's bounds and
        // repaints.
        spill.setVisualizer (display.get());
    }

    void TearDown() override
    {
        // Unlinks before the members are destroyed, so the display holds no callbacks into the
        // overlay. Members go in reverse order of declaration, spill before display.
        spill.setVisualizer (nullptr);
        DefaultThemeTest::TearDown();
    }

    // The display's content in the editor's coordinates.
    juce::Rectangle<int> contentInEditor() const
    {
        // getLocalArea maps the display's float content rectangle into the editor, and
        // getSmallestIntegerContainer rounds it outward to whole pixels.
        return editor.getLocalArea (display.get(), display->getContentBounds()).getSmallestIntegerContainer();
    }

    // Declared first, so it is built before the display and the overlay that are constructed with
    // it, and destroyed after them.
    test_support::FakeClock clock;
    dsp_core::SeamlessTransferFunction engine;
    juce::Component editor;
    std::unique_ptr<WaveformVisualizer> display;
    ui_core::GlowSpillOverlay spill { clock };
};
} // namespace

TEST_F (CurveGlowTest, TheCurvesGlowBeyondTheirLineAndAChangedGlowAnimatesForThirtyFrames)
{
    const auto style = display->getStyle();
    ASSERT_TRUE (style.glowEnabled);
    // A lane value of 0.25 is drawn three quarters of the way down the plot, where the belowLane
    // probe looks later.
    display->setLanePreview (std::vector<float> (64, 0.25f));

    // Paint until the display stops asking for paints: each paint is one frame of the animation.
    int frames = 0;
    juce::Image glowing;
    do
    {
        // Each frame advances the shared clock by 20 ms, runs the vertical blank, then paints. The
        // number of paints until isPaintPending turns false must equal glowRefreshFrames; the cap
        // of 100 ends the loop if it never does.
        clock.advance (20.0);
        display->handleVerticalBlank();
        glowing = test_support::renderComponent (*display);
        ++frames;
    } while (display->isPaintPending() && frames < 100);
    EXPECT_EQ (frames, ui_core::glowRefreshFrames);
    test_support::saveImage (glowing, "curve-glow-display");

    auto plain = style;
    plain.glowEnabled = false;
    // A reference built from the same style with glow off, at the same size, with the same table
    // and lane. Any brightness difference at a pixel therefore comes from the glow alone.
    WaveformVisualizer withoutGlow;
    withoutGlow.setStyle (plain);
    withoutGlow.setBounds (display->getLocalBounds());
    withoutGlow.setLiveCurveSource (engine.getDisplayTable(), engine.getDisplayVersion(), curvePoints);
    withoutGlow.setLanePreview (std::vector<float> (64, 0.25f));
    const auto reference = test_support::renderComponent (withoutGlow);

    // Six pixels beside the diagonal and five below the lane the glow brightens the background.
    const auto plot = display->getPlotBounds();
    // The engine's curve is a diagonal, so it passes through the plot's centre. Six pixels to the
    // right of the centre is off the line, where only glow can brighten the background.
    const auto centre = plot.getCentre().roundToInt();
    const auto beside = centre + juce::Point<int> (6, 0);
    EXPECT_GT (test_support::pixelAt (glowing, beside.x, beside.y).getBrightness(),
               test_support::pixelAt (reference, beside.x, beside.y).getBrightness() + 0.02f);
    // The 0.25 lane sits at 0.75 of the plot's height from its top. The probe is 30 % across and 5
    // pixels under that line.
    const auto laneY = juce::roundToInt (plot.getY() + 0.75f * plot.getHeight());
    const auto belowLane =
        juce::Point<int> (juce::roundToInt (plot.getX() + 0.3f * plot.getWidth()), laneY + 5);
    EXPECT_GT (test_support::pixelAt (glowing, belowLane.x, belowLane.y).getBrightness(),
               test_support::pixelAt (reference, belowLane.x, belowLane.y).getBrightness() + 0.01f);

    // A glowing overlay alone animates its layer, but does not keep the display repainting.
    std::vector<double> values (64, 0.5);
    // An overlay with glow on id 300, with the sum curve and lane preview removed so the overlay
    // is the only glowing thing. After one frame its own glow counter has dropped by one from
    // glowRefreshFrames, while the display reports no pending paint.
    ui_core::CurveOverlay overlay;
    overlay.data = values.data();
    overlay.count = (int) values.size();
    overlay.glow = true;
    overlay.strokeWidth = 3.0f;
    display->setOverlay (300, overlay);
    display->setShowSumCurve (false);
    display->setLanePreview ({});
    clock.advance (20.0);
    display->handleVerticalBlank();
    test_support::renderComponent (*display);
    EXPECT_EQ (display->getOverlayGlow().refreshFrames, ui_core::glowRefreshFrames - 1);
    EXPECT_FALSE (display->isPaintPending());
}

TEST (GlowSpillNumbers, StrokeRadiusGainAndEdgeFade)
{
    // spillNumbers turns its three inputs into a blur radius, a stroke width and a gain; for these
    // inputs they are 4, 4 and 5.
    const auto n = ui_core::spillNumbers (2.0f, 0.716f, 4.0f);
    EXPECT_EQ (n.blurRadius, 4);
    EXPECT_FLOAT_EQ (n.strokeWidth, 4.0f);
    EXPECT_FLOAT_EQ (n.gain, 5.0f);

    // The gain multiplies every byte (all four channels alike), saturating.
    juce::Image bytes (juce::Image::ARGB, 2, 1, true, juce::SoftwareImageType());
    // Two ARGB pixels give eight raw bytes. Times 5, 10 gives 50, 51 gives exactly 255, and 60
    // would give 300, which is held at 255.
    const std::uint8_t before[] = { 10, 20, 30, 40, 50, 51, 60, 60 };
    // Opens read-write bitmap data on the image and returns the pointer to its first pixel byte.
    // It is used both to fill the bytes and to read them back.
    const auto rawBytes = [&bytes]
    {
        juce::Image::BitmapData data (bytes, juce::Image::BitmapData::readWrite);
        return data.data;
    };
    std::copy (std::begin (before), std::end (before), rawBytes());
    ui_core::amplifyBytes (bytes, n.gain);
    const std::vector<std::uint8_t> after (rawBytes(), rawBytes() + 8);
    EXPECT_EQ (after, (std::vector<std::uint8_t> { 50, 100, 150, 200, 250, 255, 255, 255 }));

    // A one-pixel-wide image has no half to fade: left as it is.
    juce::Image thin (juce::Image::ARGB, 1, 9, true, juce::SoftwareImageType());
    thin.clear (thin.getBounds(), juce::Colours::white);
    ui_core::fadeEdges (thin, 8.0f);
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ (thin.getPixelAt (0, y), juce::Colours::white) << y;

    // Edge fade 8 fades two pixels on each side, by smoothstep multipliers 40 and 216 of 256; the
    // corners take both.
    juce::Image square (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    square.clear (square.getBounds(), juce::Colours::white);
    ui_core::fadeEdges (square, 8.0f);
    struct Probe
    {
        int x, y, alpha;
    };
    // The expected alphas match a truncating multiply of 255. At an edge, 255 * 40 / 256 = 39 and
    // 255 * 216 / 256 = 215. At a corner both apply in turn: 39 * 40 / 256 = 6 and 215 * 216 / 256
    // = 181. Pixel (4, 4) lies beyond the two-pixel band and keeps 255.
    for (const auto& p : { Probe { 4, 4, 255 }, Probe { 4, 0, 39 }, Probe { 4, 1, 215 }, Probe { 7, 4, 39 },
                           Probe { 6, 4, 215 }, Probe { 4, 7, 39 }, Probe { 0, 0, 6 }, Probe { 1, 1, 181 } })
        EXPECT_EQ (square.getPixelAt (p.x, p.y).getAlpha(), p.alpha) << p.x << ", " << p.y;
}

TEST_F (CurveGlowTest, TheSpillSitsAroundTheDisplayWithinTheEditor)
{
    const auto& style = display->getStyle();
    // Expected spill bounds are the display's content rectangle in editor coordinates, grown by
    // the side margin left and right and by the top and bottom margins, then rounded outward.
    const auto c = editor.getLocalArea (display.get(), display->getContentBounds());
    EXPECT_EQ (spill.getBounds(),
               juce::Rectangle<float>::leftTopRightBottom (
                   c.getX() - style.spillMarginSide, c.getY() - style.spillMarginTop,
                   c.getRight() + style.spillMarginSide, c.getBottom() + style.spillMarginBottom)
                   .getSmallestIntegerContainer());
    bool clicks = true, childClicks = true;
    // The overlay lies above the display, so it must pass every click, for itself and its
    // children, through to the components below.
    spill.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // It follows the display and stays inside the editor.
    display->setBounds (0, 0, 600, 300);
    EXPECT_EQ (spill.getX(), 0);
    EXPECT_EQ (spill.getY(), 0);
    // A zero-sized display leaves nothing to spill around, so the spill's bounds become empty.
    display->setBounds (0, 0, 0, 0);
    EXPECT_TRUE (spill.getBounds().isEmpty());
}

TEST_F (CurveGlowTest, DisplayRepaintsRebuildTheSpillAtMostEvery33MsAndRepaintOnlyTheStripsAroundIt)
{
    // The first editor paint renders the spill image once.
    test_support::renderComponent (editor);
    ASSERT_EQ (spill.getRenderCount(), 1);
    {
        test_support::RepaintCounter repaints (spill);
        // Two repaint reports 10 ms apart yield only the four strip repaints between them, not
        // eight.
        display->onRepainted();
        clock.advance (10.0);
        display->onRepainted();
        const auto w = spill.getWidth(), h = spill.getHeight();
        const auto c =
            spill.getLocalArea (display.get(), display->getContentBounds()).getSmallestIntegerContainer();
        // The strips are the spill's area minus the display's content: full-width bands above and
        // below it, and the left and right pieces level with it. Nothing inside the content is
        // invalidated.
        const std::vector<juce::Rectangle<int>> strips { { 0, 0, w, c.getY() },
                                                         { 0, c.getBottom(), w, h - c.getBottom() },
                                                         { 0, c.getY(), c.getX(), c.getHeight() },
                                                         { c.getRight(), c.getY(), w - c.getRight(),
                                                           c.getHeight() } };
        EXPECT_EQ (repaints.areas(), strips);
        EXPECT_EQ (repaints.count(), 4);

        // At 33 ms after the first report, another report repaints the four strips again.
        clock.advance (23.0);
        display->onRepainted();
        EXPECT_EQ (repaints.count(), 8) << "33 ms after the first";
    }
    // Once the counter is gone the editor paints, and the spill image is rebuilt once for all
    // three reports. A further paint without a new report reuses that image.
    test_support::renderComponent (editor);
    EXPECT_EQ (spill.getRenderCount(), 2);
    test_support::renderComponent (editor);
    EXPECT_EQ (spill.getRenderCount(), 2) << "no display repaint, no rebuild";
}

TEST_F (CurveGlowTest, ARepaintBehindThePlotDrawsNothing)
{
    test_support::renderComponent (*display); // the display's curve path
    // The part of the spill's area behind the plot, pulled 20 pixels in from each of the plot's
    // edges.
    const auto inner = spill.getLocalArea (display.get(), display->getPlotBounds()).reduced (20.0f);
    const auto image = test_support::renderDrawing (spill.getWidth(), spill.getHeight(), 1.0f,
                                                    [&] (juce::Graphics& g)
                                                    {
                                                        // Clipped to that inner area alone, painting must
                                                        // neither rebuild the spill image (its render count
                                                        // stays 0) nor leave any ink.
                                                        g.reduceClipRegion (inner.toNearestInt());
                                                        spill.paint (g);
                                                    });
    EXPECT_EQ (spill.getRenderCount(), 0);
    EXPECT_EQ (test_support::countInk (image), 0);
}

TEST_F (CurveGlowTest, TheGlowSpillsPastTheDisplayOnlyWhileGlowIsOn)
{
    const auto& style = display->getStyle();
    const auto c = contentInEditor();
    // The diagonal ends at the plot's top right corner: the glow spills above the display there.
    ASSERT_EQ (c.getY(), display->getY());
    // A 40 x 12 strip directly above the right end of the content, outside the display, in editor
    // coordinates. It is scaled with the image for the 2x render.
    const juce::Rectangle<int> aboveRight (c.getRight() - 40, c.getY() - 12, 40, 12);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (editor, scale);
        test_support::saveImage (image, "curve-glow-spill-" + juce::String ((int) scale) + "x");
        const auto area = (aboveRight.toFloat() * scale).toNearestInt();
        // Some glow reaches the strip with alpha over 40, and its average hue matches the curve
        // colour within 0.05.
        EXPECT_GT (test_support::maxAlpha (image, area), 40) << scale;
        const auto tint = test_support::averageColour (image, area);
        EXPECT_NEAR (tint.getHue(), style.curveColour.getHue(), 0.05f) << scale;
        // Far from the display, nothing.
        EXPECT_EQ (test_support::maxAlpha (
                       image, (juce::Rectangle<int> (0, 0, 150, 100).toFloat() * scale).toNearestInt()),
                   0);
    }

    // The theme settings are reapplied with these values and the display is restyled from them.
    // Afterwards the spill must add nothing around the display.
    ui_core::applyThemeSettings (ui_core::themeSettings(), 0.011f, 0.086f, 1.0f, 1.0f, false, 0.716f);
    display->setStyle (ui_core::styles::visualizer());
    const auto image = test_support::renderComponent (editor);
    // The display's own bounds hold its inset, which the corner mask paints: probe outside them.
    const auto d = display->getBounds();
    // A 60-pixel frame around the display's bounds, split into the bands above, below, left and
    // right of it; each band must stay fully transparent.
    const auto outside = d.expanded (60);
    for (const auto& strip : { outside.withBottom (d.getY()), outside.withTop (d.getBottom()),
                               outside.withRight (d.getX()), outside.withLeft (d.getRight()) })
        EXPECT_EQ (test_support::maxAlpha (image, strip), 0) << strip.toString();
}

TEST_F (CurveGlowTest, TheSpillLetsGoOfADisplayReplacedOrDeleted)
{
    // A second display in the same editor. Retargeting the spill moves both callbacks from the
    // first display to it.
    WaveformVisualizer second;
    editor.addAndMakeVisible (second);
    spill.setVisualizer (&second);
    EXPECT_FALSE (display->onRepainted);
    EXPECT_FALSE (display->onGlowBoundsChanged);
    EXPECT_TRUE (second.onRepainted);
    EXPECT_TRUE (second.onGlowBoundsChanged);

    // Back to the first display, so the second loses its callbacks again.
    spill.setVisualizer (display.get());
    EXPECT_FALSE (second.onRepainted);
    test_support::renderComponent (editor);
    // The display is destroyed while still linked, so the spill must drop its pointer to it.
    display.reset();
    // The overlay forgot the display: it paints nothing and touches nothing freed.
    spill.repaint();
    EXPECT_EQ (test_support::countInk (test_support::renderComponent (spill)), 0);
    spill.setVisualizer (nullptr);
}

TEST_F (CurveGlowTest, TheBezelMasksTheCornersAndShadesOnlyAlongTheEdges)
{
    const auto style = display->getStyle();
    ASSERT_TRUE (style.cornerMaskEnabled && style.bezelShadingEnabled);
    // The content rectangle in display coordinates, rounded outward. Its right and bottom edges
    // are exclusive, hence the one-pixel pull inward for the right and bottom corners below.
    const auto c = display->getContentBounds().getSmallestIntegerContainer();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*display, scale);
        test_support::saveImage (image, "curve-glow-bezel-" + juce::String ((int) scale) + "x");
        // The image is rendered at the given scale, so 800 wide becomes 1600 at 2x; probes are
        // scaled the same way.
        ASSERT_EQ (image.getWidth(), juce::roundToInt (800 * scale));
        // Outside the rounded corners the panel colour, also where the curve and its glow end.
        for (const auto& corner :
             { c.getTopLeft(), c.getTopRight() + juce::Point<int> (-1, 0),
               c.getBottomLeft() + juce::Point<int> (0, -1), c.getBottomRight() + juce::Point<int> (-1, -1) })
        {
            const auto p = (corner.toFloat() * scale).roundToInt();
            EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, p.x, p.y),
                                                    style.cornerMaskColour, 2))
                << corner.toString() << " at " << scale << "x";
        }
    }

    // The shading differs from no shading only within its width of the content's edges.
    const auto shaded = test_support::renderComponent (*display);
    auto plain = style;
    plain.bezelShadingEnabled = false;
    display->setStyle (plain);
    const auto unshaded = test_support::renderComponent (*display);
    // The content shrunk by the bezel width plus one pixel of slack. No pixel inside it may
    // differ, and at least one pixel outside it must.
    const auto inner =
        display->getContentBounds().reduced (style.bezelWidth + 1.0f).getSmallestIntegerContainer();
    int changedAtEdges = 0;
    for (int y = 0; y < shaded.getHeight(); ++y)
        for (int x = 0; x < shaded.getWidth(); ++x)
            if (shaded.getPixelAt (x, y) != unshaded.getPixelAt (x, y))
            {
                // ASSERT stops the test at the first changed pixel found inside the area, instead
                // of reporting every one.
                ASSERT_FALSE (inner.contains (x, y)) << x << ", " << y;
                ++changedAtEdges;
            }
    EXPECT_GT (changedAtEdges, 0);
}
