#pragma once

#include "services/presets/PresetManager.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PresetProcessorFixture.h"
#include "support/ScriptedFileChooser.h"
#include "ui/presets/PresetPanel.h"

#include <memory>
#include <vector>

namespace test_support
{
// A 300 x 32 preset bar over a real processor's full-patch library, at the top of a 600 x 400
// window that stands for the editor, with a chooser the test answers and a record of the saves
// the bar reported.
struct PresetBarHarness
{
    PresetProcessorFixture fixture;
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a40)); }
    } window;
    Gui::PresetPanel bar { fixture.processor.getPluginPresetManager() };
    ScriptedFileChooser* chooser = nullptr;
    std::vector<juce::File> saved;

    PresetBarHarness()
    {
        window.setSize (600, 400);
        bar.setBounds (0, 0, 300, 32);
        window.addAndMakeVisible (bar);
        auto scripted = std::make_unique<ScriptedFileChooser>();
        chooser = scripted.get();
        bar.setFileChooserLauncher (std::move (scripted));
        bar.onPresetSaved = [this] (const juce::File& file) { saved.push_back (file); };
    }

    ~PresetBarHarness() { deliverPostedMessages(); }

    Service::PresetManager& manager() { return fixture.processor.getPluginPresetManager(); }

    // A click at the centre of a component anywhere in the window, through the window's mouse.
    void click (juce::Component& target)
    {
        MouseDriver (window).click (
            window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    // Runs every message posted so far: one posted after them runs last.
    static void deliverPostedMessages()
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        pumpUntil ([done] { return *done; });
    }
};
} // namespace test_support
