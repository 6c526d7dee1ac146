/*
 * Widget tests that drive the fixture's panel through mouse input or direct calls. They read the
 * results back from the lane model, the controller and the undo history. Each gesture is expected
 * to land as exactly one undo step, whose name lastStep returns. The fixture also records what the
 * panel reports outward in modesPicked, collapses and scanRequests. heldButtons sets which mouse
 * buttons the panel sees as held, and each refreshFromModel call acts as a tick, so the
 * lost-release guard is exercised without a timer.
 */
#include "support/ComponentImages.h"
#include "support/LaneMixerPanelFixture.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "ui/curve_editor/LaneValueEditCard.h"

#include <gtest/gtest.h>

#include <algorithm>

// The lane mixer panel over a real processor: drags and their undo steps, the effective fills, the
// mixer modes, the Scan jump, solo, the lost-release guard, the lane buttons, the refresh and the
// Morph knob's tooltip and menu.
using test_support::LaneMixerPanelTest;
using MixerMode = dsp_core::LaneMixer::MixerMode;

namespace
{
// Finds the first popup entry with matching text and runs its action directly, so no menu is
// shown; a missing entry fails the test rather than passing silently.
void pick (ui_core::InlineComboBox& box, const juce::String& text)
{
    for (const auto& entry : test_support::entriesOf (box.buildPopupMenu()))
        if (entry.text == text)
        {
            entry.action();
            return;
        }
    ADD_FAILURE() << "no entry " << text;
}
} // namespace

TEST_F (LaneMixerPanelTest, EachDragWritesTheLaneLiveAndIsOneNamedStep)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    useLanes (4);
    // A held left button keeps the lost-release guard from committing the drag between mouse
    // events.
    heldButtons = juce::ModifierKeys::leftButtonModifier;
    auto& mouse = onDesktop();
    struct Case
    {
        const char* name;
        bool thumbDrag, slotMode;
        int slot;
        const char* step;
    };
    const Case cases[] = {
        { "fader", false, false, 0, "Adjust Harmonics" },
        { "blend depth", true, false, 0, "Adjust Lane Depth" },
        { "slot 2 depth", true, true, 1, "Adjust Slot 2 Lane Mod Depth" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // In slot mode a thumb drag writes the lane's modulationDepth for that slot; outside it, a
        // thumb drag writes blendDepth.
        panel->setModulationSlotMode (c.slotMode, c.slot);
        auto& record = lanes().lanes[2];
        // Reads whichever field the case drags: the amplitude for the fader, otherwise the slot
        // depth or the blend depth.
        const auto read = [&]
        {
            if (!c.thumbDrag)
                return record.amplitude.load();
            return c.slotMode ? record.modulationDepth[c.slot].load() : record.blendDepth.load();
        };
        const auto before = read();
        const auto stepsBefore = undoSteps().size();

        mouse.move (faderCentre (2)); // hovering the lane shows its thumb
        const auto from = c.thumbDrag ? thumbCentre (2) : faderCentre (2);
        mouse.move (from);
        mouse.press (from);
        mouse.drag (from.translated (0.0f, -30.0f));
        // The value must change and the edit stay open mid-drag, so the model is written live
        // rather than on release.
        EXPECT_NE (read(), before) << "written during the drag";
        EXPECT_TRUE (controller().isEditInProgress());
        mouse.drag (from.translated (0.0f, -40.0f));
        mouse.release (from.translated (0.0f, -40.0f));

        EXPECT_FALSE (controller().isEditInProgress());
        // Two drag moves and a release still make exactly one undo step, named after what was
        // dragged.
        ASSERT_EQ (undoSteps().size(), stepsBefore + 1);
        EXPECT_EQ (lastStep(), c.step);
        // Moving off the lane ends the hover, so the next case starts with no thumb shown.
        mouse.move ({ 1.0f, 1.0f });
    }
}

