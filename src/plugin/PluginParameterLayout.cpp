/*
 * Declares every host parameter of the processor in a fixed order and builds the layout the
 * value-tree state is created from. Small helpers wrap the framework's float and choice
 * parameters, so each entry is one call. Group helpers stamp out the envelope, LFO and tone sets
 * from arrays of identifiers; an identifier's position decides its name, range and default.
 * Modulation depth identifiers are composed as modDepth_slotN_ plus a target key, the same strings
 * the parameter push code reads back. The list order becomes the layout's parameter order.
 */
#include "plugin/PluginAudioProcessor.h"

#include <cmath>

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Identifiers are stored in host projects, saved states and presets: version hint 0 for all.
juce::ParameterID makeId (const juce::String& id)
{
    return juce::ParameterID { id, 0 };
}

void addFloat (ParameterList& list, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterFloat> (makeId (id), name, range, defaultValue));
}

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (makeId (id), name, choices, defaultIndex));
}

void addEnvelopeParameters (ParameterList& list, const std::array<const char*, 5>& ids, int slot)
{
    // ids must come in the order gain, attack, release, input, high-pass; the slot number shows
    // only in display names. A skew of 0.2 on attack and release gives most of the control's
    // travel to short times.
    const juce::String prefix = "Slot " + juce::String (slot) + " Env";
    addFloat (list, ids[0], prefix + " Gain", { -36.0f, 36.0f, 1.0f, 1.0f }, 0.0f);
    addFloat (list, ids[1], prefix + " Attack", { 0.0f, 10000.0f, 1.0f, 0.2f }, 5.0f);
    addFloat (list, ids[2], prefix + " Release", { 0.0f, 10000.0f, 1.0f, 0.2f }, 150.0f);
    // Index 0 "Off" matters: the parameter push enables the envelope only for a nonzero input.
    addChoice (list, ids[3], prefix + " Input", { "Off", "Main", "Sidechain" }, 0);
    addFloat (list, ids[4], prefix + " HPF Hz", { 0.0f, 500.0f, 1.0f, 0.3f }, 0.0f);
}

void addLfoParameters (ParameterList& list, const std::array<const char*, 6>& ids, int slot)
{
    const juce::String prefix = "Slot " + juce::String (slot) + " LFO";
    // Choices are stored as indices, so entries can only be appended; inserting one would shift
    // the meaning of saved values.
    addChoice (list, ids[0], prefix + " Shape", { "Off", "Sin", "Tri", "Saw", "Sq", "Random" }, 0);
    // An interval of 0 keeps the rate continuous, and a skew of 0.3 spreads the low rates over
    // more of the travel.
    addFloat (list, ids[1], prefix + " Rate", { 0.01f, 20.0f, 0.0f, 0.3f }, 1.0f);
    addChoice (list, ids[2], prefix + " Units", { "Hz", "BPM" }, 0);
    addChoice (list, ids[3], prefix + " Div", { "1/16", "1/8", "1/4", "1/2", "Bar", "2 Bar", "4 Bar" }, 2);
    addChoice (list, ids[4], prefix + " Flavor", { "Str", "Tri", "Dot" }, 0);
    addFloat (list, ids[5], prefix + " Phase", { -180.0f, 180.0f, 0.0f, 1.0f }, 0.0f);
}

void addModDepthParameter (ParameterList& list, const juce::String& id, const juce::String& name)
{
    // Depth spans -1..1, with 0 meaning no modulation. The push multiplies it by a slot's
    // contribution and by the target's full range.
    addFloat (list, id, name, { -1.0f, 1.0f, 0.0f, 1.0f }, 0.0f);
}

