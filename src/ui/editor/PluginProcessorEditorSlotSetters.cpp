#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"
#include "plugin/CompositeSnapshotCommand.h"
#include "plugin/UndoCoordinator.h"
#include "ui/editor/chips/ModulationDestinations.h"

// The chips' menu actions on the parameters, each recorded as one named undo step.

void PluginProcessorEditor::setParameterWithUndo (const juce::String& parameterId, float plainValue,
                                                  const juce::String& stepName)
{
    auto* parameter = processor.getParameterTree().getParameter (parameterId);
    if (parameter == nullptr)
        return;
    if (parameter->convertFrom0to1 (parameter->getValue()) == plainValue)
        return;

    const auto before = parameter->getValue();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
    processor.pushApvtsParamUndo (parameterId, before, parameter->getValue(), stepName);
}

void PluginProcessorEditor::setToneTypeWithUndo (ToneSide side, int type)
{
    if (type < 0 || type > 10)
        return;
    const auto pre = side == ToneSide::pre;
    setParameterWithUndo (pre ? "tonePreType" : "tonePostType", (float) type,
                          pre ? "Change Pre Tone Type" : "Change Post Tone Type");
}

void PluginProcessorEditor::setSlotTypeWithUndo (int slot, int type)
{
    if ((slot != 0 && slot != 1) || (type != 0 && type != 1))
        return;
    const auto number = juce::String (slot + 1);
    setParameterWithUndo ("slot" + number + "_type", (float) type, "Change Slot " + number + " Type");
}

void PluginProcessorEditor::setSlotSourceWithUndo (int slot, int value, const juce::String& stepName)
{
    if (slot != 0 && slot != 1)
        return;
    const auto prefix = "slot" + juce::String (slot + 1) + "_";
    const auto source = currentChoice (prefix + "type") != 0 ? "lfo_shape" : "env_input";
    setParameterWithUndo (prefix + source, (float) value, stepName);
}

// One step for the depth parameters and the lanes' depths together, so that one undo brings every
// destination back. The controller's own clearing records a curve step of its own and closes its
// transaction behind it, so the parameters could not join it; a whole-state step, as the preset
// loads record, holds both.
void PluginProcessorEditor::clearAllModulationDestinations (int slot)
{
    if (slot != 0 && slot != 1)
        return;
    const juce::String stepName ("Clear All Modulation Destinations");
    auto& coordinator = processor.getUndoCoordinator();
    auto before = coordinator.captureSnapshot();
    // Restoring a snapshot also restores the current preset path: carry it, or undo would drop it.
    before.pluginPresetPath = processor.getPluginPresetPath();

    if (controller != nullptr)
    {
        auto& lanes = controller->getLaneModel();
        for (int lane = 0; lane < lanes.numLanes; ++lane)
            lanes.setLaneModulationDepth (lane, slot, 0.0);
    }

    auto& tree = processor.getParameterTree();
    const auto prefix = "modDepth_slot" + juce::String (slot + 1) + "_";
    for (const auto* key : kxd::editor_chips::modulationDestinationKeys)
    {
        auto* parameter = tree.getParameter (prefix + key);
        if (parameter == nullptr)
            continue;
        const auto zero = parameter->convertTo0to1 (0.0f);
        if (parameter->getValue() == zero)
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (zero);
        parameter->endChangeGesture();
    }

    auto after = coordinator.captureSnapshot();
    after.actionName = stepName;
    after.pluginPresetPath = before.pluginPresetPath;
    // The snapshots' own equality leaves parameter values out: compare those as well.
    if (before == after && before.parameterState.isEquivalentTo (after.parameterState))
        return;

    auto command = std::make_unique<plugin_undo::CompositeSnapshotCommand> (coordinator, std::move (before),
                                                                            std::move (after), stepName);
    command->skipFirstPerform = true;
    auto& undoManager = processor.getUndoManager();
    undoManager.beginNewTransaction (stepName);
    undoManager.perform (command.release());
    // A later action must not join this step.
    undoManager.beginNewTransaction();
    if (controller != nullptr)
        controller->notifyUndoStateChanged();
}
