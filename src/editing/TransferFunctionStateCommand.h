#pragma once

#include "editing/Snapshot.h"

#include <juce_data_structures/juce_data_structures.h>

namespace transfer_function_editor::Controllers
{
class CurveEditorController;

// One curve edit on the undo manager: undo restores the before snapshot, redo the after one.
// Recorded after its change was made, so its first perform does nothing.
class TransferFunctionStateCommand final : public juce::UndoableAction
{
public:
    TransferFunctionStateCommand (CurveEditorController& controller, Snapshot before, Snapshot after,
                                  juce::String name, bool skipNextPerform = true);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

    const juce::String& getName() const { return name; }

private:
    CurveEditorController* controller;
    Snapshot before;
    Snapshot after;
    juce::String name;
    bool skipNextPerform;
};
} // namespace transfer_function_editor::Controllers