TEST_F (LaneMixerPanelTest, TheFaderFillShowsTheEffectiveLevelOfDepthMorphAndModulation)
{
    useLanes (3);
    struct Case
    {
        const char* name;
        double amplitude, depth, morph, modValue0, modDepth0, modValue1, modDepth1, level;
    };
    // The expected fill is amplitude + depth × morph + each slot's value × depth, clamped to 0..1.
    // For example, "modulation terms" gives 0.2 + 0.5 × 0.4 + (-1.0 × 0.1) = 0.3, and "clamped at
    // 1" gives 0.9 + 0.5 = 1.4, shown as 1.
    const Case cases[] = {
        { "depth at full morph", 0.2, 0.5, 1.0, 0, 0, 0, 0, 0.7 },
        { "half morph", 0.2, 0.5, 0.5, 0, 0, 0, 0, 0.45 },
        { "never below 0", 0.2, -0.5, 1.0, 0, 0, 0, 0, 0.0 },
        { "modulation terms", 0.2, 0.0, 1.0, 0.5, 0.4, -1.0, 0.1, 0.3 },
        { "clamped at 1", 0.9, 0.5, 1.0, 0, 0, 0, 0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controller().setLaneAmplitude (1, c.amplitude);
        controller().setLaneBlendDepth (1, c.depth);
        controller().setLaneModulationDepth (1, 0, c.modDepth0);
        controller().setLaneModulationDepth (1, 1, c.modDepth1);
        // Modulation values are written straight into the model, not through the controller.
        lanes().modulationValue[0] = c.modValue0;
        lanes().modulationValue[1] = c.modValue1;
        // Synchronous notification lets the knob's listeners run before the refresh reads the
        // morph value.
        panel->getMorphKnob().setValue (c.morph, juce::sendNotificationSync);
        panel->refreshFromModel();
        ASSERT_TRUE (fader (1).getFillOverride().has_value());
        EXPECT_NEAR (*fader (1).getFillOverride(), c.level, 1e-9);
        EXPECT_DOUBLE_EQ (fader (1).getValue(), c.amplitude) << "the value itself stays";
    }

    // Painted: lane 1 (0.2 + 0.5 x 1) is filled at half height, lane 0 (0.2, no depth) is not.
    controller().setLaneAmplitude (0, 0.2);
    controller().setLaneBlendDepth (0, 0.0);
    controller().setLaneAmplitude (1, 0.2);
    controller().setLaneBlendDepth (1, 0.5);
    controller().setLaneModulationDepth (1, 0, 0.0);
    controller().setLaneModulationDepth (1, 1, 0.0);
    panel->getMorphKnob().setValue (1.0, juce::sendNotificationSync);
    panel->refreshFromModel();
    const auto image = test_support::renderComponent (host);
    // Samples the rendered image at the track's centre, a fraction of the track height up from its
    // bottom, after converting that point into host coordinates.
    const auto at = [&] (int lane, float fromBottom)
    {
        const auto track = fader (lane).getTrackArea();
        const auto point =
            inHost (fader (lane), { track.getCentreX(), track.getBottom() - fromBottom * track.getHeight() });
        return test_support::pixelAt (image, juce::roundToInt (point.x), juce::roundToInt (point.y));
    };
    // Lane 0's fill ends at 0.2, so half height and 0.85 both show the empty track and must match.
    EXPECT_TRUE (test_support::coloursNear (at (0, 0.5f), at (0, 0.85f))) << "lane 0 is empty at half height";
    // Lane 1's fill reaches 0.7, above half height, so there it must differ from the empty lane 0
    // by more than a tolerance of 8.
    EXPECT_FALSE (test_support::coloursNear (at (1, 0.5f), at (0, 0.5f), 8)) << "lane 1 is filled there";
}

TEST_F (LaneMixerPanelTest, ScanHidesTheFadersAndThumbsAndTheBoxFollowsTheProcessor)
{
    useLanes (4);
    pick (panel->getModeBox(), "Scan");
    // Scan is reported as mode 1; the box's ids run one higher, so showMixerMode(2) selects id 3
    // and Blend shows as id 1.
    EXPECT_EQ (modesPicked, std::vector<int> { 1 });
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Scan);
    EXPECT_EQ (lastStep(), "Change Mixer Mode");
    // Hiding four lanes still produces a single collapse report.
    EXPECT_EQ (collapses, std::vector<bool> { true }) << "reported once";
    EXPECT_TRUE (panel->isCollapsed());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (fader (i).isVisible());
        EXPECT_FALSE (fader (i).getFillOverride().has_value());
        EXPECT_FALSE (thumb (i).isThumbVisible());
    }
    EXPECT_TRUE (panel->getContainer().isScanHighlightOn);

    pick (panel->getModeBox(), "Blend");
    EXPECT_EQ (collapses, (std::vector<bool> { true, false }));
    EXPECT_TRUE (fader (0).isVisible());
    EXPECT_FALSE (panel->getContainer().isScanHighlightOn);

    // Shown from the model, never reported back.
    modesPicked.clear();
    // Modes shown from the model change the box and the collapsed state without anything being
    // added to modesPicked.
    panel->showMixerMode (2);
    EXPECT_EQ (panel->getModeBox().getSelectedId(), 3);
    panel->showMixerMode (1);
    EXPECT_TRUE (panel->isCollapsed());
    EXPECT_TRUE (modesPicked.empty());

    // A lane added in Scan gets a hidden fader, also when nobody tells the panel the model's mode.
    panel->getMixerMode = nullptr;
    controller().addLane (-1);
    EXPECT_FALSE (fader (4).isVisible());
    auto* first = panel->getContainer().getLabel (0); // the morph position 0 shows lane 0
    ASSERT_NE (first, nullptr);
    // A non-transparent button colour on label 0 is the Scan highlight for the current morph
    // position.
    EXPECT_NE (first->findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);

    // An undo on the processor brings the box along.
    panel->showMixerMode (0);
    pick (panel->getModeBox(), "Series");
    ASSERT_EQ (lanes().mixerMode.load(), MixerMode::Series);
    fixture.undoManager().undo();
    EXPECT_EQ (lanes().mixerMode.load(), MixerMode::Blend);
    EXPECT_EQ (panel->getModeBox().getSelectedId(), 1);
}

