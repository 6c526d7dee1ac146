/*
 * Tests the anchor handles a WaveformVisualizer places over its plot once anchorMode is 1 and
 * updateAnchorCollection has run. It covers their square bounds from hit radius and axis scale,
 * and their round hit area. It also covers reuse when the marker count stays the same, recreation
 * when it changes, and selection, hover and focus by id. Deletion in mode 0 and the themed look of
 * selected and marked handles are checked too. Helpers build a style whose 220 x 120 display has
 * its plot at (10, 10, 200, 100), lists of markers with consecutive ids, and SafePointer lists
 * that go null when a handle is deleted.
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
#include <set>
#include <vector>

// The anchor handles and the bias dot on the curve display.
using ui_core::WaveformVisualizer;

namespace
{
using Marker = WaveformVisualizer::AnchorMarker;

// A display whose plot is (10, 10, 200, 100): 220 x 120 with a corner radius of 10.
ui_core::VisualizerStyle tenPixelCorner (float hitRadius = 7.0f, bool log = false)
{
    // The 10-pixel corner radius insets the plot by 10 on each side, so a 220 x 120 display has
    // its plot at (10, 10, 200, 100), which the bounds test asserts.
    ui_core::VisualizerStyle style;
    style.cornerRadius = 10.0f;
    style.anchorStyle.hitRadius = hitRadius;
    // Both axes switch to logarithmic placement together.
    style.logScaleX = style.logScaleY = log;
    return style;
}

// Ids run up from firstId, and anchor i sits at x 0.1 + 0.2 i and y 0.3 + 0.1 i. Three markers
// therefore lie at x 0.1, 0.3 and 0.5, with every flag false.
std::vector<Marker> markers (int count, int firstId = 1)
{
    std::vector<Marker> result;
    for (int i = 0; i < count; ++i)
        result.push_back ({ firstId + i, 0.1 + 0.2 * i, 0.3 + 0.1 * i, false, false, false });
    return result;
}

// SafePointers turn null when their handle is deleted, so tests can check deletion without
// touching freed memory.
std::vector<juce::Component::SafePointer<ui_core::SplineAnchor>> handlesOf (const WaveformVisualizer& display)
{
    std::vector<juce::Component::SafePointer<ui_core::SplineAnchor>> handles;
    for (const auto& handle : display.getAnchorCollection()->getHandles())
        handles.emplace_back (handle.get());
    return handles;
}

class ThemedCurveHandles : public test_support::DefaultThemeTest
{
};

class AnchorHandleTest : public ::testing::Test
{
protected:
    AnchorHandleTest()
    {
        display.setStyle (tenPixelCorner());
        display.setSize (220, 120);
        // Mode 1 with updateAnchorCollection creates the handle collection; mode 0 deletes it, as
        // a later test checks.
        display.anchorMode = 1;
        display.updateAnchorCollection();
    }

    ui_core::SplineAnchor& handle (int index) const
    {
        // Unchecked index into the collection's handles, which are in marker order.
        return *display.getAnchorCollection()->getHandles()[(size_t) index];
    }

    WaveformVisualizer display;
};
} // namespace

TEST (AnchorHandles, AreSquaresOfTheHitSizeCentredOnTheAnchorTruncated)
{
    struct Case
    {
        float hitRadius;
        bool log;
        juce::Point<double> position;
        juce::Rectangle<int> bounds;
    };
    // Each handle is a square of side 2 * hitRadius + 2 around the anchor, its corner truncated to
    // whole pixels. Centre (0.5, 0.5) is (110, 60): radius 7 gives 110 - 8 = 102 and side 16,
    // radius 8 gives 101 and 18. (0, 1) is the plot's top left (10, 10), since y grows upward: 10
    // - 8 = 2. On the log axes, x is 10 + 0.8859 * 200 = 187.18, so left 179.18, truncated to 179;
    // y is 110 - 11.41 = 98.59, so top 90.59, truncated to 90.
    const Case cases[] = {
        { 7.0f, false, { 0.5, 0.5 }, { 102, 52, 16, 16 } },
        { 8.0f, false, { 0.5, 0.5 }, { 101, 51, 18, 18 } },
        { 7.0f, false, { 0.0, 1.0 }, { 2, 2, 16, 16 } },
        // Log: 0.75 is placed at 0.8859 of the plot, 0.25 at 0.1141.
        { 7.0f, true, { 0.75, 0.25 }, { 179, 90, 16, 16 } },
    };
    for (const auto& c : cases)
    {
        WaveformVisualizer display;
        display.setStyle (tenPixelCorner (c.hitRadius, c.log));
        display.setSize (220, 120);
        ASSERT_EQ (display.getPlotBounds(), juce::Rectangle<float> (10.0f, 10.0f, 200.0f, 100.0f));
        display.anchorMode = 1;
        display.updateAnchorCollection();
        display.setAnchorMarkers ({ { 4, c.position.x, c.position.y, false, false, false } });
        auto* collection = display.getAnchorCollection();
        ASSERT_NE (collection, nullptr);
        // The collection spans the whole display, so handle bounds are in display coordinates.
        EXPECT_EQ (collection->getBounds(), display.getLocalBounds());
        ASSERT_EQ (collection->getHandles().size(), 1u);
        EXPECT_EQ (collection->getHandles()[0]->getBounds(), c.bounds)
            << c.hitRadius << (c.log ? " log " : " linear ") << c.position.toString();
    }
}

TEST_F (AnchorHandleTest, AHandleIsHitWithinItsHitRadiusOfItsCentre)
{
    display.setAnchorMarkers (markers (1));
    auto& h = handle (0);
    // The hit area is the circle of radius 7 around the square's centre (8, 8), not the whole
    // square. (14, 12) is sqrt (36 + 16) = 7.2 away, and the corner (0, 0) is about 11.3 away.
    ASSERT_EQ (h.getWidth(), 16);
    EXPECT_TRUE (h.hitTest (8, 8));
    EXPECT_TRUE (h.hitTest (15, 8)) << "7 pixels away";
    EXPECT_FALSE (h.hitTest (14, 12)) << "7.2 pixels away";
    EXPECT_FALSE (h.hitTest (0, 0));
}

TEST_F (AnchorHandleTest, TheSameNumberOfMarkersMovesTheHandlesAndAnotherNumberRecreatesThem)
{
    display.setAnchorMarkers (markers (3));
    const auto first = handlesOf (display);
    const auto movedFrom = first[1]->getBounds();

    // Same count: marker 1 moves 0.2 of the 200-pixel plot width, which is 40 pixels, and marker 2
    // gains a morph gesture.
    auto moved = markers (3);
    moved[1].x += 0.2;
    moved[2].hasMorphGesture = true;
    display.setAnchorMarkers (moved);
    const auto same = handlesOf (display);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ (same[i].getComponent(), first[i].getComponent()) << "handle " << i << " kept";
    EXPECT_EQ (first[1]->getX(), movedFrom.getX() + 40) << "and moved with its marker";
    EXPECT_TRUE (first[2]->hasMorphGesture());

    // A different count deletes every old handle and creates new ones with fresh flags. handleFor
    // finds a handle by id; id 4 is the fourth.
    display.setAnchorMarkers (markers (4));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ (first[i].getComponent(), nullptr) << "handle " << i << " deleted";
    ASSERT_EQ (display.getAnchorCollection()->getHandles().size(), 4u);
    EXPECT_FALSE (handle (2).hasMorphGesture());
    EXPECT_EQ (display.getAnchorCollection()->handleFor (4), &handle (3));
}

TEST_F (AnchorHandleTest, SelectionAndHighlightsIgnoreIdsWithoutAHandle)
{
    display.setAnchorMarkers (markers (4)); // ids 1 .. 4
    auto& collection = *display.getAnchorCollection();
    // Id 99 has no handle and is dropped from the selection, so only id 3, the third handle, is
    // selected.
    collection.setSelectedAnchors ({ 3, 99 });
    EXPECT_EQ (collection.getSelectedAnchors(), std::set<int> { 3 });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (handle (i).isSelected(), i == 2) << i;

    // Setting a selection replaces the old one rather than adding to it.
    collection.setSelectedAnchors ({ 1 });
    EXPECT_FALSE (handle (2).isSelected()) << "the old selection is cleared";
    EXPECT_TRUE (handle (0).isSelected());

    // Hover and focus for an id without a handle reach no handle. For ids 2 and 4 they reach
    // handles 1 and 3.
    display.setAnchorHovered (99, true);
    display.setAnchorFocused (99, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (handle (i).isHovered() || handle (i).isFocused()) << i;
    display.setAnchorHovered (2, true);
    display.setAnchorFocused (4, true);
    EXPECT_TRUE (handle (1).isHovered());
    EXPECT_TRUE (handle (3).isFocused());
}

TEST_F (AnchorHandleTest, ModeZeroDeletesTheCollectionAndLeavesNothingToReach)
{
    display.setAnchorMarkers (markers (3));
    display.getAnchorCollection()->setSelectedAnchors ({ 2 });
    // Guards for the collection and its handles, used to observe their deletion.
    const juce::Component::SafePointer<juce::Component> collection (display.getAnchorCollection());
    const auto handles = handlesOf (display);

    display.anchorMode = 0;
    display.updateAnchorCollection();
    EXPECT_EQ (collection.getComponent(), nullptr);
    for (const auto& h : handles)
        EXPECT_EQ (h.getComponent(), nullptr);
    EXPECT_EQ (display.getNumChildComponents(), 1); // only the bezel
    // Nothing of the deleted handles is used again (AddressSanitizer watches).
    display.setAnchorHovered (2, true);
    display.setAnchorFocused (2, true);
    display.setAnchorMarkers (markers (3));
    test_support::renderComponent (display);

    // Back in mode 1, a new collection starts with no selection; id 2, selected before, is not
    // restored.
    display.anchorMode = 1;
    display.updateAnchorCollection();
    display.setAnchorMarkers (markers (2));
    EXPECT_EQ (display.getAnchorCollection()->getHandles().size(), 2u);
    EXPECT_TRUE (display.getAnchorCollection()->getSelectedAnchors().empty());
}

TEST_F (ThemedCurveHandles, ASelectedHandleShowsItsHaloAndAMarkedOneItsMarkedFill)
{
    auto style = ui_core::styles::visualizer();
    style.glowEnabled = false;
    WaveformVisualizer display;
    display.setStyle (style);
    display.setSize (300, 160);
    display.setShowSumCurve (false);
    display.anchorMode = 1;
    display.updateAnchorCollection();
    display.setAnchorMarkers ({ { 7, 0.3, 0.6, false, false, false }, { 8, 0.7, 0.4, false, true, false } });
    display.getAnchorCollection()->setSelectedAnchors ({ 7 });

    const auto& anchor = style.anchorStyle;
    // The ring probe lies midway between the fill's radius and the halo's. A gap of over 1.5 keeps
    // it more than 0.75 pixel from either edge.
    ASSERT_GT (anchor.haloRadius, anchor.radius + 1.5f);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (display, scale);
        test_support::saveImage (image, "curve-handles-selected-" + juce::String ((int) scale) + "x");
        // The image pixel at a handle's centre shifted dx to the right, in display coordinates
        // scaled to the image.
        const auto pixel = [&] (int index, float dx)
        {
            const auto centre = display.getAnchorCollection()
                                    ->getHandles()[(size_t) index]
                                    ->getBounds()
                                    .toFloat()
                                    .getCentre();
            return test_support::pixelAt (image, juce::roundToInt ((centre.x + dx) * scale),
                                          juce::roundToInt (centre.y * scale));
        };
        // Between the fill's edge and the halo's, the selected handle shows its halo and the other
        // the background; at the centre both show the fill. (A faint grid line may lie beneath.)
        const auto ring = (anchor.radius + anchor.haloRadius) / 2.0f;
        // The expected halo is the halo colour at its selected alpha, laid over the background.
        const auto halo =
            style.backgroundColour.overlaidWith (anchor.haloColour.withAlpha (anchor.haloAlphaSelected));
        EXPECT_TRUE (test_support::coloursNear (pixel (0, ring), halo, 8))
            << scale << ": " << pixel (0, ring).toDisplayString (true) << " for "
            << halo.toDisplayString (true);
        EXPECT_TRUE (test_support::coloursNear (pixel (1, ring), style.backgroundColour, 8)) << scale;
        EXPECT_TRUE (test_support::coloursNear (pixel (0, 0.0f), anchor.fillColour, 3)) << scale;
        EXPECT_TRUE (test_support::coloursNear (pixel (1, 0.0f), anchor.markedFillColour, 3))
            << "a recorded morph gesture, at " << scale;
    }
}
