/*
 * Each test works through one editor harness: SetUp writes three encoded curve presets into the
 * processor's user folder, and openOnPresetTool then sets the lane and tool on the processor,
 * builds the editor and lends it the fixture's scripted chooser. The tests press the tool's
 * buttons with a mouse driver, answer the chooser by hand, and check the lane's presetSourcePath,
 * the undo description, the files on disk and any overlay shown. SetUp must run before
 * openOnPresetTool, and tool(), browser() and click() need an open editor. A save has two steps: a
 * click that records a request, then chooser.answer, which runs the editor's callback.
 */
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "services/ArtistSettings.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ReadOnlyFolder.h"
#include "support/SampledCurve.h"
#include "support/ScriptedFileChooser.h"
#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/presets/DeleteConfirmDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

// The curve preset tool as the editor wires it: stepping through the user's curve presets into the
// selected lane, saving the lane as a preset through a file chooser, and closing the lane browser
// when another tool takes over.
namespace
{
using test_support::EditorHarness;
using transfer_function_editor::EditingTool;
using transfer_function_editor::PresetTool;

// Lends the editor a chooser the test keeps, so that the test can answer after the editor closed.
class LentChooser : public Gui::FileChooserLauncher
{
public:
    // Keeps only a reference, so the ScriptedFileChooser must outlive this object; the fixture's
    // member does, even after the editor that owns this launcher is closed.
    explicit LentChooser (test_support::ScriptedFileChooser& c)
        : chooser (c)
    {
    }
    // Hands both the request and the callback to the scripted chooser, which keeps the request in
    // chooser.requests and holds the callback until the test calls answer.
    void launch (const Gui::FileChooserRequest& request,
                 std::function<void (const juce::File&)> onChosen) override
    {
        chooser.launch (request, std::move (onChosen));
    }
    // Open state comes from the shared chooser, so the editor sees the same state the test drives.
    bool isOpen() const override { return chooser.isOpen(); }

private:
    // Borrowed, not owned: the editor owns the LentChooser through a unique_ptr, and the test owns
    // the chooser.
    test_support::ScriptedFileChooser& chooser;
};

class EditorPresetTool : public test_support::DefaultThemeTest
{
protected:
    void SetUp() override
    {
        DefaultThemeTest::SetUp();
        // The folder comes from the processor's own preset manager, so the files written here are
        // the ones the browser lists and the chooser starts in.
        userFolder = processor().getTransferFunctionPresetManager().getUserFolder();
        ASSERT_TRUE (userFolder.createDirectory());
        // Three presets with different curves, listed A-Z.
        int shape = 1;
        // The powers are 1, 2 and 3, so Alpha is x, Bravo x^2 and Charlie x^3. At x = 0.5 that
        // gives 0.5, 0.25 and 0.125, which keeps the loaded curves apart.
        for (const auto* name : { "Alpha", "Bravo", "Charlie" })
        {
            const auto power = shape++;
            writePreset (name,
                         test_support::sampledCurve ([power] (double x) { return std::pow (x, power); }));
        }
        // The save path stamps this name into the preset metadata and the name button's tooltip,
        // as the save tests check.
        Gui::saveArtistName ("Test Artist");
    }

    juce::File writePreset (const juce::String& name, const std::vector<double>& curve)
    {
        // The author string becomes the "by Maker of Alpha" part of the tooltip once a preset is
        // loaded.
        const auto encoded = Service::encodeTransferFunctionPreset (curve, "Maker of " + name);
        // EXPECT rather than ASSERT, because gtest's fatal ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE (encoded.ok);
        // The .tfunc extension matches the "*.tfunc" pattern that the save request carries.
        auto file = userFolder.getChildFile (name + ".tfunc");
        EXPECT_TRUE (file.replaceWithData (encoded.data.getData(), encoded.data.getSize()));
        return file;
    }

