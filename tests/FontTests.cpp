/*
 * Checks the embedded typefaces and the text-style tokens that choose among them. Each face getter
 * must return one shared typeface with the expected family and style names and draw visible text.
 * renderText draws a line onto a white 240 by 40 canvas at a given scale, so the ink can be
 * measured. Lookups by family and weight, the numbered weight shortcut and resolveTextStyle are
 * checked against those getters by comparing typeface pointers. Rendered text heights are compared
 * with each other rather than with fixed pixel values.
 */
#include "support/ComponentImages.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/TextStyle.h"

#include <gtest/gtest.h>

using namespace ui_core;

namespace
{
struct Face
{
    const char* label;
    // Getter for the face; calling it twice must return the same typeface object.
    juce::Typeface::Ptr (*get)();
    const char* family;
    const char* style;
};

const Face faces[] = {
    { "InterRegular", fonts::interRegular, "Inter", "Regular" },
    { "InterMedium", fonts::interMedium, "Inter", "Medium" },
    { "InterSemiBold", fonts::interSemiBold, "Inter", "SemiBold" },
    { "InterBold", fonts::interBold, "Inter", "Bold" },
    { "SpaceMonoRegular", fonts::spaceMonoRegular, "Space Mono", "Regular" },
    { "SpaceMonoBold", fonts::spaceMonoBold, "Space Mono", "Bold" },
    { "NunitoRegular", fonts::nunitoRegular, "Nunito", "Regular" },
    { "NunitoMedium", fonts::nunitoMedium, "Nunito", "Medium" },
    { "NunitoSemiBold", fonts::nunitoSemiBold, "Nunito", "SemiBold" },
    { "NunitoBold", fonts::nunitoBold, "Nunito", "Bold" },
};

// Draws black text, left-aligned and centred vertically, in a 232-pixel box inset 4 pixels, on
// white, so inkBounds and countInk can treat white as background.
juce::Image renderText (const juce::Font& font, const juce::String& text, float scale)
{
    return test_support::renderDrawing (240, 40, scale,
                                        [&] (juce::Graphics& g)
                                        {
                                            g.fillAll (juce::Colours::white);
                                            g.setColour (juce::Colours::black);
                                            g.setFont (font);
                                            g.drawText (text, 4, 0, 232, 40,
                                                        juce::Justification::centredLeft);
                                        });
}
} // namespace

TEST (EmbeddedFonts, EveryFaceLoadsOnceWithItsFamilyAndStyleAndDrawsInk)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.label);
        const auto typeface = face.get();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), face.family);
        EXPECT_EQ (typeface->getStyle(), face.style);
        // Compares raw pointers, so two equal but separately built typefaces would fail this
        // check.
        EXPECT_EQ (face.get().get(), typeface.get()); // made once, shared

        const auto font = juce::Font (typeface).withHeight (20.0f);
        const auto image1x = renderText (font, "Karvex 0123", 1.0f);
        const auto image2x = renderText (font, "Karvex 0123", 2.0f);
        test_support::saveImage (image1x, juce::String ("font-") + face.label + "-1x");
        test_support::saveImage (image2x, juce::String ("font-") + face.label + "-2x");

        const auto ink1x = test_support::inkBounds (image1x, juce::Colours::white);
        const auto ink2x = test_support::inkBounds (image2x, juce::Colours::white);
        ASSERT_FALSE (ink1x.isEmpty());
        // Text of a 20-pixel font: a line roughly that tall, twice as large at 2x.
        EXPECT_GT (ink1x.getHeight(), 10);
        EXPECT_LT (ink1x.getHeight(), 30);
        // Tolerances of 3 and 4 pixels allow for glyph edges rounding differently at the two
        // scales.
        EXPECT_NEAR (ink2x.getHeight(), 2 * ink1x.getHeight(), 3);
        EXPECT_NEAR (ink2x.getWidth(), 2 * ink1x.getWidth(), 4);
    }
}

TEST (EmbeddedFonts, FacesOfOneFamilyDifferInWeight)
{
    // Bold text covers more pixels than regular text of the same size.
    auto inkOf = [] (juce::Typeface::Ptr face)
    {
        return test_support::countInk (renderText (juce::Font (face).withHeight (20.0f), "Karvex 0123", 1.0f),
                                       juce::Colours::white);
    };
    // Each bold face must cover more pixels than the regular face of its family, drawn with the
    // same text and height.
    EXPECT_GT (inkOf (fonts::interBold()), inkOf (fonts::interRegular()));
    EXPECT_GT (inkOf (fonts::nunitoBold()), inkOf (fonts::nunitoRegular()));
    EXPECT_GT (inkOf (fonts::spaceMonoBold()), inkOf (fonts::spaceMonoRegular()));
}

