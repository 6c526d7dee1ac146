/*
 * Drives the editor's curve panel by calling the editor's timerCallback by hand after writing the
 * processor's signal range or parameters, then reading back what the editor and its waveform
 * display show. Gesture tests pair a HostGestures counter of host begin, change and end calls with
 * the undo manager's step list, taken before and after, so each user action is checked both as a
 * host gesture and as an undo step. The fixture creates the editor on demand and caches a pointer
 * to its display. The grid tests are parameterised over stored preference values.
 */
#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "services/presets/PresetBrowserController.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/HostGestures.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/RepaintCounter.h"
#include "ui/curve_editor/LaneLabelButton.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/HysteresisLoopVisualizer.h"
#include "ui/kit/MultiLayerLogoButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The curve panel as the editor wires it to a real processor: the range band and bias line the
// timer feeds, the gestures on the display and the lane mixer, the grid preference, the lane
// selection and the hysteresis loop.
namespace
{
using test_support::EditorHarness;
using test_support::HostGestures;
using GridStrength = transfer_function_editor::TransferFunctionPanel::GridStrength;

// The fraction of the remaining gap the shown band closes per tick toward an inner target: from
// 0.5 toward silence, one tick gives 0.5 × (1 − 0.1536) = 0.4232.
constexpr double approach = 0.1536;

class EditorCurveWiring : public test_support::DefaultThemeTest
{
protected:
    // Must run before any test touches display, which stays null until an editor exists.
    PluginProcessorEditor& openEditor()
    {
        auto& editor = harness.createEditorIfNeeded();
        display = editor.getTransferFunctionPanel()->getVisualizer();
        return editor;
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }

    // What the audio thread's range tap publishes after a block.
    void publishRange (double low, double high, bool advanceCounter = true)
    {
        auto& range = processor().getSignalRange();
        range.min = low;
        range.max = high;
        if (advanceCounter)
            ++range.updateCounter;
    }

    // Reads the parameter's plain (unnormalised) value straight from its atomic.
    float plain (const char* id) { return processor().getParameterTree().getRawParameterValue (id)->load(); }
    void setPlain (const char* id, float value)
    {
        auto* parameter = processor().getParameterTree().getParameter (id);
        // setValueNotifyingHost takes a 0 to 1 value, so the plain value is converted first; the
        // change reaches listeners as a host-visible edit.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Tests compare the length of this list before and after an action to count new undo steps.
    juce::StringArray undoSteps() { return processor().getUndoManager().getUndoDescriptions(); }

    EditorHarness harness { false };
    ui_core::WaveformVisualizer* display = nullptr;
};

//==============================================================================
TEST_F (EditorCurveWiring, TheRangeBandFollowsOuterExtremesAtOnceAndApproachesInnerOnes)
{
    auto& editor = openEditor();
    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->isSignalRangeVisible());

    publishRange (-0.5, 0.5);
    editor.timerCallback();
    // The shown range keeps the raw values here, while the display may get a clamped copy, as a
    // later test shows.
    EXPECT_EQ (editor.getShownSignalRange(), juce::Range<double> (-0.5, 0.5)) << "outer extremes at once";

