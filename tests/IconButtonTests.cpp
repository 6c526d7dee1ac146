#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/RepaintCounter.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/PresetStepButtons.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui_core;
using test_support::coloursNear;
using test_support::pixelAt;

namespace
{
// A 24-unit icon: its left half opaque black (tinted), its right half green (never tinted).
constexpr const char* halfBlackIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="0" y="0" width="12" height="24" fill="#000000"/>)"
    R"(<rect x="12" y="0" width="12" height="24" fill="#00ff00"/></svg>)";

// Button painting for any combination of pointer states, which a real mouse cannot hold still.
template <typename Button>
struct Paintable : Button
{
    using Button::Button;
    using Button::paintButton;
};

template <typename Button>
juce::Image renderButton (Paintable<Button>& button, bool over, bool down, float scale = 1.0f)
{
    return test_support::renderDrawing (button.getWidth(), button.getHeight(), scale,
                                        [&] (juce::Graphics& g) { button.paintButton (g, over, down); });
}

IconButtonStyle distinctStyle()
{
    IconButtonStyle s;
    s.iconColour = juce::Colour (0xffff0000);
    s.iconHoverColour = juce::Colour (0xffffff00);
    s.iconPressedColour = juce::Colour (0xff0000ff);
    s.iconDisabledColour = juce::Colour (0xff808080);
    s.iconToggledColour = juce::Colour (0xffff00ff);
    s.backgroundColour = juce::Colour (0x80102030);
    s.backgroundHoverColour = juce::Colour (0xff203040);
    s.backgroundPressedColour = juce::Colour (0xff304050);
    s.toggledBorderColour = juce::Colour (0xffffffff);
    s.hoverAlpha = 0.6f;
    s.pressedAlpha = 0.8f;
    s.cornerRadius = 0.0f;
    s.padding = 6;
    s.iconSize = 24;
    return s;
}

// The box the icon is drawn into, from its copy's transform.
juce::Rectangle<float> iconBox (const juce::Drawable& copy)
{
    return copy.getDrawableBounds().transformedBy (copy.getTransform());
}

bool boxNear (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return std::abs (a.getX() - b.getX()) < 0.01f && std::abs (a.getY() - b.getY()) < 0.01f
           && std::abs (a.getWidth() - b.getWidth()) < 0.01f
           && std::abs (a.getHeight() - b.getHeight()) < 0.01f;
}
} // namespace

TEST (IconButton, EachStateDrawsItsTintBackgroundAndBorder)
{
    Paintable<IconButton> button ("icon");
    button.setBounds (0, 0, 40, 40);
    button.setIconSvg (halfBlackIcon);
    const auto s = distinctStyle();
    button.setStyle (s);
    ASSERT_TRUE (button.hasIcon());
    EXPECT_TRUE (
        boxNear (iconBox (*button.getTintedIcon (IconButton::Tint::normal)), { 8.0f, 8.0f, 24.0f, 24.0f }));

    struct Case
    {
        const char* name;
        bool enabled, toggled, over, down;
        juce::Colour icon, background;
        bool border;
    };
    const auto none = juce::Colours::transparentBlack;
    const Case cases[] = {
        { "normal", true, false, false, false, s.iconColour, s.backgroundColour, false },
        { "hover", true, false, true, false, s.iconHoverColour, s.backgroundHoverColour.withAlpha (0.6f),
          false },
        { "pressed", true, false, true, true, s.iconPressedColour, s.backgroundPressedColour.withAlpha (0.8f),
          false },
        { "toggled", true, true, false, false, s.iconToggledColour, s.backgroundColour, true },
        { "toggled pressed", true, true, true, true, s.iconToggledColour,
          s.backgroundPressedColour.withAlpha (0.8f), true },
        { "disabled", false, false, true, false, s.iconDisabledColour, none, false },
        { "disabled toggled", false, true, false, false, s.iconDisabledColour, none, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = renderButton (button, c.over, c.down, scale);
            test_support::saveImage (image, juce::String ("icon-button-") + c.name + "-"
                                                + juce::String (scale, 0) + "x");
            const auto at = [&] (int x, int y)
            { return pixelAt (image, (int) (x * scale), (int) (y * scale)); };
            EXPECT_TRUE (coloursNear (at (14, 20), c.icon)) << at (14, 20).toDisplayString (true);
            EXPECT_TRUE (coloursNear (at (26, 20), juce::Colour (0xff00ff00))); // not black: never tinted
            EXPECT_TRUE (coloursNear (at (4, 20), c.background)) << at (4, 20).toDisplayString (true);
            EXPECT_TRUE (coloursNear (at (0, 20), c.border ? s.toggledBorderColour : c.background));
        }
    }
}

