/*
 * Tests the editor's impulse-response pill box and the frequency-response curve drawn for a loaded
 * impulse-response file. The fixture writes five silent factory WAVs into the processor's
 * impulse-response folder and keeps user files in a temporary folder. Tests load files through the
 * processor, refresh the label, then check the processor's file, the shown name and the undo
 * description. Curves are computed off the test's own flow, so tests poll them with pumpUntil, and
 * the thread and FIFO tests call timerCallback directly. The curve tests compare
 * computeImpulseResponseCurve and ImpulseResponseAnalyser with analytic responses on the tone
 * stage's grid, peak-normalised to 0 dB and floored at -60 dB.
 */
#include "dsp/pipeline/ToneStage.h"
#include "support/BoundedCall.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/Fifo.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "support/WavFiles.h"
#include "ui/editor/ir/IRPresetPillbox.h"
#include "ui/editor/ir/ImpulseResponseCurve.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/TextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

// The impulse-response pill box as the editor wires it (choosing, stepping through the factory
// files, dropping one file), and the response curve the tone overlay draws for the loaded file.
namespace
{
using test_support::EditorHarness;

class EditorImpulseResponse : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        // The names run A to E, so the vector's order is the stepping order the tests expect:
        // index 2, "C Plate", steps forward to index 3, "D Spring".
        for (const auto* name : { "A Room", "B Hall", "C Plate", "D Spring", "E Cave" })
            factory.push_back (
                test_support::writeSilentWav (PluginAudioProcessor::getImpulseResponseFolder().getChildFile (
                    juce::String (name) + ".wav")));
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    PluginProcessorEditor& editor() { return harness.createEditorIfNeeded(); }
    KXD::IR::IRPresetPillbox& pillbox() { return *editor().getImpulseResponsePillbox(); }
    juce::String shownName() { return pillbox().getNameButton().getText(); }

    // The label is refreshed by hand after a direct processor load. A failed ASSERT here returns
    // only from this helper; the calling test carries on.
    void load (const juce::File& file)
    {
        ASSERT_TRUE (processor().loadImpulseResponseFile (file));
        editor().refreshImpulseResponseLabel();
    }

    EditorHarness harness { false };
    std::vector<juce::File> factory;
    // User files live outside the factory folder, so loading one leaves the processor on a file
    // that is not in the factory list.
    test_support::TempFolder userFolder { "kxd-user-irs" };
};

