#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"

namespace
{
// Letters compare without regard to case: X11 reports Ctrl+Z as 'z' and Ctrl+Shift+Z as 'Z'.
bool isLetter (const juce::KeyPress& key, char letter)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode())
           == (juce::juce_wchar) letter;
}

bool isCtrlLetter (const juce::KeyPress& key, char letter)
{
    return key.getModifiers().isCtrlDown() && isLetter (key, letter);
}

bool isPlusOrEquals (const juce::KeyPress& key)
{
    const auto typed = key.getTextCharacter();
    const auto code = key.getKeyCode();
    return typed == '+' || typed == '=' || code == '+' || code == '=';
}

bool isPlainDelete (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return (key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey)
           && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace

// Rows are tried in order; a key whose guard fails falls through and, when nothing takes it, is
// left to the host or the focused component.
bool PluginProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto shift = key.getModifiers().isShiftDown();
    auto* undoManager = controller != nullptr ? controller->getUndoManager() : nullptr;
    auto* lanes = controller != nullptr ? &controller->getLaneModel() : nullptr;

    // A paint stroke still held is a step to undo too: the controller ends it first.
    if (isCtrlLetter (key, 'Z') && !shift && controller != nullptr
        && (controller->canUndo() || controller->isStrokeActive()))
    {
        controller->undo();
        return true;
    }
    if (((isCtrlLetter (key, 'Z') && shift) || isCtrlLetter (key, 'Y')) && undoManager != nullptr
        && undoManager->canRedo())
    {
        controller->redo();
        return true;
    }
    if (isCtrlLetter (key, 'G') && controller != nullptr)
    {
        // Inside a gesture edit, so that the toggle is one named step of its own.
        const auto wasOn = controller->getGridSettings().snapToGrid;
        controller->beginEdit();
        controller->setSnapToGrid (!wasOn);
        controller->commitEdit (wasOn ? "Disable Grid Snap" : "Enable Grid Snap");
        return true;
    }
    if (isPlainDelete (key) && lanes != nullptr && lanes->numLanes.load() > 1)
    {
        const auto selected = controller->selectedLaneIndex();
        controller->removeLane (selected >= 0 ? selected : lanes->numLanes.load() - 1);
        return true;
    }
    if (isCtrlLetter (key, 'N'))
    {
        processor.initializePresetWithUndo();
        return true;
    }
    if (isPlusOrEquals (key) && lanes != nullptr && lanes->numLanes.load() < dsp_core::LaneMixer::kMaxLanes)
    {
        controller->addLane (controller->selectedLaneIndex());
        return true;
    }
    return false;
}
