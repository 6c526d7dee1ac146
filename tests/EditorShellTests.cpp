#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "support/ComponentImages.h"
#include "support/CurveStroke.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/EditorLayout.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/ThemeOverlayPanel.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
#include "ui/presets/ManageAccountOverlay.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using test_support::EditorHarness;

struct SizeCase
{
    int storedWidth, storedHeight;
    int expectedWidth, expectedHeight;
};

class EditorSize : public test_support::DefaultThemeTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P (EditorSize, OpensAtTheStoredSizeWithinLimitsAndStoresOnlyLaterResizes)
{
    const auto& c = GetParam();
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    processor.setEditorSize (c.storedWidth, c.storedHeight);

    auto& editor = harness.createEditorIfNeeded();
    EXPECT_EQ (editor.getWidth(), c.expectedWidth);
    EXPECT_EQ (editor.getHeight(), c.expectedHeight);
    // The layouts made while the window was built leave the stored size alone.
    EXPECT_EQ (processor.getEditorWidth(), c.storedWidth);
    EXPECT_EQ (processor.getEditorHeight(), c.storedHeight);

    editor.setSize (900, 700);
    EXPECT_EQ (processor.getEditorWidth(), 900);
    EXPECT_EQ (processor.getEditorHeight(), 700);

    // The host's resize limits, without a corner resizer.
    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (editor.resizableCorner, nullptr);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 500);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2000);
}

INSTANTIATE_TEST_SUITE_P (EditorShell, EditorSize,
                          ::testing::Values (SizeCase { 0, 0, 550, 550 }, SizeCase { -5, 600, 550, 600 },
                                             SizeCase { 300, 2500, 500, 2000 },
                                             SizeCase { 1700, 800, 1600, 800 }));

//==============================================================================
struct FrameCase
{
    const char* name;
    kxd::editor_layout::FrameInput input;
    kxd::editor_layout::Frame expected;
};

class EditorFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (EditorFrame, CarvesTheWindow)
{
    const auto& c = GetParam();
    const auto frame = kxd::editor_layout::layoutFrame (c.input);
    EXPECT_EQ (frame.topStrip, c.expected.topStrip) << c.name;
    EXPECT_EQ (frame.curveArea, c.expected.curveArea) << c.name;
    EXPECT_EQ (frame.logo, c.expected.logo) << c.name;
    EXPECT_EQ (frame.settingsStrip, c.expected.settingsStrip) << c.name;
    EXPECT_EQ (frame.optionsRow, c.expected.optionsRow) << c.name;
    EXPECT_EQ (frame.dcPill, c.expected.dcPill) << c.name;
    EXPECT_EQ (frame.mixerPill, c.expected.mixerPill) << c.name;
    EXPECT_EQ (frame.tooltip, c.expected.tooltip) << c.name;
    EXPECT_EQ (frame.bottomBand, c.expected.bottomBand) << c.name;
}

using R = juce::Rectangle<int>;

INSTANTIATE_TEST_SUITE_P (
    EditorShell, EditorFrame,
    ::testing::Values (
        // Options row open at 44: bottom area 102 (chip row 40, options 44, tooltip bar 14 over the
        // 4-px foot), curve area 366; the options row leaves the 58-px right column free. The right
        // column grows to the DC pill's width + 62 and holds both pills side by side, centred.
        FrameCase { "options open",
                    { 500, 500, 44, true, true, 30, 20 },
                    { R (0, 0, 500, 32), R (0, 32, 500, 366), R (0, 442, 58, 58), R (58, 398, 442, 40),
                      R (58, 438, 384, 44), R (432, 483, 20, 12), R (456, 483, 30, 12), R (62, 482, 352, 14),
                      102 } },
        // Options row collapsed: a 58-px bottom band, chip row 40, tooltip bar 14, pills 12 high.
        FrameCase { "options closed",
                    { 500, 500, 0, true, true, 30, 20 },
                    { R (0, 0, 500, 32), R (0, 32, 500, 410), R (0, 442, 58, 58), R (58, 442, 442, 40),
                      R (58, 482, 384, 0), R (432, 483, 20, 12), R (456, 483, 30, 12), R (62, 482, 352, 14),
                      58 } },
        // Without the DC pill the right column is 58 wide and the indicator is centred in its inner 46 px.
        FrameCase { "no DC pill",
                    { 500, 500, 0, true, true, 30, 0 },
                    { R (0, 0, 500, 32), R (0, 32, 500, 410), R (0, 442, 58, 58), R (58, 442, 442, 40),
                      R (58, 482, 384, 0), R(), R (456, 483, 30, 12), R (62, 482, 376, 14), 58 } },
        // Nothing of the bottom band built yet: the band keeps its place, the tooltip bar still
        // ends 4 px before the right column.
        FrameCase { "bare",
                    { 550, 550, 0, false, false, 0, 0 },
                    { R (0, 0, 550, 32), R (0, 32, 550, 460), R(), R (58, 492, 492, 40), R(), R(), R(),
                      R (62, 532, 426, 14), 58 } }),
    [] (const auto& info)
    { return std::string (juce::String (info.param.name).replace (" ", "_").toRawUTF8()); });