TEST_F (EditorImpulseResponse, ArrowsStepThroughTheFactoryFilesWithWrapAround)
{
    const auto userFile = test_support::writeSilentWav (userFolder.folder.getChildFile ("Mine.wav"));
    struct Case
    {
        const char* what;
        juce::File start;
        int step;
        int expected;
    };
    // Wrap-around is modular: the fifth file (index 4) stepped forward gives 4 + 1 → 0. A user
    // file has no index, so backward lands on the last factory file and forward on the first.
    const Case cases[] = {
        { "third, forward", factory[2], 1, 3 },         { "fifth, forward wraps", factory[4], 1, 0 },
        { "first, backward wraps", factory[0], -1, 4 }, { "user file, backward", userFile, -1, 4 },
        { "user file, forward", userFile, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        load (c.start);
        editor().stepFactoryImpulseResponse (c.step);
        EXPECT_EQ (processor().getImpulseResponseFile(), factory[(size_t) c.expected]);
        EXPECT_EQ (shownName(), factory[(size_t) c.expected].getFileNameWithoutExtension());
        // Every step, wrapped or not, must leave a single undoable action with this name.
        EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Impulse Response");
    }
}

TEST_F (EditorImpulseResponse, ArrowsClickedOnThePillboxStepAndCarryThePresetBarTooltips)
{
    load (factory[2]);
    EXPECT_EQ (pillbox().getPreviousButton().getTooltip(), "Previous preset");
    EXPECT_EQ (pillbox().getNextButton().getTooltip(), "Next preset");
    pillbox().getNextButton().triggerClick();
    // triggerClick posts the click; the message loop runs it.
    test_support::pumpUntil ([&] { return processor().getImpulseResponseFile() == factory[3]; });
    EXPECT_EQ (processor().getImpulseResponseFile(), factory[3]);
}

TEST_F (EditorImpulseResponse, WithoutFactoryFilesTheArrowsDoNothing)
{
    // With every factory file gone, the stepping list is empty.
    for (const auto& file : factory)
        ASSERT_TRUE (file.deleteFile());
    const auto before = processor().getImpulseResponseFile();
    editor().stepFactoryImpulseResponse (1);
    editor().stepFactoryImpulseResponse (-1);
    EXPECT_EQ (processor().getImpulseResponseFile(), before);
    // Neither step may add a load action to the undo history.
    EXPECT_NE (processor().getUndoManager().getUndoDescription(), "Load Impulse Response");
}

TEST_F (EditorImpulseResponse, OnlyOneDroppedWavFileInAnyCaseLoads)
{
    auto& box = pillbox();
    const auto upper = test_support::writeSilentWav (userFolder.folder.getChildFile ("X.WAV"));
    const auto other = test_support::writeSilentWav (userFolder.folder.getChildFile ("Y.wav"));
    const auto text = userFolder.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    // Rejected: two files at once, a non-WAV file, and a path named "wav" with no extension at
    // all.
    EXPECT_FALSE (box.isInterestedInFileDrag ({ upper.getFullPathName(), other.getFullPathName() }));
    EXPECT_FALSE (box.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (box.isInterestedInFileDrag ({ userFolder.folder.getChildFile ("wav").getFullPathName() }));
    // An upper-case ".WAV" is still accepted, so the extension check ignores case.
    ASSERT_TRUE (box.isInterestedInFileDrag ({ upper.getFullPathName() }));

    // Entering sets the drag-over highlight; the drop must clear it again as well as load the
    // file.
    box.fileDragEnter ({ upper.getFullPathName() }, 5, 5);
    EXPECT_TRUE (box.isFileDragOver());
    box.filesDropped ({ upper.getFullPathName() }, 5, 5);
    EXPECT_FALSE (box.isFileDragOver());
    EXPECT_EQ (processor().getImpulseResponseFile(), upper);
    EXPECT_EQ (shownName(), "X");
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Impulse Response");
}

TEST_F (EditorImpulseResponse, NamesShowWithoutExtensionUnlessTheDotOpensTheName)
{
    // A name that is only ".wav" keeps its dot, since stripping it would leave nothing;
    // "Hall.v2.wav" loses only its last extension, and a dot in the folder name is ignored.
    EXPECT_EQ (KXD::IR::displayNameOf ("/irs/.wav"), ".wav");
    EXPECT_EQ (KXD::IR::displayNameOf ("/irs/a.wav"), "a");
    EXPECT_EQ (KXD::IR::displayNameOf ("/irs/Hall.v2.wav"), "Hall.v2");
    EXPECT_EQ (KXD::IR::displayNameOf ("/ir.s/Hall"), "Hall");

    load (test_support::writeSilentWav (userFolder.folder.getChildFile (".wav")));
    EXPECT_EQ (shownName(), ".wav");
    // Loading an empty File succeeds and clears the impulse response; the label then falls back to
    // "No IR".
    ASSERT_TRUE (processor().loadImpulseResponseFile ({}));
    editor().refreshImpulseResponseLabel();
    EXPECT_EQ (shownName(), "No IR");
}

TEST_F (EditorImpulseResponse, UndoOfALoadBringsTheLabelBack)
{
    load (factory[1]);
    editor().stepFactoryImpulseResponse (1);
    ASSERT_EQ (shownName(), "C Plate");
    // Undo goes back to B Hall, but the label follows asynchronously, hence the pumping before
    // checking it.
    processor().getUndoManager().undo();
    test_support::pumpUntil ([&] { return shownName() == "B Hall"; });
    EXPECT_EQ (shownName(), "B Hall");
}

TEST_F (EditorImpulseResponse, TheNameOpensAChooserForWavFilesAndLoadsTheAnswer)
{
    test_support::ScriptedFileChooser* chooser = nullptr;
    {
        // The editor takes ownership; the raw pointer stays valid only while the editor lives.
        auto owned = std::make_unique<test_support::ScriptedFileChooser>();
        chooser = owned.get();
        editor().setImpulseResponseChooser (std::move (owned));
    }
    const auto chosen = test_support::writeSilentWav (userFolder.folder.getChildFile ("Chosen.wav"));
    load (factory[0]);

    pillbox().onClick();
    ASSERT_EQ (chooser->requests.size(), 1u);
    EXPECT_EQ (chooser->requests[0].title, "Choose an impulse response");
    EXPECT_EQ (chooser->requests[0].filePatterns, "*.wav");
    EXPECT_EQ (chooser->requests[0].initialLocation, PluginAudioProcessor::getImpulseResponseFolder());
    // An empty answer counts as a cancel and keeps factory[0] loaded.
    chooser->answer ({});
    EXPECT_EQ (processor().getImpulseResponseFile(), factory[0]);

    // A second click must send a new request; answering it loads the file and updates the label.
    pillbox().onClick();
    chooser->answer (chosen);
    EXPECT_EQ (processor().getImpulseResponseFile(), chosen);
    EXPECT_EQ (shownName(), "Chosen");
}

// A two-tap average as a stereo file (left holds the first tap, right the second, so only their
// mean is an average): its curve falls towards Nyquist.
juce::File writeAverageWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    // With the two taps split across channels, a curve built from the channel mean sees taps of
    // 0.5 and 0.5.
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 1, 1.0f);
    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 8));
    return file;
}

