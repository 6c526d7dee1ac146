#include "support/ComponentImages.h"
#include "ui/kit/SvgIcon.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ManifestIcon
{
    juce::String resourceName; // "brush_svg" for "brush.svg"
    juce::String package, path;
};

std::vector<ManifestIcon> readManifest()
{
    std::vector<ManifestIcon> icons;
    juce::StringArray lines;
    lines.addLines (juce::File (KXD_ICON_MANIFEST).loadFileAsString());
    for (auto line : lines)
    {
        line = line.trim();
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        auto fields = juce::StringArray::fromTokens (line, " \t", "");
        fields.removeEmptyStrings();
        if (fields.size() == 3)
            icons.push_back ({ fields[0].replaceCharacter ('.', '_'), fields[1], fields[2] });
    }
    return icons;
}

// The mini-game's skier sprites, composed by the build from two manifest icons; not in the manifest.
const char* const skierSprites[] = { "ski_slow_svg", "ski_slow_blink_svg", "ski_fast_svg",
                                     "ski_fast_blink_svg" };

juce::String resourceText (const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}

juce::Image renderIcon (const juce::Drawable& icon, float scale, juce::Colour background)
{
    return test_support::renderDrawing (
        24, 24, scale,
        [&] (juce::Graphics& g)
        {
            g.fillAll (background);
            icon.drawWithin (g, { 0.0f, 0.0f, 24.0f, 24.0f }, juce::RectanglePlacement::centred, 1.0f);
        });
}
} // namespace

TEST (EmbeddedResources, FontsComeFirstUnderTheirNamesAndInOrder)
{
    const char* expected[] = { "InterRegular_ttf",  "InterMedium_ttf",      "InterSemiBold_ttf",
                               "InterBold_ttf",     "SpaceMonoRegular_ttf", "SpaceMonoBold_ttf",
                               "NunitoRegular_ttf", "NunitoMedium_ttf",     "NunitoSemiBold_ttf",
                               "NunitoBold_ttf" };
    ASSERT_GE (BinaryData::namedResourceListSize, 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], expected[i]);
        EXPECT_EQ (juce::String (BinaryData::originalFilenames[i]).removeCharacters ("-"),
                   juce::String (expected[i]).replace ("_ttf", ".ttf"));
        int size = 0;
        const auto* data = BinaryData::getNamedResource (expected[i], size);
        ASSERT_NE (data, nullptr);
        // A TrueType file starts with the sfnt version 0x00010000.
        EXPECT_GT (size, 50000);
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (data), 0x00010000u);
    }
}

TEST (EmbeddedResources, EveryManifestIconIsEmbeddedInBlackAndDrawsInk)
{
    const auto manifest = readManifest();
    ASSERT_FALSE (manifest.empty());
    int svgResources = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        svgResources += juce::String (BinaryData::namedResourceList[i]).endsWith ("_svg") ? 1 : 0;
    EXPECT_EQ (svgResources, (int) manifest.size() + (int) std::size (skierSprites));

    for (const auto& entry : manifest)
    {
        SCOPED_TRACE (entry.resourceName);
        const auto text = resourceText (entry.resourceName);
        ASSERT_TRUE (text.isNotEmpty());
        EXPECT_FALSE (text.contains ("currentColor"));

        const auto icon = ui_core::icons::parseSvg (text.toRawUTF8());
        ASSERT_NE (icon, nullptr);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = renderIcon (*icon, scale, juce::Colours::white);
            test_support::saveImage (image,
                                     "icon-" + entry.resourceName + "-" + juce::String (scale, 0) + "x");
            const auto ink = test_support::inkBounds (image, juce::Colours::white, 60);
            // A 24-unit icon with a 2-unit stroke covers a good part of its box.
            EXPECT_GT (ink.getWidth(), (int) (12 * scale));
            EXPECT_GT (ink.getHeight(), (int) (8 * scale));
            EXPECT_GT (test_support::countInk (image, juce::Colours::white, 60), (int) (30 * scale * scale));
        }
    }
}

TEST (SvgIcons, TintReplacesOnlyOpaqueBlack)
{
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
                           <rect x="0" y="0" width="12" height="24" fill="#000000"/>
                           <rect x="12" y="0" width="12" height="24" fill="#00ff00"/></svg>)";
    const auto icon = ui_core::icons::parseSvg (svg);
    ASSERT_NE (icon, nullptr);
    const auto tinted = ui_core::icons::tinted (icon.get(), juce::Colours::red);
    const auto image = renderIcon (*tinted, 1.0f, juce::Colours::white);
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 4, 12), juce::Colours::red));
    EXPECT_TRUE (
        test_support::coloursNear (test_support::pixelAt (image, 18, 12), juce::Colour (0xff00ff00)));
    // The original stays black.
    const auto original = renderIcon (*icon, 1.0f, juce::Colours::white);
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (original, 4, 12), juce::Colours::black));
}

TEST (SvgIcons, TextThatIsNoSvgGivesNoIcon)
{
    const char* bad[] = { nullptr, "", "not xml at all", "<html><body/></html>", "<svg><path d=" };
    for (const auto* text : bad)
    {
        SCOPED_TRACE (text == nullptr ? "null" : text);
        EXPECT_EQ (ui_core::icons::parseSvg (text), nullptr);
    }
    EXPECT_EQ (ui_core::icons::tinted (nullptr, juce::Colours::red), nullptr);
}

TEST (EmbeddedResources, SkierSpritesDifferByPoseAndTheBlinkFrameHidesTheWhiteGoggle)
{
    // Drawn on grey so that both the black figure and the white goggle show.
    const auto grey = juce::Colour (0xff808080);
    std::vector<juce::Image> images;
    for (const auto* name : skierSprites)
    {
        SCOPED_TRACE (name);
        const auto text = resourceText (name);
        ASSERT_TRUE (text.isNotEmpty());
        EXPECT_TRUE (text.contains ("viewBox=\"0 0 24 24\""));
        const auto sprite = ui_core::icons::parseSvg (text.toRawUTF8());
        ASSERT_NE (sprite, nullptr);
        const auto image = renderIcon (*sprite, 4.0f, grey);
        test_support::saveImage (image, juce::String ("sprite-") + name);
        images.push_back (image);
        const auto figure = test_support::inkBounds (image, grey, 60);
        EXPECT_GT (figure.getWidth(), 60);
        EXPECT_GT (figure.getHeight(), 40);
    }
    const auto whitePixels = [] (const juce::Image& image)
    {
        int count = 0;
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
                count += image.getPixelAt (px, py).getBrightness() > 0.9f ? 1 : 0;
        return count;
    };
    // Without blink the goggle is white; the blink frame has none.
    EXPECT_GT (whitePixels (images[0]), 30);
    EXPECT_EQ (whitePixels (images[1]), 0);
    EXPECT_GT (whitePixels (images[2]), 30);
    EXPECT_EQ (whitePixels (images[3]), 0);
    // The fast pose is another drawing.
    EXPECT_FALSE (test_support::sameImages (images[0], images[2]));
    EXPECT_FALSE (test_support::sameImages (images[1], images[3]));
}
