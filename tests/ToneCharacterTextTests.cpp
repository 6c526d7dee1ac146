/*
 * Tests for the tone and character text tables that the editor builds on. They cover the tone type
 * menu and its ids, the dial labels and roles each type selects, and the logarithmic cutoff range.
 * They also check the tooltip formatting with half-to-even rounding, which option boxes each type
 * shows, and the character overflow items and bias tooltips. Each test compares a function's
 * output with a hand-written table, case by case.
 */
#include "ui/editor/tone/CharacterTexts.h"
#include "ui/editor/tone/ToneStageTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tone = ui_panels::tone;
namespace character = ui_panels::character;

TEST (ToneStageTexts, TypeBoxListsFiltersByKindWithIdsOfTheStoredTypeAndNeverOffersHysteresis)
{
    struct Expected
    {
        const char* menuText;
        int id;
        const char* boxText;
    };
    // The menu order is not id order: the high passes sit after Lowpass 24 with ids 9 and 10, and
    // the ids skip hysteresis + 1.
    const Expected expected[] = { { "Off", 1, "" },
                                  { "Lowpass 12 dB", 2, "LP 12" },
                                  { "Lowpass 24 dB", 3, "LP 24" },
                                  { "Highpass 12 dB", 9, "HP 12" },
                                  { "Highpass 24 dB", 10, "HP 24" },
                                  { "Low Shelf", 4, "LS" },
                                  { "High Shelf", 5, "HS" },
                                  { "Bell", 7, "BELL" },
                                  { "Smile", 6, "SMILE" },
                                  { "Impulse Response", 11, "IR" } };
    const auto& items = tone::typeItems();
    ASSERT_EQ (items.size(), std::size (expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (expected[i].menuText);
        EXPECT_STREQ (items[i].menuText, expected[i].menuText);
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_STREQ (items[i].boxText, expected[i].boxText);
        // Checked for every entry, so no row can select the hysteresis type, whatever position it
        // takes in the menu.
        EXPECT_NE (items[i].id, tone::hysteresis + 1);
    }
}

TEST (ToneStageTexts, DialModeFollowsTheType)
{
    struct Case
    {
        int type;
        bool firstIsCutoff;
        const char* firstLabel;
        bool secondShown, secondIsGain;
        const char* secondLabel;
    };
    // The -1 row checks that an unknown type falls back to the cutoff and resonance pair, the same
    // as Off and the low passes.
    const Case cases[] = {
        { tone::off, true, "Cutoff", true, false, "Res" },
        { tone::lowpass12, true, "Cutoff", true, false, "Res" },
        { tone::lowShelf, true, "Cutoff", true, true, "Gain" },
        { tone::highShelf, true, "Cutoff", true, true, "Gain" },
        { tone::smile, true, "Cutoff", true, true, "Gain" },
        { tone::bell, true, "Cutoff", true, true, "Gain" },
        { tone::hysteresis, false, "Width", false, false, "" },
        { tone::highpass24, true, "Cutoff", true, false, "Res" },
        { tone::impulseResponse, false, "Mix", false, false, "" },
        { -1, true, "Cutoff", true, false, "Res" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto mode = tone::dialModeFor (c.type);
        EXPECT_EQ (mode.firstIsCutoff, c.firstIsCutoff);
        EXPECT_EQ (mode.firstLabel, c.firstLabel);
        EXPECT_EQ (mode.secondShown, c.secondShown);
        // Role and label of the second dial are compared only when it is shown, because a hidden
        // dial's fields are left free.
        if (c.secondShown)
        {
            EXPECT_EQ (mode.secondIsGain, c.secondIsGain);
            EXPECT_EQ (mode.secondLabel, c.secondLabel);
        }
    }
}

TEST (ToneStageTexts, CutoffRangeIsLogarithmicAndClampsLegalValues)
{
    const auto range = tone::makeCutoffRange();
    EXPECT_DOUBLE_EQ (range.start, 20.0);
    EXPECT_DOUBLE_EQ (range.end, 20000.0);
    // On a logarithmic range the midpoint is the geometric mean, sqrt (20 * 20000), about 632.46
    // Hz, not 10010 Hz.
    EXPECT_NEAR (range.convertFrom0to1 (0.5), std::sqrt (20.0 * 20000.0), 1e-9);
    // 20 to 20000 Hz spans three decades, so 200 Hz, one decade above 20, sits at 1/3.
    EXPECT_NEAR (range.convertTo0to1 (200.0), 1.0 / 3.0, 1e-12) << "one decade of three";
    // A round trip through the normalised value must give back an in-range value to within 1e-9.
    EXPECT_NEAR (range.convertFrom0to1 (range.convertTo0to1 (1234.5)), 1234.5, 1e-9);
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (5.0), 20.0);
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (30000.0), 20000.0);
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (440.0), 440.0);
}

