#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Commands
{
// One settings step as a pair of functions. Its creator has applied the change already and the
// first perform applies it again, so both functions must be harmless to run twice.
class PluginSettingsCommand final : public juce::UndoableAction
{
public:
    using Apply = std::function<void (bool)>;

    PluginSettingsCommand (juce::String name, Apply redo, Apply undo);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    const juce::String& getName() const { return name; }

private:
    juce::String name;
    Apply redoFunction;
    Apply undoFunction;
};
} // namespace Commands