TEST (IconButton, IconBoxIsCentredInThePaddedAreaAndMayOverhangIt)
{
    IconButton button ("icon");
    button.setIconSvg (halfBlackIcon);
    auto s = distinctStyle();
    struct Case
    {
        int width, height, padding, size;
        juce::Rectangle<float> box;
    };
    for (const auto& c :
         { Case { 40, 40, 6, 24, { 8, 8, 24, 24 } }, Case { 20, 20, 6, 24, { -2, -2, 24, 24 } },
           Case { 60, 30, 0, 15, { 22.5f, 7.5f, 15, 15 } }, Case { 4, 4, 6, 10, { 1, 1, 10, 10 } } })
    {
        s.padding = c.padding;
        s.iconSize = c.size;
        button.setStyle (s);
        button.setSize (c.width, c.height);
        for (const auto tint : { IconButton::Tint::normal, IconButton::Tint::hover, IconButton::Tint::pressed,
                                 IconButton::Tint::disabled, IconButton::Tint::toggled })
            EXPECT_TRUE (boxNear (iconBox (*button.getTintedIcon (tint)), c.box))
                << c.width << "x" << c.height << " " << iconBox (*button.getTintedIcon (tint)).toString();
    }

    // Size 0 leaves the copies as parsed.
    s.iconSize = 0;
    button.setStyle (s);
    EXPECT_TRUE (button.getTintedIcon (IconButton::Tint::normal)->getTransform().isIdentity());
}

TEST (IconButton, AnEqualStyleNeitherRebuildsNorRepaintsAndOneUlpDoes)
{
    IconButton button ("icon");
    button.setSize (30, 30);
    button.setIconSvg (halfBlackIcon);
    const auto s = distinctStyle();
    button.setStyle (s);
    test_support::RepaintCounter repaints (button);

    // A deleted copy clears its safe pointer, however the allocator reuses the address.
    juce::Component::SafePointer<juce::Component> copy (
        const_cast<juce::Drawable*> (button.getTintedIcon (IconButton::Tint::hover)));
    button.setStyle (s);
    EXPECT_EQ (repaints.count(), 0);
    EXPECT_NE (copy.getComponent(), nullptr);

    auto nudged = s;
    nudged.hoverAlpha = std::nextafter (s.hoverAlpha, 1.0f);
    button.setStyle (nudged);
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_EQ (copy.getComponent(), nullptr);
}

TEST (IconButton, TextThatIsNotSvgLeavesAnEmptyButton)
{
    Paintable<IconButton> button ("icon");
    button.setBounds (0, 0, 30, 30);
    auto s = distinctStyle();
    s.backgroundColour = juce::Colours::transparentBlack;
    button.setStyle (s);
    button.setIconSvg (halfBlackIcon);
    for (const auto* text : { "<<>>", "not xml at all", "<html><body/></html>", "", (const char*) nullptr })
    {
        button.setIconSvg (text);
        EXPECT_FALSE (button.hasIcon());
        EXPECT_EQ (button.getTintedIcon (IconButton::Tint::normal), nullptr);
        EXPECT_EQ (test_support::countInk (renderButton (button, false, false)), 0);
    }
    button.setToggleState (true, juce::dontSendNotification);
    const auto toggled = renderButton (button, false, false);
    EXPECT_TRUE (coloursNear (pixelAt (toggled, 0, 15), s.toggledBorderColour));
    EXPECT_EQ (pixelAt (toggled, 15, 15).getAlpha(), 0);
}

TEST (IconButton, ConstructionGivesAFocusableUntoggledButtonWithoutIcon)
{
    IconButton button ("undo");
    EXPECT_EQ (button.getName(), "undo");
    EXPECT_FALSE (button.hasIcon());
    EXPECT_TRUE (button.getStyle() == IconButtonStyle {});
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_TRUE (button.getWantsKeyboardFocus());
    bool self = false, children = true;
    button.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
}

using PresetStepButtons = test_support::DefaultThemeTest;

TEST_F (PresetStepButtons, ChevronsPointUpForPreviousAndDownForNext)
{
    const auto bare = makePreviousPresetIconButton();
    EXPECT_EQ (bare->getName(), "previous preset");
    EXPECT_FALSE (bare->hasIcon());
    EXPECT_TRUE (bare->getStyle() == IconButtonStyle {});

    struct Case
    {
        std::unique_ptr<IconButton> button;
        const char* name;
        const char* tooltip;
        bool pointsUp;
    };
    Case cases[] = { { createPreviousPresetButton(), "previous preset", "Previous preset", true },
                     { createNextPresetButton(), "next preset", "Next preset", false } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& button = *c.button;
        EXPECT_EQ (button.getName(), c.name);
        EXPECT_EQ (button.getTooltip(), c.tooltip);
        EXPECT_TRUE (button.getStyle() == styles::navIconButton());
        ASSERT_TRUE (button.hasIcon());
        button.setSize (24, 24);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = test_support::renderComponent (button, scale);
            test_support::saveImage (image, juce::String (c.name).replace (" ", "-") + "-"
                                                + juce::String (scale, 0) + "x");
            const auto ink = test_support::inkBounds (image, juce::Colours::transparentBlack, 40);
            // The 13 x 7 chevron fills the 15-pixel icon box's width, half as high.
            EXPECT_NEAR (ink.getWidth(), 15 * scale, 2 * scale);
            EXPECT_NEAR (ink.getHeight(), 7.5 * scale, 2 * scale);
            // The tip is at the centre of the top row for up, of the bottom row for down.
            const auto tipRow = c.pointsUp ? ink.getY() + 1 : ink.getBottom() - 2;
            const auto endRow = c.pointsUp ? ink.getBottom() - 2 : ink.getY() + 1;
            EXPECT_GT (pixelAt (image, ink.getCentreX(), tipRow).getAlpha(), 100);
            EXPECT_LT (pixelAt (image, ink.getCentreX(), endRow).getAlpha(), 40);
            EXPECT_TRUE (coloursNear (pixelAt (image, ink.getCentreX(), tipRow).withAlpha ((juce::uint8) 255),
                                      styles::navIconButton().iconColour, 40));
        }
    }
}

