#pragma once

#include "plugin/CompositeSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <unordered_map>

namespace transfer_function_editor
{
class ContentStore;
namespace Controllers
{
class CurveEditorController;
}
} // namespace transfer_function_editor

namespace plugin_undo
{
// The instance's one undo history, shared by the curve editor and every change outside it, and
// the capture and restore of the whole undoable state for steps that change more than one curve
// edit does (preset loads, initialisation). Message thread only.
class UndoCoordinator
{
public:
    struct Target
    {
        transfer_function_editor::Controllers::CurveEditorController* controller = nullptr;
        transfer_function_editor::ContentStore* contentStore = nullptr;
    };

    // At most 50 stored units and at least 50 transactions: every step counts one unit, so the
    // history holds the latest 50 steps.
    static constexpr int maxStoredUnits = 50;
    static constexpr int minTransactions = 50;

    static std::unique_ptr<UndoCoordinator> create();
    UndoCoordinator();

    juce::UndoManager& getUndoManager() { return undoManager; }

    // A target of the same name is replaced.
    void registerTarget (const juce::String& name, Target target);
    void removeTarget (const juce::String& name);
    bool hasTarget (const juce::String& name) const { return targets.count (name) != 0; }

    // Gives the coordinator the processor's parameters, settings and lane model, which capture
    // and restore then include.
    void attachProcessor (PluginAudioProcessor& owner);

    CompositeSnapshot captureSnapshot() const;
    void restoreSnapshot (const CompositeSnapshot& snapshot);

    // Called at the end of every restore with the restored full-patch preset path.
    std::function<void (const juce::String&)> onSnapshotApplied;

private:
    juce::UndoManager undoManager;
    std::unordered_map<juce::String, Target, JuceStringHash> targets;
    PluginAudioProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* parameters = nullptr;
    PluginAudioProcessor::PluginSettings* settings = nullptr;
    dsp_core::LaneMixer* laneMixer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (UndoCoordinator)
};
} // namespace plugin_undo
