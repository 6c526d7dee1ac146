/*
 * Builds the transfer-function panel: the display, the tool coordinator registered with the
 * controller, the lane mixer, and the tool row with its buttons; it also subscribes to spline and
 * lane-selection events. Display mouse events go to the coordinator, except right-button presses,
 * which open the context menu, as the spline tool's right clicks also do. Teardown first
 * unregisters the coordinator from the controller, then releases the coordinator before the
 * display. Theme changes restyle each part and re-theme only the active tool.
 */
#include "ui/curve_editor/TransferFunctionPanel.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"

namespace transfer_function_editor
{
namespace
{
// The tool row's own height besides the inset and its gap: one 56-px band of tool widgets.
constexpr int toolRowContentHeight = 56;
} // namespace

TransferFunctionPanel::TransferFunctionPanel (Controllers::CurveEditorController& editingController,
                                              const dsp_core::MillisecondClock& clock)
    : controller (editingController)
{
    laneMixerHeight = style.laneMixerExpandedHeight;
    // With no selected lane, the tool row's height is 0.
    toolRowHeight = getDefaultToolRowHeight();

    visualizer = std::make_unique<ui_core::WaveformVisualizer>();
    visualizer->setStyle (ui_core::styles::visualizer());
    visualizer->enableBiasIndicator();
    addAndMakeVisible (*visualizer);

    // The display is built first because the coordinator keeps a plain pointer to it.
    coordinator = std::make_unique<ToolCoordinator> (&controller, visualizer.get(), clock);
    // Registration lets the controller and isToolActive read the coordinator's active tool.
    controller.setToolCoordinator (coordinator.get());

    laneMixerPanel = std::make_unique<LaneMixerPanel> (controller);
    addAndMakeVisible (*laneMixerPanel);
    laneMixerPanel->activate (controller.captureSnapshot());
    laneMixerPanel->onCollapsedChanged = [this] (bool collapsed)
    {
        // Collapsing or expanding the mixer animates both section heights, and the tool row gets
        // its default height again.
        animateSectionHeights (collapsed ? style.laneMixerCollapsedHeight : style.laneMixerExpandedHeight,
                               getDefaultToolRowHeight());
    };

    magicCommandHandler = std::make_unique<Handlers::MagicCommandHandler> (controller);

    // The token is kept for the panel's lifetime and reset in the destructor.
    splineChangedToken = controller.splineChanged.subscribe ([this] (const tfe::events::SplineChanged& event)
                                                             { handleSplineChanged (event); });

    setupEditingToolButtons();
    setupEditorOptionButtons();

    toolRow = std::make_unique<ui_panels::EditorPanel>();
    toolRow->setStyle (ui_core::styles::toolbar());
    addAndMakeVisible (*toolRow);
    toolRow->setToolButtons (leftGroup);
    toolRow->setOptionButtons (rightGroup);
    toolRow->resized();

    setupHarmonicResizeHandle();

    // The active tool's component becomes a child of the panel.
    if (auto* activeTool = coordinator->getActiveToolComponent())
        addAndMakeVisible (activeTool);

    visualizer->onMouseEvent = [this] (const juce::MouseEvent& event, const juce::String& eventName)
    {
        // A right-button press opens the display's context menu and never reaches a tool.
        if (eventName == "mouseDown" && event.mods.isRightButtonDown())
        {
            showVisualizerContextMenu (event);
            return;
        }
        // The null check covers events that arrive after the coordinator is reset in the
        // destructor.
        if (coordinator != nullptr)
            coordinator->handleVisualizerMouseEvent (event, eventName);
    };

    // The spline tool lies over the display while it is active and takes its presses, right ones too.
    if (auto* splineTool = coordinator->getSplineTool())
        splineTool->onRightClick = [this] (const juce::MouseEvent& event)
        { showVisualizerContextMenu (event); };

    // The identity line until the first real curve arrives.
    visualizer->setCurvePoints ({ { -1.0, -1.0 }, { 1.0, 1.0 } });

    updateOptionButtons();

    // This subscription is made last, after every part it may touch exists.
    laneSelectionChangedToken = controller.laneSelectionChanged.subscribe (
        [this] (const tfe::events::LaneSelectionChanged& event) { handleLaneSelectionChanged (event); });
}

TransferFunctionPanel::~TransferFunctionPanel()
{
    // The controller must never reach a tool of a coordinator that is going away.
    controller.setToolCoordinator (nullptr);
    stopTimer();
    // The tool row keeps a plain pointer to the tool widget it shows, which the coordinator owns.
    if (toolRow != nullptr)
        toolRow->setToolWidgetRow (nullptr);
    // The coordinator goes before the display because its destructor restores guards that write
    // into the display's anchor callbacks.
    coordinator.reset();
    controller.removeSymmetrySettingsListener (this);
    if (visualizer != nullptr)
        visualizer->onMouseEvent = nullptr;

    backgroundImage = {};
    settingsChangedToken.reset();
    splineChangedToken.reset();
    laneSelectionChangedToken.reset();
    resizeHandle.reset();
    magicCommandHandler.reset();
    morphEditTool.reset();
    for (auto& button : toolButtons)
        button.reset();
    snapButton.reset();
    brushSelectorButton.reset();
    brushSizeButton.reset();
    magicCommandsButton.reset();
    oddSymmetryButton.reset();
    morphEditButton.reset();
    visualizer.reset();
    toolRow.reset();
    laneMixerPanel.reset();
    onGridStrengthChanged = nullptr;
    onLayoutChanged = nullptr;
}

int TransferFunctionPanel::getDefaultToolRowHeight() const
{
    if (!hasSelectedLane())
        return 0;
    // The height is the style inset, plus the medium padding token, plus the fixed content band.
    const int mediumPadding = ui_core::tokens::sizes().values[6];
    return style.inset + mediumPadding + toolRowContentHeight;
}

bool TransferFunctionPanel::hasSelectedLane() const
{
    return controller.selectedLaneIndex() >= 0;
}

bool TransferFunctionPanel::isToolActive (EditingTool tool) const
{
    // The coordinator registered with the controller is preferred; after the destructor
    // unregisters it, the panel's own coordinator answers.
    if (const auto* registered = controller.getToolCoordinator())
        return registered->activeToolIndex == (int) tool;
    return coordinator != nullptr && coordinator->getActiveTool() == tool;
}

void TransferFunctionPanel::applyTheme (const ui_core::TransferFunctionPanelStyle& newStyle)
{
    style = newStyle;
    // The stored background is marked out of date.
    backgroundValid = false;

    if (visualizer != nullptr)
    {
        // The display style is rebuilt from the default, with the current log setting applied to
        // both axes, so that setting survives a theme change.
        auto displayStyle = ui_core::styles::visualizer();
        displayStyle.logScaleX = logDisplayScale;
        displayStyle.logScaleY = logDisplayScale;
        visualizer->setStyle (displayStyle);
    }
    if (toolRow != nullptr)
    {
        toolRow->setStyle (ui_core::styles::toolbar());
        toolRow->repaint();
    }

    const auto toolStyle = ui_core::styles::toolButton();
    const auto toggleStyle = ui_core::styles::toggleIconButton();
    for (auto& button : toolButtons)
        if (button != nullptr)
            button->setStyle (toolStyle);
    if (morphEditButton != nullptr)
        morphEditButton->setStyle (toolStyle);
    for (auto* button : { snapButton.get(), brushSelectorButton.get(), brushSizeButton.get(),
                          magicCommandsButton.get(), oddSymmetryButton.get() })
        if (button != nullptr)
            button->setStyle (toggleStyle);

    styleLookAndFeels();

    if (laneMixerPanel != nullptr)
        laneMixerPanel->applyTheme();
    // Only the active tool is re-themed.
    if (coordinator != nullptr)
        if (auto* activeTool = coordinator->getTool (coordinator->getActiveTool()))
            activeTool->applyTheme();
    repaint();
}

void TransferFunctionPanel::styleLookAndFeels()
{
    const auto popup = ui_core::styles::dropdownMenu().popup;
    for (auto& lookAndFeel : popupLookAndFeels)
        lookAndFeel.setStyle (popup); // does nothing when unchanged
}
} // namespace transfer_function_editor
