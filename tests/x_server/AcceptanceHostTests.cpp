#include "HeadlessPluginHost.h"
#include "HostedEditorWaits.h"
#include "plugin/PluginAudioProcessor.h"
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/HostAudioThread.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using plugin_host::HeadlessPluginHost;
using plugin_host::HostedEditorWindow;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The bundle built with this tree, as a user meets it: loaded by our VST3 host, playing audio on a
// thread of its own the whole time, its editor shown, resized, closed and reopened, and driven with
// real clicks and keys through the X server. What the user did is read back from the host's state
// chunk, the only thing a host keeps of a plug-in.
class AcceptanceHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        if (plugin_host::builtPluginBundle() == juce::File())
            GTEST_SKIP() << "this build has no plug-in bundle: KXD_BUILD_PLUGIN is off (the tsan "
                            "preset), so the plug-in in our host is tested by the release and asan builds";
        juce::String error;
        host = HeadlessPluginHost::load (plugin_host::builtPluginBundle(), error);
        ASSERT_NE (host, nullptr) << error;
        host->prepare (sampleRate, blockSize, false);
        audio = std::make_unique<test_support::HostAudioThread> (*host, sampleRate, blockSize);
    }

    void TearDown() override
    {
        window.reset();
        // The device stops before the host releases the plug-in, as a host stops its callback.
        audio.reset();
        host.reset();
    }

    void open()
    {
        juce::String error;
        window = host->openEditor (error);
        ASSERT_NE (window, nullptr) << error;
    }

    bool reachesSize (int width, int height) const
    {
        return test_support::hostedEditorReachesSize (*window, width, height);
    }

    // A capture of the window once it is the size asked and the server shows the editor's own fill
    // at a point of it: the editor has painted.
    juce::Image paintedCapture (juce::Point<int> filled) const
    {
        juce::Image last;
        test_support::pumpUntil (
            [&]
            {
                last = window->capture();
                return last.isValid() && last.getBounds() == window->getEditorBounds().withZeroOrigin()
                       && test_support::coloursNear (test_support::pixelAt (last, filled.x, filled.y),
                                                     ui_core::tokens::colors()[0]);
            },
            10000);
        return last;
    }

    void saveStep (const juce::String& step) const
    {
        test_support::saveImage (window->capture(), "AcceptanceHost_" + step);
    }

    // The lanes a chunk holds, as a fresh processor of this build restores them; -1 without one.
    static int lanesRestoredFrom (const juce::MemoryBlock& chunk)
    {
        if (chunk.isEmpty())
            return -1;
        PluginAudioProcessor fresh;
        fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());
        return fresh.getTransferFunction().getLaneMixer().numLanes.load();
    }

    // Types a key into the plug-in's window and waits for the host's chunk to change into one that
    // restores to `lanes` lanes. False, with what was last read, when it never does.
    ::testing::AssertionResult keyLeavesLanes (unsigned long key, bool control, bool shift, int lanes)
    {
        const auto before = test_support::pluginChunkOf (host->getState());
        window->typeKey (key, control, shift);
        juce::MemoryBlock lastRead;
        int restored = -1;
        const auto reached = test_support::pumpUntil (
            [&]
            {
                const auto chunk = test_support::pluginChunkOf (host->getState());
                if (chunk == before || chunk == lastRead)
                    return false;
                lastRead = chunk;
                restored = lanesRestoredFrom (chunk);
                return restored == lanes;
            },
            10000);
        if (reached)
            return ::testing::AssertionSuccess();
        if (lastRead.isEmpty())
            return ::testing::AssertionFailure() << "the host's chunk did not change";
        return ::testing::AssertionFailure() << "the chunk restores " << restored << " lanes, not " << lanes;
    }

    test_support::ScopedHome home;
    std::unique_ptr<HeadlessPluginHost> host;
    std::unique_ptr<test_support::HostAudioThread> audio;
    std::unique_ptr<HostedEditorWindow> window;
};

