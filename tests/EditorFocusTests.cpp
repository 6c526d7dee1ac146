/*
 * Tests how the plugin editor's edit focus drives what it shows. The focus decides the tone
 * stage's response drawn on the transfer-function display, modulated knob values, the slot, tone
 * and character chips, the LFO and envelope overlays, the dial value card and the modulation depth
 * rings. The EditorFocus fixture builds the editor through a harness and writes parameters
 * straight into the processor. It then calls the editor's timerCallback by hand, so each tick
 * reads a state the test chose. Checks read back the magnitudes held by the processor's tonePost
 * stage, overlay visibility, parameter values and undo descriptions. EditorFocusHover also runs
 * audio and moves the real pointer, and pixel tests compare renders of the top-level component
 * with differenceWithin.
 */
#include "dsp/pipeline/LfoStage.h"
#include "dsp/pipeline/ToneStage.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/HeldPointer.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ProcessorDriver.h"
#include "support/RealPointerLock.h"
#include "support/RepaintCounter.h"
#include "support/TempFolder.h"
#include "support/WavFiles.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/tone/ToneControlsPanel.h"
#include "ui/kit/DialValueEditCard.h"
#include "ui/kit/ModDepthRing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ToneSide = PluginProcessorEditor::ToneSide;
using dsp_core::audio_pipeline::ToneStage;

// The editor over a processor prepared at 48 kHz whose blocks the test runs itself, so that the
// modulators' outputs are known when the editor reads them.
class EditorFocus : public test_support::DefaultThemeTest
{
protected:
    // Order matters: the theme comes up before the editor is built, and playAudio is read only
    // here, so a derived fixture must set it before calling this.
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        // playAudio is false for this fixture; EditorFocusHover sets it to true just before it
        // calls this SetUp.
        harness = std::make_unique<test_support::EditorHarness> (playAudio);
        // The editor is owned by the harness; only a raw pointer is kept here.
        editor = &harness->createEditorIfNeeded();
    }

    void TearDown() override
    {
        // Destroying the harness first removes the editor and processor while the theme still
        // exists; from here on the editor pointer dangles.
        harness.reset();
        DefaultThemeTest::TearDown();
    }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    void set (const juce::String& id, float value) { test_support::setParameter (processor(), id, value); }
    // Dereferenced without a check; the first test asserts the stage exists before relying on it.
    ToneStage& postStage() { return *processor().getStages().tonePost; }
    ui_core::WaveformVisualizer& display() { return *editor->getTransferFunctionPanel()->getVisualizer(); }
    // False both when no overlay has that id and when it exists but is hidden; the tone overlay
    // test asserts existence first to tell the two apart.
    bool overlayShown (int id)
    {
        const auto* overlay = display().getOverlay (id);
        return overlay != nullptr && overlay->visible;
    }

    // Slot 1 as a square LFO at full amount, run until its output is 1, so that its contribution
    // is exactly 1 on the next tick.
    void holdSlot1AtFullContribution()
    {
        set ("slot1_type", 1.0f);
        set ("slot1_lfo_shape", (float) dsp_core::audio_pipeline::LfoShape::Square);
        set ("slot1_lfo_rate", 0.01f);
        set ("modAmount_slot1", 1.0f);
        // Three blocks are run before checking; the assertion below confirms the output really
        // reached 1 rather than trusting the block count.
        test_support::runBlocks (processor(), 3);
        ASSERT_DOUBLE_EQ (processor().getModulatorContribution (0), 1.0);
    }

    bool playAudio = false;
    std::unique_ptr<test_support::EditorHarness> harness;
    // Non-owning, valid from SetUp until harness.reset() in TearDown.
    PluginProcessorEditor* editor = nullptr;
};

//==============================================================================
TEST_F (EditorFocus, ToneResponseFollowsTheTypeOfTheStageInView)
{
    // Guards the dereference inside postStage() before any use of it.
    ASSERT_NE (processor().getStages().tonePost, nullptr);
    const auto& grid = postStage().getFrequencyGrid();
    // A grid whose lowest point is not above zero is taken as proof the stage was never prepared.
    ASSERT_GT (grid.front(), 0.0) << "the post stage was not prepared";

    // One tone setting: the four pre-stage parameters plus the expected dB response as a function
    // of frequency in Hz.
    struct Case
    {
        const char* name;
        float type, cutoff, resonance, gain;
        std::function<double (double f)> expectedDb;
    };
    // 20 log10 4.5 is about 13.06 dB, the figure checked after the loop.
    const auto resonanceLift = 20.0 * std::log10 (4.5);
    // The first three cases set a 12 dB gain and resonance yet expect a flat 0 dB, so the response
    // must ignore those controls for these types.
    const std::vector<Case> cases {
        { "off", 0.0f, 1000.0f, 1.0f, 12.0f, [] (double) { return 0.0; } },
        { "hysteresis", 7.0f, 1000.0f, 1.0f, 12.0f, [] (double) { return 0.0; } },
        { "impulse response without a file", 10.0f, 1000.0f, 1.0f, 12.0f, [] (double) { return 0.0; } },
        { "low pass 12, resonance 1", 1.0f, 1000.0f, 1.0f, 0.0f,
          [&] (double f)
          {
              // The ladder's linear magnitude at 1000 Hz cutoff, converted to dB and raised by
              // resonanceLift; gain is 0 in this case, so it adds nothing.
              return 20.0 * std::log10 (dsp_core::audio_pipeline::ladderLowpassMagnitude (f, 1000.0, 3.5, 2))
                     + resonanceLift;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case sets all four parameters, so no value from an earlier case carries into the
        // next.
        set ("tonePreType", c.type);
        set ("tonePreCutoff", c.cutoff);
        set ("tonePreResonance", c.resonance);
        set ("tonePreGain", c.gain);
        // The stage's magnitudes are rewritten only on a tick, so the response is read after
        // calling it.
        editor->timerCallback();
        const auto& db = postStage().getMagnitudes();
        // A stride of 97 samples the grid at indices 0, 97, 194 and so on, spread across the whole
        // range.
        for (size_t i = 0; i < grid.size(); i += 97)
            EXPECT_NEAR (db[i], c.expectedDb (grid[i]), 1.0e-6) << "at " << grid[i] << " Hz";
    }

    // The lift is what the ladder loses in its pass band at full resonance.
    EXPECT_NEAR (resonanceLift, 13.06, 0.01);
    // The last case is the low pass, and its lowest grid point lands near 0 dB. The lift therefore
    // cancels what the ladder loses in its pass band.
    EXPECT_NEAR (postStage().getMagnitudes().front(), 0.0, 0.01);
}

TEST_F (EditorFocus, ShelvesAndBellUseTheirGainWhereTheyAct)
{
    const auto& grid = postStage().getFrequencyGrid();
    // Finds the grid index nearest in log frequency. For 1000 Hz between points at 900 and 1100
    // Hz, |ln 0.9| is 0.105 and |ln 1.1| is 0.095, so 1100 wins. On a tie the earlier index is
    // kept.
    const auto nearest = [&grid] (double hz)
    {
        size_t best = 0;
        for (size_t i = 0; i < grid.size(); ++i)
            if (std::abs (std::log (grid[i] / hz)) < std::abs (std::log (grid[best] / hz)))
                best = i;
        return best;
    };
    // These three settings are shared by the bell and both shelves, so only the type changes
    // between the checks below.
    set ("tonePreCutoff", 1000.0f);
    set ("tonePreGain", 12.0f);
    set ("tonePreQ", 2.0f);

    set ("tonePreType", 6.0f); // bell
    editor->timerCallback();
    // The bell gives its full 12 dB at its centre, within 0.2 dB, and nothing at 20 Hz.
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (1000.0)], 12.0, 0.2);
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (20.0)], 0.0, 0.1);

    set ("tonePreType", 3.0f); // low shelf
    editor->timerCallback();
    // The low shelf lifts the bottom by the full gain and leaves 15 kHz flat; the high shelf below
    // is the mirror image, with a looser 0.3 dB at its top.
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (20.0)], 12.0, 0.2);
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (15000.0)], 0.0, 0.2);

    set ("tonePreType", 4.0f); // high shelf
    editor->timerCallback();
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (20.0)], 0.0, 0.2);
    EXPECT_NEAR (postStage().getMagnitudes()[nearest (15000.0)], 12.0, 0.3);
}