    // Opens the editor on the Preset tool with a lane selected and a scripted save chooser.
    PluginProcessorEditor& openOnPresetTool (int lane = 0)
    {
        // The lane and editing mode are set on the processor before the editor exists, so the
        // editor opens straight on that lane and the Preset tool. The chooser can only be set
        // after creation.
        processor().setLastSelectedLane (lane);
        processor().setEditingMode ((int) EditingTool::Preset);
        auto& editor = harness.createEditorIfNeeded();
        editor.setCurvePresetChooser (std::make_unique<LentChooser> (chooser));
        return editor;
    }

    PluginAudioProcessor& processor() { return harness.getProcessor(); }
    dsp_core::LaneMixer& lanes() { return processor().getController().getLaneModel(); }
    // Returns null whenever another tool is active, which is why each test asserts it before use;
    // selecting a lane can switch the tool.
    PresetTool* tool()
    {
        auto* panel = harness.getEditor()->getTransferFunctionPanel();
        auto* coordinator = panel->getToolCoordinator();
        return coordinator->getActiveTool() == EditingTool::Preset ? coordinator->getPresetTool() : nullptr;
    }
    Service::PresetBrowserController& browser() { return *harness.getEditor()->getLaneBrowserController(); }
    // No bounds check: the lane index must exist in the model.
    juce::String lanePath (int lane) { return lanes().lanes[(size_t) lane].presetSourcePath; }

    void click (juce::Component& button)
    {
        // The button's centre is mapped into the tool's coordinates, because the driver clicks
        // relative to the tool component.
        test_support::MouseDriver (*tool()).click (
            tool()->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat());
    }

    EditorHarness harness { false };
    test_support::ScriptedFileChooser chooser;
    juce::File userFolder;
};

TEST_F (EditorPresetTool, NextOnANeverLoadedListLoadsTheLibraryWithoutShowingItAndTheFirstPreset)
{
    openOnPresetTool();
    ASSERT_NE (tool(), nullptr);
    ASSERT_TRUE (browser().results.empty());
    // Counts the browser's open and close requests; equal counts mean that any opening was undone
    // within the same click.
    int opened = 0, closed = 0;
    browser().onOpenRequested = [&] { ++opened; };
    browser().onCloseRequested = [&] { ++closed; };

    click (tool()->getNextButton());
    EXPECT_EQ (browser().results.size(), 3u);
    EXPECT_FALSE (browser().isOpen);
    EXPECT_EQ (opened, closed) << "shown, if at all, only for as long as the call";
    EXPECT_EQ (browser().selectedIndex, 0);
    EXPECT_EQ (lanePath (0), userFolder.getChildFile ("Alpha.tfunc").getFullPathName());
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Preset into Lane");
    EXPECT_EQ (tool()->getPresetName(), "Alpha");
    EXPECT_EQ (tool()->getNameButton().getTooltip(), "Curve Preset: Alpha by Maker of Alpha");
    // The lane holds the preset's curve: x^1 at x = 0.5.
    EXPECT_NEAR (lanes().lanes[0].table[(size_t) (0.75 * 16383)], 0.5, 1e-3);
}

TEST_F (EditorPresetTool, StepsOneItemFromThePresetTheLaneHoldsAndWrapsAround)
{
    openOnPresetTool();
    ASSERT_NE (tool(), nullptr);
    const auto alpha = userFolder.getChildFile ("Alpha.tfunc").getFullPathName();
    const auto bravo = userFolder.getChildFile ("Bravo.tfunc").getFullPathName();
    const struct
    {
        const char* name;
        juce::String laneHolds;
        int browserSelection;
        bool forward;
        const char* expected;
    } cases[] = {
        { "previous with nothing selected: the last", {}, -1, false, "Charlie" },
        { "next after the last: the first", {}, 2, true, "Alpha" },
        { "previous from the first: the last", {}, 0, false, "Charlie" },
        { "next from the lane's preset, wherever the selection", bravo, 0, true, "Charlie" },
        { "previous from the lane's preset", bravo, 2, false, "Alpha" },
        { "a lane path that is not in the list: from the selection", "/nowhere/Zulu.tfunc", 1, true,
          "Charlie" },
        { "a lane path that is a folder: from the selection", userFolder.getFullPathName(), 0, true,
          "Bravo" },
    };
    juce::ignoreUnused (alpha);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from the same state: a fresh library, a closed browser, then the given
        // selection and lane path, so no case depends on the click before it. For example, the
        // lane holds Bravo (index 1) and next gives index 2, Charlie, whatever the selection is.
        browser().reloadLocalLibrary();
        browser().requestClose();
        browser().setSelectedIndex (c.browserSelection);
        // A path that names no listed file, such as a missing file or the folder itself, makes the
        // step start from the browser selection instead: selection 0 plus next gives Bravo.
        lanes().lanes[0].presetSourcePath = c.laneHolds.toStdString();
        click (c.forward ? tool()->getNextButton() : tool()->getPreviousButton());
        // Only the file name is compared, so each case is checked by the preset it landed on.
        EXPECT_EQ (juce::File (lanePath (0)).getFileNameWithoutExtension(), c.expected);
    }
}

