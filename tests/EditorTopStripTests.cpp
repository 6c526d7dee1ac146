/*
 * Tests the editor's 32-px top strip: the order and pixel layout of its menu button, oversampling
 * selector, preset bar and undo/redo icons, then the behaviour behind them. The selector's lock
 * entry is checked against the preferences file, including from a second processor instance.
 * Undoing a factor change is checked to move the selector through the processor's posted settings
 * broadcast, not through its selection callback. The preset bar's next and previous buttons are
 * run, table-driven, over a seeded library of two patches and two curve presets, and over an empty
 * library.
 */
#include "editing/CurveEditorController.h"
#include "services/presets/PresetManager.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/PopupMenuEntries.h"
#include "support/PresetProcessorFixture.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/presets/PresetBarIcons.h"
#include "ui/presets/PresetPanel.h"

#include <gtest/gtest.h>

namespace
{
using test_support::EditorHarness;
using R = juce::Rectangle<int>;

// An empty subclass of the default-theme fixture, so that these tests are grouped under their own
// suite name.
class EditorTopStrip : public test_support::DefaultThemeTest
{
};

TEST_F (EditorTopStrip, HoldsMenuSelectorPresetBarAndUndoIconsAcrossTheWidth)
{
    EditorHarness harness (false);
    auto& editor = harness.createEditorIfNeeded();
    editor.setSize (900, 600);
    auto* strip = editor.getTopStrip();
    ASSERT_NE (strip, nullptr);
    ASSERT_EQ (strip->getBounds(), R (0, 0, 900, 32));

    // The cast yields null if the menu button is no IconButton, and the assertion below then stops
    // the test.
    auto* menu = dynamic_cast<ui_core::IconButton*> (editor.getMenuButton());
    auto* selector = editor.getOversamplingSelector();
    auto* bar = editor.getPresetPanel();
    auto* undo = editor.getUndoButton();
    auto* redo = editor.getRedoButton();
    ASSERT_TRUE (menu != nullptr && selector != nullptr && bar != nullptr && undo != nullptr
                 && redo != nullptr);

    // In order of addition, all in one centred run; only the preset bar is flexible.
    const auto& items = strip->getItems();
    ASSERT_EQ (items.size(), 5u);
    const std::array<juce::Component*, 5> order { menu, selector, bar, undo, redo };
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].component, order[i]) << i;
        EXPECT_EQ (items[i].flexible, i == 2) << i;
    }

    // 6 px of padding at either end, 4 px between items, 24-px rows inside 4 px of padding.
    const auto& style = selector->getStyle();
    // The selector is as wide as the wider of its label "OS" and its longest value "16x", plus
    // horizontal padding on both sides and 6 px more.
    const auto selectorWidth = (int) std::max (std::ceil (style.labelFont.getStringWidthFloat ("OS")),
                                               std::ceil (style.valueFont.getStringWidthFloat ("16x")))
                               + 2 * style.paddingX + 6;
    // Worked layout at 900 px: menu 6..30, selector from 34 (30 + 4 gap), redo 870..894 (900 - 6 -
    // 24), undo 842..866 (870 - 4 - 24). The bar fills from the selector's right + 4 to 838 (842 -
    // 4).
    EXPECT_EQ (menu->getBounds(), R (6, 4, 24, 24));
    EXPECT_EQ (selector->getBounds(), R (34, 4, selectorWidth, 24));
    EXPECT_EQ (redo->getBounds(), R (870, 4, 24, 24));
    EXPECT_EQ (undo->getBounds(), R (842, 4, 24, 24));
    EXPECT_EQ (bar->getBounds(), R (selector->getRight() + 4, 4, 838 - selector->getRight() - 4, 24));

    EXPECT_EQ (menu->getName(), "menu");
    EXPECT_EQ (undo->getName(), "undo");
    EXPECT_EQ (redo->getName(), "redo");
    for (auto* icon : { menu, undo, redo })
    {
        EXPECT_TRUE (icon->hasIcon()) << icon->getName();
        EXPECT_EQ (icon->getStyle(), Gui::makeTopBarIconStyle()) << icon->getName();
    }
    EXPECT_EQ (menu->getTooltip(), "Menu");

    EXPECT_EQ (selector->getLabelText(), "OS");
    EXPECT_EQ (selector->getTooltip(),
               "Oversampling: Increase internal sampling rate to mitigate aliasing artifacts.");
    EXPECT_EQ (style.valueColour, ui_core::tokens::colors()[8]);
    juce::StringArray texts;
    std::vector<int> ids;
    for (const auto& entry : test_support::entriesOf (selector->buildPopupMenu()))
    {
        texts.add (entry.separator ? "-" : entry.text);
        ids.push_back (entry.separator ? 0 : entry.id);
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "1x|2x|4x|8x|16x|-|Lock as default");
    // Ids are the factor index plus one (1x is 1, 16x is 5); the separator is recorded as 0 here
    // only so that the two lists stay aligned.
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3, 4, 5, 0, ui_core::InlineComboBox::toggleItemId }));
    EXPECT_EQ (selector->getSelectedId(), 1);

    const auto& barStyle = bar->getStyle();
    EXPECT_EQ (barStyle.saveButtonWidth, 28);
    EXPECT_EQ (barStyle.columnGap, 4);
    EXPECT_EQ (barStyle.borderAlpha, 0.0f);
    EXPECT_EQ (barStyle.backgroundColour, ui_core::tokens::colors()[0]);
    EXPECT_EQ (bar->presetMenu.getNameButton().getText(), "Init");

    for (const float scale : { 1.0f, 2.0f })
    {
        // x = 3 lies inside the 6 px left padding and y = 16 is the strip's vertical middle, both
        // scaled with the render. juce::String (scale, 0) gives "1" or "2" for the file name.
        const auto image = test_support::renderComponent (*strip, scale);
        test_support::saveImage (image, "EditorTopStrip_900_" + juce::String (scale, 0) + "x");
        // The padding beside the menu icon shows the strip's fill.
        EXPECT_TRUE (
            test_support::coloursNear (test_support::pixelAt (image, (int) (3 * scale), (int) (16 * scale)),
                                       ui_core::tokens::colors()[0]));
    }
}

