/*
 * Keeps the framework's parameter tree in step with the host parameters when state is saved and
 * restored, and converts an old way of storing hysteresis into the current parameters. A host
 * parameter is any ranged parameter that is not an AutomationSlot, and `findParam` looks one up
 * among the `PARAM` children by its checked id text. `replaceParameterState` builds a whole new
 * tree from the host parameter list, while `addMissingParameterEntries` only appends entries that
 * are absent. `migrateLegacyHysteresis` reads tone types from the stored tree rather than from the
 * live parameters, then enables hysteresis and sets any stored type 7 to plain value 0.
 */
#include "plugin/PluginAudioProcessor.h"

#include "formats/UntrustedValueTreeReader.h"

#include <cmath>

namespace
{
using plugin_preset::isFiniteNumber;
using plugin_preset::untrustedText;

// Automation slots are ranged too but are excluded, so they never get a `PARAM` entry and are
// never reset to defaults here.
bool isHostParameter (juce::AudioProcessorParameter* parameter)
{
    return dynamic_cast<juce::RangedAudioParameter*> (parameter) != nullptr
           && dynamic_cast<plugin_core::AutomationSlot*> (parameter) == nullptr;
}

juce::ValueTree findParam (const juce::ValueTree& state, const juce::String& id)
{
    // Returns the first matching child, so later duplicates of an id are ignored; with no match
    // the result is an invalid tree, whose properties read as void.
    for (const auto& child : state)
        if (child.hasType ("PARAM") && untrustedText (child.getProperty ("id"), {}) == id)
            return child;
    return {};
}

float currentPlainValue (const juce::RangedAudioParameter& parameter)
{
    // The normalised value is clamped to 0..1 before conversion, so a value slightly out of range
    // still maps inside the parameter's plain range.
    return parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
}
} // namespace

int PluginAudioProcessor::readParameterValueFromState (const juce::ValueTree& parameterState,
                                                       const juce::String& id)
{
    // A missing entry gives an invalid tree and a void value, which fails the finite check and
    // reads as 0.
    const auto value = findParam (parameterState, id).getProperty ("value");
    if (!isFiniteNumber (value))
        return 0;
    const double number = static_cast<double> (value);
    // Truncates toward zero, so 7.9 reads 7 and -2.5 reads -2; any magnitude of 1e9 or more reads
    // 0, which keeps the cast within int range.
    return std::abs (number) < 1.0e9 ? static_cast<int> (number) : 0;
}

void PluginAudioProcessor::addMissingParameterEntries (juce::ValueTree& state) const
{
    for (auto* parameter : getParameters())
    {
        if (!isHostParameter (parameter))
            continue;
        const auto& ranged = static_cast<const juce::RangedAudioParameter&> (*parameter);
        // An existing entry keeps its value, even one that is not finite.
        if (findParam (state, ranged.paramID).isValid())
            continue;
        juce::ValueTree entry ("PARAM");
        entry.setProperty ("id", ranged.paramID, nullptr);
        // Stored as a plain value, not a normalised one, matching what `replaceParameterState`
        // reads back.
        entry.setProperty ("value", currentPlainValue (ranged), nullptr);
        state.appendChild (entry, nullptr);
    }
}

void PluginAudioProcessor::replaceParameterState (const juce::ValueTree& state)
{
    // One entry per host parameter in host order, every one with a finite value: the framework
    // leaves a parameter it finds no value for as it is but without a value in its tree, and its
    // next save would drop it. The tree is built here and handed over whole, under the tree's own
    // lock, so that a save on another thread never sees it half restored.
    juce::ValueTree complete ("PARAMETERS");
    for (auto* parameter : getParameters())
    {
        if (!isHostParameter (parameter))
            continue;
        const auto& ranged = static_cast<const juce::RangedAudioParameter&> (*parameter);
        // A missing or non-numeric stored value falls back to the current value.
        // `setStateInformation` resets to defaults first, so there that means the default.
        const auto stored = findParam (state, ranged.paramID).getProperty ("value");
        juce::ValueTree entry ("PARAM");
        entry.setProperty ("id", ranged.paramID, nullptr);
        entry.setProperty ("value",
                           isFiniteNumber (stored) ? static_cast<float> (static_cast<double> (stored))
                                                   : currentPlainValue (ranged),
                           nullptr);
        complete.appendChild (entry, nullptr);
    }
    // Because the loop runs over host parameters only, state entries with ids the host does not
    // know are dropped.
    parameters.replaceState (complete);
}

void PluginAudioProcessor::resetParametersToDefaults()
{
    for (auto* parameter : getParameters())
        if (isHostParameter (parameter))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

void PluginAudioProcessor::migrateLegacyHysteresis (const juce::ValueTree& settingsTree,
                                                    const juce::ValueTree& parameterState)
{
    constexpr int legacyHysteresisToneType = 7;
    const auto flagValue = settingsTree.getProperty ("hysteresis");
    // A missing or non-numeric flag counts as off.
    const bool flag = isFiniteNumber (flagValue) && static_cast<bool> (flagValue);
    const int pre = readParameterValueFromState (parameterState, "tonePreType");
    const int post = readParameterValueFromState (parameterState, "tonePostType");
    // For example, flag off with pre 3 and post 7 still proceeds, because post is 7; only flag off
    // with neither type at 7 returns.
    if (!flag && pre != legacyHysteresisToneType && post != legacyHysteresisToneType)
        return;

    // Only a value below 0.5 is raised, so an already enabled parameter sends no host
    // notification.
    if (auto* enabled = parameters.getParameter ("hysteresisEnabled");
        enabled != nullptr && enabled->getValue() < 0.5f)
        enabled->setValueNotifyingHost (1.0f);

    // `pre` and `post` come from the stored tree, so each is reset only when the chunk stored type
    // 7 for it.
    for (auto [id, type] : { std::pair { "tonePreType", pre }, std::pair { "tonePostType", post } })
    {
        if (type != legacyHysteresisToneType)
            continue;
        auto* parameter = parameters.getParameter (id);
        // The plain value is compared with 0, and the parameter is set only when it differs, which
        // avoids a redundant notification.
        if (parameter != nullptr && parameter->convertFrom0to1 (parameter->getValue()) != 0.0f)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.0f));
    }
}