TEST_F (EditorFocus, ToneResponseIsRewrittenOnlyWhenAnInputChanged)
{
    set ("tonePreType", 2.0f);
    // The first tick computes a response; both counters are read after it as the baseline.
    editor->timerCallback();
    // Two counters are tracked: the stage's own count of rewrites and the editor's count of
    // response computations.
    const auto counter = postStage().getResponseCounter();
    const auto computations = editor->getToneResponseComputations();

    // Two more ticks with no input changed must leave both counters where they were.
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (postStage().getResponseCounter(), counter);
    EXPECT_EQ (editor->getToneResponseComputations(), computations);

    // Only the sample rate changes: the shelf of the "fat" control moves with it.
    processor().setRateAndBufferSizeDetails (96000.0, 512);
    // Re-preparing at 96 kHz changes only the sample rate. The next tick must see that as a
    // changed input and rewrite the response exactly once.
    processor().prepareToPlay (96000.0, 512);
    editor->timerCallback();
    EXPECT_EQ (postStage().getResponseCounter(), counter + 1);

    // A parameter change is an input too, and it gives one more rewrite.
    set ("tonePreCutoff", 500.0f);
    editor->timerCallback();
    EXPECT_EQ (postStage().getResponseCounter(), counter + 2);
}

// A two-tap impulse response (0.5, 0.5): a gentle low pass, flat at the bottom and falling towards
// Nyquist, so a flat drawing cannot pass for it.
juce::File writeTwoTapWav (const juce::File& file)
{
    // A FileOutputStream on an existing file writes after its end, so any earlier file is removed
    // first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // A mono 24-bit writer at 48 kHz. The file is finished when the writer is destroyed, which
    // happens as this function returns.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    // 64 samples with only the first two set. Their magnitude is |cos(w/2)|: 1 at DC, 0 at
    // Nyquist, about 0.707 (-3 dB) at 12 kHz for a 48 kHz file.
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (0, 1, 0.5f);
    writer->writeFromAudioSampleBuffer (buffer, 0, 64);
    return file;
}

TEST_F (EditorFocus, ImpulseResponseToneBlendsTheFilesCurveByTheMix)
{
    test_support::TempFolder folder { "kxd-tone-ir" };
    const auto twoTap = writeTwoTapWav (folder.file ("two-tap.wav"));
    const auto click = test_support::writeSilentWav (folder.file ("click.wav"));
    // The file is loaded before the type is chosen; the type-10 response then reads the file's
    // curve.
    ASSERT_TRUE (processor().loadImpulseResponseFile (twoTap));
    set ("tonePreType", 10.0f);
    set ("tonePreIRMix", 1.0f);
    editor->timerCallback();

    // The file's curve in dB as the editor holds it, one point per grid frequency.
    const auto& table = editor->getImpulseResponseCurveDb();
    const auto& db = postStage().getMagnitudes();
    EXPECT_NEAR (db.front(), 0.0, 0.1);
    EXPECT_LT (db.back(), -6.0) << "the file's fall towards Nyquist is missing";
    // At mix 1 the drawn response must equal the file's curve at every point.
    for (size_t i = 0; i < db.size(); ++i)
        ASSERT_NEAR (db[i], table[i], 1.0e-9) << "point " << i;

    // At mix 0.5 the blend is made on linear magnitudes, not on dB. A table point at -6.02 dB,
    // linear 0.5, gives 0.5 + 0.25 = 0.75, about -2.5 dB.
    set ("tonePreIRMix", 0.5f);
    editor->timerCallback();
    for (size_t i = 0; i < db.size(); i += 31)
        EXPECT_NEAR (db[i], 20.0 * std::log10 (0.5 + 0.5 * std::pow (10.0, table[i] / 20.0)), 1.0e-9)
            << "point " << i;

    // Another tick reads nothing new; a new file does.
    const auto counter = postStage().getResponseCounter();
    editor->timerCallback();
    EXPECT_EQ (postStage().getResponseCounter(), counter);
    // Loading a different file counts as a new input even though no parameter moved.
    ASSERT_TRUE (processor().loadImpulseResponseFile (click));
    editor->timerCallback();
    EXPECT_EQ (postStage().getResponseCounter(), counter + 1);
    EXPECT_NEAR (db.back(), 0.0, 0.01) << "a single click is flat";

    // Without a file the response is flat at any mix.
    set ("tonePreIRMix", 1.0f);
    // The falling curve is restored first, so the flat result after unloading cannot come from the
    // click file left over.
    ASSERT_TRUE (processor().loadImpulseResponseFile (twoTap));
    editor->timerCallback();
    ASSERT_LT (db.back(), -6.0);
    // An empty juce::File unloads the response; the type stays impulse response and every sampled
    // point must be exactly 0 dB.
    ASSERT_TRUE (processor().loadImpulseResponseFile (juce::File()));
    editor->timerCallback();
    for (size_t i = 0; i < db.size(); i += 97)
        EXPECT_EQ (db[i], 0.0);
}