//==============================================================================
class EditorShell : public test_support::DefaultThemeTest
{
};

TEST_F (EditorShell, PlacesWhatItBuiltAndPaintsThePalette)
{
    EditorHarness harness (false);
    auto& editor = harness.createEditorIfNeeded();
    ASSERT_EQ (editor.getBounds(), R (0, 0, 550, 550));

    ASSERT_NE (editor.getTopStrip(), nullptr);
    EXPECT_EQ (editor.getTopStrip()->getBounds(), R (0, 0, 550, 32));
    ASSERT_NE (editor.getTooltipPanel(), nullptr);
    // The tooltip bar ends 4 px before the right column, which the pills widen.
    kxd::editor_layout::FrameInput built { 550, 550, 0, true, true, 0, 0 };
    if (auto* pill = editor.getMixerIndicatorPillbox())
        built.mixerPillWidth = pill->getPreferredWidth();
    if (auto* pill = editor.getDcBlockPillbox())
        built.dcPillWidth = pill->getPreferredWidth();
    EXPECT_EQ (editor.getTooltipPanel()->getBounds(), kxd::editor_layout::layoutFrame (built).tooltip);
    EXPECT_EQ (editor.getTooltipPanel()->sourceComponent, &editor);
    EXPECT_TRUE (editor.getTooltipPanel()->textProvider != nullptr);
    ASSERT_NE (editor.getTransferFunctionPanel(), nullptr);
    EXPECT_EQ (editor.getTransferFunctionPanel()->getBounds(), R (0, 32, 550, 460));
    ASSERT_NE (editor.getGlowSpillOverlay(), nullptr);
    bool overlayTakesClicks = true, overlayChildrenTakeClicks = true;
    editor.getGlowSpillOverlay()->getInterceptsMouseClicks (overlayTakesClicks, overlayChildrenTakeClicks);
    EXPECT_FALSE (overlayTakesClicks);
    EXPECT_FALSE (overlayChildrenTakeClicks);

    auto* game = editor.getSkiGameOverlay();
    ASSERT_NE (game, nullptr);
    EXPECT_EQ (game->getBounds(), R (0, 32, 550, 460));
    EXPECT_FALSE (game->isVisible());
    EXPECT_TRUE (game->isAlwaysOnTop());
    EXPECT_EQ (game->getState(), transfer_function_editor::ZarvelSkiGameOverlay::State::Idle);

    const auto& colours = ui_core::tokens::colors();
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (editor, scale);
        test_support::saveImage (image, "EditorShell_" + juce::String (scale, 0) + "x");
        const auto at = [&] (int x, int y)
        { return test_support::pixelAt (image, (int) (x * scale), (int) (y * scale)); };
        // The strip's left padding, beside the menu icon: the strip's own fill.
        EXPECT_TRUE (test_support::coloursNear (at (3, 16), colours[0])) << "top strip at " << scale;
        EXPECT_TRUE (test_support::coloursNear (at (150, 540), colours[1])) << "bottom band at " << scale;
        EXPECT_TRUE (test_support::coloursNear (at (275, 80), colours[1])) << "curve panel at " << scale;
    }
}