//==============================================================================
// The lock as the preferences file holds it.
std::pair<bool, int> storedLock()
{
    const auto preferences = PluginAudioProcessor::openPreferences();
    // The defaults false and -1 show up when the preferences file holds no lock keys.
    return { preferences->getBoolValue ("oversamplingLocked", false),
             preferences->getIntValue ("oversamplingLockedIndex", -1) };
}

test_support::MenuEntry entryWithId (ui_core::InlineComboBox& selector, int id)
{
    for (auto& entry : test_support::entriesOf (selector.buildPopupMenu()))
        if (!entry.separator && entry.id == id)
            return entry;
    // The failure is non-fatal, so a default entry is returned and the caller carries on.
    ADD_FAILURE() << "no entry " << id;
    return {};
}

// Picks an entry as the user does in the open menu.
void choose (ui_core::InlineComboBox& selector, int id)
{
    auto entry = entryWithId (selector, id);
    // Stops here, without calling anything, when the entry has no action, as with the default
    // entry from a missing id.
    ASSERT_TRUE (entry.action != nullptr);
    entry.action();
}

TEST_F (EditorTopStrip, LockAsDefaultStoresTheActiveFactorAndAManualChoiceReleasesIt)
{
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    // Index 2 is 4x, so the selector shows id 3 (index + 1).
    processor.setOversamplingIndex (2); // 4x
    auto& editor = harness.createEditorIfNeeded();
    auto& selector = *editor.getOversamplingSelector();
    ASSERT_EQ (selector.getSelectedId(), 3);
    const auto lock = ui_core::InlineComboBox::toggleItemId;

    choose (selector, lock);
    EXPECT_EQ (storedLock(), std::make_pair (true, 2));
    EXPECT_TRUE (entryWithId (selector, lock).ticked);
    // The lock is no edit of the sound: no step, and the selection stays.
    EXPECT_FALSE (processor.getUndoManager().canUndo());
    EXPECT_EQ (selector.getSelectedId(), 3);

    // The factor is moved underneath the lock. Toggling the lock off then stores the factor active
    // at that moment (1), not the locked one (2).
    processor.setOversamplingIndex (1);
    choose (selector, lock);
    EXPECT_EQ (storedLock(), std::make_pair (false, 1));
    EXPECT_FALSE (entryWithId (selector, lock).ticked);

    choose (selector, lock);
    ASSERT_EQ (storedLock(), std::make_pair (true, 1));
    // A manual pick while locked clears the stored lock, writing index 0, and goes through undo as
    // a normal edit. Processor index 3 is id 4 minus one.
    choose (selector, 4); // 8x by hand
    EXPECT_EQ (storedLock(), std::make_pair (false, 0));
    EXPECT_EQ (processor.getSettings().oversamplingIndex.load(), 3);
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Change Oversampling");

    // Another instance's editor locks the factor: this menu's tick follows the file.
    PluginAudioProcessor other;
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor (other.createEditorIfNeeded());
    auto* otherSelector = dynamic_cast<PluginProcessorEditor&> (*otherEditor).getOversamplingSelector();
    ASSERT_NE (otherSelector, nullptr);
    // The tick is read back from the shared preferences file, not kept per editor, so this
    // selector reflects a lock set elsewhere.
    choose (*otherSelector, lock);
    EXPECT_TRUE (entryWithId (selector, lock).ticked);
    // Releases the second editor while its processor is still alive.
    otherEditor.reset();
}