    // Silence with the counter still running: both ends approach 0 by 15.36 % a tick.
    double expected = 0.5;
    // After ten ticks the end is 0.5 × 0.8464^10, about 0.094, and the start mirrors it.
    for (int tick = 1; tick <= 10; ++tick)
    {
        publishRange (0.0, 0.0);
        editor.timerCallback();
        expected *= 1.0 - approach;
        ASSERT_NEAR (editor.getShownSignalRange().getEnd(), expected, 1e-12) << tick;
        ASSERT_NEAR (editor.getShownSignalRange().getStart(), -expected, 1e-12) << tick;
    }
    // Within ±1.5 the display gets exactly the editor's shown range.
    EXPECT_DOUBLE_EQ (display->getSignalRangeHigh(), editor.getShownSignalRange().getEnd());
    EXPECT_DOUBLE_EQ (display->getSignalRangeLow(), editor.getShownSignalRange().getStart());
}

TEST_F (EditorCurveWiring, AFrozenCounterApproachesFor19TicksThenClosesTowardTheMiddle)
{
    auto& editor = openEditor();
    publishRange (-0.8, 0.6);
    editor.timerCallback();
    publishRange (-0.2, 0.4); // the last block's range; no block runs after it
    editor.timerCallback();

    // The tick above saw the counter move; from here it stays.
    double lo = -0.8 + (-0.2 + 0.8) * approach, hi = 0.6 + (0.4 - 0.6) * approach;
    // The loop starts from the band one approach step after the first range, about −0.70784 to
    // 0.56928. On stale ticks 1 to 19 both ends keep approaching the last block's range; from tick
    // 20 on, each end approaches the band's own middle, so the band shrinks.
    for (int stale = 1; stale <= 25; ++stale)
    {
        if (stale < 20)
        {
            lo += (-0.2 - lo) * approach;
            hi += (0.4 - hi) * approach;
        }
        else
        {
            // Both ends move the same fraction of their distance to the middle, so the middle
            // stays put while the length shrinks by 15.36 % each tick.
            const auto middle = (lo + hi) * 0.5;
            hi += (middle - hi) * approach;
            lo += (middle - lo) * approach;
        }
        editor.timerCallback();
        ASSERT_NEAR (editor.getShownSignalRange().getStart(), lo, 1e-12) << stale;
        ASSERT_NEAR (editor.getShownSignalRange().getEnd(), hi, 1e-12) << stale;
    }
    // By then the band is narrower than the last range, around its middle.
    EXPECT_LT (editor.getShownSignalRange().getLength(), 0.6);
    // The centre sits near 0.1, the middle of the last range −0.2 to 0.4, which the band had
    // nearly reached after 19 ticks.
    EXPECT_NEAR (editor.getShownSignalRange().getStart() + editor.getShownSignalRange().getLength() * 0.5,
                 0.1, 0.01);
}

TEST_F (EditorCurveWiring, TheBandIsClampedSwappedAndPushedOnlyWhenItChanges)
{
    auto& editor = openEditor();
    test_support::RepaintCounter repaints (*display);

    // Silence on a silent band changes nothing: no repaint of the display.
    for (int tick = 0; tick < 5; ++tick)
    {
        publishRange (0.0, 0.0);
        editor.timerCallback();
    }
    EXPECT_EQ (repaints.count(), 0);

    publishRange (-3.0, 2.0);
    editor.timerCallback();
    EXPECT_GT (repaints.count(), 0);
    EXPECT_EQ (editor.getShownSignalRange(), juce::Range<double> (-3.0, 2.0));
    // The shown range keeps −3 to 2, but the display is given it clamped to ±1.5.
    EXPECT_EQ (display->getSignalRangeLow(), -1.5);
    EXPECT_EQ (display->getSignalRangeHigh(), 1.5);

    // Ends that cross (an inner minimum above an inner maximum) are drawn the right way round.
    EditorHarness other (false);
    // A second harness gives a processor whose band still starts silent at 0.
    auto& second = other.createEditorIfNeeded();
    auto& range = other.getProcessor().getSignalRange();
    // A minimum above the maximum, with both inside the band, so both ends are approached, not
    // jumped to.
    range.min = 0.5;
    range.max = -0.5;
    ++range.updateCounter;
    second.timerCallback();
    auto* secondDisplay = second.getTransferFunctionPanel()->getVisualizer();
    // After one tick the ends are at ±0.5 × 0.1536 = ±0.0768 but crossed, and the display receives
    // them swapped into order.
    EXPECT_NEAR (secondDisplay->getSignalRangeLow(), -0.5 * approach, 1e-12);
    EXPECT_NEAR (secondDisplay->getSignalRangeHigh(), 0.5 * approach, 1e-12);
}

TEST_F (EditorCurveWiring, TheBiasLineFollowsTheParameter)
{
    auto& editor = openEditor();
    setPlain ("bias", -0.4f);
    // The bias reaches the display only on a timer tick, not on the parameter change itself.
    editor.timerCallback();
    EXPECT_NEAR (display->getBiasValue(), -0.4, 1e-6);
}

TEST_F (EditorCurveWiring, TheTimerReadsTheRangeWhileTheAudioThreadWritesIt)
{
    // Under ThreadSanitizer this is the check: the harness's audio thread publishes the range
    // through the processor while the editor's ticks read it.
    // The sine's 0.5 peak reaches the band on the first tick after a block: waiting for that, not
    // for a number of blocks, since ticks that find no new block (many, on a loaded machine) let
    // the band relax towards its middle.
    EditorHarness playing;
    // This harness is built with its default argument, and its audio thread is the range writer
    // this test depends on.
    auto& editor = playing.createEditorIfNeeded();
    EXPECT_TRUE (test_support::waitFor (
        [&]
        {
            // Each poll ticks the editor itself, so the read happens on the polling thread while
            // blocks keep arriving; thresholds of ±0.1 leave room below the 0.5 peak.
            editor.timerCallback();
            const auto shown = editor.getShownSignalRange();
            return shown.getEnd() > 0.1 && shown.getStart() < -0.1;
        },
        10000))
        << "shown " << editor.getShownSignalRange().getStart() << " to "
        << editor.getShownSignalRange().getEnd();
}

//==============================================================================
class EditorBiasGesture : public EditorCurveWiring
{
protected:
    // Opening the editor here sets display before every bias test.
    void SetUp() override
    {
        EditorCurveWiring::SetUp();
        openEditor();
    }