TEST_F (LaneMixerPanelTest, InScanAClickOnALabelAsksForThatLanesMorphPositionAndStillSelects)
{
    struct Case
    {
        int lanes, clicked;
        double position;
    };
    // The requested position is the clicked index over the last index: lane 3 of 5 gives 3 / 4 =
    // 0.75, and a single lane gives 0 rather than a division by zero.
    const Case cases[] = { { 5, 3, 0.75 }, { 5, 0, 0.0 }, { 1, 0, 0.0 } };
    fixture.processor.setMixerModeWithUndo (MixerMode::Scan);
    ASSERT_TRUE (panel->isCollapsed());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lanes);
        useLanes (c.lanes);
        // Clearing the selection first shows that the click itself selects the lane.
        controller().setSelectedLane (-1);
        scanRequests.clear();
        test_support::MouseDriver (host).click (labelCentre (c.clicked));
        EXPECT_EQ (scanRequests, std::vector<double> { c.position });
        EXPECT_EQ (controller().selectedLaneIndex(), c.clicked);
    }

    // Outside Scan a label click only selects.
    fixture.processor.setMixerModeWithUndo (MixerMode::Blend);
    useLanes (5);
    scanRequests.clear();
    test_support::MouseDriver (host).click (labelCentre (2));
    EXPECT_TRUE (scanRequests.empty());
}

