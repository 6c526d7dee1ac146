/*
 * Exercises the editor's settings area: the logo, the settings strip, the collapsed options row,
 * the mixer read-out with its floating controls panel, and the pills that mirror the processor's
 * gain-link, auto-normalize and DC-block settings. The SettingsArea fixture builds an editor over
 * a processor and gives short access to the panel, the pill, the settings and the names of
 * recorded undo steps. A click changes the processor setting and records a named undo step at
 * once, while a pill shows the change only after the processor's broadcast arrives, so tests wait
 * with pumpUntil. The hover tests drive the real pointer and the read-out's timer.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/HeldPointer.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "support/QuietEditorTest.h"
#include "support/RealPointerLock.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"

#include <gtest/gtest.h>

namespace
{
using test_support::EditorHarness;
using test_support::MouseDriver;
using test_support::pumpUntil;

class SettingsArea : public test_support::QuietEditorTest
{
protected:
    // Names of the undo steps recorded so far, used to check which actions reached the undo
    // history.
    juce::StringArray steps() { return undoNames(); }
    ui_panels::MixerControlsPanel& panel() { return *editor->getMixerControlsPanel(); }
    ui_core::MixerIndicatorPillbox& pill() { return *editor->getMixerIndicatorPillbox(); }
    const PluginAudioProcessor::PluginSettings& settings() { return processor().getSettings(); }
};

// Checks the layout right after construction. The logo is a 58-pixel square at x 0, with its
// bottom edge at y 550. The options row starts collapsed with nothing selected, and the read-out
// is a child of the strip. The mixer panel starts hidden but always on top.
TEST_F (SettingsArea, BuildsTheLogoTheStripTheCollapsedOptionsRowAndTheMixerPieces)
{
    auto* logo = editor->getLogoButton();
    ASSERT_NE (logo, nullptr);
    EXPECT_EQ (logo->getTooltip(), "Zarvel Instruments Karvex Distortion v1.2.4");
    EXPECT_EQ (logo->getBounds(), juce::Rectangle<int> (0, 550 - 58, 58, 58));
    EXPECT_TRUE (logo->isVisible());
    // Each of the six layers draws: the logo is not blank.
    EXPECT_GT (test_support::countInk (test_support::renderComponent (*logo)), 200);

    ASSERT_NE (editor->getSettingsStrip(), nullptr);
    EXPECT_EQ (editor->getSettingsStrip()->getCentreOffset(), 8);
    EXPECT_TRUE (editor->getSettingsStrip()->isVisible());
    ASSERT_NE (editor->getOptionsRow(), nullptr);
    EXPECT_EQ (editor->getOptionsRow()->getCurrentHeight(), 0);
    EXPECT_EQ (editor->getOptionsRow()->getSelectedIndex(), -1);

    auto* display = editor->getMixerDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getParentComponent(), editor->getSettingsStrip());
    EXPECT_EQ (display->getTooltip(), "Mixer controls.");
    ASSERT_NE (editor->getMixerControlsPanel(), nullptr);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_TRUE (panel().isAlwaysOnTop());
    // The panel and the editor expose the same link and normalize button objects, so one click
    // drives both views.
    EXPECT_EQ (panel().getLinkButton(), editor->getGainLinkButton());
    EXPECT_EQ (panel().getNormalizeButton(), editor->getAutoNormalizeButton());
    EXPECT_EQ (editor->getAutoNormalizeButton()->getBounds().getWidth(), 44);
    EXPECT_EQ (editor->getGainLinkButton()->getWidth(), 18);

    // The pills mirror the processor's settings from the start.
    EXPECT_EQ (pill().isGainLinkOn(), settings().gainLinkEnabled.load());
    EXPECT_EQ (pill().isAutoNormalizeOn(), settings().autoNormalizeEnabled.load());
    ASSERT_NE (editor->getDcBlockPillbox(), nullptr);
    EXPECT_EQ (editor->getDcBlockPillbox()->isOn(), settings().dcBlockingEnabled.load());
    EXPECT_TRUE (pill().isVisible());
    EXPECT_EQ (pill().getHeight(), 12) << "the frame gives the pills 12 px below a 14-px tooltip row";
}

// The point three quarters across the pill, 6 px down, hits the part that toggles gain link. A
// press, a 5-px drag and a release count as no click, so nothing changes and no undo step is
// recorded.
TEST_F (SettingsArea, APillAsksForTheOppositeAndShowsItOnlyAfterTheBroadcast)
{
    ASSERT_FALSE (settings().gainLinkEnabled.load());
    const auto rightHalf = juce::Point<float> ((float) pill().getWidth() * 0.75f, 6.0f);
    MouseDriver mouse (pill());
    mouse.press (rightHalf);
    mouse.drag (rightHalf + juce::Point<float> (0.0f, 5.0f));
    mouse.release (rightHalf + juce::Point<float> (0.0f, 5.0f));
    EXPECT_FALSE (settings().gainLinkEnabled.load()) << "press, drag and release is no click";
    EXPECT_TRUE (steps().isEmpty());

    // A real click changes the setting and records Link Gain at once. The pill stays off until the
    // processor's broadcast is pumped, and then the panel and the link button show it too.
    mouse.click (rightHalf);
    EXPECT_TRUE (settings().gainLinkEnabled.load());
    EXPECT_EQ (steps(), juce::StringArray ("Link Gain"));
    EXPECT_FALSE (pill().isGainLinkOn()) << "the pill waits for the processor's announcement";
    EXPECT_TRUE (pumpUntil ([this] { return pill().isGainLinkOn(); }));
    EXPECT_TRUE (panel().isGainLinked());
    EXPECT_TRUE (editor->getGainLinkButton()->getToggleState());

    // The DC-block pill follows the same order: the setting and the Disable DC Block step come
    // first, and the pill follows the broadcast.
    auto& dc = *editor->getDcBlockPillbox();
    ASSERT_TRUE (dc.isOn());
    MouseDriver (dc).click ({ 4.0f, 6.0f });
    EXPECT_FALSE (settings().dcBlockingEnabled.load());
    EXPECT_EQ (undo().getUndoDescription(), "Disable DC Block");
    // Still on straight after the click, although the setting is already false.
    EXPECT_TRUE (dc.isOn());
    EXPECT_TRUE (pumpUntil ([&] { return !dc.isOn(); }));
}

// Each triggerClick is followed by a wait for the button's toggle state. By then the setting, the
// pill and the newest undo description agree. Linking twice records Link Gain and then Unlink
// Gain, and Enable Auto makes three steps.
TEST_F (SettingsArea, TheLinkAndNormButtonsRecordThroughTheProcessorAndUpdateThePillAtOnce)
{
    auto& link = *editor->getGainLinkButton();
    link.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return link.getToggleState(); }));
    EXPECT_TRUE (settings().gainLinkEnabled.load());
    EXPECT_TRUE (pill().isGainLinkOn());
    EXPECT_EQ (undo().getUndoDescription(), "Link Gain");

    link.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return !link.getToggleState(); }));
    EXPECT_FALSE (settings().gainLinkEnabled.load());
    EXPECT_FALSE (pill().isGainLinkOn());
    EXPECT_EQ (undo().getUndoDescription(), "Unlink Gain");

    auto& norm = *editor->getAutoNormalizeButton();
    norm.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return norm.getToggleState(); }));
    EXPECT_TRUE (settings().autoNormalizeEnabled.load());
    EXPECT_TRUE (pill().isAutoNormalizeOn());
    EXPECT_EQ (undo().getUndoDescription(), "Enable Auto");
    EXPECT_EQ (steps().size(), 3);
}

// Drags 30 px up from the knob's centre while the panel is not shown. The raw inputGain value must
// change, exactly one Adjust Input Gain step must be recorded, and undo must restore the exact
// starting value.
TEST_F (SettingsArea, DraggingTheInputGainDialRecordsAdjustInputGainAndUndoesIt)
{
    auto& knob = panel().getInputGainKnob();
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto start = processor().getParameterTree().getRawParameterValue ("inputGain")->load();
    MouseDriver (knob).dragAlong (centre, centre - juce::Point<float> (0.0f, 30.0f));
    ASSERT_NE (processor().getParameterTree().getRawParameterValue ("inputGain")->load(), start);
    EXPECT_EQ (steps(), juce::StringArray ("Adjust Input Gain"));
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (processor().getParameterTree().getRawParameterValue ("inputGain")->load(), start);
}

//==============================================================================
// The hover rules follow the real pointer, as the read-out's timer reads it: these need a display.
// Tests beside these may move the pointer too, so every wait puts it back where it should be.
class SettingsAreaHover : public SettingsArea
{
protected:
    // Held from before SetUp shows the editor until the fixture is gone.
    test_support::RealPointerLock pointerLock;

    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        SettingsArea::SetUp();
        // A corner away from where other tests open their windows.
        editor->setTopLeftPosition (660, 400);
    }

    // Screen coordinates, because the hover logic reads the real pointer position.
    static juce::Point<int> centreOf (const juce::Component& c) { return c.getScreenBounds().getCentre(); }

    // Holds the real pointer at where until condition is true, passing the harness's event source
    // and the editor to holdPointerUntil. Tests assert its result as whether the condition was
    // reached.
    template <typename Condition>
    bool withPointerAt (juce::Point<int> where, Condition condition)
    {
        return test_support::holdPointerUntil ([where] { return where; }, condition, harness.getEvents(),
                                               editor);
    }

    ui_core::MixerDisplay& display() { return *editor->getMixerDisplay(); }
    bool panelOpen() { return panel().isVisible(); }
    // Screen point (5, 5), well away from the editor placed at (660, 400), used to take the
    // pointer off every hover target.
    const juce::Point<int> farAway { 5, 5 };
};

// The opened panel must sit with its bottom edge on the read-out's top and be the same width. The
// loop then runs the read-out's timer by hand with the pointer on the panel and then on the pill;
// each must keep the panel open. Moving far away lets the timer close it.
TEST_F (SettingsAreaHover, ReadoutPanelAndPillKeepItOpenAndLeavingAllClosesItOnTheNextTick)
{
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    // Floating directly above the read-out.
    EXPECT_EQ (panel().getScreenBounds().getBottom(), display().getScreenBounds().getY());
    EXPECT_EQ (panel().getWidth(), display().getWidth());

    // What the read-out's hover timer does on each tick, with the pointer on the panel, then the pill.
    for (const auto* over :
         { static_cast<juce::Component*> (&panel()), static_cast<juce::Component*> (&pill()) })
    {
        juce::Desktop::setMousePosition (centreOf (*over));
        display().timerCallback();
        EXPECT_TRUE (panelOpen());
    }
    EXPECT_TRUE (withPointerAt (farAway, [this] { return !panelOpen(); }));
}

// The panel closes on the read-out's timer alone once the pointer has left, and the read-out is no
// longer engaged.
TEST_F (SettingsAreaHover, TheReadoutClosesThePanelOnItsOwnTimer)
{
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    EXPECT_TRUE (withPointerAt (farAway, [this] { return !panelOpen(); }));
    EXPECT_FALSE (display().isEngaged());
}

// Hovering the pill, without passing over the read-out, opens the panel and engages the read-out.
TEST_F (SettingsAreaHover, HoveringThePillAloneOpensThePanel)
{
    ASSERT_FALSE (panelOpen());
    EXPECT_TRUE (withPointerAt (centreOf (pill()), [this] { return panelOpen(); }));
    EXPECT_TRUE (display().isEngaged());
}

// A press on the output gain knob, sent through the editor's events, must land on the knob or on
// its depth ring when it has one. Dragging 200 px down keeps the button held.
TEST_F (SettingsAreaHover, AHeldGainDialKeepsThePanelOpenUntilReleased)
{
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    auto& knob = panel().getOutputGainKnob();
    const auto onKnob = editor->getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    events->press (onKnob);
    ASSERT_TRUE (knob.isMouseButtonDown()
                 || (knob.getDepthRing() != nullptr && knob.getDepthRing()->isMouseButtonDown()));
    events->drag (onKnob + juce::Point<float> (0.0f, 200.0f));

    // With the button still held, a timer tick with the pointer far away must leave the panel
    // open. After the release, the timer closes it as usual.
    juce::Desktop::setMousePosition (farAway);
    display().timerCallback();
    EXPECT_TRUE (panelOpen()) << "held, even with the pointer outside";

    events->release (onKnob + juce::Point<float> (0.0f, 200.0f));
    EXPECT_TRUE (withPointerAt (farAway, [this] { return !panelOpen(); }));
}

// One place near the panel's top right is used in three spaces: on screen for the real pointer,
// and in the editor for synthetic moves. With the panel closed, the curve beneath it fills the
// tooltip bar with text starting "X:". With the panel open over the same place, the bar must be
// empty.
TEST_F (SettingsAreaHover, OverAnEmptyPartOfTheFloatingPanelTheBarShowsNothing)
{
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    auto& bar = *editor->getTooltipPanel();
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    // Near the panel's top right: neither a dial, a label nor a button.
    const auto emptyInPanel = juce::Point<int> (panel().getWidth() - 6, 6);
    // Mapped while the panel is open, so the place stays the same after the panel closes.
    const auto empty = panel().localPointToGlobal (emptyInPanel);
    const auto emptyInEditor = editor->getLocalPoint (&panel(), emptyInPanel).toFloat();
    ASSERT_TRUE (withPointerAt (farAway, [this] { return !panelOpen(); }));

    // The curve reads the pointer from the events its window received, which another test's window
    // over this one would take: a move through this window's peer goes with every try.
    auto pointerOnEmptyPlace = [&] (auto condition)
    {
        return withPointerAt (empty,
                              [&]
                              {
                                  events->move (emptyInEditor);
                                  return condition();
                              });
    };
    // With the panel closed the place is over the curve: its status text shows ...
    ASSERT_TRUE (
        pointerOnEmptyPlace ([&] { return !panelOpen() && bar.getCurrentText().startsWith ("X:"); }));
    // ... and once the panel is open over it, nothing does.
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    EXPECT_TRUE (pointerOnEmptyPlace ([&] { return panelOpen() && bar.getCurrentText().isEmpty(); }));
}

// Renders the editor at 1x and 2x with the panel open and samples pixels at editor coordinates.
// The panel body must differ from the curve 30 px left of the panel. The unlinked connector,
// halfway from the link button to the input dial, must differ from the body. The pill's top edge
// must differ from colour token 1. Each check uses coloursNear with 4.
TEST_F (SettingsAreaHover, SnapshotWithTheMixerPanelOpen)
{
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));
    const auto style = kxd::editor_styles::controlPanel();
    const auto panelBounds = panel().getBounds();
    auto& link = *editor->getGainLinkButton();
    // The link button and the knob have bounds in the panel's space, so they are mapped into the
    // editor's space to sample the editor's image.
    const auto linkInEditor = editor->getLocalArea (&panel(), link.getBounds());
    const auto inputCentreX =
        editor->getLocalArea (&panel(), panel().getInputGainKnob().getBounds()).getCentreX();
    const auto connectorY = linkInEditor.getCentreY();
    const auto& pillBounds = pill().getBounds();
    const auto background = ui_core::tokens::colors()[1];

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*editor, scale);
        test_support::saveImage (image, "SettingsArea_mixer_open_" + juce::String (scale, 0) + "x");
        // Takes editor pixels and scales them to the image, so (100, 50) reads image pixel (200,
        // 100) at 2x.
        auto at = [&] (int x, int y)
        { return test_support::pixelAt (image, (int) (x * scale), (int) (y * scale)); };
        // The body: the translucent panel colour over what lies beneath.
        const auto body = at (panelBounds.getRight() - 6, panelBounds.getY() + 6);
        EXPECT_FALSE (
            test_support::coloursNear (body, at (panelBounds.getX() - 30, panelBounds.getY() + 6), 4))
            << "the body stands out from the curve beside it at " << scale;
        // The left connector, unlinked, on its way from the link button to the input dial.
        const auto connector = at ((linkInEditor.getX() + inputCentreX) / 2, connectorY);
        EXPECT_FALSE (test_support::coloursNear (connector, body, 4)) << "connector at " << scale;
        // The pills' outlines on the bottom band.
        EXPECT_FALSE (
            test_support::coloursNear (at (pillBounds.getCentreX(), pillBounds.getY()), background, 4))
            << "pill outline at " << scale;
    }
    (void) style;
}
} // namespace

namespace
{
// The editor scenario's gain step: the user opens the gain panel from the read-out, drags the input
// gain dial through the window, sees the step on the undo icon and undoes it there.
TEST_F (SettingsAreaHover, DraggingTheInputGainDialShowsOnTheUndoIconAndUndoesThere)
{
    // The whole scenario runs through the editor's peer events: opening by hover, dragging the
    // dial, clicking the undo icon.
    auto* events = harness.getEvents();
    auto* undoIcon = editor->getUndoButton();
    ASSERT_NE (events, nullptr);
    ASSERT_NE (undoIcon, nullptr);
    ASSERT_TRUE (withPointerAt (centreOf (display()), [this] { return panelOpen(); }));

    auto& knob = panel().getInputGainKnob();
    const auto onKnob = editor->getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    events->press (onKnob);
    // Six drag steps of 5 px up end 30 px above the centre, where the button is released.
    for (int i = 1; i <= 6; ++i)
        events->drag (onKnob - juce::Point<float> (0.0f, 5.0f * (float) i));
    events->release (onKnob - juce::Point<float> (0.0f, 30.0f));
    auto gain = [this] { return processor().getParameterTree().getRawParameterValue ("inputGain")->load(); };
    // Undo later brings the gain back to exactly 0, so the drag raised it from 0.
    ASSERT_GT (gain(), 0.0f);
    EXPECT_EQ (steps(), juce::StringArray ("Adjust Input Gain"));
    // The undo icon changes only after messages are pumped; it must become enabled with a tooltip
    // naming the step.
    EXPECT_TRUE (pumpUntil (
        [&] { return undoIcon->isEnabled() && undoIcon->getTooltip() == "Undo: Adjust Input Gain"; }));

    // Press and release at the icon's centre, in editor coordinates, as a user's click would
    // arrive.
    const auto onUndo = editor->getLocalPoint (undoIcon, undoIcon->getLocalBounds().getCentre()).toFloat();
    events->press (onUndo);
    events->release (onUndo);
    // With the only step undone, the gain returns to 0 and the icon disables.
    EXPECT_TRUE (pumpUntil ([&] { return gain() == 0.0f; }));
    EXPECT_TRUE (pumpUntil ([&] { return !undoIcon->isEnabled(); }));
}
} // namespace