    // The timer hands the display the parameter; a paint places the dot.
    void showBias (float value)
    {
        setPlain ("bias", value);
        harness.getEditor()->timerCallback();
        // dotCentre is only valid after this render has laid the dot out at the new value.
        test_support::renderComponent (*harness.getEditor());
    }

    juce::Point<float> dotCentre() const
    {
        // Converts from the display's coordinates to the editor's, where the mouse driver sends
        // its events.
        return harness.getEditor()->getLocalPoint (display, display->getBiasDot()->getCentre());
    }

    float plotX (double curveX) const
    {
        // Curve x from −1 to 1 maps linearly across the plot width, so −0.6 lands 20 % of the way
        // in from the plot's left edge.
        const auto plot = display->getPlotBounds();
        return harness.getEditor()->getLocalPoint (display, juce::Point<float> (plot.getX(), 0.0f)).x
               + (float) ((curveX + 1.0) / 2.0) * plot.getWidth();
    }
};

TEST_F (EditorBiasGesture, AGestureBackToItsStartRecordsNothing)
{
    // The dot's callbacks as one gesture reports them: 0 to 0.3 and back to 0.
    HostGestures gestures (processor(), "bias");
    // Calls the display's callbacks directly, without mouse events, so exactly one gesture is
    // reported.
    const auto stepsBefore = undoSteps().size();
    display->onBiasDragStarted();
    display->onBiasChanged (0.3);
    EXPECT_NEAR (plain ("bias"), 0.3f, 1e-6f);
    display->onBiasChanged (0.0);
    display->onBiasDragEnded();
    // A gesture that ends where it started still gives the host one begin and one end, but adds no
    // undo step.
    EXPECT_EQ (undoSteps().size(), stepsBefore);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // Values past the ends are clamped.
    display->onBiasDragStarted();
    display->onBiasChanged (-4.0);
    display->onBiasDragEnded();
    EXPECT_EQ (plain ("bias"), -1.0f);
}

TEST_F (EditorBiasGesture, ADragOfTheDotRecordsAdjustBias)
{
    showBias (0.3f);
    ASSERT_TRUE (display->getBiasDot()->isInteractive());
    HostGestures gestures (processor(), "bias");
    const auto stepsBefore = undoSteps().size();
    test_support::MouseDriver mouse (*harness.getEditor());
    // Six steps along the dot's row, from the dot to x = −0.6; the 0.01 tolerance absorbs pixel
    // rounding.
    mouse.dragAlong (dotCentre(), { plotX (-0.6), dotCentre().y }, 6);

    EXPECT_NEAR (plain ("bias"), -0.6f, 0.01f);
    EXPECT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Adjust Bias");
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // Undo restores 0.3, the value from before the drag, so the step covers the whole drag.
    processor().getUndoManager().undo();
    EXPECT_NEAR (plain ("bias"), 0.3f, 1e-6f);
}

TEST_F (EditorBiasGesture, ADoubleClickOnAWindowRecordsResetBias)
{
    // The double-click goes through the window's event source, so it needs a display.
    KXD_SKIP_WITHOUT_DISPLAY();
    showBias (0.3f);
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    const auto stepsBefore = undoSteps().size();
    // The framework's own order: down, up, down, up, double-click.
    events->doubleClick (dotCentre());
    // A double-click resets the bias to 0 as its own step, separate from any drag step.
    EXPECT_EQ (plain ("bias"), 0.0f);
    EXPECT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Reset Bias");
}

//==============================================================================
TEST_F (EditorCurveWiring, AMorphDragOnTheDisplayIsOneHostGestureWithoutAStep)
{
    auto& editor = openEditor();
    ASSERT_LT (processor().getController().selectedLaneIndex(), 0) << "no lane: drags move morph";
    HostGestures gestures (processor(), "morph");
    const auto stepsBefore = undoSteps().size();
    const auto area = editor.getLocalArea (display, display->getLocalBounds()).toFloat();
    test_support::MouseDriver mouse (editor);
    // Upwards by far more than the display's height: clamped at 1.
    mouse.dragAlong (area.getCentre(), { area.getCentreX(), area.getY() - 3.0f * area.getHeight() }, 8);

    EXPECT_EQ (plain ("morph"), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // More than one change within one begin/end pair means the drag streams values to the host as
    // one gesture, but adds no undo step.
    EXPECT_GT (gestures.changes, 1);
    EXPECT_EQ (undoSteps().size(), stepsBefore);
}

TEST_F (EditorCurveWiring, AScanLabelClickJumpsToThatLaneAsOneGestureWithoutAStep)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& controller = processor().getController();
    // Lanes are removed from the end until five remain, so label 2 is the middle lane, which the
    // test expects at morph 0.5.
    while (controller.getLaneModel().numLanes.load() > 5)
        controller.removeLane (controller.getLaneModel().numLanes.load() - 1);
    processor().setMixerMode (dsp_core::LaneMixer::MixerMode::Scan);
    auto& editor = openEditor();
    // Lets queued updates reach the mixer before its collapsed state and label are checked.
    test_support::pumpMessages (20);
    auto* mixer = editor.getTransferFunctionPanel()->getLaneMixerPanel();
    ASSERT_NE (mixer, nullptr);
    ASSERT_TRUE (mixer->isCollapsed()) << "the mixer shows Scan";
    auto* label = mixer->getContainer().getLabel (2);
    ASSERT_NE (label, nullptr);
    ASSERT_TRUE (label->isShowing());

    HostGestures gestures (processor(), "morph");
    const auto stepsBefore = undoSteps().size();
    test_support::MouseDriver mouse (editor);
    mouse.click (editor.getLocalPoint (label, label->getLocalBounds().getCentre()).toFloat());
    // The jump is one host gesture with no undo step, like a morph drag on the display.
    EXPECT_FLOAT_EQ (plain ("morph"), 0.5f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (undoSteps().size(), stepsBefore);
}

TEST_F (EditorCurveWiring, AModeChosenInTheMixerIsAStepAndAModeFromTheProcessorIsShown)
{
    auto& editor = openEditor();
    auto* mixer = editor.getTransferFunctionPanel()->getLaneMixerPanel();
    ASSERT_NE (mixer, nullptr);
    // Calls the mixer's callback the way its own control would, which records an undo step named
    // for the mode change.
    mixer->onMixerModeChanged ((int) dsp_core::LaneMixer::MixerMode::Series);
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Change Mixer Mode");
    EXPECT_EQ (processor().getTransferFunction().getLaneMixer().mixerMode.load(),
               dsp_core::LaneMixer::MixerMode::Series);

    // A mode set from the processor side reaches the mixer only after messages are pumped, not
    // inside this call.
    processor().setMixerMode (dsp_core::LaneMixer::MixerMode::Scan);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return mixer->isCollapsed(); }));
}