namespace
{
// Six horizontal strips filling the 6.35-unit design space from top to bottom.
std::array<std::string, 6> stripLayers()
{
    std::array<std::string, 6> svgs;
    for (int i = 0; i < 6; ++i)
        svgs[(size_t) i] =
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="6.35" height="6.35" viewBox="0 0 6.35 6.35">)"
            "<rect x=\"0\" y=\""
            + std::to_string (6.35 * i / 6.0) + "\" width=\"6.35\" height=\"" + std::to_string (6.35 / 6.0)
            + "\" fill=\"#000000\"/></svg>";
    return svgs;
}
} // namespace

TEST (MultiLayerLogoButton, LayersTakeTheirTintsAndHoverSwapsEveryOne)
{
    Paintable<MultiLayerLogoButton> logo ("logo");
    logo.setBounds (0, 0, 36, 36);
    const auto svgs = stripLayers();
    std::array<const char*, 6> texts {};
    for (size_t i = 0; i < 6; ++i)
        texts[i] = svgs[i].c_str();
    logo.setLayerSvgs (texts);

    MultiLayerLogoButtonStyle style;
    for (size_t i = 0; i < 6; ++i)
    {
        style.layerColours[i] = juce::Colour::fromHSV ((float) i / 6.0f, 1.0f, 1.0f, 1.0f);
        style.layerHoverColours[i] = juce::Colour::fromHSV ((float) i / 6.0f, 0.5f, 0.6f, 1.0f);
    }
    style.hoverBackgroundColour = juce::Colours::white;
    style.cornerRadius = 0.0f;
    logo.setStyle (style);

    // 30 pixels centred in the 3-pixel padded area: (3, 3, 30, 30), each strip 5 pixels high.
    struct Case
    {
        const char* name;
        bool over, down;
        const std::array<juce::Colour, 6>& colours;
    };
    for (const auto& c : { Case { "normal", false, false, style.layerColours },
                           Case { "pressed", false, true, style.layerColours },
                           Case { "hover", true, false, style.layerHoverColours } })
    {
        SCOPED_TRACE (c.name);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = renderButton (logo, c.over, c.down, scale);
            test_support::saveImage (image, juce::String ("logo-button-") + c.name + "-"
                                                + juce::String (scale, 0) + "x");
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE (coloursNear (
                    pixelAt (image, (int) (18 * scale), (int) ((5.5f + 5.0f * (float) i) * scale)),
                    c.colours[(size_t) i]))
                    << i;
            EXPECT_EQ (test_support::inkBounds (image),
                       (juce::Rectangle<float> (3, 3, 30, 30) * scale).toNearestInt());
        }
    }

    // The hover background shows only above alpha 0.
    EXPECT_EQ (pixelAt (renderButton (logo, true, false), 1, 1).getAlpha(), 0);
    style.hoverBackgroundAlpha = 0.5f;
    logo.setStyle (style);
    EXPECT_TRUE (coloursNear (pixelAt (renderButton (logo, true, false), 1, 1),
                              juce::Colours::white.withAlpha (0.5f)));
    EXPECT_EQ (pixelAt (renderButton (logo, false, false), 1, 1).getAlpha(), 0);
    EXPECT_EQ (pixelAt (renderButton (logo, false, true), 1, 1).getAlpha(), 0);
}

TEST (MultiLayerLogoButton, LayersThatDoNotParseStayEmpty)
{
    Paintable<MultiLayerLogoButton> logo ("logo");
    logo.setBounds (0, 0, 36, 36);
    const auto svgs = stripLayers();
    logo.setLayerSvgs ({ svgs[0].c_str(), "<<>>", nullptr, "", "text", svgs[5].c_str() });
    MultiLayerLogoButtonStyle style;
    style.layerColours.fill (juce::Colours::red);
    logo.setStyle (style);
    const auto image = renderButton (logo, false, false);
    EXPECT_TRUE (coloursNear (pixelAt (image, 18, 5), juce::Colours::red));
    EXPECT_TRUE (coloursNear (pixelAt (image, 18, 30), juce::Colours::red));
    EXPECT_EQ (test_support::countInk (image), 2 * 30 * 5);
    EXPECT_FALSE (logo.getWantsKeyboardFocus());
}
