#include "plugin/PluginAudioProcessor.h"

#include "dsp/pipeline/ToneStage.h"
#include "editing/CurveEditorController.h"
#include "formats/UntrustedValueTreeReader.h"
#include "plugin/RestoredSlotBindings.h"

#include <cmath>
#include <limits>
#include <mutex>

// The host state: four value trees back to back (parameters, settings, the lane model with two
// editor fields, the automation-slot bindings). A chunk may come from a project someone else made,
// so every tree goes through the checked reader, every value is checked for its type and range,
// and a tree that is missing or cannot be read leaves what it would have set as it was.

using plugin_core::AutomationSlot;

namespace
{
using plugin_preset::isFiniteNumber;

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto value = tree.getProperty (name);
    if (!isFiniteNumber (value))
        return fallback;
    const double number = static_cast<double> (value);
    constexpr double limit = std::numeric_limits<int>::max();
    return static_cast<int> (juce::jlimit (-limit, limit, number));
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto value = tree.getProperty (name);
    return isFiniteNumber (value) ? static_cast<double> (value) != 0.0 : fallback;
}

juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name)
{
    return plugin_preset::untrustedText (tree.getProperty (name));
}

std::vector<plugin_core::StoredSlotBinding> readStoredSlotBindings (const juce::ValueTree& mappings)
{
    std::vector<plugin_core::StoredSlotBinding> bindings;
    if (!mappings.hasType ("AutomationMappings"))
        return bindings;
    // The child type is not checked: older writers are not known to have used another.
    for (const auto& entry : mappings)
        bindings.push_back (
            { readInt (entry, "index", -1), readInt (entry, "laneId", 0), readInt (entry, "kind", 0) });
    return bindings;
}

std::vector<int> laneIdsOf (const dsp_core::LaneMixer& lanes)
{
    std::vector<int> ids;
    for (int i = 0; i < lanes.numLanes.load(); ++i)
        ids.push_back (lanes.lanes[(size_t) i].laneId);
    return ids;
}

// Reads the trees one after another; once one cannot be read, the rest of the chunk cannot be
// found either, and every later read gives an invalid tree.
class TreeSequence
{
public:
    TreeSequence (const void* data, int sizeInBytes)
        : next (static_cast<const char*> (data))
        , remaining (data != nullptr && sizeInBytes > 0 ? (size_t) sizeInBytes : 0)
    {
    }

    juce::ValueTree read()
    {
        size_t used = 0;
        auto tree = plugin_preset::readUntrustedValueTree (next, remaining, used);
        next += used;
        remaining -= used;
        return tree;
    }

private:
    const char* next;
    size_t remaining;
};
} // namespace

//==================================================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, true);
    parameters.copyState().writeToStream (out);

    juce::ValueTree pluginSettings ("PluginSettings");
    pluginSettings.setProperty ("oversampling", settings.oversamplingIndex.load(), nullptr);
    pluginSettings.setProperty ("dcBlocking", settings.dcBlockingEnabled.load(), nullptr);
    pluginSettings.setProperty ("overflowMode", settings.overflowMode.load(), nullptr);
    pluginSettings.setProperty ("gainLink", settings.gainLinkEnabled.load(), nullptr);
    pluginSettings.setProperty ("autoNormalize", settings.autoNormalizeEnabled.load(), nullptr);
    pluginSettings.setProperty ("editorWidth", editorWidth.load(), nullptr);
    pluginSettings.setProperty ("editorHeight", editorHeight.load(), nullptr);
    pluginSettings.setProperty ("lastSelectedLane", lastSelectedLane.load(), nullptr);
    pluginSettings.setProperty ("pluginPresetPath", pluginPresetPath.get(), nullptr);
    pluginSettings.setProperty ("irPath", irPath.get(), nullptr);
    pluginSettings.writeToStream (out);

    auto laneTree = transferFunction.getLaneMixer().toValueTree();
    laneTree.setProperty ("editingMode", editingMode.load(), nullptr);
    if (controller != nullptr)
        laneTree.setProperty ("currentPresetPath", controller->getCurrentPresetPath(), nullptr);
    laneTree.writeToStream (out);

    juce::ValueTree mappings ("AutomationMappings");
    writeAutomationMappings (mappings, amountSlots);
    writeAutomationMappings (mappings, modulation1Slots);
    writeAutomationMappings (mappings, modulation2Slots);
    writeAutomationMappings (mappings, morphDepthSlots);
    mappings.writeToStream (out);
}

void PluginAudioProcessor::writeAutomationMappings (juce::ValueTree& mappings,
                                                    const AutomationSlotArray& slots)
{
    for (const auto* slot : slots)
    {
        if (!slot->isBound())
            continue;
        juce::ValueTree entry ("Slot");
        entry.setProperty ("index", slot->getLaneIndex(), nullptr);
        entry.setProperty ("laneId", slot->getLaneId(), nullptr);
        if (slot->getKind() != AutomationSlot::amount)
            entry.setProperty ("kind", static_cast<int> (slot->getKind()), nullptr);
        mappings.appendChild (entry, nullptr);
    }
}