TEST (ToneStageTexts, DialTooltipsRoundHalvesToEven)
{
    struct Case
    {
        bool first;
        int mode;
        double value;
        const char* text;
    };
    // Half-way values round to the even neighbour: 1234.5 gives 1234 and 1235.5 gives 1236, 0.125
    // gives 12 % and 0.375 gives 38 %. Gain keeps one decimal and an explicit sign.
    const Case cases[] = {
        { true, tone::lowpass24, 1234.5, "Cutoff Frequency: 1234 Hz" },
        { true, tone::lowpass24, 1235.5, "Cutoff Frequency: 1236 Hz" },
        { true, -1, 440.0, "Cutoff Frequency: 440 Hz" },
        { true, tone::impulseResponse, 0.125, "IR Mix: 12 %" },
        { true, tone::hysteresis, 0.375, "Hysteresis Width: 38 %" },
        { false, tone::lowpass12, 0.125, "Resonance: 12 %" },
        { false, -1, 0.5, "Resonance: 50 %" },
        { false, tone::bell, 2.5, "Gain: +2.5 dB" },
        { false, tone::lowShelf, -6.0, "Gain: -6.0 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.first ? tone::firstDialTooltip (c.mode, c.value)
                           : tone::secondDialTooltip (c.mode, c.value),
                   c.text);
    }
}

TEST (ToneStageTexts, OptionBoxesShownTypeByType)
{
    struct Case
    {
        int type;
        bool res, fat, fatEnabled, freq, gain, lowShelf, q, mix, choke;
    };
    const Case cases[] = {
        { tone::off, true, true, false, true, false, false, false, false, false },
        { tone::lowpass12, true, true, true, true, false, false, false, false, true },
        { tone::lowpass24, true, true, true, true, false, false, false, false, true },
        { tone::lowShelf, false, false, false, true, true, false, false, false, false },
        { tone::highShelf, false, false, false, true, true, false, false, false, false },
        { tone::smile, false, false, false, true, true, true, false, false, false },
        { tone::bell, false, false, false, true, true, false, true, false, false },
        { tone::hysteresis, true, true, false, true, false, false, false, false, false },
        { tone::highpass12, true, true, false, true, false, false, false, false, true },
        { tone::highpass24, true, true, false, true, false, false, false, false, true },
        { tone::impulseResponse, false, false, false, false, false, false, false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto v = tone::optionVisibilityFor (c.type);
        EXPECT_EQ (v.resonance, c.res);
        EXPECT_EQ (v.fat, c.fat);
        // Only the low-pass types enable the fat box. Off, hysteresis and the high passes show it
        // but leave it disabled.
        EXPECT_EQ (v.fatEnabled, c.fatEnabled);
        EXPECT_EQ (v.frequency, c.freq);
        EXPECT_EQ (v.gain, c.gain);
        EXPECT_EQ (v.lowShelf, c.lowShelf);
        EXPECT_EQ (v.q, c.q);
        EXPECT_EQ (v.mix, c.mix);
        // The impulse response slot is expected to appear exactly when the mix box does, so the
        // mix column serves for both.
        EXPECT_EQ (v.impulseResponseSlot, c.mix);
        EXPECT_EQ (v.choke, c.choke);
    }
}

TEST (CharacterTexts, OverflowItemsAndTooltips)
{
    const char* boxTexts[] = { "", "", "Lin", "Mir", "Sur" };
    // The overflow item ids run one above the mode, 1 to 5. The first two modes show no box text.
    for (int mode = 0; mode < 5; ++mode)
    {
        EXPECT_EQ (character::overflowItems()[(size_t) mode].id, mode + 1);
        EXPECT_STREQ (character::overflowItems()[(size_t) mode].boxText, boxTexts[mode]);
    }

    // -0.255 is -25.5 %, which rounds to the even -26. Zero is printed with a plus sign as +0 %.
    EXPECT_EQ (character::biasTooltip (-0.255), "Bias: -26 %");
    EXPECT_EQ (character::biasTooltip (0.125), "Bias: +12 %");
    EXPECT_EQ (character::biasTooltip (0.0), "Bias: +0 %");
    EXPECT_EQ (character::coercivityTooltip (0.125), "Hysteresis Loop Width: 12 %");
}