//==============================================================================
struct GridCase
{
    // Parsed with getIntValue before being stored, so the file holds an integer.
    const char* stored; // null: no preferences file
    GridStrength expected;
};

// Names the case in test listings, rather than its bytes.
void PrintTo (const GridCase& c, std::ostream* os)
{
    *os << (c.stored == nullptr ? "no file" : c.stored);
}

class EditorGridPreference : public test_support::DefaultThemeTest,
                             public ::testing::WithParamInterface<GridCase>
{
};

TEST_P (EditorGridPreference, OpensWithTheStoredStrengthClampedAndStoresAChoice)
{
    EditorHarness harness (false);
    // The same key the panel reads and writes, the product name followed by ".gridStrength".
    const auto key = juce::String (PluginAudioProcessor::productName) + ".gridStrength";
    if (GetParam().stored != nullptr)
    {
        auto preferences = PluginAudioProcessor::openPreferences();
        preferences->setValue (key, juce::String (GetParam().stored).getIntValue());
        preferences->save();
    }
    else
    {
        // Deleting the file makes the editor open with no stored strength, so the default applies.
        PluginAudioProcessor::getPreferencesFile().deleteFile();
    }
    auto& editor = harness.createEditorIfNeeded();
    auto* panel = editor.getTransferFunctionPanel();
    // Stored values outside the known strengths are clamped: 7 opens as Strong and −3 as Faint,
    // while a missing file opens as Faint.
    EXPECT_EQ (panel->getGridStrength(), GetParam().expected);

    // Choosing Strong in the display's menu stores 2 at once (from Medium, so that it changes).
    panel->handleVisualizerMenuResult (transfer_function_editor::UI::ToolbarMenuBuilder::gridMediumId);
    panel->handleVisualizerMenuResult (transfer_function_editor::UI::ToolbarMenuBuilder::gridStrongId);
    EXPECT_EQ (panel->getGridStrength(), GridStrength::Strong);
    // The choice is written to the preferences file at once, with Strong stored as 2.
    EXPECT_EQ (PluginAudioProcessor::openPreferences()->getIntValue (key, -1), 2);
}