// The boxes over a dimmed editor keep covering it when the host resizes the editor under them.
TEST_F (EditorShell, BoxesOverTheWholeEditorFollowItsSize)
{
    EditorHarness harness (false);
    auto& editor = harness.createEditorIfNeeded();
    editor.showManageAccountDialog();
    editor.showThemeOverlay();
    const std::vector<juce::Component*> boxes { editor.getAccountOverlay(), editor.getThemeOverlay() };
    for (auto* box : boxes)
        ASSERT_NE (box, nullptr);

    for (const auto size : { R (0, 0, 900, 700), R (0, 0, 550, 550) })
    {
        editor.setSize (size.getWidth(), size.getHeight());
        for (auto* box : boxes)
            EXPECT_EQ (box->getBounds(), size) << box->getName();
    }
}

TEST_F (EditorShell, TintsTheTopStripWhileFilesAreDraggedOver)
{
    EditorHarness harness (false);
    auto& editor = harness.createEditorIfNeeded();
    const auto& colours = ui_core::tokens::colors();
    const auto tinted = colours[0].overlaidWith (colours[45].withAlpha ((std::uint8_t) 0x26));
    const auto stripPixel = [&]
    { return test_support::pixelAt (test_support::renderComponent (editor), 3, 16); };

    EXPECT_TRUE (test_support::coloursNear (stripPixel(), colours[0]));
    editor.fileDragEnter ({ "/tmp/a.tfunc" }, 100, 10);
    const auto during = test_support::renderComponent (editor);
    test_support::saveImage (during, "EditorShell_dragTint");
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (during, 3, 16), tinted, 3));
    // The tint covers only the strip.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (during, 275, 80), colours[1]));
    editor.fileDragExit ({ "/tmp/a.tfunc" });
    EXPECT_TRUE (test_support::coloursNear (stripPixel(), colours[0]));
}

//==============================================================================
// Fires every hook the processor has into an editor: the display callback, an undo-manager
// change, a settings broadcast, a state restore and a mixer-mode change. The change messages are
// posted; the pump delivers them.
void fireProcessorHooks (PluginAudioProcessor& processor)
{
    if (auto* dispatcher = processor.getTransferFunction().getDispatcher())
        dispatcher->refreshNow();
    processor.getUndoManager().sendChangeMessage();
    processor.getSettingsBroadcaster().sendChangeMessage();
    processor.notifyStateRestored();
    processor.setMixerMode (dsp_core::LaneMixer::MixerMode::Scan);
    processor.setMixerMode (dsp_core::LaneMixer::MixerMode::Blend);
    test_support::pumpMessages (30);
}

TEST_F (EditorShell, HooksReachTheOpenEditorAndNothingReachesAClosedOne)
{
    EditorHarness harness;
    auto& processor = harness.getProcessor();
    ASSERT_TRUE (test_support::waitFor ([&] { return harness.getBlocksPlayed() > 3; }));

    for (int round = 0; round < 20; ++round)
    {
        auto& editor = harness.createEditorIfNeeded();
        if (round == 0)
        {
            const auto before = editor.getHookCalls();
            fireProcessorHooks (processor);
            const auto& after = editor.getHookCalls();
            EXPECT_GT (after.displayPublished, before.displayPublished);
            EXPECT_GT (after.undoChanged, before.undoChanged);
            EXPECT_GT (after.settingsChanged, before.settingsChanged);
            EXPECT_GT (after.stateRestored, before.stateRestored);
            EXPECT_GT (after.mixerModeChanged, before.mixerModeChanged);
        }
        harness.closeEditor();

        EXPECT_FALSE (processor.onStateRestored);
        EXPECT_FALSE (processor.onMixerModeChanged);
        // Under the sanitizers a call into the deleted editor would stop the test here.
        fireProcessorHooks (processor);
    }
    EXPECT_GT (harness.getBlocksPlayed(), 3);
}

TEST_F (EditorShell, EditFocusSwitchesOnceAndClearsThePendingDismissal)
{
    EditorHarness harness (false);
    auto& editor = harness.createEditorIfNeeded();
    EXPECT_EQ (editor.getEditFocus(), PluginProcessorEditor::noEditFocus);
    editor.setEditFocus (2);
    EXPECT_EQ (editor.getEditFocus(), 2);
    EXPECT_FALSE (editor.isDismissEditFocusPending());
    editor.setEditFocus (PluginProcessorEditor::noEditFocus);
    EXPECT_EQ (editor.getEditFocus(), PluginProcessorEditor::noEditFocus);
}

juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