TEST_F (EditorPresetTool, SavingUnderANameWritesThatPresetAndShowsItWithTheArtist)
{
    // Lane 2 is used so the test shows that the save reads and updates the selected lane, not lane
    // 0.
    openOnPresetTool (2);
    ASSERT_NE (tool(), nullptr);
    click (tool()->getSaveButton());
    ASSERT_EQ (chooser.requests.size(), 1u);
    const auto& request = chooser.requests.front();
    EXPECT_EQ (request.title, "Save Curve Preset");
    EXPECT_EQ (request.filePatterns, "*.tfunc");
    EXPECT_EQ (request.initialLocation, userFolder);
    // The flags are a bit mask, so each mode is tested on its own bit.
    EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    // The answer has no extension; the saved file gets ".tfunc" added, giving MyCurve.tfunc.
    chooser.answer (userFolder.getChildFile ("MyCurve"));
    const auto saved = userFolder.getChildFile ("MyCurve.tfunc");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (lanePath (2), saved.getFullPathName());
    EXPECT_EQ (tool()->getPresetName(), "MyCurve");
    EXPECT_EQ (tool()->getNameButton().getTooltip(), "Curve Preset: MyCurve by Test Artist");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));
    const auto decoded =
        Service::decodeTransferFunctionPreset (bytes.getData(), (int) bytes.getSize(), 16384);
    ASSERT_TRUE (decoded.ok);
    const auto& table = lanes().lanes[2].table;
    for (const size_t i : { (size_t) 0, (size_t) 4000, (size_t) 16383 })
        EXPECT_NEAR (decoded.table[i], table[i], 1e-6) << i; // stored as floats
    EXPECT_EQ (Service::readTransferFunctionPresetMetadata (bytes.getData(), (int) bytes.getSize()).artist,
               "Test Artist");

    // A cancelled chooser changes nothing.
    click (tool()->getSaveButton());
    // An empty File stands for a cancelled chooser.
    chooser.answer ({});
    EXPECT_EQ (lanePath (2), saved.getFullPathName());
}