TEST_F (EditorFocus, ToneResponseOverlayIsShownWhileTheToneSectionHasTheFocus)
{
    set ("tonePreType", 1.0f);
    editor->timerCallback();
    // The overlay exists as soon as a tone type is ticked in, but stays hidden without the tone
    // focus.
    ASSERT_NE (display().getOverlay (PluginProcessorEditor::toneResponseOverlayId), nullptr);
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::toneResponseOverlayId));

    // Setting the focus shows the overlay at once, with no tick in between.
    editor->setEditFocus (PluginProcessorEditor::toneEditFocus);
    EXPECT_TRUE (overlayShown (PluginProcessorEditor::toneResponseOverlayId));

    // A tone type of Off draws nothing even with the focus.
    set ("tonePreType", 0.0f);
    // The change to Off takes effect on the next tick, which hides the overlay although the focus
    // remains.
    editor->timerCallback();
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::toneResponseOverlayId));
}

//==============================================================================
TEST_F (EditorFocus, KnobOverridesFollowTheModulation)
{
    // Slot 1's contribution is held at exactly 1, so each depth below maps straight onto the shown
    // value.
    holdSlot1AtFullContribution();
    set ("tonePreType", 1.0f);
    editor->timerCallback(); // binds the tone dials for the low pass
    auto* cutoff = editor->getToneDialRoles().cutoff;
    ASSERT_NE (cutoff, nullptr);

    struct Case
    {
        float baseHz, depth;
        double shownHz;
    };
    // Base 20 Hz at depth +1 is shown as 20 kHz, and at depth -1 stays at 20 Hz; depth 0 leaves a
    // 1 kHz base as it is.
    for (const auto& c :
         { Case { 20.0f, 1.0f, 20000.0 }, Case { 20.0f, -1.0f, 20.0 }, Case { 1000.0f, 0.0f, 1000.0 } })
    {
        SCOPED_TRACE (juce::String (c.baseHz) + " Hz, depth " + juce::String (c.depth));
        set ("tonePreCutoff", c.baseHz);
        set ("modDepth_slot1_tonePreCutoff", c.depth);
        editor->timerCallback();
        // The tolerance is relative: 0.02 Hz at 20 kHz, 0.00002 Hz at 20 Hz.
        EXPECT_NEAR (cutoff->getDisplayValue(), c.shownHz, c.shownHz * 1.0e-6);
    }
}

TEST_F (EditorFocus, UnchangedOverrideRepaintsNothing)
{
    holdSlot1AtFullContribution();
    set ("bias", 0.0f);
    set ("modDepth_slot1_bias", 0.25f);
    editor->timerCallback();
    auto& bias = editor->getCharacterControlsPanel()->getBiasKnob();
    EXPECT_NEAR (bias.getDisplayValue(), 0.5, 1.0e-6); // 0 + 2 x 0.25 x 1

    // The counter watches only the bias knob, so repaints elsewhere in the editor do not count.
    test_support::RepaintCounter repaints (bias);
    // The override value is unchanged, so the tick must not repaint the knob.
    editor->timerCallback();
    EXPECT_EQ (repaints.count(), 0);

    // Clearing the depth returns the shown value to its base of 0 and must repaint.
    set ("modDepth_slot1_bias", 0.0f);
    editor->timerCallback();
    EXPECT_GT (repaints.count(), 0);
    EXPECT_NEAR (bias.getDisplayValue(), 0.0, 1.0e-9);
}

//==============================================================================
TEST_F (EditorFocus, ChipsMoveTheFocusAndAClickElsewhereEndsOnlyASlotFocus)
{
    // Slot chip 0 belongs to slot 1, whose edit-focus value is 0, the value the steps below
    // expect.
    auto* slot1 = editor->getSlotChip (0);
    auto* tone = editor->getToneChip (ToneSide::pre);
    auto* character = editor->getCharacterChip();
    ASSERT_TRUE (slot1 != nullptr && tone != nullptr && character != nullptr);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::uint8_t focus;
    };
    // The steps run in order and each starts from the focus the previous one left: clicking the
    // character chip while it has the focus clears it.
    const std::vector<Step> steps {
        { "slot chip 1", [&] { slot1->onClick(); }, 0 },
        { "tone chip", [&] { tone->onClick(); }, PluginProcessorEditor::toneEditFocus },
        { "character chip", [&] { character->onClick(); }, PluginProcessorEditor::characterEditFocus },
        { "character chip again", [&] { character->onClick(); }, PluginProcessorEditor::noEditFocus },
        { "slot chip 1 again", [&] { slot1->onClick(); }, 0 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.act();
        EXPECT_EQ (editor->getEditFocus(), step.focus);
        // The slot chip is active exactly while its slot holds the focus.
        EXPECT_EQ (slot1->active, step.focus == 0);
        // The options row selects the focus value as an index, or -1 when there is no focus.
        EXPECT_EQ (editor->getOptionsRow()->getSelectedIndex(),
                   step.focus == PluginProcessorEditor::noEditFocus ? -1 : (int) step.focus);
    }
}