TEST_F (EditorShell, AStrokeOnTheCurveIsUndoneWithCtrlZ)
{
    EditorHarness harness;
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& processor = harness.getProcessor();
    auto& editor = test_support::openForPainting (harness);
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    auto& controller = processor.getController();
    ASSERT_FALSE (controller.canUndo());
    // Ctrl+Z with nothing to undo is left to others.
    EXPECT_FALSE (events->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));

    const auto before = stateOf (processor);
    test_support::paintStrokeAcrossTheCurve (*events, editor);
    ASSERT_TRUE (controller.canUndo());
    EXPECT_EQ (controller.getUndoDescription(), "Paint Stroke");
    EXPECT_NE (stateOf (processor), before);

    // Ctrl+letter arrives as the lower-case key code.
    EXPECT_TRUE (events->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (controller.canUndo());
    EXPECT_EQ (controller.getRedoDescription(), "Paint Stroke");
    EXPECT_EQ (stateOf (processor), before);
}

TEST_F (EditorShell, APressElsewhereWithNothingOpenSetsNoDismissal)
{
    EditorHarness harness (false);
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& editor = harness.createEditorIfNeeded();
    ASSERT_NE (harness.getEvents(), nullptr);
    harness.getEvents()->press ({ 275.0f, 250.0f });
    harness.getEvents()->release ({ 275.0f, 250.0f });
    EXPECT_FALSE (editor.isDismissEditFocusPending());
    EXPECT_FALSE (editor.isDismissLogoMenuPending());
}

//==============================================================================
// The host's content scale. A good one scales the window (clamped to the range the window follows);
// 0, NaN, infinities and negatives are ignored, so the window keeps the last good scale and its
// transform stays invertible: every paint of its peer maps the clip back through it.
struct HostScaleCase
{
    const char* name;
    float sent;
    float expected; // after a first scale of 1.5
};

class EditorHostScale : public test_support::DefaultThemeTest,
                        public ::testing::WithParamInterface<HostScaleCase>
{
};

TEST_P (EditorHostScale, FollowsGoodScalesAndKeepsTheLastGoodOne)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedHome home;
    PluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // As the VST3 wrapper hosts it: the editor in a window of the host's that contains it.
    juce::Component hostWindow;
    hostWindow.addAndMakeVisible (*editor);
    test_support::ScopedDesktopWindow window (hostWindow);
    const auto applyHostScale = [&] (float scale)
    {
        editor->setScaleFactor (scale);
        hostWindow.setSize (editor->getBoundsInParent().getWidth(), editor->getBoundsInParent().getHeight());
    };
    applyHostScale (1.5f);
    applyHostScale (GetParam().sent);

    const auto expected = GetParam().expected;
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (expected));
    EXPECT_NEAR (hostWindow.getWidth(), editor->getWidth() * expected, 1.0);
    EXPECT_NEAR (hostWindow.getHeight(), editor->getHeight() * expected, 1.0);

    // A paint through the window's peer, as the window system asks for one.
    auto* peer = hostWindow.getPeer();
    ASSERT_NE (peer, nullptr);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, hostWindow.getWidth()),
                       juce::jmax (1, hostWindow.getHeight()), true);
    {
        juce::LowLevelGraphicsSoftwareRenderer context (image);
        peer->handlePaint (context);
    }
    // The editor is opaque and fills the window: its far corner is painted.
    EXPECT_EQ (image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2).getAlpha(), 0xff);
    hostWindow.removeChildComponent (editor.get());
}

INSTANTIATE_TEST_SUITE_P (
    EditorShell, EditorHostScale,
    ::testing::Values (HostScaleCase { "one", 1.0f, 1.0f }, HostScaleCase { "one_and_a_half", 1.5f, 1.5f },
                       HostScaleCase { "two", 2.0f, 2.0f }, HostScaleCase { "three_and_a_half", 3.5f, 3.5f },
                       HostScaleCase { "zero", 0.0f, 1.5f },
                       HostScaleCase { "nan", std::numeric_limits<float>::quiet_NaN(), 1.5f },
                       HostScaleCase { "infinity", std::numeric_limits<float>::infinity(), 1.5f },
                       HostScaleCase { "minus_infinity", -std::numeric_limits<float>::infinity(), 1.5f },
                       HostScaleCase { "negative", -2.0f, 1.5f }, HostScaleCase { "tiny", 0.1f, 0.25f },
                       HostScaleCase { "huge", 10.0f, 4.0f }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