// A project's state whose impulse response is the file, as a host stores it.
juce::MemoryBlock stateNaming (const juce::File& file)
{
    // An instance that was never prepared only records the path.
    PluginAudioProcessor source;
    EXPECT_TRUE (source.loadImpulseResponseFile (file));
    // This is the same tonePreType value the blocking test sets, so restoring this state keeps the
    // tone type it runs under.
    test_support::setParameter (source, "tonePreType", 10.0f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    return chunk;
}

bool isFlat (const KXD::IR::CurveDb& curve)
{
    // Exact zeros: the flat result for unreadable or missing input is all 0.0, not merely small
    // values.
    return std::all_of (curve.begin(), curve.end(), [] (double value) { return value == 0.0; });
}

// A restored impulse-response path may name a FIFO, a device or a file on a hung network mount,
// whose opening never returns: with the tone stage on Impulse Response the window still ticks, the
// curve of such a path is flat, and a regular file loaded next brings its own curve.
TEST_F (EditorImpulseResponse, APathThatWouldBlockNeverHoldsTheWindowsTick)
{
    const auto average = writeAverageWav (userFolder.folder.getChildFile ("Average.wav"));
    const auto fifo = test_support::makeFifo (userFolder.folder.getChildFile ("Pipe.wav"));
    // makeFifo returns an empty File when the platform cannot make one.
    ASSERT_NE (fifo, juce::File()) << "no FIFO could be made here";
    const auto blockingState = stateNaming (fifo);
    auto& window = editor();
    const auto curveOfWindow = [&window] { return window.getImpulseResponseCurveDb(); };

    test_support::setParameter (processor(), "tonePreType", 10.0f);
    load (average);
    // The tick is what starts the curve computation for the loaded file, so it is called before
    // polling.
    window.timerCallback();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !isFlat (curveOfWindow()); }, 30000))
        << "the regular file's curve never came";

    // Restoring records the FIFO path; the processor does not open it here, or the ASSERT on the
    // next line would never be reached.
    processor().setStateInformation (blockingState.getData(), (int) blockingState.getSize());
    ASSERT_EQ (processor().getImpulseResponseFile(), fifo);
    // The tick runs under a 30-second limit. The last argument releases any reader left waiting on
    // the FIFO, so a hung open cannot outlive the test.
    EXPECT_TRUE (test_support::returnsWithin (
        std::chrono::seconds (30), [&window] { window.timerCallback(); },
        [fifo] { test_support::releaseReaderOf (fifo); }))
        << "the tick waited for the FIFO";
    // The FIFO's curve must go flat rather than keep the average file's falling curve.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return isFlat (curveOfWindow()); }, 30000))
        << "a path that cannot be read keeps the previous file's curve";

    // Loading a regular file afterwards proves the blocked path left no stuck state behind that
    // would stop new curves.
    load (average);
    window.timerCallback();
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !isFlat (curveOfWindow()); }, 30000))
        << "the regular file loaded after it brings no curve";
}

// A host may restore a project on a thread of its own while the window is open: the window's tick,
// its label and its preset bar read the impulse-response and preset paths the restore writes.
TEST_F (EditorImpulseResponse, RestoresOnAHostThreadWhileTheWindowTicksEndOnTheLastPath)
{
    const juce::File files[] = { writeAverageWav (userFolder.folder.getChildFile ("Left.wav")),
                                 writeAverageWav (userFolder.folder.getChildFile ("Right.wav")) };
    const juce::MemoryBlock states[] = { stateNaming (files[0]), stateNaming (files[1]) };
    auto& window = editor();

    // Atomic, because the host thread writes it while the main loop reads it.
    std::atomic<bool> restoring { true };
    std::thread host (
        [this, &states, &restoring]
        {
            // The restores alternate, ending on i = 299, which is odd, so the last state names
            // files[1], "Right".
            for (int i = 0; i < 300; ++i)
                processor().setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());
            restoring = false;
        });
    // The main thread keeps ticking and pumping messages the whole time, so reads overlap the
    // host's writes.
    while (restoring)
    {
        window.timerCallback();
        test_support::pumpMessages (1);
    }
    // Joining before the checks ensures that every restore has finished.
    host.join();

    EXPECT_EQ (processor().getImpulseResponseFile(), files[1]);
    // The label catches up through messages, so it is polled rather than read at once.
    EXPECT_TRUE (test_support::pumpUntil ([this] { return shownName() == "Right"; }, 30000));
}

