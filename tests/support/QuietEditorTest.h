#pragma once

#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"

namespace test_support
{
// The editor over a processor without audio, opened with its undo history empty: for tests of what
// the editor's controls do to the parameters, the settings and the undo history.
class QuietEditorTest : public DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        editor = &harness.createEditorIfNeeded();
        undo().clearUndoHistory();
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    juce::AudioProcessorValueTreeState& tree() { return processor().getParameterTree(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    juce::StringArray undoNames() { return undo().getUndoDescriptions(); }
    float plain (const char* id) { return tree().getRawParameterValue (id)->load(); }

    EditorHarness harness { false };
    PluginProcessorEditor* editor = nullptr;
};
} // namespace test_support
