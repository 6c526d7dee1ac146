#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/modulators/ModulatorSlotPanel.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/tone/CharacterControlsPanel.h"
#include "ui/kit/ModDepthRing.h"
#include "ui/kit/Rotary3DKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

// Host automation while the window is open. A VST3 host's automation reaches the parameters on its
// audio thread (the wrapper calls setValueNotifyingHost there); whatever the editor hangs on the
// parameters runs on that thread too, and must not lock, allocate, write or post. The controls
// still follow, on the editor's timer.
namespace
{
using test_support::EditorHarness;
using test_support::RealtimeViolations;

class EditorAutomation : public test_support::DefaultThemeTest
{
protected:
    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    float plain (const char* id) { return processor().getParameterTree().getRawParameterValue (id)->load(); }

    // Every parameter of the processor takes a new value before each block, set on a thread of its
    // own as a host's audio thread does, and the block runs; what that thread did is summed, inside
    // the parameter changes and inside the blocks apart. The same values in the same order on every
    // call.
    struct AudioThreadViolations
    {
        RealtimeViolations parameterChanges, blocks;
    };
    AudioThreadViolations automateOnAnAudioThread (int channels, int blocks)
    {
        std::vector<juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : processor().getParameters())
            parameters.push_back (parameter);

        AudioThreadViolations seen;
        std::thread audioThread (
            [&]
            {
                juce::AudioBuffer<double> buffer (channels, EditorHarness::blockSize);
                juce::MidiBuffer midi;
                for (int block = 0; block < blocks; ++block)
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < EditorHarness::blockSize; ++i)
                            buffer.setSample (ch, i,
                                              0.5 * std::sin (0.03 * (block * EditorHarness::blockSize + i)));
                    {
                        test_support::RealtimeGuard guard;
                        for (size_t i = 0; i < parameters.size(); ++i)
                            parameters[i]->setValueNotifyingHost (
                                (float) std::fmod (0.37 * (block + 1) + 0.113 * (double) i, 1.0));
                        seen.parameterChanges += guard.counts();
                    }
                    test_support::RealtimeGuard guard;
                    processor().processBlock (buffer, midi);
                    seen.blocks += guard.counts();
                }
            });
        audioThread.join();
        return seen;
    }

    EditorHarness harness { false };
};

TEST_F (EditorAutomation, TheOpenWindowAddsNothingToTheAudioThreadsParameterChanges)
{
    constexpr int blocks = 40;
    for (const auto& layout : test_support::hostChannelLayouts)
    {
        SCOPED_TRACE (layout.name);
        ASSERT_TRUE (test_support::setHostChannelLayout (processor(), layout));
        processor().prepareToPlay (EditorHarness::sampleRate, EditorHarness::blockSize);
        // Both runs start from the same values: those the lead-in leaves, past the first blocks' fades.
        constexpr int leadIn = 3;
        automateOnAnAudioThread (layout.bufferChannels, leadIn);
        const auto closed = automateOnAnAudioThread (layout.bufferChannels, blocks);

        // The window as a user leaves it: a slot focused, so that the depth rings are bound too.
        auto& editor = harness.createEditorIfNeeded();
        test_support::setParameter (processor(), "slot1_type", 1.0f);
        test_support::setParameter (processor(), "slot1_lfo_shape", 1.0f);
        editor.setEditFocus (0);
        automateOnAnAudioThread (layout.bufferChannels, leadIn);
        test_support::pumpMessages (50);

        const auto open = automateOnAnAudioThread (layout.bufferChannels, blocks);
        harness.closeEditor();

        // The framework's own lock around a parameter's listeners is taken either way.
        const auto same = [] (const RealtimeViolations& a, const RealtimeViolations& b)
        {
            return a.allocations == b.allocations && a.frees == b.frees && a.locks == b.locks
                   && a.waits == b.waits && a.io == b.io;
        };
        EXPECT_TRUE (same (open.parameterChanges, closed.parameterChanges))
            << "window closed: " << closed.parameterChanges.describe()
            << "\nwindow open: " << open.parameterChanges.describe();
        EXPECT_TRUE (same (open.blocks, closed.blocks))
            << "window closed: " << closed.blocks.describe() << "\nwindow open: " << open.blocks.describe();
    }
}

// Each kind of binding the editor makes: knobs, number boxes, choice boxes, the division selector,
// a depth ring and a control that only listens.
TEST_F (EditorAutomation, TheControlsFollowAutomationFromAnotherThreadOnTheTimer)
{
    auto& editor = harness.createEditorIfNeeded();
    test_support::setParameter (processor(), "slot1_type", 1.0f);
    test_support::setParameter (processor(), "slot1_lfo_shape", 1.0f);
    editor.setEditFocus (0);
    auto& mixer = *editor.getMixerControlsPanel();
    auto& slot = *editor.getModulatorSlotPanel (0);
    auto& morph = editor.getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
    ASSERT_NE (mixer.getMixKnob().getDepthRing(), nullptr);

    struct Automated
    {
        const char* parameterId;
        float value;
        std::function<double()> shown;
    };
    const std::vector<Automated> automated {
        { "inputGain", -12.0f, [&] { return mixer.getInputGainKnob().getValue(); } },
        { "morph", 0.625f, [&] { return morph.getValue(); } },
        { "bias", 0.5f, [&] { return editor.getCharacterControlsPanel()->getBiasKnob().getValue(); } },
        { "slot1_env_gain", 6.0f, [&] { return slot.getModSourcePanel().gainBox.getValue(); } },
        { "slot1_env_input", 2.0f,
          [&] { return slot.getModSourcePanel().inputCombo.getSelectedId() - 1.0; } },
        { "slot1_lfo_div", 5.0f, [&] { return slot.getLfoSourcePanel().divisionCombo.getDivision() - 1.0; } },
        { "modDepth_slot1_dryWetMix", 0.25f, [&] { return mixer.getMixKnob().getDepthRing()->getValue(); } },
        { "hysteresisEnabled", 1.0f,
          [&] { return editor.getCharacterControlsPanel()->isHysteresisEnabled() ? 1.0 : 0.0; } },
    };
    for (const auto& a : automated)
        ASSERT_GT (std::abs (a.shown() - a.value), 1e-3) << a.parameterId << " shows its value already";

    std::thread host (
        [&]
        {
            for (const auto& a : automated)
                test_support::setParameter (processor(), a.parameterId, a.value);
        });
    host.join();

    for (const auto& a : automated)
        EXPECT_TRUE (test_support::pumpUntil ([&] { return std::abs (a.shown() - a.value) < 1e-3; }))
            << a.parameterId << " shows " << a.shown() << ", automated to " << a.value;
}
} // namespace