//==============================================================================
TEST_F (EditorFocus, FocusedLfoSlotShowsItsPreviewAndTheRandomShapeMovesPerCycle)
{
    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", (float) dsp_core::audio_pipeline::LfoShape::Random);
    // Clicking the chip gives slot 1 the focus; the tick after it builds the overlays.
    editor->getSlotChip (0)->onClick();
    editor->timerCallback();
    EXPECT_TRUE (overlayShown (PluginProcessorEditor::lfoOverlayId));
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::envelopeOverlayId));
    const auto* overlay = display().getOverlay (PluginProcessorEditor::lfoOverlayId);
    ASSERT_NE (overlay, nullptr);
    // The LFO overlay draws the whole preview, one point per preview sample, with a phase marker
    // attached.
    EXPECT_EQ (overlay->count, PluginProcessorEditor::lfoPreviewPoints);
    EXPECT_NE (overlay->markerPosition, nullptr);

    // The history is written by the audio side; storing into it here stands in for blocks having
    // run.
    auto& cycles = processor().getModulatorHistory (0).lfoCycles;
    // Sets the cycle count, ticks and returns the preview; auto takes a copy, so later ticks
    // cannot change a stored result.
    const auto previewAt = [&] (double cycleCount)
    {
        cycles.store (cycleCount);
        editor->timerCallback();
        return editor->getLfoPreview (0);
    };
    const auto first = previewAt (3.2);
    // 3.2 and 3.9 both lie in cycle 3, so the random shape must not be redrawn.
    EXPECT_EQ (previewAt (3.9), first) << "a new cycle has not begun";
    // 4.05 starts cycle 4, so the shape must change.
    const auto next = previewAt (4.05);
    EXPECT_NE (next, first);
    for (size_t i = 0; i < next.size(); i += 51)
    {
        // p = i / 255 puts point 255 at phase 1.0; at i = 51, p is 0.2 and the third argument is
        // 4.2, the phase plus the cycle reached.
        const auto p = (double) i / 255.0;
        EXPECT_DOUBLE_EQ (next[i], dsp_core::audio_pipeline::LfoStage::shapeValue (
                                       5, p, p + 4.0, dsp_core::audio_pipeline::LfoStage::kRandomSeed));
    }

    // An envelope slot shows its level history instead.
    set ("slot1_type", 0.0f);
    // Type 0 with an input selected makes slot 1 an envelope follower; it keeps the focus it had.
    set ("slot1_env_input", 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (overlayShown (PluginProcessorEditor::envelopeOverlayId));
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::lfoOverlayId));
    EXPECT_EQ (display().getOverlay (PluginProcessorEditor::envelopeOverlayId)->xMode, 2);

    // Without a focused slot neither view is shown.
    editor->setEditFocus (PluginProcessorEditor::noEditFocus);
    editor->timerCallback();
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::envelopeOverlayId));
    EXPECT_FALSE (overlayShown (PluginProcessorEditor::lfoOverlayId));
}
//==============================================================================
// Typing into the dial value card: each row opens a dial's card, types into one field and presses
// Return, then checks the parameter and the named step (none when nothing may be committed).
TEST_F (EditorFocus, DialCardCommitsTypedValuesAsNamedSteps)
{
    auto& undo = processor().getUndoManager();
    set ("slot2_lfo_shape", 1.0f); // slot 2 on, slot 1 (envelope, input Off) off
    set ("slot1_type", 0.0f);
    set ("slot1_env_input", 0.0f);
    // Tone type 6 is the bell on the post side, so the tone dials' roles follow the bell's
    // controls.
    set ("tonePostType", 6.0f);
    editor->handleToneChipClicked (ToneSide::post); // the tone dials show the post stage

    struct Row
    {
        const char* name;
        std::function<ui_core::Rotary3DKnob*()> dial;
        int field;
        const char* typed;
        const char* parameterId;
        float expected;
        const char* step; // nullptr: nothing is committed
    };
    auto* tonePanel = editor->getToneControlsPanel();
    ASSERT_NE (tonePanel, nullptr);
    const auto mixDial = [this] { return &editor->getMixerControlsPanel()->getMixKnob(); };
    const auto coercivityDial = [this] { return &editor->getCharacterControlsPanel()->getCoercivityKnob(); };
    const auto biasDial = [this] { return &editor->getCharacterControlsPanel()->getBiasKnob(); };
    // The rows share state and run in order. The letters and empty-field rows expect 50 only
    // because the first row committed it, and a refused commit leaves that value in place.
    const std::vector<Row> rows {
        { "dry/wet value", mixDial, 0, "50", "dry_wet_mix", 50.0f, "Adjust Dry/Wet Mix" },
        { "slot 1 off refuses its depth", mixDial, 1, "0.5", "modDepth_slot1_dryWetMix", 0.0f, nullptr },
        { "slot 2 depth", mixDial, 2, "0.5", "modDepth_slot2_dryWetMix", 0.5f,
          "Adjust Slot 2 Dry/Wet Mix Mod Depth" },
        { "letters", mixDial, 0, "abc", "dry_wet_mix", 50.0f, nullptr },
        { "empty field", mixDial, 0, "", "dry_wet_mix", 50.0f, nullptr },
        { "coercivity slot 2 depth", coercivityDial, 2, "-0.25", "modDepth_slot2_coercivity", -0.25f,
          "Adjust Slot 2 Coercivity Mod Depth" },
        { "bias value", biasDial, 0, "-0.25", "bias", -0.25f, "Adjust Bias" },
        { "bias slot 2 depth", biasDial, 2, "0.75", "modDepth_slot2_bias", 0.75f,
          "Adjust Slot 2 Bias Mod Depth" },
        { "post bell second dial", [tonePanel] { return &tonePanel->getResonanceKnob(); }, 0, "6",
          "tonePostGain", 6.0f, "Adjust Tone Gain" },
        // An exponent past an int's digits saturates: the range's end, not a wrapped 0.1.
        { "huge exponent", mixDial, 0, "1e4294967295", "dry_wet_mix", 100.0f, "Adjust Dry/Wet Mix" },
        { "huge negative exponent", biasDial, 0, "-1e9999999999", "bias", -1.0f, "Adjust Bias" },
        { "huge depth exponent", biasDial, 2, "-1e4294967295", "modDepth_slot2_bias", -1.0f,
          "Adjust Slot 2 Bias Mod Depth" },
    };
    // The history is cleared for each row, so each row's check sees only its own step.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        undo.clearUndoHistory();
        auto* dial = row.dial();
        ASSERT_NE (dial, nullptr);
        // The card opens only through the dial's double-click handler, which must be installed.
        ASSERT_TRUE (dial->onDoubleClick != nullptr);
        dial->onDoubleClick();
        auto* card = editor->getDialEditCard();
        ASSERT_NE (card, nullptr);
        ASSERT_TRUE (card->isOpen());
        // The card is parented to the top-level component rather than to the dial's own panel.
        EXPECT_EQ (card->getParentComponent(), editor->getTopLevelComponent());

        auto& field = card->getField (row.field);
        // false means no text-changed message; the commit comes only from the Return key below.
        field.setText (row.typed, false);
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_FALSE (card->isOpen());
        EXPECT_NEAR (processor().getParameterTree().getRawParameterValue (row.parameterId)->load(),
                     row.expected, 1.0e-4);
        // For a refused commit, neither an open transaction nor any history entry may exist.
        if (row.step == nullptr)
            EXPECT_EQ (undo.getNumActionsInCurrentTransaction() + undo.getUndoDescriptions().size(), 0);
        else
            EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray { row.step });
    }
}
//==============================================================================
// A depth ring drag: pressed on the ring's arc at its top, dragged round to the right.
void dragRingRound (ui_core::ModDepthRing& ring)
{
    // Scans down the centre column from the top edge until the ring's hit test accepts a point,
    // and stops at half height.
    const auto x = ring.getWidth() / 2;
    auto y = 0;
    while (y < ring.getHeight() / 2 && !ring.hitTest (x, y))
        ++y;
    // The scan found no accepting point above the ring's centre.
    ASSERT_TRUE (ring.hitTest (x, y)) << "no arc at the ring's top";
    // The drag runs from the arc's top to 90% of the width and 30% of the height, round to the
    // right.
    test_support::MouseDriver (ring).dragAlong (
        { (float) x, (float) y }, { (float) ring.getWidth() * 0.9f, (float) ring.getHeight() * 0.3f });
}