INSTANTIATE_TEST_SUITE_P (EditorCurveWiring, EditorGridPreference,
                          ::testing::Values (GridCase { "7", GridStrength::Strong },
                                             GridCase { "-3", GridStrength::Faint },
                                             GridCase { "1", GridStrength::Medium },
                                             GridCase { nullptr, GridStrength::Faint }));

//==============================================================================
TEST_F (EditorCurveWiring, DeselectingClearsThePreviewAndClosesTheLaneBrowserOnTheNextTurn)
{
    // Stored before the editor opens, so the new editor restores lane 1 as its selection.
    processor().setLastSelectedLane (1);
    auto& editor = openEditor();
    auto& controller = processor().getController();
    ASSERT_EQ (controller.selectedLaneIndex(), 1);
    // The lane preview appears after messages are pumped, not while the editor is being built.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return display->isLanePreviewShown(); }));

    auto* browser = editor.getLaneBrowserController();
    ASSERT_NE (browser, nullptr);
    // Reloading the library opens the lane browser.
    browser->reloadLocalLibrary();
    ASSERT_TRUE (browser->isOpen);

    controller.setSelectedLane (-1);
    EXPECT_EQ (processor().getLastSelectedLane(), -1);
    EXPECT_TRUE (browser->isOpen) << "not inside the selection change";
    // Both the browser closing and the preview clearing happen on a later message turn, not inside
    // the selection change.
    EXPECT_TRUE (
        test_support::pumpUntil ([&] { return !browser->isOpen && !display->isLanePreviewShown(); }));
}

TEST_F (EditorCurveWiring, AReopenedEditorKeepsTheSelectedLane)
{
    openEditor();
    processor().getController().setSelectedLane (3);
    // Closing the editor leaves the last selected lane stored on the processor.
    harness.closeEditor();
    EXPECT_EQ (processor().getLastSelectedLane(), 3);
    // No editor listens now, so the processor keeps the lane the editor stored.
    processor().getController().setSelectedLane (-1);
    // The reopened editor restores the stored lane to both the controller and the transfer
    // function, overriding the −1 set while it was closed.
    openEditor();
    EXPECT_EQ (processor().getController().selectedLaneIndex(), 3);
    EXPECT_EQ (processor().getTransferFunction().getSelectedLane(), 3);
}
} // namespace

namespace
{
//==============================================================================
TEST_F (EditorCurveWiring, TheLoopReplacesTheCurveWhileHysteresisIsOnAndIsComputedOnlyWhenSomethingMoved)
{
    auto& editor = openEditor();
    auto* loop = editor.getHysteresisDisplay();
    ASSERT_NE (loop, nullptr);
    // The loop display reads the same table object and version counter as the transfer function's
    // display output.
    EXPECT_EQ (loop->getTable(), processor().getTransferFunction().getDisplayTable());
    EXPECT_EQ (loop->getTableVersion(), processor().getTransferFunction().getDisplayVersion());

    editor.timerCallback();
    EXPECT_TRUE (display->isShowingLiveCurve()) << "hysteresis is off by default";
    // Nothing is computed while hysteresis is off, even on a tick.
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 0);