TEST_F (LaneMixerPanelTest, ARightClickOnAFaderSolosItAndTurnsMorphToZeroInOneStep)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    useLanes (4);
    auto& mouse = onDesktop();
    // Every lane starts non-zero (0.3 to 0.6) and morph at 0.6, so the solo's zeros are visible.
    for (int i = 0; i < 4; ++i)
        controller().setLaneAmplitude (i, 0.3 + 0.1 * i);
    panel->getMorphKnob().setValue (0.6, juce::sendNotificationSync);
    const auto stepsBefore = undoSteps().size();

    mouse.move (faderCentre (2));
    mouse.press (faderCentre (2), juce::ModifierKeys::rightButtonModifier);
    mouse.release (faderCentre (2));

    // The amplitude changes and the morph reset arrive together as one "Solo Lane" step.
    EXPECT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (lastStep(), "Solo Lane");
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (amplitude (i), i == 2 ? 1.0 : 0.0) << i;
    EXPECT_DOUBLE_EQ (fader (1).getValue(), 0.0);
    EXPECT_DOUBLE_EQ (panel->getMorphKnob().getValue(), 0.0);
    // Both the knob and the processor's "morph" parameter must read 0.
    EXPECT_FLOAT_EQ (fixture.plainValue ("morph"), 0.0f);
}

TEST_F (LaneMixerPanelTest, ADragWhoseReleaseIsLostIsCommittedAfterTwoTicksWithoutAButton)
{
    useLanes (3);
    const auto stepsBefore = undoSteps().size();
    test_support::MouseDriver mouse (host);
    heldButtons = juce::ModifierKeys::leftButtonModifier;
    mouse.press (faderCentre (1));
    mouse.drag (faderCentre (1).translated (0.0f, -25.0f));
    ASSERT_TRUE (controller().isEditInProgress());

    // A button still down: the drag goes on however many ticks pass.
    for (int tick = 0; tick < 3; ++tick)
        panel->refreshFromModel();
    EXPECT_TRUE (controller().isEditInProgress());
    EXPECT_EQ (undoSteps().size(), stepsBefore);

    // Clearing the held buttons without any mouse-up event mimics a lost release.
    heldButtons = {};
    panel->refreshFromModel();
    EXPECT_TRUE (controller().isEditInProgress()) << "one tick is not enough";
    // The second buttonless tick in a row commits the drag under its normal step name.
    panel->refreshFromModel();
    EXPECT_FALSE (controller().isEditInProgress());
    ASSERT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (lastStep(), "Adjust Harmonics");

    // The release that comes late commits nothing more.
    panel->refreshFromModel();
    mouse.release (faderCentre (1).translated (0.0f, -25.0f));
    EXPECT_EQ (undoSteps().size(), stepsBefore + 1);
}

TEST_F (LaneMixerPanelTest, TheLaneButtonsStopAtOneAndAHundredLanesAndRemoveTheLastWithoutSelection)
{
    useLanes (3);
    controller().setSelectedLane (-1);
    const auto lastId = lanes().lanes[2].laneId;
    // With no selection, remove takes the last lane; its laneId must be gone from the remaining
    // lanes.
    panel->getRemoveButton().triggerClick();
    // A button click is delivered as a posted message; the lane count shows when it ran.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return lanes().numLanes.load() == 2; }));
    EXPECT_EQ (lastStep(), "Remove Lane");
    for (int i = 0; i < 2; ++i)
        EXPECT_NE (lanes().lanes[(size_t) i].laneId, lastId);
    EXPECT_EQ (panel->getLaneCount(), 2);

    useLanes (1);
    // The remove button is disabled at one lane and the add button at kMaxLanes.
    EXPECT_FALSE (panel->getRemoveButton().isEnabled());
    EXPECT_TRUE (panel->getAddButton().isEnabled());
    useLanes (dsp_core::LaneMixer::kMaxLanes);
    EXPECT_FALSE (panel->getAddButton().isEnabled());
    EXPECT_TRUE (panel->getRemoveButton().isEnabled());
    EXPECT_EQ (panel->getLaneCount(), dsp_core::LaneMixer::kMaxLanes);
}