// A typed name gets the extension added, never put in place of the part after its last dot; when
// the name so made is another existing preset, the user is asked before it is replaced (the chooser
// itself asks about a name typed with the extension).
TEST_F (EditorPresetTool, AnExtensionAddedToATypedNameNeverReplacesAnotherPresetUnasked)
{
    // Records whether the replace question should appear and, when it does, which button the test
    // presses.
    enum class Reply
    {
        notAsked,
        replace,
        cancel
    };
    const struct
    {
        const char* name;
        const char* chosen;
        std::vector<const char*> existing; // besides Alpha, Bravo and Charlie
        Reply reply;
        const char* written; // nullptr: nothing saved
    } cases[] = {
        { "a dot in the name", "Drive 1.5", { "Drive 1.tfunc" }, Reply::notAsked, "Drive 1.5.tfunc" },
        { "a version in the name", "Lead v1.2", { "Lead v1.tfunc" }, Reply::notAsked, "Lead v1.2.tfunc" },
        { "another preset, replaced when asked", "Alpha", {}, Reply::replace, "Alpha.tfunc" },
        { "another preset, kept on Cancel", "Alpha", {}, Reply::cancel, nullptr },
        { "chosen with the extension: the chooser asked", "Bravo.tfunc", {}, Reply::notAsked, "Bravo.tfunc" },
        { "the extension in capitals", "Loud.TFUNC", {}, Reply::notAsked, "Loud.TFUNC" },
    };
    openOnPresetTool (1);
    ASSERT_NE (tool(), nullptr);
    auto& editor = *harness.getEditor();
    // The editor with the question showing is pictured only once, for the first case that asks.
    bool pictured = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Files made here stay for later cases, which still only check their own names.
        for (const auto* name : c.existing)
            ASSERT_TRUE (userFolder.getChildFile (name).replaceWithText ("old bytes"));
        // Every file's bytes are taken before the save, so that any file other than the expected
        // one can be shown to be untouched.
        std::map<juce::String, juce::MemoryBlock> before;
        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false))
            file.loadFileAsData (before[file.getFileName()]);
        const auto pathBefore = lanePath (1);

        click (tool()->getSaveButton());
        chooser.answer (userFolder.getChildFile (c.chosen));

        // A SafePointer turns null once the overlay is deleted, so the later null checks are
        // sound.
        juce::Component::SafePointer<DeleteConfirmDialogOverlay> question (
            editor.getCurvePresetReplaceQuestion());
        if (c.reply == Reply::notAsked)
        {
            EXPECT_EQ (question, nullptr);
        }
        else
        {
            ASSERT_NE (question, nullptr);
            EXPECT_EQ (question->getParentComponent(), &editor);
            // The question covers the whole editor, so nothing under it can be clicked.
            EXPECT_EQ (question->getBounds(), editor.getLocalBounds());
            auto& dialog = question->dialog;
            EXPECT_EQ (dialog.getMessage(), "\"Alpha.tfunc\" already exists. Do you want to replace it?");
            EXPECT_EQ (dialog.getDeleteButton().getText(), "Replace");
            EXPECT_EQ (lanePath (1), pathBefore) << "nothing saved before the answer";
            if (!pictured)
            {
                pictured = true;
                for (const float scale : { 1.0f, 2.0f })
                    test_support::saveImage (test_support::renderComponent (editor, scale),
                                             "EditorPresetTool_replaceQuestion_" + juce::String (scale, 0)
                                                 + "x");
            }
            // Both buttons are cast to Component& so that the conditional expression has one type.
            auto& button = c.reply == Reply::replace ? (juce::Component&) dialog.getDeleteButton()
                                                     : (juce::Component&) dialog.getCancelButton();
            test_support::MouseDriver (editor).click (
                editor.getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat());
            // Either answer removes the question.
            EXPECT_EQ (editor.getCurvePresetReplaceQuestion(), nullptr);
        }

        // For example, "Drive 1.5" must write "Drive 1.5.tfunc" and leave "Drive 1.tfunc" with its
        // old bytes.
        for (const auto& [name, bytes] : before)
        {
            if (c.written != nullptr && name == c.written)
                continue;
            juce::MemoryBlock after;
            userFolder.getChildFile (name).loadFileAsData (after);
            EXPECT_TRUE (after == bytes) << name << " was changed";
        }
        // With nothing written, the lane keeps its path and the case ends there.
        if (c.written == nullptr)
        {
            EXPECT_EQ (lanePath (1), pathBefore);
            continue;
        }
        const auto written = userFolder.getChildFile (c.written);
        EXPECT_EQ (lanePath (1), written.getFullPathName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes));
        EXPECT_EQ (
            Service::readTransferFunctionPresetMetadata (bytes.getData(), (int) bytes.getSize()).artist,
            "Test Artist");
    }
}

