#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "ui/editor/HorizontalStrip.h"
#include "ui/editor/OptionsRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ui_panels::HorizontalStrip;
using Section = HorizontalStrip::Section;

// One item of a strip under test: its width (0 for unsized), flags and visibility.
struct ItemSpec
{
    int width = 40;
    bool flexible = false;
    bool startsGroup = false;
    Section section = Section::Centre;
    bool joinPrevious = false;
    bool visible = true;
};

struct StripCase
{
    const char* name;
    int stripWidth;
    int centreOffset;
    std::vector<ItemSpec> items;
    std::vector<juce::Range<int>> expectedX; // x range of each visible item, in item order
    std::vector<float> expectedSeparators;
};

// gap 10 and padding 5 (height 30, paddingY 2) keep the arithmetic readable.
ui_panels::HorizontalStripStyle testStyle()
{
    ui_panels::HorizontalStripStyle style;
    style.gap = 10;
    style.paddingX = 5;
    style.paddingY = 2;
    return style;
}

class StripLayout : public ::testing::TestWithParam<StripCase>
{
};

TEST_P (StripLayout, PlacesItemsAndSeparators)
{
    const auto& c = GetParam();
    auto strip = ui_panels::makeHorizontalStrip();
    strip->setStyle (testStyle());
    strip->setCentreOffset (c.centreOffset);
    strip->setSize (c.stripWidth, 30);

    std::vector<juce::Component*> components;
    for (const auto& item : c.items)
    {
        auto component = std::make_unique<juce::Component>();
        component->setSize (item.width, 10);
        components.push_back (component.get());
        strip->addItem (std::move (component), item.flexible, item.startsGroup, item.section,
                        item.joinPrevious);
        if (!item.visible)
            components.back()->setVisible (false);
    }
    strip->resized();

    std::vector<juce::Range<int>> placed;
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (!c.items[i].visible)
            continue;
        const auto bounds = components[i]->getBounds();
        EXPECT_EQ (bounds.getY(), 2) << c.name << " item " << i;
        EXPECT_EQ (bounds.getHeight(), 26) << c.name << " item " << i;
        placed.push_back ({ bounds.getX(), bounds.getRight() });
    }
    EXPECT_EQ (placed, c.expectedX) << c.name;
    EXPECT_EQ (strip->getSeparatorPositions(), c.expectedSeparators) << c.name;
}

ItemSpec item (int width, Section section, bool startsGroup = false)
{
    return { width, false, startsGroup, section, false, true };
}

INSTANTIATE_TEST_SUITE_P (
    PanelContainers, StripLayout,
    ::testing::Values (
        // One centre group: centred in the padded width (190 wide here), moved by the offset, no separators.
        StripCase { "centre group",
                    200,
                    8,
                    { item (40, Section::Centre), item (40, Section::Centre) },
                    { { 63, 103 }, { 113, 153 } },
                    {} },
        // A flexible item takes what the fixed ones and the gaps leave.
        StripCase {
            "flexible share",
            200,
            0,
            { item (40, Section::Centre), { 0, true, false, Section::Centre }, item (40, Section::Centre) },
            { { 5, 45 }, { 55, 145 }, { 155, 195 } },
            {} },
        // A hidden item takes no space; a hidden group opener lets its followers join the group before.
        StripCase { "hidden items",
                    300,
                    0,
                    { item (40, Section::Left, true),
                      { 40, false, true, Section::Left, false, false },
                      item (40, Section::Left),
                      item (30, Section::Left),
                      { 20, false, false, Section::Left, false, false } },
                    { { 5, 45 }, { 55, 95 }, { 105, 135 } },
                    {} },
        // An item of width 0 is laid out 100 wide; joined items have no gap between them.
        StripCase { "unsized and joined",
                    300,
                    0,
                    { item (0, Section::Left, true), { 30, false, false, Section::Left, true } },
                    { { 5, 105 }, { 105, 135 } },
                    {} },
        // Two groups of one section get a separator in the gap between them; a centre section with
        // neighbours gets one on each side; left and right sections get none of their own.
        StripCase { "sections",
                    400,
                    0,
                    { item (40, Section::Left, true), item (40, Section::Left, true),
                      item (50, Section::Centre, true), item (40, Section::Right, true) },
                    { { 5, 45 }, { 55, 95 }, { 200, 250 }, { 355, 395 } },
                    { 50.0f, 195.0f, 255.0f } },
        // Too wide for three sections: every group in item order, centred as one run (220 in 170),
        // separators between all groups.
        StripCase { "overflow",
                    180,
                    0,
                    { item (60, Section::Right, true), item (60, Section::Left, true),
                      item (80, Section::Centre, true) },
                    { { -20, 40 }, { 50, 110 }, { 120, 200 } },
                    { 45.0f, 115.0f } }),
    [] (const auto& info)
    {
        auto name = juce::String (info.param.name).replace (" ", "_");
        return std::string (name.toRawUTF8());
    });

