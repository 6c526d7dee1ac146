#pragma once

#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/PeerEvents.h"
#include "support/PresetProcessorFixture.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneSliderContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace test_support
{
// The lane mixer panel over a real processor's controller, in a host component of its own size,
// activated once and wired to the processor as the editor wires it: picked modes go to the
// processor's undoable setter, the processor's mode announcements come back to the panel, the
// Morph knob is attached to the "morph" parameter, and collapse and scan requests are recorded.
class LaneMixerPanelTest : public DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        makePanel (1000, 115);
    }

    void TearDown() override
    {
        peer.reset();
        window.reset();
        destroyPanel();
        DefaultThemeTest::TearDown();
    }

    void makePanel (int width, int height)
    {
        panel = std::make_unique<transfer_function_editor::LaneMixerPanel> (controller());
        panel->onMixerModeChanged = [this] (int mode)
        {
            modesPicked.push_back (mode);
            fixture.processor.setMixerModeWithUndo ((dsp_core::LaneMixer::MixerMode) mode);
        };
        panel->getMixerMode = [this] { return (int) lanes().mixerMode.load(); };
        panel->onCollapsedChanged = [this] (bool collapsed) { collapses.push_back (collapsed); };
        panel->onScanPositionRequested = [this] (double position) { scanRequests.push_back (position); };
        panel->currentMouseButtons = [this] { return heldButtons; };
        fixture.processor.onMixerModeChanged = [this] (int mode) { panel->showMixerMode (mode); };
        morphAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            fixture.processor.getParameterTree(), "morph", panel->getMorphKnob());
        panel->showMixerMode ((int) lanes().mixerMode.load());

        host.setBounds (0, 0, width, height);
        host.addAndMakeVisible (*panel);
        panel->setBounds (host.getLocalBounds());
        panel->applyTheme();
        panel->activate (controller().captureSnapshot());
    }

    void destroyPanel()
    {
        fixture.processor.onMixerModeChanged = nullptr;
        morphAttachment.reset();
        panel.reset();
    }

    // The host as a window on the display, for gestures that the framework's own dispatch must
    // deliver (mouse listeners hear of them too). Call after KXD_SKIP_WITHOUT_DISPLAY.
    PeerEvents& onDesktop()
    {
        window = std::make_unique<ScopedDesktopWindow> (host);
        peer = std::make_unique<PeerEvents> (host);
        return *peer;
    }

    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return fixture.processor.getController();
    }
    dsp_core::LaneMixer& lanes() { return fixture.lanes(); }
    juce::StringArray undoSteps() { return fixture.undoManager().getUndoDescriptions(); }
    juce::String lastStep() { return undoSteps()[0]; } // the most recent comes first
    double amplitude (int lane) { return lanes().lanes[(size_t) lane].amplitude.load(); }

    // The lane count through the controller, as the buttons change it.
    void useLanes (int count)
    {
        while (lanes().numLanes.load() > count)
            controller().removeLane (lanes().numLanes.load() - 1);
        while (lanes().numLanes.load() < count)
            controller().addLane (-1);
    }

    ui_core::VerticalSlider& fader (int lane)
    {
        auto* found = panel->getFader (lane);
        EXPECT_NE (found, nullptr) << "fader " << lane;
        return *found;
    }
    ui_core::DepthThumb& thumb (int lane)
    {
        auto* found = panel->getThumb (lane);
        EXPECT_NE (found, nullptr) << "thumb " << lane;
        return *found;
    }

    // A point of a component in the host's coordinates.
    juce::Point<float> inHost (juce::Component& component, juce::Point<float> local)
    {
        return host.getLocalPoint (&component, local);
    }
    juce::Point<float> faderCentre (int lane)
    {
        return inHost (fader (lane), fader (lane).getLocalBounds().getCentre().toFloat());
    }
    juce::Point<float> thumbCentre (int lane)
    {
        return inHost (thumb (lane), thumb (lane).thumbBounds().getCentre());
    }
    juce::Point<float> labelCentre (int lane)
    {
        auto* label = panel->getContainer().getLabel (lane);
        EXPECT_NE (label, nullptr) << "label " << lane;
        return inHost (*label, label->getLocalBounds().getCentre().toFloat());
    }

    PresetProcessorFixture fixture;
    juce::Component host;
    std::unique_ptr<transfer_function_editor::LaneMixerPanel> panel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> morphAttachment;
    std::unique_ptr<ScopedDesktopWindow> window;
    std::unique_ptr<PeerEvents> peer;
    juce::ModifierKeys heldButtons;
    std::vector<int> modesPicked;
    std::vector<bool> collapses;
    std::vector<double> scanRequests;
};
} // namespace test_support