TEST_F (EditorTopStrip, UndoOfAnOversamplingChangeMovesTheSelectorWithoutANewStep)
{
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    auto& editor = harness.createEditorIfNeeded();
    auto& selector = *editor.getOversamplingSelector();
    auto& undoManager = processor.getUndoManager();

    choose (selector, 3); // 4x
    ASSERT_EQ (processor.getSettings().oversamplingIndex.load(), 2);
    ASSERT_EQ (undoManager.getUndoDescription(), "Change Oversampling");
    // Choosing the factor that is already active records nothing (the one undo below empties the
    // history).
    choose (selector, 3);

    // Wraps the selector's callback so that any call made by the undo is counted. Undo must move
    // the selector without a user pick, which would record a new step.
    int picks = 0;
    auto pick = selector.onItemSelected;
    selector.onItemSelected = [&picks, pick] (int id)
    {
        ++picks;
        pick (id);
    };
    // Exactly one step exists (4x), so this undo returns the index to 0 (1x) and leaves nothing to
    // undo. The redo entry keeps the description.
    editor.getUndoButton()->onClick();
    ASSERT_EQ (processor.getSettings().oversamplingIndex.load(), 0);
    // The processor announces the change through its settings broadcast, which is posted.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return selector.getSelectedId() == 1; }));
    EXPECT_EQ (picks, 0);
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getRedoDescription(), "Change Oversampling");
}

//==============================================================================
// A library of two full patches with different curves and two curve presets, in the user folders
// of the harness's home.
struct SeededLibrary
{
    std::vector<juce::File> entries; // in the order the bar steps through them

    explicit SeededLibrary (PluginAudioProcessor& processor)
    {
        auto& patches = processor.getPluginPresetManager();
        auto& curves = processor.getTransferFunctionPresetManager();
        auto& controller = processor.getController();
        auto& undoManager = processor.getUndoManager();

        auto writePatch = [&] (const juce::String& name)
        {
            juce::MemoryBlock bytes;
            // The file is written from the bytes savePluginPreset fills. The returned file is the
            // exact path that the bar is later expected to load.
            const auto file = patches.getUserFolder().getChildFile (name + ".kxdpreset");
            processor.savePluginPreset (bytes, file);
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
            return file;
        };
        // Nine and eight lanes: both differ from the initial ten, so that loading either is a step.
        controller.removeLane (9);
        // Each patch is saved right after its own lane removal, so the two files differ from each
        // other and from the ten-lane start.
        const auto warm = writePatch ("A Warm");
        controller.removeLane (8);
        const auto hot = writePatch ("B Hot");
        // Two undos return the controller to ten lanes, and clearing the history leaves the tests
        // with no prior steps. Without this, the undo-description checks could see seeding steps.
        undoManager.undo();
        undoManager.undo();
        undoManager.clearUndoHistory();

        auto writeCurve = [&] (const juce::String& name, double drive)
        {
            const auto file = curves.getUserFolder().getChildFile (name + ".tfunc");
            const auto bytes = test_support::curvePresetBytes (test_support::driveCurve (drive));
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
            return file;
        };
        const auto soft = writeCurve ("C Soft", 1.5);
        // Drives 1.5 and 12.0 give two distinct curves, so each curve preset is a real change.
        const auto hard = writeCurve ("D Hard", 12.0);
        // Rescanning makes both managers list the newly written files before the editor is
        // created.
        patches.rescan();
        curves.rescan();
        entries = { warm, hot, soft, hard };
    }
};