TEST (EmbeddedFonts, FamilyAndWeightSelectTheirFace)
{
    struct Case
    {
        int family;
        int weight;
        juce::Typeface::Ptr (*expected)();
    };
    // Family and weight are plain ints cast to the enums, so 255 and 7 test values outside the
    // named ones, and each such case falls back to the same regular face. Family 0 maps weights 1
    // to 3 all to its regular face.
    const Case cases[] = {
        { 0, 0, fonts::spaceMonoBold },    { 0, 1, fonts::spaceMonoRegular }, // Space Mono has no Medium
        { 0, 2, fonts::spaceMonoRegular }, { 0, 3, fonts::spaceMonoRegular }, //
        { 0, 4, fonts::interRegular },     { 1, 0, fonts::nunitoBold },       //
        { 1, 1, fonts::nunitoMedium },     { 1, 2, fonts::nunitoRegular },    //
        { 1, 3, fonts::nunitoSemiBold },   { 1, 7, fonts::interRegular },     //
        { 2, 0, fonts::interRegular },     { 255, 2, fonts::interRegular },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "family " << c.family << " weight " << c.weight);
        EXPECT_EQ (tokens::typeface ((FontFamily) c.family, (FontWeight) c.weight).get(), c.expected().get());
    }
}

TEST (EmbeddedFonts, InterShortcutNumbersItsOwnWeights)
{
    struct Case
    {
        int weight;
        juce::Typeface::Ptr (*expected)();
    };
    // This shortcut numbers weights from 0 (regular) to 3 (bold), unlike the FontWeight values
    // above. Both -1 and 4 fall outside that range and give the regular face.
    const Case cases[] = {
        { -1, fonts::interRegular }, { 0, fonts::interRegular }, { 1, fonts::interMedium },
        { 2, fonts::interSemiBold }, { 3, fonts::interBold },    { 4, fonts::interRegular }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.weight);
        EXPECT_EQ (fonts::inter (c.weight).get(), c.expected().get());
        const auto font = fonts::interFont (c.weight, 12.5f);
        EXPECT_EQ (font.getTypefacePtr().get(), c.expected().get());
        EXPECT_FLOAT_EQ (font.getHeight(), 12.5f);
        // The shortcut fonts carry no tracking.
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
    }
    const auto mono = fonts::monoFont (15.0f);
    EXPECT_EQ (mono.getTypefacePtr().get(), fonts::spaceMonoRegular().get());
    EXPECT_FLOAT_EQ (mono.getHeight(), 15.0f);
}

TEST (TextStyles, ResolveScalesNunitoAndKeepsTracking)
{
    struct Case
    {
        const char* name;
        TextStyle style;
        juce::Typeface::Ptr (*face)();
        float height, lineHeight;
    };
    // The expected sizes for title, body and caption are each 1.07 times a whole number, for
    // example 16 × 1.07 = 17.12 and 24 × 1.07 = 25.68. The mono and tracked cases keep their sizes
    // unchanged.
    const Case cases[] = {
        { "title", tokens::titleText, fonts::nunitoSemiBold, 17.12f, 25.68f },
        { "body", tokens::bodyText, fonts::nunitoRegular, 16.05f, 23.54f },
        { "caption", tokens::captionText, fonts::nunitoRegular, 12.84f, 19.26f },
        { "mono", tokens::monoText, fonts::spaceMonoRegular, 13.0f, 18.0f },
        { "tracked",
          { FontFamily::SpaceMono, FontWeight::Bold, 10.0f, 12.0f, 0.1f },
          fonts::spaceMonoBold,
          10.0f,
          12.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto resolved = tokens::resolveTextStyle (c.style);
        EXPECT_EQ (resolved.font.getTypefacePtr().get(), c.face().get());
        EXPECT_NEAR (resolved.font.getHeight(), c.height, 1e-4);
        EXPECT_NEAR (resolved.lineHeight, c.lineHeight, 1e-4);
        EXPECT_FLOAT_EQ (resolved.tracking, c.style.tracking);
        // Tracking is carried both in its own field and as the font's extra kerning factor.
        EXPECT_FLOAT_EQ (resolved.font.getExtraKerningFactor(), c.style.tracking);
    }
}

TEST (TextStyles, ResolvedSizesKeepTheirOrderOnScreen)
{
    // Text metrics differ between framework versions: compare sizes with each other, not pixels.
    auto inkHeight = [] (const TextStyle& style)
    {
        // "Hxg" spans the cap height and a descender, so the ink height grows with the font size.
        return test_support::inkBounds (renderText (tokens::resolveTextStyle (style).font, "Hxg", 2.0f),
                                        juce::Colours::white)
            .getHeight();
    };
    const auto title = inkHeight (tokens::titleText);
    const auto body = inkHeight (tokens::bodyText);
    const auto caption = inkHeight (tokens::captionText);
    EXPECT_GT (title, body);
    EXPECT_GT (body, caption);
    EXPECT_GT (caption, 0);
    test_support::saveImage (
        renderText (tokens::resolveTextStyle (tokens::titleText).font, "Title Text", 2.0f),
        "text-style-title-2x");
}
