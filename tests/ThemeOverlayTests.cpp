/*
 * Drives a ThemeOverlayPanel through its getters, callbacks and mouse and button input, checking
 * where its centred box and rows sit, what each control reports and when, how the glow switch
 * changes the amount row, and what a render shows. Reports hooks the three callbacks and records
 * every call in order. clickAndWait pumps the message loop after a posted click until the expected
 * report arrives.
 */
#include "support/ComponentImages.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/kit/ThemeOverlayPanel.h"

#include <gtest/gtest.h>

using test_support::maxAlpha;
using ui_core::ThemeOverlayPanel;

namespace
{
// What the panel reported, in order.
struct Reports
{
    // Overwrites whatever onPreview, onApply and onCancel the panel had; the lambdas capture this,
    // so the Reports must stay alive while the panel can still call them.
    explicit Reports (ThemeOverlayPanel& panel)
    {
        panel.onPreview = [this] (float h1, float h2, float s1, float s2, bool glow, float amount) {
            // The braced list fills Values in field order, so it relies on the callback passing
            // hues, then saturations, then the glow flag and amount, the order sameValues
            // compares.
            previews.push_back ({ h1, h2, s1, s2, glow, amount });
        };
        panel.onApply = [this] (float h1, float h2, float s1, float s2, bool glow, float amount) {
            applies.push_back ({ h1, h2, s1, s2, glow, amount });
        };
        panel.onCancel = [this] { ++cancels; };
    }

    std::vector<ThemeOverlayPanel::Values> previews, applies;
    int cancels = 0;
};

bool sameValues (const ThemeOverlayPanel::Values& a, const ThemeOverlayPanel::Values& b)
{
    // Exact float equality: the expected values pass through the panel unchanged, so any rounding
    // on the way would fail the comparison.
    return a.primaryHue == b.primaryHue && a.secondaryHue == b.secondaryHue
           && a.primarySaturation == b.primarySaturation && a.secondarySaturation == b.secondarySaturation
           && a.glowEnabled == b.glowEnabled && a.glowIntensity == b.glowIntensity;
}

// Buttons click through the framework's posted click message, as a key or an accessibility client
// would click them.
void clickAndWait (juce::Button& button, const std::function<bool()>& reported)
{
    // triggerClick only posts the click, so nothing has been reported when it returns; pumpUntil
    // runs the message loop until the predicate holds, and the assertion fails if it never does.
    button.triggerClick();
    ASSERT_TRUE (test_support::pumpUntil (reported));
}
} // namespace

TEST (ThemeOverlay, TheBoxIsCentredInThePanelEvenWhenThePanelIsSmaller)
{
    ThemeOverlayPanel panel;
    struct Case
    {
        int width, height;
        juce::Rectangle<int> box;
    };
    // The box is always 320 by 454, placed at half the spare room, truncated: (800 - 320) / 2 =
    // 240 and (600 - 454) / 2 = 73; a one-pixel surplus gives 0; a smaller panel gives negative
    // origins, -120 / 2 = -60 and -154 / 2 = -77, rather than a shrunk box.
    const Case cases[] = { { 800, 600, { 240, 73, 320, 454 } },
                           { 321, 455, { 0, 0, 320, 454 } },
                           { 200, 300, { -60, -77, 320, 454 } } };
    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        EXPECT_EQ (panel.getBoxBounds(), c.box) << c.width << " x " << c.height;
        // The rows follow the box: the first slider under the title and its label, the buttons last.
        EXPECT_EQ (panel.getPrimaryHueSlider().getBounds(),
                   juce::Rectangle<int> (c.box.getX() + 24, c.box.getY() + 24 + 36 + 22, 272, 20));
        // Reset sits in the bottom-left corner inside the 24-pixel padding: for the 800 by 600
        // case its top is 73 + 454 - 24 - 28 = 475.
        EXPECT_EQ (panel.getResetButton().getBounds(),
                   juce::Rectangle<int> (c.box.getX() + 24, c.box.getBottom() - 24 - 28, 85, 28));
        EXPECT_EQ (panel.getOkButton().getRight(), c.box.getRight() - 24);
        EXPECT_EQ (panel.getGlowToggle().getBounds().getWidth(), 20);
        EXPECT_EQ (panel.getGlowToggle().getRight(), c.box.getRight() - 24);
    }
}

TEST (ThemeOverlay, SlidersPreviewAtOnceResetPreviewsTheDefaultsAndCancelNeverApplies)
{
    ThemeOverlayPanel panel;
    panel.setSize (600, 600);
    Reports reports (panel);
    // Arguments run primary hue, secondary hue, primary and secondary saturation, glow flag,
    // amount; with the glow off the amount slider starts disabled.
    panel.setValues (0.5f, 0.6f, 1.5f, 0.5f, false, 0.2f);
    EXPECT_TRUE (reports.previews.empty()) << "setting values reports nothing";
    EXPECT_DOUBLE_EQ (panel.getSecondarySaturationSlider().getValue(), 0.5);
    EXPECT_FALSE (panel.getGlowToggle().getToggleState());
    EXPECT_FALSE (panel.getGlowIntensitySlider().isEnabled());

    // A synchronous notification makes the preview arrive before setValue returns, so no pumping
    // is needed here.
    panel.getPrimaryHueSlider().setValue (0.25, juce::sendNotificationSync); // as a drag does
    ASSERT_EQ (reports.previews.size(), 1u);
    EXPECT_TRUE (sameValues (reports.previews.back(), { 0.25f, 0.6f, 1.5f, 0.5f, false, 0.2f }));

    clickAndWait (panel.getResetButton(), [&] { return reports.previews.size() == 2; });
    EXPECT_TRUE (sameValues (reports.previews.back(), ThemeOverlayPanel::Values {}));
    EXPECT_TRUE (sameValues (panel.getValues(), ThemeOverlayPanel::Values {}));
    EXPECT_DOUBLE_EQ (panel.getPrimaryHueSlider().getValue(), 0.011);
    EXPECT_DOUBLE_EQ (panel.getGlowIntensitySlider().getValue(), 0.716);
    EXPECT_TRUE (panel.getGlowToggle().getToggleState());
    EXPECT_TRUE (panel.getGlowIntensitySlider().isEnabled());

    clickAndWait (panel.getCancelButton(), [&] { return reports.cancels == 1; });
    EXPECT_TRUE (reports.applies.empty());
    EXPECT_EQ (reports.previews.size(), 2u);

    // The panel is still live after Cancel, and OK applies the values it holds, which are still
    // the defaults Reset gave.
    clickAndWait (panel.getOkButton(), [&] { return reports.applies.size() == 1; });
    EXPECT_TRUE (sameValues (reports.applies.back(), ThemeOverlayPanel::Values {}));
}

