#include "x_server/AcceptanceFixture.h"

#include "editing/CurveEditorController.h"
#include "support/ComponentImages.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/menu/LogoMenuPanel.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
#include "ui/presets/PresetPanel.h"
#include "x_server/ShownMenuItems.h"

#include <X11/keysym.h>

// The editor from a user's side, one step after another on one window while the sine plays:
// pointer and keys through the X server, a picture after each step that changed where the step
// acts and nowhere else, and the models and the undo history as the step leaves them.
namespace acceptance
{
namespace
{
using R = juce::Rectangle<int>;
using transfer_function_editor::EditingTool;

class Acceptance : public AcceptanceFixture
{
protected:
    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return processor().getController();
    }
    transfer_function_editor::TransferFunctionPanel& curvePanel()
    {
        return *editor->getTransferFunctionPanel();
    }
    ui_core::WaveformVisualizer& curveDisplay() { return *curvePanel().getVisualizer(); }
    Gui::PresetPanel& presetBar() { return *editor->getPresetPanel(); }
    ui_core::IconButton& undoIcon() { return *editor->getUndoButton(); }
    int laneCount() { return processor().getTransferFunction().getLaneMixer().numLanes.load(); }

    // The lanes as the preset file keeps them, without the counter of lane ids (ids are never
    // given out twice, so a lane added and taken back leaves it one further on).
    juce::String lanes()
    {
        auto tree = processor().getTransferFunction().getLaneMixer().toValueTree();
        tree.removeProperty ("nextLaneId", nullptr);
        return tree.toXmlString();
    }

    juce::RectangleList<int> regionOf (std::initializer_list<const juce::Component*> components) const
    {
        juce::RectangleList<int> region;
        for (const auto* component : components)
            region.add (pictures->areaOf (component));
        return region;
    }

    bool undoShows (const juce::String& step)
    {
        return eventually (
            [&]
            {
                return controller().getUndoDescription() == step && undoIcon().isEnabled()
                       && undoIcon().getTooltip() == "Undo: " + step;
            });
    }

    // The curve panel and the glow that the curve spills over the display's edges, with more.
    juce::RectangleList<int> curveRegion (std::initializer_list<const juce::Component*> more) const
    {
        auto region = regionOf (more);
        region.add (regionOf ({ editor->getTransferFunctionPanel(), editor->getGlowSpillOverlay() }));
        return region;
    }

    juce::String undoSteps() { return undo().getUndoDescriptions().joinIntoString (", "); }

    void opensAtTheStoredSize();
    void paintsAStrokeAndDragsTheInputGain();
    void stepsToTheFirstPreset();
    void usesTheShortcuts();
    void picksBellAndHoldsTheLogo();
    void usesTheLogoMenu();

    // The pointer to an empty spot of the chips' row, where it highlights nothing and the tooltip
    // bar has nothing to say: a step ends there, so that its hover highlights stay in its picture.
    void park()
    {
        EXPECT_TRUE (input.moveTo (*editor->getSettingsStrip(), { 250, 20 })) << "the pointer did not arrive";
    }

    // Picks an item of a shown pop-up menu with the pointer: onto it, then, once the menu shows it
    // highlighted and has been open longer than the framework's guard against the release of the
    // press that opened it, a click.
    void pickMenuItem (const juce::String& text);

    juce::String lanesAtStart;
    float inputGainAtStart = 0.0f;
};

// Step 1: the window at its stored size, carved as the layout says.
void Acceptance::opensAtTheStoredSize()
{
    ASSERT_EQ (editor->getBounds(), R (0, 0, 1000, 700));
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1000);
    EXPECT_EQ (editor->getPeer()->getBounds().getHeight(), 700);
    EXPECT_EQ (processor().getEditorWidth(), 1000);
    EXPECT_EQ (processor().getEditorHeight(), 700);