TEST_F (EditorFocus, SlotFocusShowsTheDepthRingsAndARingDragIsOneNamedStep)
{
    auto& undo = processor().getUndoManager();
    auto* mix = &editor->getMixerControlsPanel()->getMixKnob();
    // The ring is built with the dial but stays hidden until a slot takes the focus.
    ASSERT_NE (mix->getDepthRing(), nullptr) << "the rings exist from construction";
    EXPECT_FALSE (mix->getDepthRing()->isVisible());

    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", 1.0f);
    // Slot 1's focus shows the rings and binds them to slot index 0.
    editor->setEditFocus (0);
    EXPECT_TRUE (mix->getDepthRing()->isVisible());
    EXPECT_EQ (editor->getBoundModDepthSlot(), 0);
    EXPECT_TRUE (editor->getSlotChip (0)->active);

    struct Row
    {
        std::function<ui_core::Rotary3DKnob*()> dial;
        const char* parameterId;
        const char* step;
    };
    // The step names use each dial's shown label, so coercivity's step reads Hysteresis Width.
    const std::vector<Row> rows {
        { [this] { return &editor->getMixerControlsPanel()->getMixKnob(); }, "modDepth_slot1_dryWetMix",
          "Adjust Slot 1 Mix Mod Depth" },
        { [this] { return &editor->getCharacterControlsPanel()->getCoercivityKnob(); },
          "modDepth_slot1_coercivity", "Adjust Slot 1 Hysteresis Width Mod Depth" },
        { [this] { return &editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob(); },
          "modDepth_slot1_morph", "Adjust Slot 1 Morph Mod Depth" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.parameterId);
        undo.clearUndoHistory();
        auto* dial = row.dial();
        // Each dial is made at least 80 by 80, so the ring's arc is large enough for the scan to
        // find.
        dial->setSize (std::max (dial->getWidth(), 80), std::max (dial->getHeight(), 80));
        auto* ring = dial->getDepthRing();
        ASSERT_NE (ring, nullptr);
        // The ring is laid over the dial's whole bounds, as the drag helper expects.
        ring->setBounds (dial->getLocalBounds());
        const auto before = processor().getParameterTree().getRawParameterValue (row.parameterId)->load();
        dragRingRound (*ring);
        EXPECT_NE (processor().getParameterTree().getRawParameterValue (row.parameterId)->load(), before);
        // A whole drag, press to release, must leave exactly one named step.
        EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray { row.step });
    }

    // Slot 2's focus rebinds every ring to slot 2's depths.
    set ("slot2_type", 1.0f);
    set ("slot2_lfo_shape", 2.0f);
    // Moving the focus to slot 2 rebinds the same ring objects; a ring value then writes slot 2's
    // depth.
    editor->setEditFocus (1);
    EXPECT_EQ (editor->getBoundModDepthSlot(), 1);
    mix->getDepthRing()->setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor().getParameterTree().getRawParameterValue ("modDepth_slot2_dryWetMix")->load(),
                     0.25f);

    // Ending the focus hides the rings and makes slot 2's chip inactive again.
    editor->setEditFocus (PluginProcessorEditor::noEditFocus);
    EXPECT_FALSE (mix->getDepthRing()->isVisible());
    EXPECT_FALSE (editor->getSlotChip (1)->active);
}

//==============================================================================
// The pixels that differ between two renders of the same size, as a bounding box and a count.
struct Difference
{
    // Empty when no pixel differs.
    juce::Rectangle<int> bounds;
    int count = 0;
};

// Counts pixels in area whose colours differ by more than the tolerance of 6, and boxes them. The
// area is in image pixels, so callers scale it first.
Difference differenceWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    // The extremes start inverted, so the first differing pixel sets all four. Pixels differing at
    // (10, 5) and (12, 8) give bounds {10, 5, 3, 4}.
    int left = area.getRight(), top = area.getBottom(), right = area.getX(), bottom = area.getY();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!test_support::coloursNear (test_support::pixelAt (a, x, y), test_support::pixelAt (b, x, y),
                                            6))
            {
                ++d.count;
                left = std::min (left, x), right = std::max (right, x + 1);
                top = std::min (top, y), bottom = std::max (bottom, y + 1);
            }
    // With no differing pixel the inverted extremes are dropped and bounds stays empty.
    if (d.count > 0)
        d.bounds = { left, top, right - left, bottom - top };
    return d;
}

