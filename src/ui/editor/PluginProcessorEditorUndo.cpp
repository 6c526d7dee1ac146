#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"
#include "services/presets/PresetManager.h"
#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/presets/PresetPanel.h"

namespace
{
// The curve preset's name as the preset tool shows it; a path that names a folder shows none.
juce::String presetToolNameFor (const juce::String& path)
{
    if (path.isEmpty() || (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory()))
        return {};
    return transfer_function_editor::PresetTool::presetNameFromPath (path);
}

void showUndoState (ui_core::IconButton& button, bool enabled, const juce::String& verb,
                    const juce::String& description)
{
    button.setEnabled (enabled);
    button.setTooltip (enabled ? verb + ": " + description : verb);
}
} // namespace

void PluginProcessorEditor::wireCallbacks()
{
    processor.getUndoManager().addChangeListener (this);
    processor.getSettingsBroadcaster().addChangeListener (this);
    if (controller != nullptr)
        undoStateSubscription = controller->undoStateChanged.subscribe (
            [this] (const tfe::events::UndoStateChanged& event) { handleUndoStateChanged (event); });
    processor.onStateRestored = [this] { stateRestored(); };
    processor.onMixerModeChanged = [this] (int mode) { mixerModeChanged (mode); };

    if (undoButton != nullptr)
        undoButton->onClick = [this]
        {
            if (controller != nullptr)
                controller->undo();
        };
    if (redoButton != nullptr)
        redoButton->onClick = [this]
        {
            if (controller != nullptr)
                controller->redo();
        };
    refreshUndoRedoButtons();
    wireDialEditCardCallbacks();
    wireLogoMenu();
}

void PluginProcessorEditor::refreshUndoRedoButtons()
{
    if (undoButton == nullptr || redoButton == nullptr || controller == nullptr)
        return;
    const auto* undoManager = controller->getUndoManager();
    const auto canUndo = undoManager != nullptr && undoManager->canUndo();
    const auto canRedo = undoManager != nullptr && undoManager->canRedo();
    showUndoState (*undoButton, canUndo, "Undo", controller->getUndoDescription());
    showUndoState (*redoButton, canRedo, "Redo", controller->getRedoDescription());
}

void PluginProcessorEditor::handleUndoStateChanged (const tfe::events::UndoStateChanged& event)
{
    if (undoButton != nullptr)
        showUndoState (*undoButton, event.canUndo, "Undo", event.undoDescription);
    if (redoButton != nullptr)
        showUndoState (*redoButton, event.canRedo, "Redo", event.redoDescription);
    // An undone or redone step may have changed the current preset.
    refreshPresetBar();
}

void PluginProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.getUndoManager())
    {
        ++hookCalls.undoChanged;
        refreshUndoRedoButtons();
    }
    else if (source == &processor.getSettingsBroadcaster())
    {
        ++hookCalls.settingsChanged;
        syncSettingsControls();
    }
    // An undo of an impulse-response load changes the file without a settings broadcast.
    refreshImpulseResponseLabel();
}

// Mirrors the processor's settings onto the controls that exist, without firing their callbacks:
// an undo or a restore must not record a step of its own.
void PluginProcessorEditor::syncSettingsControls()
{
    const auto& settings = processor.getSettings();
    if (oversamplingSelector != nullptr)
        oversamplingSelector->setSelectedId (settings.oversamplingIndex.load() + 1);
    syncMixerSettingControls();
    syncOverflowControls();
    syncHysteresisControls();
}

void PluginProcessorEditor::handleStateRestored()
{
    if (transferFunctionPanel != nullptr)
    {
        followStoredEditingTool();
        refreshPresetToolName();
    }
    refreshPresetBar();
    syncTopLevelBrowserSelection();
}

// The tool the processor stores with its state becomes the active one, afresh when it already is,
// and the tool buttons show it.
void PluginProcessorEditor::followStoredEditingTool()
{
    if (transferFunctionPanel == nullptr)
        return;
    if (auto* coordinator = transferFunctionPanel->getToolCoordinator())
    {
        const auto tool = processor.getEditingMode();
        if ((int) coordinator->getActiveTool() == tool)
            coordinator->refreshActiveTool();
        else
            coordinator->setActiveTool (tool);
    }
    transferFunctionPanel->refreshEditingToolButtons();
}

void PluginProcessorEditor::refreshPresetToolName()
{
    auto* coordinator =
        transferFunctionPanel != nullptr ? transferFunctionPanel->getToolCoordinator() : nullptr;
    if (coordinator == nullptr
        || coordinator->getActiveTool() != transfer_function_editor::EditingTool::Preset)
        return;
    auto* tool = coordinator->getPresetTool();
    if (tool == nullptr)
        return;
    tool->setPresetName (
        presetToolNameFor (controller != nullptr ? controller->getCurrentPresetPath() : juce::String()));
}