    // The options row is closed: a 58-px bottom band under a 32-px top strip.
    EXPECT_EQ (editor->getTopStrip()->getBounds(), R (0, 0, 1000, 32));
    EXPECT_EQ (curvePanel().getBounds(), R (0, 32, 1000, 610));
    EXPECT_EQ (editor->getSkiGameOverlay()->getBounds(), R (0, 32, 1000, 610));
    EXPECT_EQ (editor->getLogoButton()->getBounds(), R (0, 642, 58, 58));
    EXPECT_EQ (editor->getSettingsStrip()->getBounds(), R (58, 642, 942, 40));
    EXPECT_EQ (editor->getOptionsRow()->getBounds(), R (58, 682, 884, 0));
    // The pills' widths follow their text, which the framework measures: the right column is the
    // DC pill's width + 62, the pills sit side by side 1 px below the tooltip bar's top, centred in
    // the column's inner part, and the tooltip bar ends 4 px before the column.
    const auto dc = editor->getDcBlockPillbox()->getPreferredWidth();
    const auto mixer = editor->getMixerIndicatorPillbox()->getPreferredWidth();
    ASSERT_GT (dc, 0);
    ASSERT_GT (mixer, 0);
    const auto column = dc + 62;
    const auto pillsX = 1000 - column + 6 + (column - 12) / 2 - (dc + 4 + mixer) / 2;
    EXPECT_EQ (editor->getDcBlockPillbox()->getBounds(), R (pillsX, 683, dc, 12));
    EXPECT_EQ (editor->getMixerIndicatorPillbox()->getBounds(), R (pillsX + dc + 4, 683, mixer, 12));
    EXPECT_EQ (editor->getTooltipPanel()->getBounds(), R (62, 682, 1000 - column - 58 - 8, 14));

    const auto recorded = pictures->record ("open", {});
    EXPECT_TRUE (recorded) << recorded.message();
    const auto& picture = pictures->last();
    const auto& colours = ui_core::tokens::colors();
    // The strip's left padding beside the menu icon, and the bottom band below the chips' row.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (picture, 3, 16), colours[0]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (picture, 300, 695), colours[1]));

    lanesAtStart = lanes();
    inputGainAtStart = plain ("inputGain");
}

