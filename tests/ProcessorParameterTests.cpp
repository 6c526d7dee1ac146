/*
 * Checks the plugin processor's host-facing parameters against a fixed reference table: ids,
 * names, flags, ranges, defaults and parameter classes in host order. It also checks the item
 * texts of each choice family, the logarithmic range helper on its own, and that every parameter's
 * text and value conversions round-trip. The fixture builds a fresh processor for each test. Its
 * ScopedHome member is declared before the processor, so it is constructed first and destroyed
 * last.
 */
#include "plugin/PluginAudioProcessor.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Picks the parameter class each row must have and which range checks apply. Float rows compare
// interval and skew. Log rows compare a zero interval and the geometric-mean midpoint. Bool rows
// check only the class. Choice rows check the class and the item count.
enum class Kind
{
    Float,
    Log, // logarithmic custom range
    Bool,
    Choice
};

struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // For Log rows the interval and skew columns are not compared. For Choice rows minimum is 0
    // and maximum is the last index, so slot1_lfo_shape's 0..5 means six items.
    float minimum, maximum, interval, skew; // choices: maximum = number of items - 1
    // Compared in plain units, after converting the parameter's normalised default back through
    // its range, and again against the raw value stored in the parameter tree.
    float defaultValue;                     // plain; a choice's index
};

