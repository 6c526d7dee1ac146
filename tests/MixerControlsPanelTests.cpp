/*
 * Tests MixerControlsPanel under the default theme. It checks the geometry of its three dials,
 * where the optional normalize and link buttons go, the connectors drawn in linked and unlinked
 * colours, and the tooltip shown while a dial is held. The fixture styles the panel and calls
 * resized itself. Each test then reads bounds through the panel's getters or renders it to an
 * image and samples pixels.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/MouseDriver.h"
#include "support/RepaintCounter.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"

#include <gtest/gtest.h>

namespace
{
using ui_panels::MixerControlsPanel;

// Counts how often it was put into or taken out of a parent.
struct SlotButton : juce::Component
{
    // moves counts parentHierarchyChanged calls, so removing and adding the same button again
    // would show as a rise.
    SlotButton (int w, int h) { setSize (w, h); }
    void parentHierarchyChanged() override { ++moves; }
    int moves = 0;
};

class MixerPanel : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        panel.setStyle (kxd::editor_styles::controlPanel());
        // Styling lays nothing out: the owner places the panel afterwards.
        panel.resized();
    }

    MixerControlsPanel panel;
};

TEST_F (MixerPanel, DialsStandOnTheBottomPaddingUnderTheirLabelsAndNeverShrinkBelow52)
{
    // The expected values assume the panel is 282 wide and 100 high.
    const auto& style = panel.getStyle();
    const auto knob = panel.getKnobSize();
    EXPECT_GE (knob, 52);
    auto& input = panel.getInputGainKnob();
    EXPECT_EQ (input.getBounds().getBottom(), 100 - style.padding);
    EXPECT_EQ (input.getWidth(), knob);
    EXPECT_EQ (panel.getInputLabel().getBottom() + style.labelGap, input.getY());
    // Three equal columns 4 px apart, each dial centred in its own.
    const auto column = (282 - 2 * style.padding - 8) / 3;
    EXPECT_EQ (panel.getOutputGainKnob().getX() - input.getX(), column + 4);
    EXPECT_EQ (panel.getMixKnob().getX() - input.getX(), 2 * (column + 4));

    // At 100 × 60 the room left for the dials is under 52 px, and the dials still get 52.
    panel.setSize (100, 60);
    EXPECT_EQ (panel.getKnobSize(), 52) << "too small a panel still gets 52 px dials";
    EXPECT_EQ (panel.getInputGainKnob().getWidth(), 52);
}

TEST_F (MixerPanel, WithoutALinkButtonNoConnectorsAndTheNormalizeButtonStandsOnTheLabels)
{
    // The normalize button stands with its bottom on the input label's top, centred on the gap
    // between the two gain dials.
    SlotButton normalize (44, 16);
    panel.setNormalizeButton (&normalize);
    EXPECT_EQ (normalize.getBottom(), panel.getInputLabel().getY());
    const auto betweenGains = (panel.getInputGainKnob().getRight() + panel.getOutputGainKnob().getX()) / 2;
    EXPECT_EQ (normalize.getBounds().getCentreX(), betweenGains);

    // The connectors run at the link button's middle height: nothing but the body is there.
    auto withoutLink = test_support::renderComponent (panel);
    SlotButton link (18, 18);
    panel.setLinkButton (&link);
    EXPECT_EQ (normalize.getBottom() + 2, link.getY()) << "the link button goes between, 2 px below";
    // Removing the link button must bring back exactly the image rendered before it was set, with
    // no connector left behind.
    panel.setLinkButton (nullptr);
    EXPECT_TRUE (test_support::sameImages (withoutLink, test_support::renderComponent (panel)));
}

TEST_F (MixerPanel, SettingTheSameLinkButtonOrLinkedStateAgainChangesNothing)
{
    SlotButton link (18, 18);
    panel.setLinkButton (&link);
    const auto moves = link.moves;
    panel.setLinkButton (&link);
    EXPECT_EQ (link.moves, moves) << "the same button is neither removed nor added again";
    EXPECT_EQ (link.getParentComponent(), &panel);

    // The first call makes a real change, so the repaint counter starts from a linked state.
    // Setting the same state repaints nothing; a real change repaints once.
    panel.setGainLinked (true);
    test_support::RepaintCounter repaints (panel);
    panel.setGainLinked (true);
    EXPECT_EQ (repaints.count(), 0);
    panel.setGainLinked (false);
    EXPECT_EQ (repaints.count(), 1);
}

TEST_F (MixerPanel, ConnectorsShowTheLinkedOrUnlinkedColour)
{
    SlotButton link (18, 18);
    panel.setLinkButton (&link);
    const auto& style = panel.getStyle();
    // Halfway down the left connector's straight part, on the input dial's centre line.
    const auto a = (float) link.getY() + 9.0f;
    const auto b = (float) panel.getInputLabel().getY() - 2.0f;
    // The straight part must be longer than the corner radius plus 2 px, or the sampled point
    // could land on the curve.
    ASSERT_GT (b - a, style.connectorCornerRadius + 2.0f);
    const auto x = panel.getInputGainKnob().getBounds().getCentreX();
    // The midpoint of the vertical straight part, which runs from a plus the corner radius down to
    // b.
    const auto y = juce::roundToInt ((a + style.connectorCornerRadius + b) / 2.0f);
    // The horizontal part, halfway between the link button and the dial's centre line.
    const auto hx = (x + link.getX()) / 2;
    const auto hy = juce::roundToInt (a - 0.5f);

    for (const bool linked : { true, false })
    {
        panel.setGainLinked (linked);
        const auto image = test_support::renderComponent (panel, 2.0f);
        test_support::saveImage (image,
                                 juce::String ("MixerControlsPanel_") + (linked ? "linked" : "unlinked"));
        const auto colour = linked ? style.linkedConnectorColour.withAlpha (style.linkedConnectorAlpha)
                                   : style.unlinkedConnectorColour.withAlpha (style.unlinkedConnectorAlpha);
        // The expected colour is the body pixel at (20, 60) overlaid with the connector colour at
        // its alpha, compared within a tolerance of 12.
        const auto body = test_support::pixelAt (image, 2 * 20, 2 * 60);
        const auto expected = body.overlaidWith (colour);
        EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 2 * x, 2 * y), expected, 12))
            << (linked ? "linked" : "unlinked") << " vertical part";
        EXPECT_TRUE (
            test_support::coloursNear (test_support::pixelAt (image, 2 * hx, 2 * hy + 1), expected, 12))
            << (linked ? "linked" : "unlinked") << " horizontal part";
    }
}

TEST_F (MixerPanel, APressedDialsHelpShowsOnlyWhileItIsHeld)
{
    // The tooltip is empty while the dial is only hovered, equals the dial's own tooltip while the
    // button is held, and empties again on release.
    auto& output = panel.getOutputGainKnob();
    EXPECT_EQ (panel.getPressedControlTooltip(), "");
    test_support::MouseDriver mouse (panel);
    const auto centre = output.getBounds().getCentre().toFloat();
    mouse.move (centre);
    EXPECT_EQ (panel.getPressedControlTooltip(), "") << "hovering is not enough";
    mouse.press (centre);
    EXPECT_EQ (panel.getPressedControlTooltip(), output.getTooltip());
    EXPECT_TRUE (panel.getPressedControlTooltip().startsWith ("Output gain"));
    mouse.release (centre);
    EXPECT_EQ (panel.getPressedControlTooltip(), "");
}
} // namespace
