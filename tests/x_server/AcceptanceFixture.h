#pragma once

#include "services/presets/PresetManager.h"
#include "support/ComponentSearch.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/FakeXdgOpen.h"
#include "support/MessagePump.h"
#include "support/WavFiles.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "x_server/StepPictures.h"
#include "x_server/XTestInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace acceptance
{
// The editor as a user meets it: a processor playing a sine on a thread of its own, its editor in
// a window on the desktop at the stored 1000 x 700, input through the X server, a home of its own
// seeded with a small library, a fake `xdg-open` first on PATH, the update check and the community
// client asking the fake community service, and the process-wide theme put back after each test.
class AcceptanceFixture : public test_support::FakeCommunityTest
{
protected:
    static constexpr int storedWidth = 1000;
    static constexpr int storedHeight = 700;

    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";
        FakeCommunityTest::SetUp();
        ThemeReset::restoreDefaultTheme();

        harness = std::make_unique<test_support::EditorHarness> (true);
        ASSERT_NO_FATAL_FAILURE (seedLibrary());
        processor().setEditorSize (storedWidth, storedHeight);
        editor = &harness->createEditorIfNeeded();
        editor->setUpdateCheckBaseUrl (service->getBaseUrl());
        ASSERT_TRUE (input.waitUntilViewable (*editor)) << "the editor's window did not show";
        undo().clearUndoHistory();
        startPictures (picturePrefix());
    }

    // A new series of step pictures of the open editor under that name prefix.
    void startPictures (const juce::String& prefix)
    {
        pictures = std::make_unique<test_support::StepPictures> (*editor, prefix, liveDisplays());
        pictures->onSettlingRound = [this] { input.wake(); };
    }

    void TearDown() override
    {
        pictures.reset();
        harness.reset();
        ThemeReset::restoreDefaultTheme();
    }

    // Waits for what the input caused: delivers messages, and the events the server holds for
    // the window, until the condition holds. Generous: the input and the timers that answer it
    // run beside the audio thread, under sanitizers on loaded machines too.
    template <typename Condition>
    bool eventually (Condition condition)
    {
        return input.waitFor (condition, 30000);
    }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    Service::PresetManager& patches() { return processor().getPluginPresetManager(); }
    float plain (const char* parameterId)
    {
        return processor().getParameterTree().getRawParameterValue (parameterId)->load();
    }

    // A descendant of the editor by its type and component name; fails the test when missing.
    template <typename ComponentType>
    ComponentType& named (const juce::String& name)
    {
        auto* found = test_support::findDescendant<ComponentType> (*editor, name);
        if (found == nullptr)
            throw std::runtime_error (("no component named " + name).toStdString());
        return *found;
    }

    // The suite's name in lower case, words joined by hyphens ("AcceptanceLate" gives
    // "acceptance-late"), so that the suites' pictures keep apart.
    static juce::String picturePrefix()
    {
        const juce::String suite (::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        juce::String prefix;
        for (const auto c : suite)
        {
            if (juce::CharacterFunctions::isUpperCase (c) && prefix.isNotEmpty())
                prefix << "-";
            prefix << juce::String::charToString (juce::CharacterFunctions::toLowerCase (c));
        }
        return prefix;
    }

    // The displays that move on their own while the sine plays, left out of the pictures'
    // comparisons: nothing else may change without a step.
    std::vector<test_support::StepPictures::LiveDisplay> liveDisplays() const;

    // The full patches of the user library, by the order of the preset bar: "Amber" differs from
    // the initial state in its curves (the second lane at half amplitude), "Bright" and "Bright 2"
    // have nine lanes, "Knobs Only" differs in the output gain alone, so loading it records no step.
    juce::File amber, bright, brightTwo, knobsOnly;
    // Three impulse responses in the factory folder.
    std::vector<juce::File> impulseResponses;

    test_support::FakeXdgOpen opener;
    test_support::XTestInput input;
    std::unique_ptr<test_support::EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;
    std::unique_ptr<test_support::StepPictures> pictures;

private:
    // Only for its theme reset, which is protected.
    struct ThemeReset : test_support::DefaultThemeTest
    {
        using DefaultThemeTest::restoreDefaultTheme;
    };

    void seedLibrary();
    juce::File writePatch (const juce::String& name);
};
} // namespace acceptance