    // The width first: the switch's and the width's listeners compute the loop at once, so
    // switching on at the width wanted computes it once.
    setPlain ("hysteresisWidth", 0.4f);
    setPlain ("hysteresisEnabled", 1.0f);
    editor.timerCallback();
    EXPECT_TRUE (display->isShowingLoop());
    EXPECT_EQ (display->getLoopPoints().size(), (size_t) kxd::HysteresisLoopVisualizer::recordedSamples);
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 1);

    // Nothing moving: the ticks leave the loop alone, and so does a width change within 0.001.
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback();
    // A step of 0.0005 falls within the 0.001 tolerance, so no new computation happens.
    setPlain ("hysteresisWidth", 0.4005f);
    editor.timerCallback();
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 1);

    // A wider change, and every display-table update, computes it again, once.
    setPlain ("hysteresisWidth", 0.6f);
    editor.timerCallback();
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 2);
    // A display-table refresh recomputes the loop by itself, without a tick, and the next tick
    // adds nothing more.
    processor().getTransferFunction().getDispatcher()->refreshNow();
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 3);
    EXPECT_TRUE (display->isShowingLoop());
    editor.timerCallback();
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 3);

    // Off again: the live curve is back.
    setPlain ("hysteresisEnabled", 0.0f);
    editor.timerCallback();
    EXPECT_TRUE (display->isShowingLiveCurve());
    EXPECT_EQ (editor.getHysteresisLoopComputations(), 3);

    // Switching on before each render makes every saved image show the loop, at 1× and 2× scale.
    for (const float scale : { 1.0f, 2.0f })
    {
        setPlain ("hysteresisEnabled", 1.0f);
        editor.timerCallback();
        test_support::saveImage (test_support::renderComponent (editor, scale),
                                 "EditorCurveWiring_hysteresisLoop_" + juce::String (scale, 0) + "x");
    }
}
} // namespace

namespace
{
//==============================================================================
TEST_F (EditorCurveWiring, AMorphKnobDragRecordsAdjustMorph)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& editor = openEditor();
    auto& knob = editor.getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
    ASSERT_TRUE (knob.isShowing());
    const auto stepsBefore = undoSteps().size();
    const auto centre = editor.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    test_support::MouseDriver mouse (editor);
    // A 60-pixel upward drag in six steps raises morph; a vertical drag is what moves this knob.
    mouse.dragAlong (centre, centre.translated (0.0f, -60.0f), 6);

    EXPECT_GT (plain ("morph"), 0.1f);
    EXPECT_EQ (undoSteps().size(), stepsBefore + 1);
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Adjust Morph");
    // Undo returns morph to 0, so the single "Adjust Morph" step covers the whole drag.
    processor().getUndoManager().undo();
    EXPECT_EQ (plain ("morph"), 0.0f);
}

TEST_F (EditorCurveWiring, HoldingTheLogoRidesTheCurveFromTheNextTickAndLettingGoStops)
{
    using State = transfer_function_editor::ZarvelSkiGameOverlay::State;
    auto& editor = openEditor();
    auto* logo = editor.getLogoButton();
    auto* game = editor.getSkiGameOverlay();
    ASSERT_NE (logo, nullptr);
    ASSERT_NE (game, nullptr);
    const auto centre = editor.getLocalPoint (logo, logo->getLocalBounds().getCentre()).toFloat();
    test_support::MouseDriver mouse (editor);

    mouse.press (centre);
    // The press alone does not start the game; it starts on the next timer tick.
    EXPECT_EQ (game->getState(), State::Idle) << "not inside the press";
    editor.timerCallback();
    EXPECT_EQ (game->getState(), State::Riding);
    EXPECT_TRUE (game->isVisible());
    // While riding, the logo hides the cursor, and letting go restores the normal cursor.
    EXPECT_EQ (logo->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    editor.timerCallback();
    EXPECT_NE (game->getState(), State::Idle) << "held: it keeps running";

    mouse.release (centre);
    // After the release it takes a tick to stop the game and hide the overlay.
    editor.timerCallback();
    EXPECT_EQ (game->getState(), State::Idle);
    EXPECT_FALSE (game->isVisible());
    EXPECT_EQ (logo->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace
