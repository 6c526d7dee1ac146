/*
 * Tests the free functions that turn preset tag text and preset kind into tag lists and browser
 * filter sections. Parsing, system tags and the vocabulary each run table cases against a single
 * call. The filter test checks the group of each single tag and how groupTagsForFilter builds
 * titled sections from tag counts.
 */
#include "services/presets/PresetTags.h"

#include <gtest/gtest.h>

using namespace Service;

TEST (PresetTags, TagTextSplitsTrimsAndDropsExactRepeats)
{
    struct Case
    {
        juce::String text;
        juce::StringArray tags;
    };
    // Text is split on commas only. Each piece is trimmed, tabs included, and empty pieces vanish.
    // Only case-exact repeats are dropped, so Tube and tube both stay, in first-seen order.
    const std::vector<Case> cases {
        { "Tube, tube ,Fuzz,,Tube", { "Tube", "tube", "Fuzz" } },
        { "", {} },
        { " , ,\t", {} },
        { "My Own Tag", { "My Own Tag" } }, // free tags outside the vocabulary are kept
        { "\"a,b\"", { "\"a", "b\"" } },    // commas cannot be quoted
    };
    for (const auto& c : cases)
        EXPECT_EQ (parsePresetTagText (c.text), c.tags) << c.text;
}

TEST (PresetTags, SystemTagsOfLocalAndOnlineItems)
{
    struct Case
    {
        PresetType type;
        int numLanes;
        int mixerMode;
        juce::StringArray expected;
    };
    // A full patch always starts with KXD. One lane gives Single whatever the mode. With more
    // lanes, modes 0, 1 and 2 give Blend, Scan and Series. Any other mode, or a lane count of 0 or
    // -1, adds no lane tag. A transfer function gives Single alone, and Unknown gives nothing.
    const std::vector<Case> cases {
        { PresetType::FullPatch, 1, 2, { "KXD", "Single" } },
        { PresetType::FullPatch, 1, -1, { "KXD", "Single" } },
        { PresetType::FullPatch, 3, 2, { "KXD", "Series" } },
        { PresetType::FullPatch, 2, 0, { "KXD", "Blend" } },
        { PresetType::FullPatch, 100, 1, { "KXD", "Scan" } },
        { PresetType::FullPatch, 3, 5, { "KXD" } },
        { PresetType::FullPatch, -1, 0, { "KXD" } },
        { PresetType::FullPatch, 0, 0, { "KXD" } },
        { PresetType::TransferFunction, -1, -1, { "Single" } },
        { PresetType::Unknown, 4, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (localSystemTags (c.type, c.numLanes, c.mixerMode), c.expected)
            << (int) c.type << " lanes " << c.numLanes << " mode " << c.mixerMode;

    // Online items carry only the kind tag, never a lane layout.
    EXPECT_EQ (onlineSystemTags (PresetType::FullPatch), juce::StringArray ("KXD"));
    EXPECT_EQ (onlineSystemTags (PresetType::TransferFunction), juce::StringArray ("Transfer Function"));
    EXPECT_TRUE (onlineSystemTags (PresetType::Unknown).isEmpty());
}

TEST (PresetTags, VocabularyHoldsThirtyTagsAndElevenMoreForFullPatches)
{
    const auto single = getPresetTagVocabulary (PresetType::TransferFunction);
    const auto patch = getPresetTagVocabulary (PresetType::FullPatch);
    ASSERT_EQ (single.size(), 30);
    ASSERT_EQ (patch.size(), 41);
    // Unknown gets the transfer-function list. Full patches extend it: the first 30 stay in the
    // same order, and 11 more sit at indices 30 to 40.
    EXPECT_EQ (getPresetTagVocabulary (PresetType::Unknown), single);
    EXPECT_EQ (single[0], juce::String ("Clean Boost"));
    EXPECT_EQ (single[29], juce::String ("Odd Harmonics"));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (patch[i], single[i]);
    EXPECT_EQ (patch[30], juce::String ("Compression"));
    const juce::StringArray lastFour { patch[37], patch[38], patch[39], patch[40] };
    EXPECT_EQ (lastFour, (juce::StringArray { "Single", "Scan", "Blend", "Series" }));
}

TEST (PresetTags, FilterGroupsHideKindMarkersAndSeparateLaneLayouts)
{
    struct Case
    {
        juce::String tag;
        TagFilterGroup group;
    };
    // Hidden markers match in any case, but lane layouts match only with exact case, so blend
    // falls to Sound Character. An unrecognized tag is Sound Character too.
    const std::vector<Case> cases {
        { "KXD", TagFilterGroup::Hidden },          { "kxd", TagFilterGroup::Hidden },
        { "single", TagFilterGroup::Hidden },       { "Transfer function", TagFilterGroup::Hidden },
        { "Scan", TagFilterGroup::LaneConfig },     { "Series", TagFilterGroup::LaneConfig },
        { "Blend", TagFilterGroup::LaneConfig },    { "blend", TagFilterGroup::SoundCharacter },
        { "Tube", TagFilterGroup::SoundCharacter }, { "My Own Tag", TagFilterGroup::SoundCharacter },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tagFilterGroupFor (c.tag), c.group) << c.tag;

    // Lane Config comes before Sound Character, each section keeps the input order of its tags,
    // KXD is dropped, and counts pass through unchanged.
    const auto sections =
        groupTagsForFilter ({ { "Tube", 5 }, { "Scan", 4 }, { "KXD", 3 }, { "blend", 2 }, { "Series", 1 } });
    ASSERT_EQ (sections.size(), 2u);
    EXPECT_EQ (sections[0].title, juce::String ("Lane Config"));
    EXPECT_EQ (sections[0].tags, (std::vector<BrowserTagCount> { { "Scan", 4 }, { "Series", 1 } }));
    EXPECT_EQ (sections[1].title, juce::String ("Sound Character"));
    EXPECT_EQ (sections[1].tags, (std::vector<BrowserTagCount> { { "Tube", 5 }, { "blend", 2 } }));

    // A section with no tags is left out, so input with only hidden tags gives no sections.
    const auto onlyHidden = groupTagsForFilter ({ { "Single", 9 }, { "Transfer Function", 2 } });
    EXPECT_TRUE (onlyHidden.empty());
    const auto onlyLanes = groupTagsForFilter ({ { "Blend", 1 } });
    ASSERT_EQ (onlyLanes.size(), 1u);
    EXPECT_EQ (onlyLanes[0].title, juce::String ("Lane Config"));
}
