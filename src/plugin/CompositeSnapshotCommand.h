#pragma once

#include "plugin/CompositeSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

namespace plugin_undo
{
class UndoCoordinator;

// One whole-state step: undo restores the snapshot taken before the change, redo the one after.
// Its creator has applied the change already and sets skipFirstPerform before recording it.
class CompositeSnapshotCommand final : public juce::UndoableAction
{
public:
    CompositeSnapshotCommand (UndoCoordinator& coordinator, CompositeSnapshot before, CompositeSnapshot after,
                              juce::String name);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    const juce::String& getName() const { return name; }

    bool skipFirstPerform = false;

private:
    UndoCoordinator& coordinator;
    CompositeSnapshot before;
    CompositeSnapshot after;
    juce::String name;
};
} // namespace plugin_undo