//==================================================================================================
void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    TreeSequence chunk (data, sizeInBytes);

    // Only a parameter tree replaces the parameters: after anything else the framework would keep
    // entries without values, and its next save would lose every parameter.
    const auto parameterTree = chunk.read();
    if (parameterTree.hasType ("PARAMETERS"))
    {
        resetParametersToDefaults();
        replaceParameterState (parameterTree);
    }

    const auto settingsTree = chunk.read();
    if (settingsTree.hasType ("PluginSettings"))
        applySettingsTree (settingsTree, parameterTree);

    const auto laneTree = chunk.read();
    const auto mappings = chunk.read();
    if (!laneTree.isValid())
        return;

    editingMode = juce::jlimit (0, maxEditingMode, readInt (laneTree, "editingMode", 1));
    const bool isLaneMixerTree = laneTree.hasType ("LaneMixer");

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        ++laneRestoreGeneration;
        applyRestoredState (laneTree, isLaneMixerTree, mappings, HeldSlotValues::drop);
        return;
    }

    // The host may read every parameter as soon as this returns (a validator does): the slots
    // report the values of the restored lanes from now on, not those of the lanes still in place.
    holdRestoredSlotValues (laneTree, isLaneMixerTree, mappings);
    const auto generation = ++laneRestoreGeneration;
    // A processor gone before the message thread gets here is left alone, and so is a restore that
    // a later one has overtaken: its lanes would replace the later state's.
    juce::WeakReference<PluginAudioProcessor> self (this);
    juce::MessageManager::callAsync (
        [self, laneTree, isLaneMixerTree, mappings, generation]
        {
            if (auto* processor = self.get();
                processor != nullptr && processor->laneRestoreGeneration == generation)
                processor->applyRestoredState (laneTree, isLaneMixerTree, mappings, HeldSlotValues::release);
        });
}

void PluginAudioProcessor::holdRestoredSlotValues (const juce::ValueTree& laneTree, bool isLaneMixerTree,
                                                   const juce::ValueTree& mappings)
{
    // A third tree of another kind leaves the lanes as they are; which values they hold then is the
    // message thread's to read.
    if (!isLaneMixerTree && !laneTree.hasType ("LayeredTransferFunction"))
        return;

    // Read as the restore will read it, so that the lanes it brings hold exactly these values.
    auto restored = std::make_unique<dsp_core::LaneMixer>();
    readLaneTree (*restored, laneTree, isLaneMixerTree);
    const auto plan =
        plugin_core::planRestoredSlotBindings (laneIdsOf (*restored), readStoredSlotBindings (mappings));
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        auto& slots = slotsOfKind (static_cast<AutomationSlot::Kind> (k));
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const int lane = plan[(size_t) k][i];
            slots[i]->holdValueOf (lane >= 0 ? &restored->lanes[(size_t) lane] : nullptr);
        }
    }
}

void PluginAudioProcessor::applySettingsTree (const juce::ValueTree& tree,
                                              const juce::ValueTree& parameterTree)
{
    editorWidth = readInt (tree, "editorWidth", 0);
    editorHeight = readInt (tree, "editorHeight", 0);
    lastSelectedLane = readInt (tree, "lastSelectedLane", -1);
    pluginPresetPath.set (readText (tree, "pluginPresetPath"));
    const auto restoredPath = readText (tree, "irPath");
    irPath.set (restoredPath);

    // The host waits for the restore, and the path may name a FIFO, a device or a file on a hung
    // mount: the stages read it on their loading thread. A file that is gone (or not a regular file)
    // keeps the stored path and loads nothing.
    if (juce::File::isAbsolutePath (restoredPath))
        for (auto* stage : { stages.tonePre, stages.tonePost })
            if (stage != nullptr)
                stage->requestImpulseResponsePath (restoredPath);

    // The locked oversampling preference is for new instances only: a saved project keeps its own.
    applySoundSettings (tree, parameterTree, OversamplingLock::ignore);
}

void PluginAudioProcessor::applySoundSettings (const juce::ValueTree& tree,
                                               const juce::ValueTree& parameterTree, OversamplingLock lock)
{
    if (lock == OversamplingLock::ignore || !isOversamplingLocked())
        settings.oversamplingIndex =
            juce::jlimit (0, maxOversamplingIndex, readInt (tree, "oversampling", 0));
    settings.dcBlockingEnabled = readBool (tree, "dcBlocking", true);
    // Older states stored only whether soft clipping was on; older still, neither (then Soft).
    if (tree.hasProperty ("overflowMode"))
        settings.overflowMode =
            juce::jlimit (0, static_cast<int> (OverflowMode::Surge), readInt (tree, "overflowMode", 0));
    else
        settings.overflowMode = static_cast<int> (readBool (tree, "softClipping", true) ? OverflowMode::Soft
                                                                                        : OverflowMode::Hard);
    settings.gainLinkEnabled = readBool (tree, "gainLink", false);
    migrateLegacyHysteresis (tree, parameterTree);
    settings.autoNormalizeEnabled = readBool (tree, "autoNormalize", false);
    autoGain.enabled = settings.autoNormalizeEnabled.load();

    applyOversamplingIndex();
    applyOverflowModeToLanes (transferFunction.getLaneMixer(), settings.overflowMode.load());
    settingsBroadcaster.sendChangeMessage();
}