using IRPresetPillboxLayout = test_support::DefaultThemeTest;

TEST_F (IRPresetPillboxLayout, ThirtyPixelsHighGiveTwelvePixelArrowsAndATwentySixPixelName)
{
    KXD::IR::IRPresetPillbox box;
    box.setSize (140, 30);
    // With 2 px margins, the two 25-wide arrows split the 26 px inner height into 12 + 2 gap + 12:
    // y 2–14 and 16–28.
    EXPECT_EQ (box.getPreviousButton().getBounds(), juce::Rectangle<int> (2, 2, 25, 12));
    EXPECT_EQ (box.getNextButton().getBounds(), juce::Rectangle<int> (2, 16, 25, 12));
    // The name starts 4 px after the arrows (2 + 25 + 4 = 31) and fills the rest: 140 − 2 − 31 =
    // 107 wide, 30 − 4 = 26 high.
    EXPECT_EQ (box.getNameButton().getBounds(), juce::Rectangle<int> (31, 2, 107, 26));
    EXPECT_EQ (box.getNameButton().getText(), "No IR");
}

//==============================================================================
// The response curve.

KXD::IR::CurveDb displayGrid()
{
    dsp_core::audio_pipeline::ToneStage stage;
    // The stage must be prepared before it has a frequency grid; the curve tests evaluate at those
    // same frequencies.
    stage.prepareToPlay (48000.0, 512, 2);
    KXD::IR::CurveDb grid;
    std::copy (stage.getFrequencyGrid().begin(), stage.getFrequencyGrid().end(), grid.begin());
    return grid;
}

TEST (ImpulseResponseCurve, AUnitImpulseIsFlatAtZeroDecibels)
{
    const auto grid = displayGrid();
    std::vector<float> impulse (100, 0.0f);
    // A unit impulse has |H| = 1 at every frequency, which is 0 dB within 1e-6.
    impulse[0] = 1.0f;
    for (const auto value :
         KXD::IR::computeImpulseResponseCurve (impulse.data(), (int) impulse.size(), 48000.0, grid))
        EXPECT_NEAR (value, 0.0, 1e-6);
}

TEST (ImpulseResponseCurve, ATwoTapAverageFallsTowardsNyquistAsItsAnalyticResponse)
{
    const auto grid = displayGrid();
    const float taps[] = { 0.5f, 0.5f };
    const auto curve = KXD::IR::computeImpulseResponseCurve (taps, 2, 48000.0, grid);
    for (size_t j = 0; j < grid.size(); j += 64)
    {
        // |H| = |cos (pi f / fs)|, 0 dB at DC.
        const auto expected =
            20.0 * std::log10 (std::cos (juce::MathConstants<double>::pi * grid[j] / 48000.0));
        EXPECT_NEAR (curve[j], std::max (-60.0, expected), 0.5) << grid[j] << " Hz";
    }
    // The top grid point must fall well below the 0 dB peak at DC.
    EXPECT_LT (curve.back(), -10.0);
}

TEST (ImpulseResponseCurve, AnUnevenFilterMatchesItsAnalyticResponseAtEveryTransformSize)
{
    // Taps on even and odd positions alike, so that a real transform that mixes up its even and
    // odd halves shows; the padding picks each transform size from 4096 to 65536 in turn.
    const auto grid = displayGrid();
    const std::vector<std::pair<int, float>> taps { { 0, 1.0f }, { 1, 0.45f }, { 2, -0.2f }, { 5, 0.1f } };
    const auto analytic = [&] (double f)
    {
        std::complex<double> sum;
        for (const auto& [delay, gain] : taps)
            sum += (double) gain
                   * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * delay / 48000.0);
        // The analyser normalises to its peak, so the expected value below subtracts the analytic
        // peak over the grid.
        return 20.0 * std::log10 (std::abs (sum));
    };
    auto peak = -1000.0;
    for (const auto f : grid)
        peak = std::max (peak, analytic (f));

    KXD::IR::ImpulseResponseAnalyser analyser;
    // Lengths from 6 to 90000 samples pad the signal to different transform sizes, each checked at
    // every 16th grid point.
    for (const auto length : { 6, 5000, 9000, 20000, 40000, 65536, 90000 })
    {
        std::vector<float> signal ((size_t) length, 0.0f);
        for (const auto& [delay, gain] : taps)
            signal[(size_t) delay] = gain;
        const auto curve = analyser.compute (signal.data(), length, 48000.0, grid);
        for (size_t j = 0; j < grid.size(); j += 16)
            EXPECT_NEAR (curve[j], analytic (grid[j]) - peak, 0.5)
                << length << " samples, " << grid[j] << " Hz";
    }
}