TEST (PanelContainers, StripStyleChangeLaysOutAndEqualStyleDoesNothing)
{
    auto strip = ui_panels::makeHorizontalStrip();
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 600, 40));
    auto item = std::make_unique<juce::Component>();
    item->setSize (40, 10);
    auto* placed = item.get();
    strip->addItem (std::move (item), false, false, Section::Centre, false);
    EXPECT_EQ (placed->getX(), 280);
    EXPECT_TRUE (placed->isVisible());

    auto style = strip->getStyle();
    style.paddingX = 20;
    style.gap = 2;
    strip->setStyle (style);
    EXPECT_EQ (placed->getX(), 280); // still centred
    placed->setBounds (0, 0, 40, 10);
    strip->setStyle (style); // equal: no layout
    EXPECT_EQ (placed->getX(), 0);
    style.paddingY = 5;
    strip->setStyle (style);
    EXPECT_EQ (placed->getBounds(), juce::Rectangle<int> (280, 5, 40, 30));
}

TEST (PanelContainers, StripPaintsBackgroundBorderAndSeparators)
{
    auto strip = ui_panels::makeHorizontalStrip();
    auto style = testStyle();
    style.backgroundColour = juce::Colour (0xff204060);
    style.cornerRadius = 0.0f;
    style.shadowAlpha = 0.0f;
    style.separatorAlpha = 1.0f;
    style.separatorColour = juce::Colours::white;
    style.separatorWidth = 2.0f;
    style.separatorInset = 0.25f;
    strip->setStyle (style);
    strip->setSize (200, 40);
    for (int i = 0; i < 2; ++i)
    {
        auto item = std::make_unique<juce::Component>();
        item->setSize (40, 10);
        strip->addItem (std::move (item), false, true, Section::Centre, false);
    }
    ASSERT_EQ (strip->getSeparatorPositions().size(), 1u);
    const auto separatorX = (int) strip->getSeparatorPositions()[0];

    const auto image = test_support::renderComponent (*strip);
    test_support::saveImage (image, "HorizontalStrip_separator");
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 20, 20), style.backgroundColour));
    EXPECT_TRUE (
        test_support::coloursNear (test_support::pixelAt (image, separatorX, 20), juce::Colours::white, 8));
    // The separator stops a quarter of the height from the top and the bottom.
    EXPECT_TRUE (
        test_support::coloursNear (test_support::pixelAt (image, separatorX, 5), style.backgroundColour));
    EXPECT_TRUE (
        test_support::coloursNear (test_support::pixelAt (image, separatorX, 35), style.backgroundColour));
}

//==============================================================================
struct OptionsRowFixture : public ::testing::Test
{
    OptionsRowFixture()
    {
        row.setSize (300, 0);
        row.addOption (&first, [] { return 44; });
        row.addOption (&second, [this] { return secondHeight; });
        row.addOption (nullptr, [] { return 99; }); // ignored
        row.onHeightChanged = [this] { heights.push_back (row.getCurrentHeight()); };
    }

    // Steps the animation the way its timer does, without waiting for it.
    void runAnimation()
    {
        for (int i = 0; i < 20 && row.isAnimating(); ++i)
            row.timerCallback();
    }

    ui_panels::OptionsRow row;
    juce::Component first, second;
    int secondHeight = 30;
    std::vector<int> heights;
};

TEST_F (OptionsRowFixture, OpeningEasesToTheHeightInTwelveSteps)
{
    row.setSelectedIndex (0);
    EXPECT_TRUE (row.isAnimating());
    EXPECT_TRUE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    runAnimation();
    // start + round ((3 - 2p) p^2 x 44) for p = 1/12 .. 12/12, halves away from zero.
    const std::vector<int> expected { 1, 3, 7, 11, 17, 22, 27, 33, 37, 41, 43, 44 };
    EXPECT_EQ (heights, expected);
    EXPECT_FALSE (row.isAnimating());
    EXPECT_EQ (row.getCurrentHeight(), 44);
}

TEST_F (OptionsRowFixture, SelectionChangesAndCollapse)
{
    row.setSelectedIndex (0);
    runAnimation();
    heights.clear();

    row.setSelectedIndex (0); // the one selected: nothing
    row.setSelectedIndex (3); // out of range: nothing
    row.setSelectedIndex (-2);
    EXPECT_TRUE (heights.empty());
    EXPECT_FALSE (row.isAnimating());
    EXPECT_EQ (row.getSelectedIndex(), 0);

    // The same height as now: one call, no animation.
    secondHeight = 44;
    row.setSelectedIndex (1);
    EXPECT_FALSE (row.isAnimating());
    EXPECT_EQ (heights, std::vector<int> { 44 });
    EXPECT_FALSE (first.isVisible());
    EXPECT_TRUE (second.isVisible());

    // -1 hides the panel and eases down to 0.
    heights.clear();
    row.setSelectedIndex (-1);
    EXPECT_FALSE (second.isVisible());
    runAnimation();
    ASSERT_EQ (heights.size(), 12u);
    EXPECT_EQ (heights.front(), 43);
    EXPECT_EQ (heights.back(), 0);
}

TEST_F (OptionsRowFixture, TimerRunsTheAnimationAndOnlyTheShownPanelIsPlaced)
{
    row.setSelectedIndex (1);
    ASSERT_TRUE (test_support::pumpUntil ([this] { return !row.isAnimating(); }));
    EXPECT_EQ (row.getCurrentHeight(), 30);
    EXPECT_EQ (heights.size(), 12u);

    row.setSize (300, 30);
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (0, 0, 300, 30));
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int>());
    // Clicks pass through the row to the panel it shows.
    bool takesClicks = true, childrenTakeClicks = false;
    row.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_TRUE (childrenTakeClicks);
}
} // namespace