TEST_F (EditorPresetTool, NoLaneOrAnEmptyLaneOpensNoChooser)
{
    openOnPresetTool();
    ASSERT_NE (tool(), nullptr);
    // A copy of the table, put back after the empty-lane check so that the later steps have a lane
    // with content.
    auto table = lanes().lanes[0].table;
    lanes().lanes[0].table.clear();
    click (tool()->getSaveButton());
    EXPECT_TRUE (chooser.requests.empty()) << "empty lane";
    lanes().lanes[0].table = table;

    // -1 selects no lane.
    processor().getController().setSelectedLane (-1);
    ASSERT_NE (tool(), nullptr);
    // The tool's buttons are off without a lane; the request it would send is refused all the same.
    tool()->onSaveCurve();
    EXPECT_TRUE (chooser.requests.empty()) << "no lane";

    // Selecting a lane switches to the tool of its content.
    processor().getController().setSelectedLane (0);
    // Selecting a lane switched to another tool, so Preset is made active again before the click.
    harness.getEditor()->getTransferFunctionPanel()->getToolCoordinator()->setActiveTool (
        EditingTool::Preset);
    ASSERT_NE (tool(), nullptr);
    click (tool()->getSaveButton());
    EXPECT_EQ (chooser.requests.size(), 1u) << "and with both, it opens";
}

TEST_F (EditorPresetTool, AFolderThatCannotBeWrittenKeepsEverythingAndSaysSo)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    openOnPresetTool (1);
    ASSERT_NE (tool(), nullptr);
    const auto before = lanePath (1);
    const auto nameBefore = tool()->getPresetName();
    click (tool()->getSaveButton());
    {
        // The folder is read-only only while the chooser's answer is handled, and writable again
        // after this block.
        test_support::ReadOnlyFolder readOnly (userFolder);
        ASSERT_TRUE (readOnly.isActive());
        chooser.answer (userFolder.getChildFile ("MyCurve.tfunc"));
    }
    EXPECT_FALSE (userFolder.getChildFile ("MyCurve.tfunc").exists());
    // A failed write must also leave no temporary files behind.
    EXPECT_TRUE (userFolder.findChildFiles (juce::File::findFiles, false, "*.tmp*").isEmpty());
    EXPECT_EQ (lanePath (1), before);
    EXPECT_EQ (tool()->getPresetName(), nameBefore);
    auto* error = harness.getEditor()->getErrorOverlay();
    ASSERT_NE (error, nullptr);
    EXPECT_TRUE (error->isShowing());
    EXPECT_EQ (error->getBounds(), harness.getEditor()->getLocalBounds());
    for (const float scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (*harness.getEditor(), scale),
                                 "EditorPresetTool_saveError_" + juce::String (scale, 0) + "x");

    // A click dismisses it, on the next turn.
    test_support::MouseDriver (*harness.getEditor()).click ({ 20.0f, 20.0f });
    // The dismissal happens on a later message turn, so the message loop is pumped until the
    // overlay is gone.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return harness.getEditor()->getErrorOverlay() == nullptr; }));
}

TEST_F (EditorPresetTool, AnAnswerAfterTheEditorClosedOrItsLaneWentWritesNothing)
{
    openOnPresetTool (3);
    click (tool()->getSaveButton());
    // The chooser still holds the closed editor's callback; answering afterwards must write
    // nothing.
    harness.closeEditor();
    chooser.answer (userFolder.getChildFile ("Late.tfunc"));
    EXPECT_FALSE (userFolder.getChildFile ("Late.tfunc").exists());

    openOnPresetTool (3);
    const auto pathOfNext = lanePath (4);
    click (tool()->getSaveButton());
    processor().getController().removeLane (3); // lane 4 moves into index 3
    chooser.answer (userFolder.getChildFile ("Gone.tfunc"));
    EXPECT_FALSE (userFolder.getChildFile ("Gone.tfunc").exists());
    // The removal shifted lane 4 into index 3, and the late answer must not write over it.
    EXPECT_EQ (lanePath (3), pathOfNext);
}

TEST_F (EditorPresetTool, LeavingThePresetToolClosesTheLaneBrowserOnTheNextTurnAndStoresTheTool)
{
    openOnPresetTool();
    // Reloading here leaves the browser open, as the next assertion requires.
    browser().reloadLocalLibrary();
    ASSERT_TRUE (browser().isOpen);
    harness.getEditor()->getTransferFunctionPanel()->getToolCoordinator()->setActiveTool (EditingTool::Paint);
    // The tool switch reaches the processor at once, while the browser's closing waits for the
    // next turn.
    EXPECT_EQ (processor().getEditingMode(), (int) EditingTool::Paint);
    EXPECT_TRUE (browser().isOpen);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !browser().isOpen; }));
}