TEST_F (LaneMixerPanelTest, TheRefreshFollowsTheModelWithoutRebuildingAndKeepsTheScrollPosition)
{
    // The panel is rebuilt 600 px wide so that 40 lanes overflow and the scroll bar shows.
    destroyPanel();
    useLanes (40);
    makePanel (600, 115);
    ASSERT_TRUE (panel->getScrollBar().isVisible()) << "40 lanes are wider than 600 px";
    panel->getViewport().setViewPosition (200, 0);

    // The SafePointers become null if their faders are deleted, which tells a rebuild apart from
    // an in-place refresh.
    const juce::Component::SafePointer<juce::Component> first (&fader (0)), later (&fader (30));
    for (int i = 0; i < 40; ++i)
        controller().setLaneAmplitude (i, 0.01 * i);
    panel->refreshFromModel();

    EXPECT_EQ (first.getComponent(), panel->getFader (0)) << "no rebuild";
    EXPECT_EQ (later.getComponent(), panel->getFader (30));
    EXPECT_EQ (panel->getViewport().getViewPositionX(), 200);
    EXPECT_DOUBLE_EQ (fader (30).getValue(), 0.3);
    // Lane 30 gets 0.01 × 30 = 0.3, shown in the tooltip with two decimals.
    EXPECT_EQ (fader (30).getTooltip(), "Lane 30 Amount: 0.30");

    // The scroll bar moves the view; a lane-count change rebuilds.
    panel->getScrollBar().setCurrentRangeStart (300.0, juce::sendNotificationSync);
    EXPECT_EQ (panel->getViewport().getViewPositionX(), 300);
    controller().addLane (-1);
    panel->refreshFromModel();
    // Adding a lane deletes the old faders, so the pointer is now null.
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (panel->getLaneCount(), 41);
}

TEST_F (LaneMixerPanelTest, TheMorphKnobTooltipNamesTheValueAndWhatTheModeDoes)
{
    auto& knob = panel->getMorphKnob();
    knob.setValue (0.5, juce::sendNotificationSync);
    const juce::String dash (juce::CharPointer_UTF8 ("%  \xe2\x80\x94  "));
    // The percentage is rounded (0.5 shows 50, 0.254 shows 25). The text after the separator names
    // what the shown mode does: Blend at start, Scan for 1, per-lane drive gain for 2.
    EXPECT_EQ (knob.getTooltip(), "Morph: 50" + dash + "Blend each curve toward its maximum depth");
    panel->showMixerMode (1);
    EXPECT_EQ (knob.getTooltip(), "Morph: 50" + dash + "Scan between curves like a wavetable");
    knob.setValue (0.254, juce::sendNotificationSync);
    panel->showMixerMode (2);
    EXPECT_EQ (knob.getTooltip(),
               "Morph: 25" + dash + "Modulate each lane's drive gain (via per-lane depth)");
}

TEST_F (LaneMixerPanelTest, TheKnobMenuClearsMorphDestinationsAndItsResultIsIgnoredOnceThePanelIsGone)
{
    useLanes (3);
    for (int i = 0; i < 3; ++i)
        controller().setLaneBlendDepth (i, 0.4);
    // The menu is built directly and its entries are run without showing it.
    const auto entries = test_support::entriesOf (panel->buildMorphKnobMenu());
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, "Clear All Morph Destinations");
    EXPECT_EQ (entries[1].text, "Clear All Morph Gestures (all lanes)");

    // The first entry zeroes every lane's blendDepth in one named step.
    entries[0].action();
    EXPECT_EQ (lastStep(), "Clear All Morph Destinations");
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ (lanes().lanes[(size_t) i].blendDepth.load(), 0.0);

    // A pick that arrives after the panel went does nothing (the sanitizers watch the access).
    const auto late = test_support::entriesOf (panel->buildMorphKnobMenu());
    controller().setLaneBlendDepth (0, 0.4);
    destroyPanel();
    late[0].action();
    EXPECT_DOUBLE_EQ (lanes().lanes[0].blendDepth.load(), 0.4);
}