// A look at slot 1's LFO view with its phase marker, the depth rings its focus shows, and the value
// card opened on the morph dial (the dry/wet dial sits in a panel that only hovering opens), at 1x
// and 2x; each is compared with the render before it.
TEST_F (EditorFocus, SnapshotOfTheLfoViewTheDepthRingsAndTheDialCard)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", (float) dsp_core::audio_pipeline::LfoShape::Sine);
    set ("modAmount_slot1", 1.0f);
    set ("modDepth_slot1_morph", 0.5f);
    // Blocks must run so the slot's amount is known to the view before it draws.
    test_support::runBlocks (processor(), 3); // the view scales the preview by the slot's amount
    auto* top = editor->getTopLevelComponent();
    auto& morph = editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
    // The morph dial is visible without hovering, unlike the dry/wet dial.
    ASSERT_TRUE (morph.isShowing());
    // Each settle pins the phase at 0.3 before ticking, so the marker always sits there. It waits
    // for the options row to stop animating, then ticks again so the final layout is drawn.
    const auto settle = [this]
    {
        processor().getModulatorHistory (0).lfoPhase.store (0.3);
        editor->timerCallback();
        ASSERT_TRUE (
            test_support::pumpUntil ([this] { return !editor->getOptionsRow()->isAnimating(); }, 30000));
        editor->timerCallback();
    };
    settle();

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Converts logical bounds into pixel bounds at this scale, rounding outward.
        const auto scaled = [scale] (juce::Rectangle<int> r)
        { return (r.toFloat() * scale).getSmallestIntegerContainer(); };
        const auto name = [scale] (const char* what)
        { return juce::String (what) + "_" + juce::String (scale, 0) + "x"; };

        // The render without focus is the baseline every later render is compared with.
        editor->setEditFocus (PluginProcessorEditor::noEditFocus);
        settle();
        const auto plain = test_support::renderComponent (*top, scale);

        editor->setEditFocus (0);
        settle();
        ASSERT_TRUE (overlayShown (PluginProcessorEditor::lfoOverlayId));
        const auto focused = test_support::renderComponent (*top, scale);
        test_support::saveImage (focused, name ("Focus_lfoViewAndDepthRings"));

        // The preview runs across the plot's whole width; the LFO view changes nothing outside it.
        const auto plot =
            top->getLocalArea (&display(), display().getPlotBounds().getSmallestIntegerContainer());
        const auto inPlot = differenceWithin (plain, focused, scaled (plot));
        // The changed pixels must span over 90% of the plot's width and over a quarter of its
        // height.
        EXPECT_GT (inPlot.bounds.getWidth(), scaled (plot).getWidth() * 9 / 10) << inPlot.bounds.toString();
        EXPECT_GT (inPlot.bounds.getHeight(), scaled (plot).getHeight() / 4) << "a sine's swing";

        // Known pixels: the line passes where the preview scaled by the amount puts it, and the
        // phase marker (at 0.3) is drawn brighter than the line elsewhere.
        const auto* overlay = display().getOverlay (PluginProcessorEditor::lfoOverlayId);
        ASSERT_NE (overlay, nullptr);
        const auto plotF = display().getPlotBounds();
        // Maps a fraction of the cycle to a 5 by 5 pixel box on the drawn line. The fraction 0.75
        // picks preview index round(0.75 x (points - 1)). Its value, times the overlay's gain,
        // gives the height from the plot's bottom.
        const auto onLine = [&] (double fraction)
        {
            const auto i = (size_t) std::lround (fraction * (PluginProcessorEditor::lfoPreviewPoints - 1));
            const auto v = editor->getLfoPreview (0)[i] * overlay->gain;
            const auto local = juce::Point<float> (plotF.getX() + (float) fraction * plotF.getWidth(),
                                                   plotF.getY() + plotF.getHeight() * (1.0f - (float) v));
            const auto at = top->getLocalPoint (&display(), local) * scale;
            return juce::Rectangle<int> ((int) at.x - 2, (int) at.y - 2, 5, 5);
        };
        // The highest brightness of any pixel in the area, used to find the marker against the
        // plain line.
        const auto brightest = [] (const juce::Image& image, juce::Rectangle<int> area)
        {
            auto best = 0.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    best = std::max (best, test_support::pixelAt (image, x, y).getBrightness());
            return best;
        };
        EXPECT_GT (differenceWithin (plain, focused, onLine (0.75)).count, 0) << "no line at 0.75";
        // The marker must be brighter than the line at 0.75 by more than 0.05.
        EXPECT_GT (brightest (focused, onLine (0.3)), brightest (focused, onLine (0.75)) + 0.05f)
            << "no marker at the phase";

        // The morph dial gains its depth ring.
        const auto dial = top->getLocalArea (&morph, morph.getLocalBounds());
        // More than 20 changed pixels within the dial show its ring was drawn.
        EXPECT_GT (differenceWithin (plain, focused, scaled (dial)).count, 20);

        morph.onDoubleClick();
        auto* card = editor->getDialEditCard();
        ASSERT_TRUE (card != nullptr && card->isOpen());
        const auto withCard = test_support::renderComponent (*top, scale);
        test_support::saveImage (withCard, name ("Focus_dialCardOnMorph"));
        const auto cardArea = top->getLocalArea (card, card->getCardBounds());
        // The card must lie wholly above or below the dial, never over it.
        EXPECT_TRUE (cardArea.getBottom() <= dial.getY() || cardArea.getY() >= dial.getBottom())
            << "the card covers its dial: " << cardArea.toString() << " over " << dial.toString();
        // The dial's centre must fall within the card's horizontal span.
        EXPECT_TRUE (cardArea.getX() <= dial.getCentreX() && dial.getCentreX() < cardArea.getRight())
            << "not beside its dial";
        // The card's face is nearly the editor's own dark: its frame, title and fields are what show.
        const auto changed = differenceWithin (focused, withCard, scaled (cardArea));
        // At least a tenth of the card's pixels change, and the changed box spans at least 90% of
        // its width.
        EXPECT_GT (changed.count, scaled (cardArea).getWidth() * scaled (cardArea).getHeight() / 10);
        EXPECT_GE (changed.bounds.getWidth(), scaled (cardArea).getWidth() * 9 / 10)
            << changed.bounds.toString();
        // Closed so the next scale's plain render starts without a card.
        card->close();
    }
}