// Where the curve is drawn in an editor of that size, from an editor of this build's own.
juce::Rectangle<int> curveAreaAt (int width, int height)
{
    PluginAudioProcessor measured;
    std::unique_ptr<juce::AudioProcessorEditor> editor (measured.createEditor());
    editor->setSize (width, height);
    auto* panel = dynamic_cast<PluginProcessorEditor&> (*editor).getTransferFunctionPanel();
    auto* display = panel != nullptr ? panel->getVisualizer() : nullptr;
    return display != nullptr ? editor->getLocalArea (display, display->getLocalBounds())
                              : juce::Rectangle<int>();
}

// The share of the pixels inside an area (less a margin for its frame) that show a colour.
double shareOfColourIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto inside = area.reduced (8).getIntersection (image.getBounds());
    int matching = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            matching += test_support::coloursNear (test_support::pixelAt (image, x, y), colour) ? 1 : 0;
    return inside.isEmpty() ? 0.0 : matching / (double) (inside.getWidth() * inside.getHeight());
}

TEST_F (AcceptanceHost, TheHostedEditorKeepsItsSizeTakesKeysAndShowsTheThemedCurveArea)
{
    const auto& palette = ui_core::tokens::colors();
    // Left of the preset bar: the editor's own fill.
    const juce::Point<int> editorFill { 3, 16 };

    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_TRUE (reachesSize (550, 550)) << window->getEditorBounds().toString();
    ASSERT_TRUE (paintedCapture (editorFill).isValid());
    saveStep ("1_opened");

    window->resize (900, 700);
    ASSERT_TRUE (reachesSize (900, 700)) << window->getEditorBounds().toString();
    ASSERT_TRUE (paintedCapture (editorFill).isValid());
    saveStep ("2_resized");

    for (int round = 0; round < 20; ++round)
    {
        window.reset();
        ASSERT_NO_FATAL_FAILURE (open());
        ASSERT_TRUE (reachesSize (900, 700))
            << "round " << round << ": " << window->getEditorBounds().toString();
    }
    const auto reopened = paintedCapture (editorFill);
    ASSERT_EQ (reopened.getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    saveStep ("3_reopened");
    // Behind the curve, the display's own fill: the theme's background (palette 5), darker than the
    // editor's own fill (palette 0) around the panels.
    const auto curveArea = curveAreaAt (900, 700);
    ASSERT_FALSE (curveArea.isEmpty());
    EXPECT_GT (shareOfColourIn (reopened, curveArea, palette[5]), 0.9);

    // The help line at the foot: a click there only gives the plug-in's window the keyboard focus.
    const auto blocksBeforeKeys = audio->blocksPlayed();
    window->click ({ 200, 688 });
    ASSERT_EQ (lanesRestoredFrom (test_support::pluginChunkOf (host->getState())), 10);
    saveStep ("4_clicked");

    struct Key
    {
        const char* name;
        unsigned long symbol;
        bool control, shift;
        int lanes;
    };
    // X11 reports Ctrl+Shift+Z with the upper-case key code.
    const Key keys[] = { { "plus", XK_plus, false, true, 11 },
                         { "ctrlN", XK_n, true, false, 10 },
                         { "ctrlZ", XK_z, true, false, 11 },
                         { "ctrlZ_again", XK_z, true, false, 10 },
                         { "ctrlShiftZ", XK_z, true, true, 11 } };
    int step = 5;
    for (const auto& key : keys)
    {
        EXPECT_TRUE (keyLeavesLanes (key.symbol, key.control, key.shift, key.lanes)) << key.name;
        saveStep (juce::String (step++) + "_" + key.name);
    }

    const auto last = window->capture();
    ASSERT_EQ (last.getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    EXPECT_GT (shareOfColourIn (last, curveArea, palette[5]), 0.5)
        << "the curve area shows the lane preview and the curve over something else than the "
           "themed background";

    audio->stop();
    EXPECT_GT (audio->blocksPlayed(), blocksBeforeKeys) << "the audio stopped";
    EXPECT_EQ (audio->notFiniteSamples(), 0);
    EXPECT_GT (audio->peak(), 0.01f) << "the plug-in let no sound through";
}
} // namespace