// The host-visible parameter table, in host order. Stored in projects and presets: none of it may
// change.
const Row table[] = {
    { "inputGain", "Input Gain", Kind::Float, -36, 36, 0.01f, 1, 0 },
    { "outputGain", "Output Gain", Kind::Float, -36, 36, 0.01f, 1, 0 },
    { "dry_wet_mix", "Dry/Wet Mix", Kind::Float, 0, 100, 0.01f, 1, 100 },
    { "morph", "Morph", Kind::Float, 0, 1, 0, 1, 0 },
    { "hysteresisEnabled", "Hysteresis", Kind::Bool, 0, 1, 1, 1, 0 },
    { "hysteresisWidth", "Hysteresis Width", Kind::Float, 0, 1, 0, 1, 0.5f },
    { "surgeDuration", "Surge Duration", Kind::Float, 0, 2, 0, 1, 1 },
    { "bias", "Bias", Kind::Float, -1, 1, 0, 1, 0 },
    { "slot1_type", "Slot 1 Type", Kind::Choice, 0, 1, 1, 1, 0 },
    { "slot2_type", "Slot 2 Type", Kind::Choice, 0, 1, 1, 1, 1 },
    { "slot1_env_gain", "Slot 1 Env Gain", Kind::Float, -36, 36, 1, 1, 0 },
    { "slot1_env_attack", "Slot 1 Env Attack", Kind::Float, 0, 10000, 1, 0.2f, 5 },
    { "slot1_env_release", "Slot 1 Env Release", Kind::Float, 0, 10000, 1, 0.2f, 150 },
    { "slot1_env_input", "Slot 1 Env Input", Kind::Choice, 0, 2, 1, 1, 0 },
    { "slot1_env_hpfHz", "Slot 1 Env HPF Hz", Kind::Float, 0, 500, 1, 0.3f, 0 },
    { "slot2_env_gain", "Slot 2 Env Gain", Kind::Float, -36, 36, 1, 1, 0 },
    { "slot2_env_attack", "Slot 2 Env Attack", Kind::Float, 0, 10000, 1, 0.2f, 5 },
    { "slot2_env_release", "Slot 2 Env Release", Kind::Float, 0, 10000, 1, 0.2f, 150 },
    { "slot2_env_input", "Slot 2 Env Input", Kind::Choice, 0, 2, 1, 1, 0 },
    { "slot2_env_hpfHz", "Slot 2 Env HPF Hz", Kind::Float, 0, 500, 1, 0.3f, 0 },
    { "slot1_lfo_shape", "Slot 1 LFO Shape", Kind::Choice, 0, 5, 1, 1, 0 },
    { "slot1_lfo_rate", "Slot 1 LFO Rate", Kind::Float, 0.01f, 20, 0, 0.3f, 1 },
    { "slot1_lfo_units", "Slot 1 LFO Units", Kind::Choice, 0, 1, 1, 1, 0 },
    { "slot1_lfo_div", "Slot 1 LFO Div", Kind::Choice, 0, 6, 1, 1, 2 },
    { "slot1_lfo_flavor", "Slot 1 LFO Flavor", Kind::Choice, 0, 2, 1, 1, 0 },
    { "slot1_lfo_phase", "Slot 1 LFO Phase", Kind::Float, -180, 180, 0, 1, 0 },
    { "slot2_lfo_shape", "Slot 2 LFO Shape", Kind::Choice, 0, 5, 1, 1, 0 },
    { "slot2_lfo_rate", "Slot 2 LFO Rate", Kind::Float, 0.01f, 20, 0, 0.3f, 1 },
    { "slot2_lfo_units", "Slot 2 LFO Units", Kind::Choice, 0, 1, 1, 1, 0 },
    { "slot2_lfo_div", "Slot 2 LFO Div", Kind::Choice, 0, 6, 1, 1, 2 },
    { "slot2_lfo_flavor", "Slot 2 LFO Flavor", Kind::Choice, 0, 2, 1, 1, 0 },
    { "slot2_lfo_phase", "Slot 2 LFO Phase", Kind::Float, -180, 180, 0, 1, 0 },
    { "modDepth_slot1_morph", "Mod Depth S1 Morph", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_surgeDuration", "Mod Depth S1 Surge", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_coercivity", "Mod Depth S1 Coercivity", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_inputGain", "Mod Depth S1 Input Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_outputGain", "Mod Depth S1 Output Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_dryWetMix", "Mod Depth S1 Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_bias", "Mod Depth S1 Bias", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_morph", "Mod Depth S2 Morph", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_surgeDuration", "Mod Depth S2 Surge", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_coercivity", "Mod Depth S2 Coercivity", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_inputGain", "Mod Depth S2 Input Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_outputGain", "Mod Depth S2 Output Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_dryWetMix", "Mod Depth S2 Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_bias", "Mod Depth S2 Bias", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePreCutoff", "Mod Depth S1 Tone Pre Cutoff", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePreCutoff", "Mod Depth S2 Tone Pre Cutoff", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePreResonance", "Mod Depth S1 Tone Pre Resonance", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePreResonance", "Mod Depth S2 Tone Pre Resonance", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePreGain", "Mod Depth S1 Tone Pre Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePreGain", "Mod Depth S2 Tone Pre Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePostCutoff", "Mod Depth S1 Tone Post Cutoff", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePostCutoff", "Mod Depth S2 Tone Post Cutoff", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePostResonance", "Mod Depth S1 Tone Post Resonance", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePostResonance", "Mod Depth S2 Tone Post Resonance", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePostGain", "Mod Depth S1 Tone Post Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePostGain", "Mod Depth S2 Tone Post Gain", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePreIRMix", "Mod Depth S1 Tone Pre IR Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePreIRMix", "Mod Depth S2 Tone Pre IR Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_tonePostIRMix", "Mod Depth S1 Tone Post IR Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_tonePostIRMix", "Mod Depth S2 Tone Post IR Mix", Kind::Float, -1, 1, 0, 1, 0 },
    { "modAmount_slot1", "Mod Amount Slot 1", Kind::Float, 0, 1, 0, 1, 1 },
    { "modAmount_slot2", "Mod Amount Slot 2", Kind::Float, 0, 1, 0, 1, 1 },
    { "modDepth_slot1_slot1Amount", "Mod Depth S1 Slot 1 Amount", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_slot1Amount", "Mod Depth S2 Slot 1 Amount", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot1_slot2Amount", "Mod Depth S1 Slot 2 Amount", Kind::Float, -1, 1, 0, 1, 0 },
    { "modDepth_slot2_slot2Amount", "Mod Depth S2 Slot 2 Amount", Kind::Float, -1, 1, 0, 1, 0 },
    { "tonePreType", "Tone Pre Type", Kind::Choice, 0, 10, 1, 1, 0 },
    { "tonePreCutoff", "Tone Pre Cutoff", Kind::Log, 20, 20000, 0, 1, 3000 },
    { "tonePreResonance", "Tone Pre Resonance", Kind::Float, 0, 1, 0, 1, 0 },
    { "tonePreFat", "Tone Pre Fat", Kind::Float, 0, 100, 0.01f, 1, 0 },
    { "tonePreGain", "Tone Pre Gain", Kind::Float, -24, 24, 0.01f, 1, 0 },
    { "tonePreLowShelfRatio", "Tone Pre LS Ratio", Kind::Float, 0.015f, 0.5f, 0.0001f, 1, 0.0625f },
    { "tonePreQ", "Tone Pre Q", Kind::Log, 0.1f, 10, 0, 1, 1 },
    { "tonePreIRMix", "Tone Pre IR Mix", Kind::Float, 0, 1, 0, 1, 1 },
    { "tonePreChoke", "Tone Pre Choke", Kind::Log, 0.1f, 10, 0, 1, 1 },
    { "tonePostType", "Tone Post Type", Kind::Choice, 0, 10, 1, 1, 0 },
    { "tonePostCutoff", "Tone Post Cutoff", Kind::Log, 20, 20000, 0, 1, 3000 },
    { "tonePostResonance", "Tone Post Resonance", Kind::Float, 0, 1, 0, 1, 0 },
    { "tonePostFat", "Tone Post Fat", Kind::Float, 0, 100, 0.01f, 1, 0 },
    { "tonePostGain", "Tone Post Gain", Kind::Float, -24, 24, 0.01f, 1, 0 },
    { "tonePostLowShelfRatio", "Tone Post LS Ratio", Kind::Float, 0.015f, 0.5f, 0.0001f, 1, 0.0625f },
    { "tonePostQ", "Tone Post Q", Kind::Log, 0.1f, 10, 0, 1, 1 },
    { "tonePostIRMix", "Tone Post IR Mix", Kind::Float, 0, 1, 0, 1, 1 },
    { "tonePostChoke", "Tone Post Choke", Kind::Log, 0.1f, 10, 0, 1, 1 },
};

// Each test gets its own processor, so the defaults checked in the first test are those of a
// freshly built processor.
class ProcessorParameters : public ::testing::Test
{
protected:
    // Declared before processor, so it exists for the whole of the processor's construction and
    // destruction.
    test_support::ScopedHome home;
    PluginAudioProcessor processor;
};
} // namespace