TEST (ImpulseResponseCurve, AnAnalyserReusedAfterALongerResponseGivesTheSameCurveAsANewOne)
{
    // The analyser keeps its buffers: nothing of a long noise tail may linger under a short one.
    const auto grid = displayGrid();
    std::vector<float> noise (30000);
    // A fixed seed makes the noise, and so its curve, the same on every run.
    juce::Random random (3);
    for (auto& sample : noise)
        sample = random.nextFloat() * 2.0f - 1.0f;
    const float taps[] = { 0.5f, 0.5f };

    KXD::IR::ImpulseResponseAnalyser reused;
    const auto noiseCurve = reused.compute (noise.data(), (int) noise.size(), 48000.0, grid);
    const auto afterNoise = reused.compute (taps, 2, 48000.0, grid);
    const auto fresh = KXD::IR::ImpulseResponseAnalyser().compute (taps, 2, 48000.0, grid);
    // The noise curve must differ from the two-tap one, or the equality that follows would prove
    // nothing.
    EXPECT_NE (noiseCurve, fresh);
    EXPECT_EQ (afterNoise, fresh);
}

TEST (ImpulseResponseCurve, ADeepNotchIsHeldAtTheFloor)
{
    // 1 - z^-1 has a zero at DC; the bottom of the curve stops at -60 dB.
    const auto grid = displayGrid();
    // 1 − z⁻¹ is 0 at DC and 2 at Nyquist: near DC it drops under −60 dB and is clamped there,
    // while Nyquist becomes the 0 dB peak.
    const float taps[] = { 1.0f, -1.0f };
    const auto curve = KXD::IR::computeImpulseResponseCurve (taps, 2, 48000.0, grid);
    EXPECT_DOUBLE_EQ (*std::min_element (curve.begin(), curve.end()), -60.0);
    EXPECT_NEAR (*std::max_element (curve.begin(), curve.end()), 0.0, 1e-9);
}

TEST (ImpulseResponseCurve, NoSamplesNoRateOrNoFrequenciesGiveAFlatCurve)
{
    const auto grid = displayGrid();
    const float taps[] = { 0.5f, 0.5f };
    const KXD::IR::CurveDb unprepared {};
    // Four degenerate inputs: zero samples, zero sample rate, null data, and an all-zero grid that
    // no prepared stage produced.
    for (const auto& curve : { KXD::IR::computeImpulseResponseCurve (taps, 0, 48000.0, grid),
                               KXD::IR::computeImpulseResponseCurve (taps, 2, 0.0, grid),
                               KXD::IR::computeImpulseResponseCurve (nullptr, 2, 48000.0, grid),
                               KXD::IR::computeImpulseResponseCurve (taps, 2, 48000.0, unprepared) })
        for (const auto value : curve)
            ASSERT_EQ (value, 0.0);
}

TEST_F (EditorImpulseResponse, TheEditorsCurveFollowsTheFileAndIsFlatForOneItCannotRead)
{
    // A two-tap average written as a file, so that the file path is what shapes the curve.
    const auto file = writeAverageWav (userFolder.folder.getChildFile ("Average.wav"));
    // The reference is to the editor's own curve, which changes in place as computations finish.
    const auto& curve = editor().getImpulseResponseCurveDb();
    editor().updateImpulseResponseCurve (file);
    EXPECT_TRUE (test_support::pumpUntil ([&curve] { return curve.back() < -10.0; }, 30000));

    const auto garbage = userFolder.folder.getChildFile ("Broken.wav");
    ASSERT_TRUE (garbage.replaceWithText ("RIFF but not really"));
    // Three unreadable cases: a file with a bogus header, one that does not exist, and an empty
    // path.
    for (const auto& unreadable : { garbage, userFolder.folder.getChildFile ("Missing.wav"), juce::File() })
    {
        SCOPED_TRACE (unreadable.getFullPathName());
        // The good file is reloaded first, so going flat is a visible change from a falling curve
        // each time round.
        editor().updateImpulseResponseCurve (file);
        ASSERT_TRUE (test_support::pumpUntil ([&curve] { return !isFlat (curve); }, 30000));
        editor().updateImpulseResponseCurve (unreadable);
        EXPECT_TRUE (test_support::pumpUntil ([&curve] { return isFlat (curve); }, 30000));
    }
}
} // namespace