//==============================================================================
// The timer reads the real pointer: these run on the desktop with the audio thread going. Every
// try puts the pointer back, since other tests on the same display may move it.
class EditorFocusHover : public EditorFocus
{
protected:
    // Held from before SetUp shows the editor until the fixture is gone.
    test_support::RealPointerLock pointerLock;

    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        // Set before the base SetUp, which is where it is read.
        playAudio = true;
        EditorFocus::SetUp();
        // A fixed screen place, so screen positions of the chips are the same on every run.
        editor->setTopLeftPosition (600, 320);
    }

    // The place is asked again on every try: the bottom band follows the options row, which animates
    // to its new height after a focus or type change, so a chip's place read once can be stale by
    // the time the pointer gets there.
    bool pointerAtUntil (std::function<juce::Point<int>()> screen, std::function<bool()> condition)
    {
        // Keeps moving the pointer to a freshly read screen point until the condition holds, with
        // the editor and event source passed along.
        return test_support::holdPointerUntil (screen, condition, harness->getEvents(), editor);
    }
};

TEST_F (EditorFocusHover, HoveringAnotherSlotChipShowsThatSlotUntilThePointerLeaves)
{
    // Slot 1 an LFO, slot 2 an envelope follower, both on: each shows its own kind of view.
    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", 1.0f);
    set ("slot2_type", 0.0f);
    set ("slot2_env_input", 1.0f);
    // Slot 1 holds the focus through the whole test; only hovering changes what is shown.
    editor->setEditFocus (0);
    auto* slot2 = editor->getSlotChip (1);
    ASSERT_NE (slot2, nullptr);
    auto* ring = editor->getMixerControlsPanel()->getMixKnob().getDepthRing();
    ASSERT_NE (ring, nullptr);

    // A point 100 pixels below the editor's top edge, centred, within the editor but clear of the
    // chips.
    const auto away = [this]
    { return editor->getScreenPosition() + juce::Point<int> (editor->getWidth() / 2, 100); };
    const auto onSlot2 = [slot2] { return slot2->getScreenBounds().getCentre(); };
    EXPECT_TRUE (pointerAtUntil (away, [&] { return overlayShown (PluginProcessorEditor::lfoOverlayId); }));

    // Hovering slot 2 shows its envelope view and binds the rings to slot 2, while the focus stays
    // with slot 1.
    EXPECT_TRUE (pointerAtUntil (onSlot2,
                                 [&]
                                 {
                                     return overlayShown (PluginProcessorEditor::envelopeOverlayId)
                                            && !overlayShown (PluginProcessorEditor::lfoOverlayId)
                                            && editor->getBoundModDepthSlot() == 1;
                                 }));
    EXPECT_TRUE (ring->isVisible());
    EXPECT_TRUE (slot2->active);

    // Once the pointer leaves, slot 1's view and binding come back without any click.
    EXPECT_TRUE (pointerAtUntil (away,
                                 [&]
                                 {
                                     return overlayShown (PluginProcessorEditor::lfoOverlayId)
                                            && !overlayShown (PluginProcessorEditor::envelopeOverlayId)
                                            && editor->getBoundModDepthSlot() == 0;
                                 }));
    EXPECT_TRUE (ring->isVisible()) << "slot 1 keeps the focus";
    EXPECT_FALSE (slot2->active);
}
// The editor scenario's modulation step, all through the window: slot 1's chip takes the focus, a
// value typed into the morph dial's card, the morph depth ring dragged, both undone on the undo icon.
TEST_F (EditorFocusHover, ScenarioTypeIntoTheDialCardDragADepthRingThenUndoBoth)
{
    auto* events = harness->getEvents();
    auto* undoIcon = editor->getUndoButton();
    ASSERT_NE (events, nullptr);
    ASSERT_NE (undoIcon, nullptr);
    auto& undo = processor().getUndoManager();
    // Reads the raw parameter value as the processor holds it.
    const auto value = [this] (const char* id)
    { return processor().getParameterTree().getRawParameterValue (id)->load(); };
    // Converts a point in a child component into editor coordinates, where the event source
    // presses.
    const auto inEditor = [this] (juce::Component& c, juce::Point<int> local)
    { return editor->getLocalPoint (&c, local).toFloat(); };
    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", 1.0f);
    // Cleared after the setup writes, so only the scenario's own steps count.
    undo.clearUndoHistory();

    auto& chip = *editor->getSlotChip (0);
    events->press (inEditor (chip, chip.getLocalBounds().getCentre()));
    events->release (inEditor (chip, chip.getLocalBounds().getCentre()));
    auto& morph = editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
    auto* ring = morph.getDepthRing();
    ASSERT_NE (ring, nullptr);
    // The click is followed by pumping messages until the focus is set and the ring is on screen.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return editor->getEditFocus() == 0 && ring->isShowing(); }));

    // A point of the ring's arc at its top: the dial's own body is inside it.
    auto onArc = ring->getLocalBounds().getCentre().withY (0);
    while (onArc.y < ring->getHeight() / 2 && !ring->hitTest (onArc.x, onArc.y))
        ++onArc.y;
    ASSERT_TRUE (ring->hitTest (onArc.x, onArc.y));

    // A double-click on the dial's centre hits its body, not the ring around it.
    events->doubleClick (inEditor (morph, morph.getLocalBounds().getCentre()));
    auto* card = editor->getDialEditCard();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return card != nullptr && card->isOpen(); }));
    // Each character goes in as its own key press, as typing would.
    for (const auto c : juce::String ("0.5"))
        events->key (juce::KeyPress ((int) c, {}, c));
    events->key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (card->isOpen());
    EXPECT_FLOAT_EQ (value ("morph"), 0.5f);

    const auto depthBefore = value ("modDepth_slot1_morph");
    // Six drag steps of (4, 2) each end at (24, 12), where the release lands.
    const auto pressAt = inEditor (*ring, onArc);
    events->press (pressAt);
    for (int i = 1; i <= 6; ++i)
        events->drag (pressAt + juce::Point<float> (4.0f * (float) i, 2.0f * (float) i));
    events->release (pressAt + juce::Point<float> (24.0f, 12.0f));
    EXPECT_NE (value ("modDepth_slot1_morph"), depthBefore);
    // Newest first: the ring drag's step, then the typed morph value.
    EXPECT_EQ (undo.getUndoDescriptions(),
               (juce::StringArray { "Adjust Slot 1 Morph Mod Depth", "Adjust Morph" }));

    const auto onUndo = inEditor (*undoIcon, undoIcon->getLocalBounds().getCentre());
    // Each press waits until the icon is enabled, so neither press is lost while an undo is
    // pending.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (test_support::pumpUntil ([&] { return undoIcon->isEnabled(); }));
        events->press (onUndo);
        events->release (onUndo);
    }
    // Two undos restore both values: the depth before the drag and morph's starting value of 0.
    EXPECT_TRUE (test_support::pumpUntil (
        [&] { return value ("modDepth_slot1_morph") == depthBefore && value ("morph") == 0.0f; }));
    // With the history used up, the icon turns disabled.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !undoIcon->isEnabled(); }));
}
// Presses through the window while a focus is set: where they land decides whether the next tick
// ends it. Only a slot focus ends, and only on the tick after the press.
TEST_F (EditorFocusHover, APressOutsideTheModulationControlsEndsASlotFocusOnTheNextTick)
{
    auto* events = harness->getEvents();
    ASSERT_NE (events, nullptr);
    set ("slot1_type", 1.0f);
    set ("slot1_lfo_shape", 1.0f);
    editor->timerCallback();
    auto& morph = editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();

    struct Case
    {
        const char* name;
        std::uint8_t focus;
        std::function<juce::Point<float>()> where; // in the editor
        bool ends;
    };
    const auto inEditor = [this] (juce::Component& c, juce::Point<int> local)
    { return editor->getLocalPoint (&c, local).toFloat(); };
    // The plot's top left corner, far from the diagonal curve.
    const auto emptyCurve = [&] {
        return inEditor (display(),
                         display().getPlotBounds().getTopLeft().toInt() + juce::Point<int> (12, 12));
    };
    // Read when the case runs, after the focus is set, so the ring's current bounds are used.
    const auto onRing = [&]
    {
        auto* ring = morph.getDepthRing();
        auto at = ring->getLocalBounds().getCentre().withY (0);
        while (at.y < ring->getHeight() / 2 && !ring->hitTest (at.x, at.y))
            ++at.y;
        return inEditor (*ring, at);
    };
    const auto inOptionsRow = [&]
    { return inEditor (*editor->getOptionsRow(), editor->getOptionsRow()->getLocalBounds().getCentre()); };
    // Only a slot focus with a press on the empty curve ends; the ring, the options row and
    // non-slot focuses keep it.
    const std::vector<Case> cases {
        { "slot 1, the empty curve", 0, emptyCurve, true },
        { "slot 1, its depth ring", 0, onRing, false },
        { "slot 1, the options row", 0, inOptionsRow, false },
        { "tone, the empty curve", PluginProcessorEditor::toneEditFocus, emptyCurve, false },
        { "character, the empty curve", PluginProcessorEditor::characterEditFocus, emptyCurve, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->setEditFocus (c.focus);
        // Waits until the options row stops animating, so the press points are read from the final
        // layout.
        ASSERT_TRUE (
            test_support::pumpUntil ([&] { return !editor->getOptionsRow()->isAnimating(); }, 30000));
        editor->timerCallback();
        const auto at = c.where();
        // The press must land on some component of the editor.
        ASSERT_NE (editor->getComponentAt (at.toInt()), nullptr);
        events->press (at);
        events->release (at);
        EXPECT_EQ (editor->getEditFocus(), c.focus) << "the press itself changes nothing";
        // The decision is made on the tick after the press, not by the press itself.
        editor->timerCallback();
        EXPECT_EQ (editor->getEditFocus(), c.ends ? PluginProcessorEditor::noEditFocus : c.focus);
    }
}
// Without a focus, hovering slot 2's chip shows the rings bound to slot 2; leaving hides them.
TEST_F (EditorFocusHover, HoveringASlotChipWithoutAFocusShowsItsRingsUntilThePointerLeaves)
{
    set ("slot2_type", 1.0f);
    set ("slot2_lfo_shape", 2.0f);
    auto* slot2 = editor->getSlotChip (1);
    ASSERT_NE (slot2, nullptr);
    auto& mix = editor->getMixerControlsPanel()->getMixKnob();
    auto& morph = editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
    ASSERT_TRUE (mix.getDepthRing() != nullptr && morph.getDepthRing() != nullptr);
    const auto away = [this]
    { return editor->getScreenPosition() + juce::Point<int> (editor->getWidth() / 2, 100); };
    const auto ringsShown = [&]
    { return mix.getDepthRing()->isVisible() && morph.getDepthRing()->isVisible(); };

    // Without a focus, hovering slot 2's chip shows both rings and binds them to slot index 1.
    EXPECT_TRUE (pointerAtUntil ([slot2] { return slot2->getScreenBounds().getCentre(); },
                                 [&] { return ringsShown() && editor->getBoundModDepthSlot() == 1; }));
    // While bound to slot 2, a ring value writes slot 2's morph depth.
    morph.getDepthRing()->setValue (-0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor().getParameterTree().getRawParameterValue ("modDepth_slot2_morph")->load(),
                     -0.5f);

    EXPECT_TRUE (pointerAtUntil (
        away, [&] { return !mix.getDepthRing()->isVisible() && !morph.getDepthRing()->isVisible(); }));
    // Hovering never sets a focus, so none remains after the pointer leaves.
    EXPECT_EQ (editor->getEditFocus(), PluginProcessorEditor::noEditFocus);
}
} // namespace
