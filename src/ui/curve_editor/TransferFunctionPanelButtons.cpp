/*
 * Builds and updates the tool row's buttons: five radio-grouped tool buttons made from a table,
 * plus the snap, brush type, brush size, magic commands, odd symmetry and morph edit buttons. A
 * tool click goes to the controller, and refreshEditingToolButtons then re-reads the active tool.
 * That refresh calls updateModeComponentsVisibility to place the active tool's component and
 * updateOptionButtons to show only the options that fit that tool. With no lane selected, no tool
 * button is checked, the option buttons are hidden, and a tool click selects lane 0 instead of
 * switching tools. Brush choices are mirrored into the controller's brush settings and the
 * display's brush circle, and the morph edit overlay covers the display only while the spline tool
 * and morph edit are both on.
 */
#include "ui/curve_editor/PanelIcons.h"
#include "ui/curve_editor/TransferFunctionPanel.h"

#include "ui/kit/Styles.h"

namespace transfer_function_editor
{
namespace
{
// Shared by the five tool buttons, so JUCE turns the others off when one is toggled on; 0 takes a
// button out of any group.
constexpr int toolRadioGroup = 1;

// One row per tool button: the component name, the key passed to PanelIcons::named, the tooltip,
// and the undo step name used when switching to that tool.
struct ToolButtonEntry
{
    EditingTool tool;
    const char* name;
    const char* icon;
    const char* tooltip;
    const char* undoName;
};

// In the order the tool row shows them.
constexpr ToolButtonEntry toolButtonEntries[] = {
    { EditingTool::Paint, "drawEditor", "brush_svg",
      "Draw Mode - Draw transfer function with precise line segments", "Switch to Paint Mode" },
    { EditingTool::Spline, "splineEditor", "spline_svg",
      "Spline Mode - Edit transfer function using control points and curves", "Enter Spline Mode" },
    { EditingTool::Equation, "equationEditor", "function_svg",
      "Equation Mode - Define transfer function using mathematical expressions", "Switch to Equation Mode" },
    { EditingTool::Preset, "presetEditor", "folder_svg", "Preset Mode - Load a curve preset into this lane",
      "Switch to Preset Mode" },
    { EditingTool::Harmonic, "harmonicEditor", "sine_svg", "Harmonic Mode - Choose a harmonic exciter.",
      "Switch to Harmonic Mode" },
};

// togglesOnClick decides whether JUCE flips the toggle state itself on a click; the menu-opening
// buttons pass false, so they never stay lit.
std::unique_ptr<ui_core::IconButton> makeButton (const char* name, const juce::String& iconSvg,
                                                 const juce::String& tooltip,
                                                 const ui_core::IconButtonStyle& buttonStyle,
                                                 bool togglesOnClick)
{
    auto button = std::make_unique<ui_core::IconButton> (name);
    button->setIconSvg (iconSvg.toRawUTF8());
    button->setTooltip (tooltip);
    button->setStyle (buttonStyle);
    button->setClickingTogglesState (togglesOnClick);
    return button;
}

const char* brushTooltip (std::uint8_t type)
{
    static constexpr const char* tooltips[] = { "Brush: Standard", "Brush: Roller (smoothing)",
                                                "Brush: Spray (Perlin waves)",
                                                "Brush: Smudge (uniform noise)",
                                                "Brush: Texture (Perlin noise)" };
    // Indexed by the brush type, 0 to 4; any other value gives no tooltip text.
    return type < std::size (tooltips) ? tooltips[type] : "";
}

const char* brushSizeTooltip (std::uint8_t size)
{
    static constexpr const char* tooltips[] = { "Size: Small", "Size: Medium", "Size: Large" };
    return size < std::size (tooltips) ? tooltips[size] : "";
}
} // namespace

//==================================================================================================
// Tool buttons

void TransferFunctionPanel::setupEditingToolButtons()
{
    const auto buttonStyle = ui_core::styles::toolButton();
    for (const auto& entry : toolButtonEntries)
    {
        auto button =
            makeButton (entry.name, PanelIcons::named (entry.icon), entry.tooltip, buttonStyle, true);
        button->setRadioGroupId (toolRadioGroup, juce::dontSendNotification);
        if (entry.tool == EditingTool::Spline)
            button->onClick = [this] { handleSplineButtonClick(); };
        else
            button->onClick = [this, tool = entry.tool, undoName = juce::String (entry.undoName)]
            { handleToolButtonClick (tool, undoName); };
        addAndMakeVisible (*button);
        leftGroup.add (button.get());
        // The tool's enum value is the array index, so every EditingTool in the table must be
        // below the array's size of five.
        toolButtons[(size_t) entry.tool] = std::move (button);
    }
    // Paint is checked at startup; refreshEditingToolButtons later re-syncs every button with the
    // coordinator.
    toolButtons[(size_t) EditingTool::Paint]->setToggleState (true, juce::dontSendNotification);
}

// The button has already flipped its own toggle state, so every path that reaches the refresh
// below resets the buttons to the tool that is really active.
void TransferFunctionPanel::handleToolButtonClick (EditingTool tool, const juce::String& undoName)
{
    if (!hasSelectedLane())
    {
        // Selecting lane 0 activates the tool that fits that lane, which may not be this one.
        controller.setSelectedLane (0);
        return;
    }
    // No switch while the controller is restoring, and none for the tool already active, so
    // clicking the active tool makes no controller call.
    if (controller.isRestoring() || isToolActive (tool))
        return;
    // Without a coordinator in the controller, only the refresh runs, which undoes the click's
    // toggle.
    if (controller.getToolCoordinator() != nullptr)
        controller.setEditingToolForUser ((int) tool, undoName);
    refreshEditingToolButtons();
}

// Spline goes through enterSplineTool instead of setEditingToolForUser, and no refresh follows
// here.
void TransferFunctionPanel::handleSplineButtonClick()
{
    if (!hasSelectedLane())
    {
        controller.setSelectedLane (0);
        return;
    }
    if (controller.isRestoring() || isToolActive (EditingTool::Spline))
        return;
    // The SplineChanged reaction that follows refreshes the buttons.
    controller.enterSplineTool ("Enter Spline Mode");
}

// Re-derives each tool button's group, enabled state and check mark from the selection and the
// coordinator, then updates the dependent components and relayouts.
void TransferFunctionPanel::refreshEditingToolButtons()
{
    const bool laneSelected = hasSelectedLane();
    for (size_t index = 0; index < toolButtons.size(); ++index)
    {
        auto* button = toolButtons[index].get();
        if (button == nullptr)
            continue;
        // Leaving the radio group first lets the button be unchecked without JUCE re-checking
        // another member of the group.
        if (!laneSelected)
        {
            // Out of the radio group, so that none of them shows as the active tool.
            button->setRadioGroupId (0, juce::dontSendNotification);
            button->setToggleState (false, juce::dontSendNotification);
            continue;
        }
        button->setRadioGroupId (toolRadioGroup, juce::dontSendNotification);
        button->setEnabled (true);
    }
    // Check marks are set only after every button is back in the group, from isToolActive for each
    // index.
    if (laneSelected)
        for (size_t index = 0; index < toolButtons.size(); ++index)
            if (auto* button = toolButtons[index].get())
                button->setToggleState (isToolActive ((EditingTool) index), juce::dontSendNotification);

    // Tool components and option buttons depend on the active tool, so both are refreshed after
    // the tool buttons.
    updateModeComponentsVisibility();
    updateOptionButtons();
    if (laneMixerPanel != nullptr)
        laneMixerPanel->refreshFromModel();
    repaint();
    // getMixerMode is a callback that may be unset; when set, its current mode is re-applied to
    // the mixer.
    if (laneMixerPanel != nullptr && laneMixerPanel->getMixerMode)
        laneMixerPanel->showMixerMode (laneMixerPanel->getMixerMode());
    // Button and component visibility may have changed, so the whole panel is laid out again.
    resized();
}

//==================================================================================================
// Option buttons

void TransferFunctionPanel::setupEditorOptionButtons()
{
    const auto toggleStyle = ui_core::styles::toggleIconButton();
    // Toggles on click; the toggle state is then read by handleSnapButtonClick.
    snapButton =
        makeButton ("snap", PanelIcons::named ("magnet_svg"), "Snap to grid (Cmd+G)", toggleStyle, true);
    snapButton->onClick = [this] { handleSnapButtonClick(); };
    // Both brush buttons open menus and do not toggle; their icons and tooltips follow the panel's
    // selected values.
    brushSelectorButton = makeButton ("brush_selector", PanelIcons::brushType (selectedBrushType),
                                      brushTooltip (selectedBrushType), toggleStyle, false);
    brushSizeButton = makeButton ("brush_size", PanelIcons::brushSize (selectedBrushSize),
                                  brushSizeTooltip (selectedBrushSize), toggleStyle, false);
    brushSelectorButton->onClick = [this] { showBrushMenu(); };
    brushSizeButton->onClick = [this] { showBrushSizeMenu(); };

    styleLookAndFeels();

    // The token is stored in a member so the subscription stays with this panel.
    settingsChangedToken = controller.settingsChanged.subscribe (
        [this] (const tfe::events::SettingsChanged& event) { handleSettingsChanged (event); });

    // A new panel always starts with the Standard brush at Medium size, whatever the controller had.
    auto& brush = controller.getBrushSettings();
    // The controller's brush is overwritten with the panel's defaults, type 0 and size 1;
    // updateStrategy is called after the type is set and before the size.
    brush.brushType = selectedBrushType;
    brush.updateStrategy();
    brush.setSize (selectedBrushSize);

    snapButton->setToggleState (controller.getGridSettings().snapToGrid, juce::dontSendNotification);
    // Disabled until updateOptionButtons finds the spline tool active.
    snapButton->setEnabled (false);
    updateSnapGridDisplay();

    oddSymmetryButton = makeButton ("oddSymmetry", PanelIcons::named ("mirror_svg"),
                                    "Odd Symmetry: f(-x) = -f(x)", toggleStyle, true);
    // JUCE has already flipped the toggle when onClick runs, so the new state is what reaches the
    // controller.
    oddSymmetryButton->onClick = [this] { controller.setOddSymmetry (oddSymmetryButton->getToggleState()); };
    // symmetrySettingsChanged is then called for controller-side changes, keeping this button in
    // step.
    controller.addSymmetrySettingsListener (this);
    oddSymmetryButton->setToggleState (controller.isOddSymmetryEnabled(), juce::dontSendNotification);

    magicCommandsButton =
        makeButton ("magic_commands", PanelIcons::named ("wand_svg"), "Magic Commands", toggleStyle, false);
    magicCommandsButton->onClick = [this] { showMagicCommandsMenu(); };
    // Uses the tool button style rather than the toggle style of the other option buttons.
    morphEditButton = makeButton ("morphEditor", PanelIcons::named ("morph_svg"),
                                  "Morph Edit - Record a per-anchor gesture animated by the Morph knob",
                                  ui_core::styles::toolButton(), true);
    morphEditButton->onClick = [this] { handleMorphEditButtonClick(); };

    // The morph edit tool reports what it highlights; the coordinator shows it on the display's
    // handles. Its right-button report is for the morph-edit context menu.
    morphEditTool = std::make_unique<MorphEditTool> (controller);
    addChildComponent (*morphEditTool);
    // Each morph tool report is forwarded only while a coordinator exists.
    morphEditTool->onMorphTargetChanged = [this] (int lane, int anchor, int partner)
    {
        if (coordinator != nullptr)
            coordinator->setMorphEditTarget (lane, anchor, partner);
    };
    morphEditTool->onHoveredAnchorChanged = [this] (int anchor)
    {
        if (coordinator != nullptr)
            coordinator->setHoveredAnchor (anchor);
    };
    morphEditTool->onRecordingAnchorChanged = [this] (int anchor)
    {
        if (coordinator != nullptr)
            coordinator->setFocusedAnchor (anchor);
    };
    morphEditTool->onRightClick = [this] (const juce::MouseEvent& event, int anchorIndex)
    { showMorphEditContextMenu (event, anchorIndex); };

    // The right group's order, brush, size, magic, snap, symmetry, morph, is the order the tool
    // row places them in.
    for (auto* button : { brushSelectorButton.get(), brushSizeButton.get(), magicCommandsButton.get(),
                          snapButton.get(), oddSymmetryButton.get(), morphEditButton.get() })
        rightGroup.add (button);
}

void TransferFunctionPanel::selectBrushType (std::uint8_t type)
{
    // Types 0 to 4 match the tooltip table; for example, 5 returns here and leaves the button,
    // brush and cursor as they were.
    if (type > 4)
        return;
    selectedBrushType = type;
    if (brushSelectorButton != nullptr)
    {
        brushSelectorButton->setIconSvg (PanelIcons::brushType (type).toRawUTF8());
        brushSelectorButton->setTooltip (brushTooltip (type));
    }
    // A new strategy even for the same type: the noise brushes start from a fresh generator.
    auto& brush = controller.getBrushSettings();
    brush.brushType = type;
    brush.updateStrategy();
    // The size is applied again after the new strategy, so the strategy gets the current size's
    // preset.
    brush.setSize (selectedBrushSize);
    updateBrushCursor();
}

void TransferFunctionPanel::selectBrushSize (std::uint8_t size)
{
    // Sizes 0 to 2 match the size tooltip table; larger values change nothing.
    if (size > 2)
        return;
    selectedBrushSize = size;
    if (brushSizeButton != nullptr)
    {
        brushSizeButton->setIconSvg (PanelIcons::brushSize (size).toRawUTF8());
        brushSizeButton->setTooltip (brushSizeTooltip (size));
    }
    controller.getBrushSettings().setSize (size);
    updateBrushCursor();
}

// Runs after JUCE flipped the toggle; beginEdit and commitEdit wrap the change as one undo step
// named for the new state.
void TransferFunctionPanel::handleSnapButtonClick()
{
    const bool on = snapButton->getToggleState();
    controller.beginEdit();
    controller.setSnapToGrid (on);
    controller.commitEdit (on ? "Enable Grid Snap" : "Disable Grid Snap");
}

// The button's toggle state is the source of truth; the bounds update shows or hides the overlay
// to match.
void TransferFunctionPanel::handleMorphEditButtonClick()
{
    morphEditActive = morphEditButton->getToggleState();
    updateMorphEditToolBounds();
}

// dontSendNotification keeps this from calling handleMorphEditButtonClick again.
void TransferFunctionPanel::switchMorphEditOff()
{
    morphEditActive = false;
    if (morphEditButton != nullptr)
        morphEditButton->setToggleState (false, juce::dontSendNotification);
}

// Shows and enables the option buttons by active tool: brush, size and magic for Paint, snap and
// morph for Spline, and symmetry for either.
void TransferFunctionPanel::updateOptionButtons()
{
    const std::initializer_list<juce::Component*> all { brushSelectorButton.get(), brushSizeButton.get(),
                                                        magicCommandsButton.get(), snapButton.get(),
                                                        oddSymmetryButton.get(),   morphEditButton.get() };
    const auto show = [] (juce::Component* button, bool visible)
    {
        if (button != nullptr)
            button->setVisible (visible);
    };
    const auto enable = [] (juce::Component* button, bool enabled)
    {
        if (button != nullptr)
            button->setEnabled (enabled);
    };

    // With no lane, every option button hides and morph edit is forced off and disabled.
    if (!hasSelectedLane())
    {
        for (auto* button : all)
            show (button, false);
        switchMorphEditOff();
        enable (morphEditButton.get(), false);
    }
    else
    {
        const bool paint = isToolActive (EditingTool::Paint);
        const bool spline = isToolActive (EditingTool::Spline);
        for (auto* button : { brushSelectorButton.get(), brushSizeButton.get(), magicCommandsButton.get() })
            show (button, paint);
        show (snapButton.get(), spline);
        enable (snapButton.get(), spline);
        show (oddSymmetryButton.get(), paint || spline);
        show (morphEditButton.get(), spline);
        // Under Spline the morph button keeps the panel's flag; under any other tool morph edit is
        // switched off, so it starts off when Spline is chosen again.
        if (spline)
        {
            enable (morphEditButton.get(), true);
            if (morphEditButton != nullptr)
                morphEditButton->setToggleState (morphEditActive, juce::dontSendNotification);
        }
        else
        {
            switchMorphEditOff();
            enable (morphEditButton.get(), false);
        }
    }

    // The overlay, the tool row layout and the brush circle all depend on the visibility just set.
    updateMorphEditToolBounds();
    if (toolRow != nullptr)
        toolRow->resized();
    updateBrushCursor();
}

void TransferFunctionPanel::updateMorphEditToolBounds()
{
    if (morphEditTool == nullptr)
        return;
    // The overlay needs all four conditions; it then covers the display's bounds and gets its plot
    // area and log-scale flags.
    if (isToolActive (EditingTool::Spline) && morphEditActive && hasSelectedLane() && visualizer != nullptr)
    {
        morphEditTool->setBounds (visualizer->getBounds());
        const auto& displayStyle = visualizer->getStyle();
        morphEditTool->setPlot (visualizer->getPlotBounds(), displayStyle.logScaleX, displayStyle.logScaleY);
        const auto* mainDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // An 8 pixel pick radius scaled by the primary display, e.g. scale 2 gives 16; without a
        // primary display it stays 8.
        morphEditTool->setHitRadius (8.0f * (mainDisplay != nullptr ? (float) mainDisplay->scale : 1.0f));
        morphEditTool->setVisible (true);
        // Raised above siblings such as the spline tool's component without taking keyboard focus.
        morphEditTool->toFront (false);
    }
    else
    {
        morphEditTool->setVisible (false);
    }
}

//==================================================================================================
// The active tool's components

void TransferFunctionPanel::updateModeComponentsVisibility()
{
    if (coordinator == nullptr)
        return;
    // Every tool component parented to this panel is detached first, so at most the active one is
    // added back.
    for (auto tool : { EditingTool::Paint, EditingTool::Harmonic, EditingTool::Spline, EditingTool::Equation,
                       EditingTool::Preset })
        if (auto* component = coordinator->getTool (tool);
            component != nullptr && component->getParentComponent() == this)
            removeChildComponent (component);
    // The tool row's widget slot is emptied too; only a non-paint, non-spline active tool refills
    // it.
    if (toolRow != nullptr)
        toolRow->setToolWidgetRow (nullptr);

    if (hasSelectedLane())
    {
        // Only the active tool shows: the spline tool over the display, the harmonic, equation and
        // preset tools in the tool row; the paint tool has no component of its own to show.
        const auto active = coordinator->getActiveTool();
        auto* component = coordinator->getTool (active);
        if (component != nullptr && active == EditingTool::Spline)
            addAndMakeVisible (component);
        else if (component != nullptr && active != EditingTool::Paint && toolRow != nullptr)
            toolRow->setToolWidgetRow (component);
    }
    repaint();
}

void TransferFunctionPanel::updateBrushCursor()
{
    if (visualizer == nullptr)
        return;
    // Only brush types 1 to 4 under the Paint tool show the circle; the Standard brush (0) hides
    // it.
    const bool show = isToolActive (EditingTool::Paint) && selectedBrushType >= 1 && selectedBrushType <= 4;
    visualizer->setBrushCircleVisible (show);
    if (show)
    {
        const int r = controller.getBrushSettings().parameters.radius;
        // The brush radius is bucketed into a fixed on-screen size, e.g. radius 150 falls in the
        // 100 band and gives 15 pixels, and 31 gives 8.
        int pixels = r >= 400 ? 35 : r >= 200 ? 25 : r >= 100 ? 15 : r >= 32 ? 12 : 8;
        // A display not yet laid out gets a zero radius.
        if (visualizer->getWidth() <= 0)
            pixels = 0;
        visualizer->setBrushCircleRadius (pixels); // repaints when it changed
    }
}

} // namespace transfer_function_editor