double PluginAudioProcessor::currentMorph() const
{
    const double value = morphValue != nullptr ? morphValue->load (std::memory_order_relaxed) : 0.0;
    return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
}

//==================================================================================================
void PluginAudioProcessor::applyRestoredState (const juce::ValueTree& laneTree, bool isLaneMixerTree,
                                               const juce::ValueTree& mappings, HeldSlotValues heldValues)
{
    const auto slotValuesBefore = automationSlotValues();
    auto& lanes = transferFunction.getLaneMixer();
    const double morph = currentMorph();

    {
        const auto renderLock = lockRendering();
        readLaneTree (lanes, laneTree, isLaneMixerTree);
        lanes.refreshMorphDependentLanes (morph);
    }
    transferFunction.renderNow();

    if (controller != nullptr)
    {
        if (laneTree.hasProperty ("currentPresetPath"))
            controller->setCurrentPresetPath (readText (laneTree, "currentPresetPath"));
        controller->setSelectedLane (lastSelectedLane.load());
    }

    restoreAutomationMappings (mappings, heldValues == HeldSlotValues::release ? SlotNamesNotice::now
                                                                               : SlotNamesNotice::posted);
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
        for (auto* slot : slotsOfKind (static_cast<AutomationSlot::Kind> (k)))
        {
            if (heldValues == HeldSlotValues::release)
                slot->releaseHeldValue();
            else
                slot->dropHeldValue();
        }
    // Nothing to tell after a posted restore: the slots held these values from the start.
    announceChangedAutomationSlots (slotValuesBefore);

    notifyStateRestored();
}

std::vector<float> PluginAudioProcessor::automationSlotValues() const
{
    std::vector<float> values;
    values.reserve ((size_t) (AutomationSlot::numKinds * AutomationSlot::slotsPerKind));
    for (const auto* slots : { &amountSlots, &modulation1Slots, &modulation2Slots, &morphDepthSlots })
        for (const auto* slot : *slots)
            values.push_back (slot->getValue());
    return values;
}

void PluginAudioProcessor::announceChangedAutomationSlots (const std::vector<float>& before)
{
    size_t index = 0;
    for (auto* slots : { &amountSlots, &modulation1Slots, &modulation2Slots, &morphDepthSlots })
        for (auto* slot : *slots)
        {
            const float value = slot->getValue();
            if (index >= before.size() || before[index] != value)
                slot->sendValueChangedMessageToListeners (value);
            ++index;
        }
}

void PluginAudioProcessor::unbindAutomationSlots (AutomationSlotArray& slots)
{
    for (auto* slot : slots)
        if (slot->isBound())
            slot->unbind();
}

void PluginAudioProcessor::restoreAutomationMappings (const juce::ValueTree& mappings, SlotNamesNotice notice)
{
    const auto plan = plugin_core::planRestoredSlotBindings (laneIdsOf (transferFunction.getLaneMixer()),
                                                             readStoredSlotBindings (mappings));
    for (int k = 0; k < AutomationSlot::numKinds; ++k)
    {
        const auto kind = static_cast<AutomationSlot::Kind> (k);
        auto& slots = slotsOfKind (kind);
        for (size_t i = 0; i < slots.size(); ++i)
        {
            if (const int lane = plan[(size_t) k][i]; lane >= 0)
                bindSlot (*slots[i], lane, kind);
            else if (slots[i]->isBound())
                slots[i]->unbind();
        }
    }
    if (!mappings.hasType ("AutomationMappings"))
        return;

    // The host re-reads the slot names.
    if (notice == SlotNamesNotice::now)
    {
        updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
        return;
    }
    // Posted, and dropped when the processor is gone by then.
    juce::WeakReference<PluginAudioProcessor> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* processor = self.get())
                processor->updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
        });
}

void PluginAudioProcessor::importLegacyTransferFunction (const juce::ValueTree& tree)
{
    readLaneTree (transferFunction.getLaneMixer(), tree, false);
}

void PluginAudioProcessor::readLaneTree (dsp_core::LaneMixer& target, const juce::ValueTree& laneTree,
                                         bool isLaneMixerTree) const
{
    if (isLaneMixerTree)
    {
        target.fromValueTree (laneTree);
        return;
    }
    const bool oddSymmetry = readBool (laneTree, "oddSymmetryEnabled", false);
    target.importLegacyLayeredState (laneTree, editingMode.load() == 1, oddSymmetry);
}
