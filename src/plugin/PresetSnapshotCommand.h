#pragma once

#include "editing/Snapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace transfer_function_editor::Controllers
{
class CurveEditorController;
}

namespace Commands
{
// A curve-preset step: the curves before and after and the preset path each side names. Its
// creator has applied the change already and sets skipFirstPerform; the first perform still sets
// the after path.
class PresetSnapshotCommand final : public juce::UndoableAction
{
public:
    PresetSnapshotCommand (transfer_function_editor::Controllers::CurveEditorController& controller,
                           transfer_function_editor::Snapshot before,
                           transfer_function_editor::Snapshot after, juce::String beforePath,
                           juce::String afterPath,
                           std::function<void (const juce::String&)> onPathApplied = {});

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    bool skipFirstPerform = false;

private:
    void applyPath (const juce::String& path);

    transfer_function_editor::Controllers::CurveEditorController& controller;
    transfer_function_editor::Snapshot before;
    transfer_function_editor::Snapshot after;
    juce::String beforePath;
    juce::String afterPath;
    std::function<void (const juce::String&)> onPathApplied;
};
} // namespace Commands