TEST_F (LaneMixerPanelTest, DoubleClicksOpenTheValueCardAndItsCommitsAreNamedSteps)
{
    useLanes (3);
    controller().setLaneAmplitude (1, 0.4);
    controller().setLaneBlendDepth (1, 0.25);
    panel->refreshFromModel();
    test_support::MouseDriver mouse (host);
    // A double click on lane 1's fader opens the card for that lane, filled with its amplitude and
    // blend depth.
    mouse.doubleClick (faderCentre (1));
    auto& card = panel->getValueCard();
    ASSERT_TRUE (card.isOpen());
    EXPECT_EQ (card.getParentComponent(), &host) << "over the top-level component";
    EXPECT_EQ (card.getLaneIndex(), 1);
    EXPECT_DOUBLE_EQ (card.getBaseValue(), 0.4);
    EXPECT_DOUBLE_EQ (card.getDepthValue(), 0.25);

    card.getBaseField().setText ("0.6", false);
    // Committing after editing the base field makes an amplitude step; committing the depth field
    // makes a depth step, which the thumb then shows.
    card.commitFields (true, false);
    EXPECT_DOUBLE_EQ (amplitude (1), 0.6);
    EXPECT_EQ (lastStep(), "Adjust Harmonics");
    card.getDepthField().setText ("-0.5", false);
    card.commitFields (false, true);
    EXPECT_DOUBLE_EQ (lanes().lanes[1].blendDepth.load(), -0.5);
    EXPECT_EQ (lastStep(), "Adjust Lane Depth");
    EXPECT_DOUBLE_EQ (thumb (1).getDepth(), -0.5);

    // A relayout closes it, and so does a rebuild.
    panel->setSize (panel->getWidth() - 10, panel->getHeight());
    EXPECT_FALSE (card.isOpen());
    mouse.doubleClick (faderCentre (0));
    ASSERT_TRUE (card.isOpen());
    controller().addLane (-1);
    EXPECT_FALSE (card.isOpen());
}

TEST_F (LaneMixerPanelTest, TheStatusTextNamesTheDraggedLane)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    useLanes (3);
    // Depth starts at 0 so the thumb drag must visibly move it.
    controller().setLaneBlendDepth (2, 0.0);
    // With no drag in progress the status text is empty.
    EXPECT_EQ (panel->getStatusText(), "");
    heldButtons = juce::ModifierKeys::leftButtonModifier;
    auto& mouse = onDesktop();
    mouse.move (faderCentre (2));
    mouse.press (faderCentre (2));
    mouse.drag (faderCentre (2).translated (0.0f, -20.0f));
    // During a fader drag the status shows the amplitude with two decimals; during a thumb drag it
    // shows the depth as a rounded percentage.
    EXPECT_EQ (panel->getStatusText(), juce::String::formatted ("Lane 2 Amount: %.2f", amplitude (2)));
    mouse.release (faderCentre (2).translated (0.0f, -20.0f));

    // Hovering the fader first makes the thumb visible so it can be pressed.
    mouse.move (faderCentre (2));
    mouse.move (thumbCentre (2));
    mouse.press (thumbCentre (2));
    mouse.drag (thumbCentre (2).translated (0.0f, -15.0f));
    EXPECT_EQ (panel->getStatusText(),
               "Lane 2 Morph Depth: " + juce::String (juce::roundToInt (thumb (2).getDepth() * 100.0)) + "%");
    EXPECT_NE (thumb (2).getDepth(), 0.0);
    mouse.release (thumbCentre (2).translated (0.0f, -15.0f));
}