void addModAmountParameter (ParameterList& list, const juce::String& id, const juce::String& name)
{
    // Amount defaults to 1, full strength before any cross-modulation.
    addFloat (list, id, name, { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f);
}

void addToneParameters (ParameterList& list, const std::array<const char*, 9>& ids, const juce::String& group)
{
    // Index 7 ("Hysteresis") stays so that older states and presets that stored it still load.
    addChoice (list, ids[0], group + " Type",
               { "Off", "Lowpass 12 dB", "Lowpass 24 dB", "Low Shelf", "High Shelf", "Smile", "Bell",
                 "Hysteresis", "Highpass 12 dB", "Highpass 24 dB", "Impulse Response" },
               0);
    // Cutoff, Q and Choke use the logarithmic range, so equal travel gives equal ratios.
    addFloat (list, ids[1], group + " Cutoff", PluginAudioProcessor::makeLogRange (20.0f, 20000.0f), 3000.0f);
    addFloat (list, ids[2], group + " Resonance", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f);
    addFloat (list, ids[3], group + " Fat", { 0.0f, 100.0f, 0.01f, 1.0f }, 0.0f);
    addFloat (list, ids[4], group + " Gain", { -24.0f, 24.0f, 0.01f, 1.0f }, 0.0f);
    addFloat (list, ids[5], group + " LS Ratio", { 0.015f, 0.5f, 0.0001f, 1.0f }, 0.0625f);
    addFloat (list, ids[6], group + " Q", PluginAudioProcessor::makeLogRange (0.1f, 10.0f), 1.0f);
    addFloat (list, ids[7], group + " IR Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f);
    addFloat (list, ids[8], group + " Choke", PluginAudioProcessor::makeLogRange (0.1f, 10.0f), 1.0f);
}
} // namespace

juce::NormalisableRange<float> PluginAudioProcessor::makeLogRange (float minimum, float maximum)
{
    // A normalised n maps to start * (end/start)^n and back through the inverse logarithm;
    // 20..20000 at n = 0.5 gives about 632. The snap function only clamps to the range and does no
    // rounding.
    return juce::NormalisableRange<float> (
        minimum, maximum,
        [] (float start, float end, float normalised) { return start * std::pow (end / start, normalised); },
        [] (float start, float end, float value)
        { return std::log (value / start) / std::log (end / start); },
        [] (float start, float end, float value) { return value < start ? start : std::min (value, end); });
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginAudioProcessor::createParameterLayout()
{
    ParameterList list;

    // The framework's short constructor: interval 0.01, no skew.
    list.push_back (std::make_unique<juce::AudioParameterFloat> (makeId ("inputGain"), "Input Gain", -36.0f,
                                                                 36.0f, 0.0f));
    list.push_back (std::make_unique<juce::AudioParameterFloat> (makeId ("outputGain"), "Output Gain", -36.0f,
                                                                 36.0f, 0.0f));
    list.push_back (std::make_unique<juce::AudioParameterFloat> (makeId ("dry_wet_mix"), "Dry/Wet Mix", 0.0f,
                                                                 100.0f, 100.0f));

    // Morph uses a plain 0..1 range. parameterChanged and pushMorph hand it to the lane mixer as a
    // scan position or as a blend amount, depending on the mixer mode.
    addFloat (list, "morph", "Morph", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f);
    list.push_back (
        std::make_unique<juce::AudioParameterBool> (makeId ("hysteresisEnabled"), "Hysteresis", false));
    addFloat (list, "hysteresisWidth", "Hysteresis Width", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f);
    addFloat (list, "surgeDuration", "Surge Duration", { 0.0f, 2.0f, 0.0f, 1.0f }, 1.0f);
    addFloat (list, "bias", "Bias", { -1.0f, 1.0f, 0.0f, 1.0f }, 0.0f);
    addChoice (list, "slot1_type", "Slot 1 Type", { "Envelope", "LFO" }, 0);
    // Slot 1 defaults to Envelope (index 0) and slot 2 to LFO (index 1).
    addChoice (list, "slot2_type", "Slot 2 Type", { "Envelope", "LFO" }, 1);

    addEnvelopeParameters (
        list,
        { "slot1_env_gain", "slot1_env_attack", "slot1_env_release", "slot1_env_input", "slot1_env_hpfHz" },
        1);
    addEnvelopeParameters (
        list,
        { "slot2_env_gain", "slot2_env_attack", "slot2_env_release", "slot2_env_input", "slot2_env_hpfHz" },
        2);
    addLfoParameters (list,
                      { "slot1_lfo_shape", "slot1_lfo_rate", "slot1_lfo_units", "slot1_lfo_div",
                        "slot1_lfo_flavor", "slot1_lfo_phase" },
                      1);
    addLfoParameters (list,
                      { "slot2_lfo_shape", "slot2_lfo_rate", "slot2_lfo_units", "slot2_lfo_div",
                        "slot2_lfo_flavor", "slot2_lfo_phase" },
                      2);

    struct DepthTarget
    {
        const char* key;
        const char* name;
    };
    // Each key is joined to "modDepth_slotN_". The keys must match what cacheRawParameterValues
    // builds, including "coercivity" for the hysteresis width and "dryWetMix" for the parameter
    // whose id is dry_wet_mix.
    static constexpr DepthTarget mainTargets[] = {
        { "morph", "Morph" },
        { "surgeDuration", "Surge" },
        { "coercivity", "Coercivity" },
        { "inputGain", "Input Gain" },
        { "outputGain", "Output Gain" },
        { "dryWetMix", "Mix" },
        { "bias", "Bias" },
    };
    // Slot is the outer loop and target the inner one, so all slot 1 depths in this group come
    // before slot 2's.
    for (int slot = 1; slot <= 2; ++slot)
        for (const auto& target : mainTargets)
            addModDepthParameter (list, "modDepth_slot" + juce::String (slot) + "_" + target.key,
                                  "Mod Depth S" + juce::String (slot) + " " + target.name);

    static constexpr DepthTarget toneTargets[] = {
        { "tonePreCutoff", "Tone Pre Cutoff" },
        { "tonePreResonance", "Tone Pre Resonance" },
        { "tonePreGain", "Tone Pre Gain" },
        { "tonePostCutoff", "Tone Post Cutoff" },
        { "tonePostResonance", "Tone Post Resonance" },
        { "tonePostGain", "Tone Post Gain" },
        { "tonePreIRMix", "Tone Pre IR Mix" },
        { "tonePostIRMix", "Tone Post IR Mix" },
    };
    // Here target is the outer loop and slot the inner one, so both slots' depths for each tone
    // target sit side by side. Swapping the loops would reorder these parameters in the layout.
    for (const auto& target : toneTargets)
        for (int slot = 1; slot <= 2; ++slot)
            addModDepthParameter (list, "modDepth_slot" + juce::String (slot) + "_" + target.key,
                                  "Mod Depth S" + juce::String (slot) + " " + target.name);

    addModAmountParameter (list, "modAmount_slot1", "Mod Amount Slot 1");
    addModAmountParameter (list, "modAmount_slot2", "Mod Amount Slot 2");
    // Cross-modulation depths: modDepth_slotS_slotTAmount lets slot S move slot T's amount,
    // including a slot moving its own.
    for (int target = 1; target <= 2; ++target)
        for (int slot = 1; slot <= 2; ++slot)
            addModDepthParameter (
                list, "modDepth_slot" + juce::String (slot) + "_slot" + juce::String (target) + "Amount",
                "Mod Depth S" + juce::String (slot) + " Slot " + juce::String (target) + " Amount");

    // The nine ids must follow the order addToneParameters assigns: type, cutoff, resonance, fat,
    // gain, low-shelf ratio, Q, IR mix, choke.
    addToneParameters (list,
                       { "tonePreType", "tonePreCutoff", "tonePreResonance", "tonePreFat", "tonePreGain",
                         "tonePreLowShelfRatio", "tonePreQ", "tonePreIRMix", "tonePreChoke" },
                       "Tone Pre");
    addToneParameters (list,
                       { "tonePostType", "tonePostCutoff", "tonePostResonance", "tonePostFat", "tonePostGain",
                         "tonePostLowShelfRatio", "tonePostQ", "tonePostIRMix", "tonePostChoke" },
                       "Tone Post");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout takes parameters in list order, so any reordering above changes the parameter
    // order.
    for (auto& parameter : list)
        layout.add (std::move (parameter));
    return layout;
}