TEST_F (ProcessorParameters, HostOrderIdsNamesTypesRangesAndDefaultsFollowTheTable)
{
    // Ties the table length to the 86 used as the loop bound and the size check below; adding or
    // removing a row without updating them fails to compile.
    static_assert (std::size (table) == 86);
    const auto& hostParameters = processor.getParameters();
    // Only a lower bound: parameters after index 85 may exist, but this test does not pin them.
    ASSERT_GE (hostParameters.size(), 86);

    for (int index = 0; index < 86; ++index)
    {
        const auto& row = table[index];
        // Labels every failure in this iteration with its index and id, so a shifted row is easy
        // to spot.
        SCOPED_TRACE (juce::String (index) + " " + row.id);
        // All four kinds derive from RangedAudioParameter. The ASSERT returns from the whole test,
        // because every later check needs the range.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        // A limit of 100 keeps the longest names, such as "Mod Depth S2 Tone Post Resonance", from
        // being shortened before the comparison.
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        const auto& range = parameter->getNormalisableRange();
        // For choices and switches these are index bounds, for example 0 and 10 for the tone
        // types.
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        switch (row.kind)
        {
            case Kind::Float:
                // An ASSERT because a plain float must not be built as a bool or choice; the range
                // checks after it assume a continuous parameter.
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                EXPECT_FLOAT_EQ (range.interval, row.interval);
                EXPECT_FLOAT_EQ (range.skew, row.skew);
                break;
            case Kind::Log:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                // A zero interval means no stepping. For 20..20000 the midpoint is sqrt(400000) ≈
                // 632.46, with a tolerance of 20000 × 1e-5 = 0.2. For 0.1..10 the midpoint is 1.0,
                // with a tolerance of 1e-4.
                EXPECT_FLOAT_EQ (range.interval, 0.0f);
                // Halfway on the normalised scale is the geometric mean.
                EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (row.minimum * row.maximum),
                             row.maximum * 1e-5);
                break;
            case Kind::Bool:
                // An EXPECT is enough here because the cast pointer is not used afterwards.
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
                break;
            case Kind::Choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (choice, nullptr);
                // maximum + 1 items: tonePreType's maximum of 10 gives 11 items, matching the
                // eleven tone type texts checked in the next test.
                EXPECT_EQ (choice->choices.size(), static_cast<int> (row.maximum) + 1);
                break;
            }
        }
        // getDefaultValue is normalised, so it is mapped back to plain units. The tolerance is
        // relative plus a 1e-6 floor so zero defaults still get a margin. For tonePreCutoff's
        // default of 3000 the tolerance is 0.030001.
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue,
                     std::abs (row.defaultValue) * 1e-5 + 1e-6);
        // Checks the value the tree holds for the id, not only the parameter's declared default,
        // so both start out equal.
        EXPECT_NEAR (processor.getParameterTree().getRawParameterValue (row.id)->load(), row.defaultValue,
                     std::abs (row.defaultValue) * 1e-5 + 1e-6);
    }
}