TEST_F (EditorPresetTool, BytesThatAreNoCurvePresetLoadNothing)
{
    auto& editor = openOnPresetTool();
    const auto stepsBefore = processor().getUndoManager().getUndoDescriptions().size();
    const char junk[] = "not a preset";
    // sizeof counts the terminating null too, so 13 bytes are passed.
    EXPECT_FALSE (editor.loadLanePresetData (junk, sizeof (junk), userFolder.getChildFile ("Junk.tfunc")));
    EXPECT_EQ (processor().getUndoManager().getUndoDescriptions().size(), stepsBefore);
    // The failed load adds no undo step and leaves the lane's path empty.
    EXPECT_TRUE (lanePath (0).isEmpty());
}
} // namespace

namespace
{
// The scripted editor scenario's curve-preset part, through the window's peer: a stroke on the
// selected lane, Next on the Preset tool loads the first curve preset over it, the lane is saved
// as a preset of its own, and Ctrl+Z takes the load back, leaving the stroke.
TEST_F (EditorPresetTool, ScenarioPaintStepSaveAndUndo)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    // This is the same setup as openOnPresetTool, but opened on the Paint tool so that a stroke
    // can be drawn first.
    processor().setLastSelectedLane (0);
    processor().setEditingMode ((int) EditingTool::Paint);
    auto& editor = harness.createEditorIfNeeded();
    editor.setCurvePresetChooser (std::make_unique<LentChooser> (chooser));
    // The events go through the window's peer and are null without one, so the scenario asserts
    // them first.
    auto* events = harness.getEvents();
    ASSERT_NE (events, nullptr);
    auto* panel = editor.getTransferFunctionPanel();
    auto* display = panel->getVisualizer();
    // The visualizer's bounds in editor coordinates, which the peer events use.
    const auto area = editor.getLocalArea (display, display->getLocalBounds()).toFloat();

    // The stroke runs along 20% of the height, from 30% to 70% of the width, in ten drags of 4%
    // each: 0.34, 0.38, up to 0.70.
    events->press ({ area.getX() + area.getWidth() * 0.3f, area.getY() + area.getHeight() * 0.2f });
    for (int i = 1; i <= 10; ++i)
        events->drag ({ area.getX() + area.getWidth() * (0.3f + 0.04f * (float) i),
                        area.getY() + area.getHeight() * 0.2f });
    events->release ({ area.getX() + area.getWidth() * 0.7f, area.getY() + area.getHeight() * 0.2f });
    ASSERT_EQ (processor().getUndoManager().getUndoDescription(), "Paint Stroke");
    // A copy of the lane after the stroke, to compare with the table after undo.
    const std::vector<double> stroked (lanes().lanes[0].table.begin(), lanes().lanes[0].table.end());

    panel->getToolCoordinator()->setActiveTool (EditingTool::Preset);
    ASSERT_NE (tool(), nullptr);
    auto centreOf = [&] (juce::Component& c)
    { return editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat(); };
    events->press (centreOf (tool()->getNextButton()));
    events->release (centreOf (tool()->getNextButton()));
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Load Preset into Lane");
    EXPECT_EQ (tool()->getPresetName(), "Alpha");

    events->press (centreOf (tool()->getSaveButton()));
    events->release (centreOf (tool()->getSaveButton()));
    ASSERT_EQ (chooser.requests.size(), 1u);
    chooser.answer (userFolder.getChildFile ("Scenario"));
    EXPECT_TRUE (userFolder.getChildFile ("Scenario.tfunc").existsAsFile());
    EXPECT_EQ (tool()->getPresetName(), "Scenario");

    // One Ctrl+Z takes back the load, which shows that the save added no undo step of its own.
    EXPECT_TRUE (events->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (processor().getUndoManager().getUndoDescription(), "Paint Stroke");
    const auto& table = lanes().lanes[0].table;
    ASSERT_EQ (table.size(), stroked.size());
    // The table matches the stroke value for value, so the undo restored it exactly.
    EXPECT_TRUE (std::equal (table.begin(), table.end(), stroked.begin()));
}
} // namespace