// Step 2: lane 0 picked and painted with the pointer, then the input gain dragged on the panel
// that the read-out opens on hover, each one named step.
void Acceptance::paintsAStrokeAndDragsTheInputGain()
{
    auto& laneMixer = *curvePanel().getLaneMixerPanel();
    auto* firstLabel = laneMixer.getContainer().getLabel (0);
    ASSERT_NE (firstLabel, nullptr);
    input.click (*firstLabel, input.centreOf (*firstLabel));
    ASSERT_TRUE (eventually ([&] { return controller().selectedLaneIndex() == 0; }))
        << "lane 0 was not picked";
    auto* toolRow = curvePanel().getToolRow();
    ASSERT_TRUE (eventually ([&] { return toolRow->isShowing() && toolRow->getHeight() > 8; }))
        << "no tools showed for the lane";
    // The tool row slides open: the picture waits for it to settle before its tools are clicked.
    auto recorded = pictures->record ("lane-picked", curveRegion ({ editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
    EXPECT_TRUE (undo().getUndoDescriptions().isEmpty()) << undoSteps();

    auto& paintTool = named<ui_core::IconButton> ("drawEditor");
    ASSERT_NE (curvePanel().getToolCoordinator()->getActiveTool(), EditingTool::Paint);
    input.click (paintTool, input.centreOf (paintTool));
    ASSERT_TRUE (eventually (
        [&] { return curvePanel().getToolCoordinator()->getActiveTool() == EditingTool::Paint; }));
    // The tool switch is a step of its own.
    EXPECT_TRUE (undoShows ("Switch to Paint Mode")) << undoIcon().getTooltip();
    recorded = pictures->record ("paint-tool", curveRegion ({ &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    // Across the middle of the display, well above the curve.
    const auto area = curveDisplay().getLocalBounds();
    const auto y = area.getHeight() / 5;
    input.drag (curveDisplay(), { area.getWidth() * 3 / 10, y }, { area.getWidth() * 7 / 10, y }, 20);
    EXPECT_TRUE (undoShows ("Paint Stroke")) << undoIcon().getTooltip();
    EXPECT_NE (lanes(), lanesAtStart);
    recorded = pictures->record ("stroke", curveRegion ({ &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    auto& readout = *editor->getMixerDisplay();
    auto& panel = *editor->getMixerControlsPanel();
    input.moveTo (readout, input.centreOf (readout));
    ASSERT_TRUE (eventually ([&] { return panel.isVisible(); })) << "hovering the read-out opened no panel";
    auto& knob = panel.getInputGainKnob();
    const auto onKnob = input.centreOf (knob);
    input.drag (knob, onKnob, onKnob - juce::Point<int> (0, 30), 6);
    EXPECT_TRUE (undoShows ("Adjust Input Gain")) << undoIcon().getTooltip();
    EXPECT_GT (plain ("inputGain"), inputGainAtStart);
    EXPECT_EQ (undoSteps(), "Adjust Input Gain, Paint Stroke, Switch to Paint Mode");
    // The louder signal spans more of the curve, which the display shows brighter.
    recorded = pictures->record ("input-gain",
                                 curveRegion ({ &panel, &readout, &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    // The pointer leaves: the panel closes on the read-out's own timer.
    const auto panelAndReadout = regionOf ({ &panel, &readout, editor->getTooltipPanel() });
    park();
    EXPECT_TRUE (eventually ([&] { return !panel.isVisible(); })) << "the gain panel stayed open";
    recorded = pictures->record ("readout-left", panelAndReadout);
    EXPECT_TRUE (recorded) << recorded.message();
}

// Step 3: the preset bar's Next loads the first preset of the library, one named step, and the
// bar names it.
void Acceptance::stepsToTheFirstPreset()
{
    auto& next = presetBar().getNextButton();
    auto& name = presetBar().presetMenu.getNameButton();
    EXPECT_EQ (name.getText(), "Init");
    input.click (next, input.centreOf (next));
    park();
    ASSERT_TRUE (eventually ([&] { return patches().getCurrentPresetFile() == amber; }))
        << "Next loaded " << patches().getCurrentPresetFile().getFullPathName();
    EXPECT_TRUE (eventually ([&] { return name.getText() == "Amber"; })) << name.getText();
    EXPECT_TRUE (undoShows ("Load Plugin Preset: Amber")) << undoIcon().getTooltip();
    const auto loaded = processor().getTransferFunction().getLaneMixer().toValueTree();
    ASSERT_GT (loaded.getNumChildren(), 1);
    EXPECT_DOUBLE_EQ ((double) loaded.getChild (1).getProperty ("amplitude"), 0.5);
    const auto recorded = pictures->record (
        "next-preset", curveRegion ({ &presetBar(), &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
}

// Step 4: the keys, typed into the window: three undos back to the start, both redo keys, the
// grid snap on and off, a lane duplicated and removed.
void Acceptance::usesTheShortcuts()
{
    const auto type = [this] (unsigned long key, bool control = false, bool shift = false)
    { input.typeKey (*editor, key, control, shift); };

    for (const auto* undone : { "Load Plugin Preset: Amber", "Adjust Input Gain", "Paint Stroke" })
    {
        type (XK_z, true);
        ASSERT_TRUE (eventually ([&] { return controller().getRedoDescription() == undone; }))
            << "Ctrl+Z did not undo " << undone << "; redo shows " << controller().getRedoDescription();
    }
    EXPECT_TRUE (eventually ([&] { return lanes() == lanesAtStart; })) << "the curve is not back";
    EXPECT_EQ (plain ("inputGain"), inputGainAtStart);
    EXPECT_EQ (patches().getCurrentPresetFile(), juce::File());
    EXPECT_TRUE (eventually ([&] { return presetBar().presetMenu.getNameButton().getText() == "Init"; }));
    EXPECT_TRUE (undoShows ("Switch to Paint Mode"));
    auto recorded = pictures->record (
        "undone",
        curveRegion ({ &presetBar(), &undoIcon(), editor->getRedoButton(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    // X11 reports Ctrl+Shift+Z with the upper-case letter.
    type (XK_z, true, true);
    EXPECT_TRUE (undoShows ("Paint Stroke")) << "Ctrl+Shift+Z did not redo the stroke";
    EXPECT_NE (lanes(), lanesAtStart);
    type (XK_y, true);
    EXPECT_TRUE (undoShows ("Adjust Input Gain")) << "Ctrl+Y did not redo the gain";
    EXPECT_GT (plain ("inputGain"), inputGainAtStart);
    EXPECT_EQ (controller().getRedoDescription(), "Load Plugin Preset: Amber");
    recorded = pictures->record ("redone", curveRegion ({ &presetBar(), &undoIcon(), editor->getRedoButton(),
                                                          editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    const auto snapAtStart = controller().getGridSettings().snapToGrid;
    type (XK_g, true);
    EXPECT_TRUE (undoShows (snapAtStart ? "Disable Grid Snap" : "Enable Grid Snap"));
    EXPECT_NE (controller().getGridSettings().snapToGrid, snapAtStart);
    recorded = pictures->record (
        "grid-snap", curveRegion ({ &undoIcon(), editor->getRedoButton(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
    type (XK_g, true);
    EXPECT_TRUE (undoShows (snapAtStart ? "Enable Grid Snap" : "Disable Grid Snap"));
    EXPECT_EQ (controller().getGridSettings().snapToGrid, snapAtStart);
    // The paint tool shows no snap button, and the undo icon was enabled already: nothing shows.
    recorded = pictures->record ("grid-snap-again", {});
    EXPECT_TRUE (recorded) << recorded.message();

    ASSERT_EQ (laneCount(), 10);
    type (XK_plus, false, true);
    EXPECT_TRUE (eventually ([&] { return laneCount() == 11; })) << "+ did not duplicate a lane";
    EXPECT_TRUE (undoShows ("Duplicate Lane"));
    recorded = pictures->record ("lane-added", curveRegion ({ &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
    type (XK_Delete);
    EXPECT_TRUE (eventually ([&] { return laneCount() == 10; })) << "Delete did not remove a lane";
    EXPECT_TRUE (undoShows ("Remove Lane"));
    recorded = pictures->record ("lane-removed", curveRegion ({ &undoIcon(), editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
}

void Acceptance::pickMenuItem (const juce::String& text)
{
    juce::Component* item = nullptr;
    ASSERT_TRUE (eventually ([&] { return (item = test_support::findShownMenuItem (text)) != nullptr; }))
        << "no menu shows " << text;
    const auto shownSince = juce::Time::getMillisecondCounter();
    // The framework may show the menu before it has told the server: clicks before that go to
    // whatever lies under it.
    ASSERT_TRUE (input.waitUntilViewable (*item)) << "the menu's window did not show";
    const juce::Component::SafePointer<juce::Component> target (item);
    const juce::Component::SafePointer<juce::Component> window (item->getTopLevelComponent());
    const auto unlit = test_support::renderComponent (*item);
    input.moveTo (*item, input.centreOf (*item));
    // The framework ignores a release that comes less than 250 ms after the menu opened.
    ASSERT_TRUE (eventually (
        [&]
        {
            return target != nullptr
                   && !test_support::sameImages (test_support::renderComponent (*target), unlit)
                   && juce::Time::getMillisecondCounter() - shownSince > 300;
        }))
        << text << " did not highlight under the pointer";
    ASSERT_TRUE (input.press (*target, input.centreOf (*target)))
        << "the press on " << text << " did not arrive";
    ASSERT_NE (target, nullptr) << "the menu closed under the press";
    input.release (*target, input.centreOf (*target));
    EXPECT_TRUE (eventually ([&] { return window == nullptr || !window->isShowing(); }))
        << "the menu stayed open after " << text << " was clicked";
}

// Step 5: the pre tone chip's menu, opened with the right button, sets Bell as one named step;
// holding the logo starts the mini-game with the pointer hidden over it, releasing stops it.
void Acceptance::picksBellAndHoldsTheLogo()
{
    auto& chip = *editor->getToneChip (PluginProcessorEditor::ToneSide::pre);
    input.click (chip, input.centreOf (chip), test_support::XTestInput::Button::right);

    ASSERT_NO_FATAL_FAILURE (pickMenuItem ("Bell"));
    park();
    EXPECT_TRUE (undoShows ("Change Pre Tone Type")) << undoIcon().getTooltip();
    EXPECT_EQ (plain ("tonePreType"), 6.0f);
    EXPECT_TRUE (eventually ([&] { return chip.getValueText() == "Bell"; })) << chip.getValueText();
    auto recorded = pictures->record ("bell", curveRegion ({ &chip, &undoIcon(), editor->getTooltipPanel(),
                                                             editor->getToneControlsPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();

    auto& logo = *editor->getLogoButton();
    auto& game = *editor->getSkiGameOverlay();
    input.press (logo, input.centreOf (logo));
    ASSERT_TRUE (eventually ([&] { return logo.getState() == juce::Button::buttonDown; }))
        << "the press on the logo did not arrive";
    ASSERT_TRUE (
        eventually ([&] { return game.isVisible() && game.getState() != decltype (game.getState())::Idle; }))
        << "holding the logo started no game";
    EXPECT_EQ (logo.getMouseCursor(), juce::MouseCursor::NoCursor);
    recorded = pictures->record ("game", curveRegion ({ &logo, editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
    input.release (logo, input.centreOf (logo));
    park();
    EXPECT_TRUE (
        eventually ([&] { return !game.isVisible() && game.getState() == decltype (game.getState())::Idle; }))
        << "releasing the logo did not stop the game";
    EXPECT_EQ (logo.getMouseCursor(), juce::MouseCursor::NormalCursor);
    recorded = pictures->record ("game-over", curveRegion ({ &logo, editor->getTooltipPanel() }));
    EXPECT_TRUE (recorded) << recorded.message();
}

// Step 6: the menu icon opens the five commands; a click elsewhere closes the menu on the next
// tick and still does what it does there; "Online Manual" hands the manual's address, and nothing
// else, to the desktop's opener.
void Acceptance::usesTheLogoMenu()
{
    auto& icon = *editor->getMenuButton();
    const auto below = pictures->areaOf (&icon);
    const R menuArea (below.getX(), below.getBottom(), 200, 140);
    const auto menu = [this] { return dynamic_cast<kxd::logo_menu::LogoMenuPanel*> (editor->getLogoMenu()); };

    input.click (icon, input.centreOf (icon));
    park();
    ASSERT_TRUE (eventually ([&] { return menu() != nullptr && menu()->isShowing(); }))
        << "the menu did not open";
    EXPECT_EQ (menu()->getBounds(), menuArea);
    juce::StringArray captions;
    for (auto* child : menu()->getChildren())
        if (auto* item = dynamic_cast<ui_core::TextButton*> (child); item != nullptr && item->isVisible())
            captions.add (item->getText());
    EXPECT_EQ (captions.joinIntoString ("|"),
               "Init Preset|Customize Colors...|Check for Updates...|Online Manual|Manage Account...");
    auto aroundTheMenu = regionOf ({ &icon, editor->getTooltipPanel() });
    aroundTheMenu.add (menuArea);
    auto recorded = pictures->record ("menu", aroundTheMenu);
    EXPECT_TRUE (recorded) << recorded.message();

    // The undo icon lies outside the menu: the press closes the menu on the next tick, and the
    // click still undoes the last step, Bell.
    auto& chip = *editor->getToneChip (PluginProcessorEditor::ToneSide::pre);
    input.click (undoIcon(), input.centreOf (undoIcon()));
    park();
    EXPECT_TRUE (eventually ([&] { return menu() == nullptr; })) << "a click outside left the menu open";
    EXPECT_TRUE (eventually ([&] { return plain ("tonePreType") == 0.0f; }))
        << "the click outside did not reach the undo icon";
    EXPECT_EQ (controller().getRedoDescription(), "Change Pre Tone Type");
    EXPECT_TRUE (eventually ([&] { return chip.getValueText() == "Off"; })) << chip.getValueText();
    auto undoneOutside =
        regionOf ({ &undoIcon(), editor->getRedoButton(), &chip, editor->getTooltipPanel() });
    undoneOutside.add (menuArea);
    recorded = pictures->record ("menu-closed-outside", undoneOutside);
    EXPECT_TRUE (recorded) << recorded.message();

    input.click (icon, input.centreOf (icon));
    park();
    ASSERT_TRUE (eventually ([&] { return menu() != nullptr && menu()->isShowing(); }))
        << "the menu did not open again";
    recorded = pictures->record ("menu-again", aroundTheMenu);
    EXPECT_TRUE (recorded) << recorded.message();
    auto& manual = menu()->getButton (kxd::logo_menu::Item::onlineManual);
    EXPECT_EQ (manual.getText(), "Online Manual");
    EXPECT_FALSE (opener.hasRun());
    input.click (manual, input.centreOf (manual));
    park();
    EXPECT_TRUE (eventually ([&] { return menu() == nullptr; })) << "the menu stayed open";
    ASSERT_TRUE (eventually ([&] { return opener.hasRun(); })) << "Online Manual opened nothing";
    const auto url = PluginProcessorEditor::onlineManualUrl();
    EXPECT_TRUE (url.startsWith ("https://") && url.endsWith ("/plugins/karvex-distortion/manual/")) << url;
    EXPECT_EQ (opener.arguments(), juce::StringArray ("1", url));
    // Nothing else changed.
    EXPECT_EQ (controller().getRedoDescription(), "Change Pre Tone Type");
    recorded = pictures->record ("manual", aroundTheMenu);
    EXPECT_TRUE (recorded) << recorded.message();
}

TEST_F (Acceptance, EditsUndoesAndUsesTheMenusWhileTheSinePlays)
{
    ASSERT_NO_FATAL_FAILURE (opensAtTheStoredSize());
    ASSERT_NO_FATAL_FAILURE (paintsAStrokeAndDragsTheInputGain());
    ASSERT_NO_FATAL_FAILURE (stepsToTheFirstPreset());
    ASSERT_NO_FATAL_FAILURE (usesTheShortcuts());
    ASSERT_NO_FATAL_FAILURE (picksBellAndHoldsTheLogo());
    ASSERT_NO_FATAL_FAILURE (usesTheLogoMenu());
}
} // namespace
} // namespace acceptance