TEST (ThemeOverlay, GlowOffDimsTheAmountRowHidesItsSliderAndDisablesIt)
{
    ThemeOverlayPanel panel;
    panel.setSize (400, 500);
    ui_core::ThemeOverlayStyle style;
    // Only the texts, tracks and thumbs, on nothing: their alpha is what was drawn.
    style.panelColour = style.borderColour = juce::Colours::transparentBlack;
    style.labelColour = style.valueColour = style.trackColour = style.thumbColour = juce::Colours::white;
    panel.setStyle (style);
    Reports reports (panel);

    const auto box = panel.getBoxBounds();
    // Title 36, hue rows 42 each, then three groups of gap, label and slider, the glow row and a gap.
    const juce::Rectangle<int> amountLabel (box.getX() + 24, box.getY() + 24 + 304, 272, 20);
    const auto sliderArea = panel.getGlowIntensitySlider().getBounds();
    EXPECT_EQ (sliderArea.getY(), amountLabel.getY() + 22);

    const auto on = test_support::renderComponent (panel);
    EXPECT_EQ (maxAlpha (on, amountLabel), 255);
    EXPECT_EQ (maxAlpha (on, sliderArea), 255);

    // The toggle click is posted too, so wait for its preview, which carries glowEnabled false.
    clickAndWait (panel.getGlowToggle(), [&] { return !reports.previews.empty(); });
    EXPECT_FALSE (reports.previews.back().glowEnabled);
    EXPECT_FALSE (panel.getGlowIntensitySlider().isEnabled());
    const auto off = test_support::renderComponent (panel);
    // Off, the label is still drawn but dimmed, while the disabled slider draws nothing at all.
    EXPECT_EQ (maxAlpha (off, amountLabel), 76);
    EXPECT_EQ (maxAlpha (off, sliderArea), 0) << "no track and no thumb";

    clickAndWait (panel.getGlowToggle(), [&] { return reports.previews.size() == 2; });
    EXPECT_TRUE (reports.previews.back().glowEnabled);
    EXPECT_TRUE (panel.getGlowIntensitySlider().isEnabled());
}

TEST (ThemeOverlay, AClickOutsideTheBoxCancelsAndInsideDoesNothing)
{
    ThemeOverlayPanel panel;
    panel.setSize (600, 600);
    Reports reports (panel);
    test_support::MouseDriver mouse (panel);
    const auto box = panel.getBoxBounds();
    // Both clicks fall inside the box bounds, one in its top padding near the right edge and one
    // 40 pixels down in the title row, so neither cancels.
    mouse.click ({ (float) box.getRight() - 30.0f, (float) box.getY() + 10.0f }); // in the box's padding
    mouse.click ({ (float) box.getCentreX(), (float) box.getY() + 40.0f });       // the title row
    EXPECT_EQ (reports.cancels, 0);
    // Each click outside the box cancels once: the panel's top-left corner and, for the 600 by 600
    // panel, y = 73 + 454 + 5 = 532 under the box.
    mouse.click ({ 10.0f, 10.0f });
    mouse.click ({ (float) box.getCentreX(), (float) box.getBottom() + 5.0f });
    EXPECT_EQ (reports.cancels, 2);
    EXPECT_TRUE (reports.applies.empty());
}

TEST (ThemeOverlay, RendersTheBoxAtOneAndTwiceScale)
{
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a40)); }
    } backdrop;
    backdrop.setSize (380, 500);
    ThemeOverlayPanel panel;
    backdrop.addAndMakeVisible (panel);
    panel.setBounds (backdrop.getLocalBounds());
    ui_core::ThemeOverlayStyle style;
    style.buttons.textColour = juce::Colour (0xffcccccc);
    style.buttons.borderColour = juce::Colour (0xff555555);
    style.buttons.backgroundColour = juce::Colour (0xff2a2a2e);
    style.buttons.alphas = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    panel.setStyle (style);
    panel.setValues (0.55f, 0.09f, 1.4f, 0.8f, true, 0.5f);
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (backdrop, scale),
                                 "theme-overlay-" + juce::String (scale, 0) + "x");
    // The box is drawn and the area around it is the backdrop's.
    const auto image = test_support::renderComponent (backdrop);
    // In the 380 by 500 backdrop the box spans x 30 to 350 and y 23 to 477, so (5, 5) lies outside
    // it and shows the backdrop while (190, 40) lies inside and shows the panel colour.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xff3a3a40));
    EXPECT_EQ (image.getPixelAt (190, 40), style.panelColour);
}