struct StepCase
{
    const char* name;
    // step is only tested for its sign (positive presses next, otherwise previous). loaded is the
    // index into the library of the entry expected after the press.
    int current; // index into the library, -1 for no current preset
    int step;
    int loaded;
};

class PresetBarStep : public test_support::DefaultThemeTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (PresetBarStep, WalksFullPatchesThenCurvePresetsWithWrapAround)
{
    const auto& c = GetParam();
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    const SeededLibrary library (processor);
    auto& editor = harness.createEditorIfNeeded();
    auto* bar = editor.getPresetPanel();
    ASSERT_NE (bar, nullptr);
    // A negative current clears the preset path, so the bar starts with no current entry.
    if (c.current >= 0)
        processor.setCurrentPresetFile (library.entries[(size_t) c.current]);
    else
        processor.setPluginPresetPath ({});

    auto& button = c.step > 0 ? bar->getNextButton() : bar->getPreviousButton();
    ASSERT_TRUE (button.onClick != nullptr);
    button.onClick();

    const auto& expected = library.entries[(size_t) c.loaded];
    EXPECT_EQ (processor.getPluginPresetManager().getCurrentPresetFile(), expected);
    const auto name = expected.getFileNameWithoutExtension();
    // The undo label follows the loaded file's kind: ".tfunc" gives "Load Transfer Function: ",
    // anything else "Load Plugin Preset: ". For example, loading entry 2 gives "Load Transfer
    // Function: C Soft".
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(),
               (expected.hasFileExtension ("tfunc") ? "Load Transfer Function: " : "Load Plugin Preset: ")
                   + name);
    EXPECT_EQ (bar->presetMenu.getNameButton().getText(), name);
}

INSTANTIATE_TEST_SUITE_P (EditorTopStrip, PresetBarStep,
                          ::testing::Values (StepCase { "next_after_last_patch_is_first_curve", 1, 1, 2 },
                                             StepCase { "next_from_last_entry_wraps", 3, 1, 0 },
                                             StepCase { "previous_from_first_wraps", 0, -1, 3 },
                                             StepCase { "next_without_current_is_first", -1, 1, 0 },
                                             StepCase { "previous_without_current_is_last", -1, -1, 3 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorTopStrip, SteppingAnEmptyLibraryChangesNothing)
{
    EditorHarness harness (false);
    auto& processor = harness.getProcessor();
    auto& editor = harness.createEditorIfNeeded();
    ASSERT_TRUE (processor.getPluginPresetManager().getPresetList().empty());
    ASSERT_TRUE (processor.getTransferFunctionPresetManager().getPresetList().empty());
    juce::MemoryBlock before;
    // The processor state is snapshotted so that the two presses can be shown to leave it
    // byte-for-byte unchanged.
    processor.getStateInformation (before);

    editor.getPresetPanel()->getNextButton().onClick();
    editor.getPresetPanel()->getPreviousButton().onClick();

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_FALSE (processor.getUndoManager().canUndo());
    // The bar keeps showing "Init", as it does on a fresh editor.
    EXPECT_EQ (editor.getPresetPanel()->presetMenu.getNameButton().getText(), "Init");
}
} // namespace
