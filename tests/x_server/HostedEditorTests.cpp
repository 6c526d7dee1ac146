#include "HeadlessPluginHost.h"
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"
#include "ui/kit/ColorTokens.h"

#include <gtest/gtest.h>

namespace
{
using plugin_host::HeadlessPluginHost;
using plugin_host::HostedEditorWindow;

// The editor of the bundle built with this tree, shown the way a host shows it. The plug-in's
// timers and X events arrive through the message loop that the waits below pump.
class HostedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        if (plugin_host::builtPluginBundle() == juce::File())
            GTEST_SKIP() << "this build has no plug-in bundle: KXD_BUILD_PLUGIN is off (the sanitizer "
                            "presets), so the hosted editor is tested by the release build";
        host = load();
        ASSERT_NE (host, nullptr);
        host->prepare (48000.0, 512, false);
    }

    void TearDown() override
    {
        window.reset();
        host.reset();
    }

    std::unique_ptr<HeadlessPluginHost> load()
    {
        juce::String error;
        auto loaded = HeadlessPluginHost::load (plugin_host::builtPluginBundle(), error);
        EXPECT_NE (loaded, nullptr) << error;
        return loaded;
    }

    static std::unique_ptr<HostedEditorWindow> open (HeadlessPluginHost& on)
    {
        juce::String error;
        auto opened = on.openEditor (error);
        EXPECT_NE (opened, nullptr) << error;
        return opened;
    }

    // Waits until the hosted editor has the size, as the host sees it.
    static bool reachesSize (const HostedEditorWindow& w, int width, int height)
    {
        return test_support::pumpUntil (
            [&]
            { return w.getEditorBounds().getWidth() == width && w.getEditorBounds().getHeight() == height; },
            10000);
    }

    // Waits until the server shows the colour at a point of the window; the capture it saw last.
    static juce::Image waitForColourAt (const HostedEditorWindow& w, juce::Point<int> at, juce::Colour colour)
    {
        juce::Image last;
        test_support::pumpUntil (
            [&]
            {
                last = w.capture();
                return last.isValid() && at.x < last.getWidth() && at.y < last.getHeight()
                       && test_support::coloursNear (test_support::pixelAt (last, at.x, at.y), colour);
            },
            10000);
        return last;
    }

    test_support::ScopedHome home;
    std::unique_ptr<HeadlessPluginHost> host;
    std::unique_ptr<HostedEditorWindow> window;
};

TEST_F (HostedEditor, OpensResizesAndComesBackAtItsSize)
{
    const auto& colours = ui_core::tokens::colors();
    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    const auto first = waitForColourAt (*window, { 275, 80 }, colours[1]);
    test_support::saveImage (first, "HostedEditor_open");
    ASSERT_TRUE (first.isValid());
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 275, 16), colours[0]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 275, 80), colours[1]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 20, 530), colours[1]));

    window->resize (900, 700);
    ASSERT_TRUE (reachesSize (*window, 900, 700));

    for (int round = 0; round < 20; ++round)
    {
        window.reset();
        window = open (*host);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (reachesSize (*window, 900, 700))
            << "round " << round << ": " << window->getEditorBounds().toString();
    }
    const auto resized = waitForColourAt (*window, { 20, 680 }, colours[1]);
    test_support::saveImage (resized, "HostedEditor_reopened");
    ASSERT_EQ (resized.getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (resized, 450, 16), colours[0]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (resized, 20, 680), colours[1]));
    window.reset();

    // The size travels with the state chunk to another instance.
    const auto state = host->getState();
    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setState (state);
    window = open (*other);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (reachesSize (*window, 900, 700)) << window->getEditorBounds().toString();
    window.reset();
}
} // namespace