TEST_F (ProcessorParameters, ChoiceItemsAreTheStoredTexts)
{
    // Looks the parameter up by id in the tree and returns its item list. Each call reads the
    // processor's current parameters.
    auto items = [this] (const char* id)
    {
        return dynamic_cast<juce::AudioParameterChoice*> (processor.getParameterTree().getParameter (id))
            ->choices;
    };
    // One parameter from each choice family is checked. Its twin in the other slot shares the same
    // item count in the table, but its texts are not compared here.
    EXPECT_EQ (items ("slot1_type"), juce::StringArray ({ "Envelope", "LFO" }));
    EXPECT_EQ (items ("slot2_env_input"), juce::StringArray ({ "Off", "Main", "Sidechain" }));
    EXPECT_EQ (items ("slot1_lfo_shape"), juce::StringArray ({ "Off", "Sin", "Tri", "Saw", "Sq", "Random" }));
    EXPECT_EQ (items ("slot2_lfo_units"), juce::StringArray ({ "Hz", "BPM" }));
    // Seven items, matching maximum 6. The default index 2 in the table is "1/4".
    EXPECT_EQ (items ("slot1_lfo_div"),
               juce::StringArray ({ "1/16", "1/8", "1/4", "1/2", "Bar", "2 Bar", "4 Bar" }));
    EXPECT_EQ (items ("slot2_lfo_flavor"), juce::StringArray ({ "Str", "Tri", "Dot" }));
    // Shared by the pre and post filters, in stored index order. Reordering the list would change
    // what saved index values mean.
    const juce::StringArray toneTypes {
        "Off",  "Lowpass 12 dB", "Lowpass 24 dB",  "Low Shelf",      "High Shelf",      "Smile",
        "Bell", "Hysteresis",    "Highpass 12 dB", "Highpass 24 dB", "Impulse Response"
    };
    EXPECT_EQ (items ("tonePreType"), toneTypes);
    EXPECT_EQ (items ("tonePostType"), toneTypes);
}

// A plain TEST: makeLogRange is static, so no processor is built.
TEST (ParameterLogRange, MapsSnapsAndInvertsOnALogarithmicScale)
{
    const auto cutoff = PluginAudioProcessor::makeLogRange (20.0f, 20000.0f);
    EXPECT_NEAR (cutoff.convertTo0to1 (3000.0f), 0.72536f, 1e-5f); // ln 150 / ln 1000
    // The geometric mean of the ends: sqrt(20 × 20000) ≈ 632.46.
    EXPECT_NEAR (cutoff.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (0.0f), 20.0f);
    // The bottom end must come back exactly, while the top end is allowed 0.01 of error.
    EXPECT_NEAR (cutoff.convertFrom0to1 (1.0f), 20000.0f, 0.01f);

    struct Snap
    {
        float typed, snapped;
    };
    // Values typed below the range, including negatives, clamp to 20, and values above clamp to
    // 20000. 440 lies inside the range and comes back unchanged, since the zero interval adds no
    // stepping. The streamed value labels any failure.
    for (const auto& [typed, snapped] : { Snap { 5.0f, 20.0f }, Snap { -3.0f, 20.0f },
                                          Snap { 25000.0f, 20000.0f }, Snap { 440.0f, 440.0f } })
        EXPECT_FLOAT_EQ (cutoff.snapToLegalValue (typed), snapped) << typed;

    // 0.1..10 is symmetric about 1 on a log scale: ln(1/0.1) / ln(10/0.1) = 0.5.
    const auto q = PluginAudioProcessor::makeLogRange (0.1f, 10.0f);
    EXPECT_NEAR (q.convertTo0to1 (1.0f), 0.5f, 1e-6f);
    // 0.125 is exact in binary floating point, so the loop reaches 1.0 exactly and covers 9
    // points.
    for (float v = 0.0f; v <= 1.0f; v += 0.125f)
        EXPECT_NEAR (q.convertTo0to1 (q.convertFrom0to1 (v)), v, 1e-5f);
}

// Runs over every host parameter the processor exposes, not only the 86 in the table.
TEST_F (ProcessorParameters, TextAndValueConversionsRoundTrip)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        // Covers both ends plus interior points that fall between the steps of the stepped ranges.
        for (float normalised : { 0.0f, 0.1f, 0.37f, 0.5f, 0.73f, 1.0f })
        {
            // What a host shows reads back as the same legal value: a float within what single
            // precision holds, a choice or switch as the same item.
            const auto text = parameter->getText (normalised, 1024);
            // getValueForText returns a normalised value, which is compared in plain units below.
            const float back = parameter->getValueForText (text);
            // Bool and choice parameters are treated as discrete: their text names an item, not a
            // number.
            const bool continuous = dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
            if (!continuous)
            {
                // For discrete parameters the text read back must show the same item again.
                EXPECT_EQ (parameter->getText (back, 1024), text) << parameter->getName (100);
            }

            // The plain value the host would hold. For inputGain at 0.1 this is -36 + 72 × 0.1 =
            // -28.8, already on a 0.01 step.
            const float legal = range.snapToLegalValue (range.convertFrom0to1 (normalised));
            const float tolerance =
                continuous ? std::abs (legal) * 1e-5f + (range.end - range.start) * 1e-6f : 0.5f;
            EXPECT_NEAR (range.convertFrom0to1 (back), legal, tolerance)
                << parameter->getName (100) << " at " << normalised << " shown as " << text;
        }
    }
}
