/*
 * Builds the five editing tools against one controller, starts on the paint tool, and switches
 * between them so that only the tool named by activeToolIndex is activated and shown. Each switch
 * takes the controller's snapshot, deactivates the old tool, prepares the display and activates
 * the new tool with that snapshot. While the spline tool is active, the display's anchor mode is
 * 1, and the display's three anchor-drag callbacks and the spline tool's state callback are lent
 * through CallbackGuards. Leaving the spline tool clears the display's anchors and marquee and
 * puts every lent callback back. CallbackGuard keeps a type-erased restorer that moves the saved
 * function back into its slot at most once.
 */
#include "ui/curve_editor/ToolCoordinator.h"

#include "editing/CurveEditorController.h"
#include "ui/curve_editor/EquationTool.h"
#include "ui/curve_editor/HarmonicTool.h"
#include "ui/curve_editor/PresetTool.h"

#include <utility>

namespace transfer_function_editor
{
//==================================================================================================
// CallbackGuard

ToolCoordinator::CallbackGuard::CallbackGuard (CallbackGuard&& other) noexcept
    : restorer (std::exchange (other.restorer, nullptr))
{
}

ToolCoordinator::CallbackGuard& ToolCoordinator::CallbackGuard::operator= (CallbackGuard&& other) noexcept
{
    // Self-assignment is skipped: restoring first and then taking the cleared restorer would end
    // this guard's lending for good.
    if (this != &other)
    {
        // The slot this guard lends is put back before it takes over the other's, so no slot is
        // left holding a replacement with no restorer.
        restore();
        restorer = std::exchange (other.restorer, nullptr);
    }
    return *this;
}

ToolCoordinator::CallbackGuard::~CallbackGuard()
{
    // A guard destroyed while lending hands the owner's function back.
    restore();
}

void ToolCoordinator::CallbackGuard::restore()
{
    // The restorer is cleared before it runs, so a second restore, or one reached from inside
    // putBack, does nothing.
    if (auto putBack = std::exchange (restorer, nullptr))
        putBack();
}

//==================================================================================================
// Construction and switching

ToolCoordinator::ToolCoordinator (Controllers::CurveEditorController* editingController,
                                  ui_core::WaveformVisualizer* display,
                                  const dsp_core::MillisecondClock& clock)
    : controller (editingController)
    , visualizer (display)
{
    // These interface fields are set before any tool exists so that getTool and deactivateTool
    // read a defined state.
    activeToolIndex = (int) EditingTool::Paint;
    toolSwitchInProgress = false;

    paintTool = std::make_unique<PaintTool> (*controller);
    splineTool = std::make_unique<SplineTool> (*controller, clock);
    equationTool = std::make_unique<EquationTool> (*controller);
    presetTool = std::make_unique<PresetTool> (*controller);
    harmonicTool = std::make_unique<HarmonicTool> (*controller);

    const auto snapshot = controller->captureSnapshot();
    // Mode 0 is set before the paint tool starts; a display already in mode 0 is left untouched.
    setDisplayAnchorMode (0);
    activateTool (*paintTool, snapshot);
}

ToolCoordinator::~ToolCoordinator()
{
    // Whoever owns the callbacks may be going too: only the stroke, which is the controller's, ends here.
    finishOpenStroke();
    // Deactivation runs while every tool still exists; if the spline tool was active, this also
    // clears the display's anchors and returns the lent callbacks.
    deactivateTool (getTool (getActiveTool()));
    restoreAllGuards();
    // The guards are restored before splineTool is reset because splineStateUpdateGuard's restorer
    // writes into the spline tool's onStateUpdate.
    harmonicTool.reset();
    presetTool.reset();
    equationTool.reset();
    splineTool.reset();
    paintTool.reset();
}

// A tool that is not built yields null, and a value outside the five enumerators falls out of the
// switch to null.
EditingToolBase* ToolCoordinator::getTool (EditingTool tool) const
{
    switch (tool)
    {
        case EditingTool::Paint:
            return paintTool.get();
        case EditingTool::Harmonic:
            return harmonicTool.get();
        case EditingTool::Spline:
            return splineTool.get();
        case EditingTool::Equation:
            return equationTool.get();
        case EditingTool::Preset:
            return presetTool.get();
    }
    return nullptr;
}

// The members are held as the base so that a tool not built yet can stay null; these three are
// always created as their own type.
EquationTool* ToolCoordinator::getEquationTool() const
{
    return static_cast<EquationTool*> (equationTool.get());
}

PresetTool* ToolCoordinator::getPresetTool() const
{
    return static_cast<PresetTool*> (presetTool.get());
}

HarmonicTool* ToolCoordinator::getHarmonicTool() const
{
    return static_cast<HarmonicTool*> (harmonicTool.get());
}

juce::Component* ToolCoordinator::getActiveToolComponent() const
{
    return getTool (getActiveTool());
}

void ToolCoordinator::setActiveTool (int tool)
{
    // Picking the active tool again neither deactivates nor reactivates it; refreshActiveTool is
    // the way to reactivate it.
    if (tool == activeToolIndex)
        return;

    const auto snapshot = controller->captureSnapshot();
    // deactivateTool reads activeToolIndex to decide whether spline teardown is needed, so the
    // index must still name the old tool here.
    deactivateTool (getTool (getActiveTool()));
    // The index changes even when the new tool is not built; in that case nothing is activated or
    // shown.
    activeToolIndex = tool;

    if (auto* next = getTool ((EditingTool) tool))
    {
        prepareDisplayFor (tool);
        activateTool (*next, snapshot);
    }

    // Listeners hear of every real change, including one to a tool that does not exist.
    if (onToolChanged)
        onToolChanged ((EditingTool) tool);
}

void ToolCoordinator::switchToolForUser (int tool)
{
    // The ScopedValueSetter below clears the flag on every exit, so only nested calls are refused.
    if (toolSwitchInProgress)
        return;

    const juce::ScopedValueSetter<bool> guard (toolSwitchInProgress, true);
    const int spline = (int) EditingTool::Spline;
    const auto* registered = controller->getToolCoordinator();
    // exitSplineTool runs only when both this coordinator and the one registered with the
    // controller are on the spline tool and another tool is picked; it runs before the switch,
    // while the spline tool is still active.
    if (activeToolIndex == spline && tool != spline && registered != nullptr
        && registered->activeToolIndex == spline)
        controller->exitSplineTool();

    setActiveTool (tool);
}

void ToolCoordinator::refreshActiveTool()
{
    if (toolSwitchInProgress)
        return;

    const juce::ScopedValueSetter<bool> guard (toolSwitchInProgress, true);
    // The current tool is activated again with a fresh snapshot, without being deactivated first;
    // for the spline tool the display is wired again, which the guards' lend makes repeatable.
    if (auto* tool = getTool (getActiveTool()))
    {
        const auto snapshot = controller->captureSnapshot();
        prepareDisplayFor (activeToolIndex);
        activateTool (*tool, snapshot);
    }
}

void ToolCoordinator::activateTool (EditingToolBase& tool, const Snapshot& snapshot)
{
    tool.activate (snapshot);
    tool.setVisible (true);
}

void ToolCoordinator::prepareDisplayFor (int tool)
{
    // The spline tool needs anchor mode 1 and the lent callbacks; every other tool sets mode 0.
    if (tool == (int) EditingTool::Spline)
    {
        if (visualizer != nullptr)
            wireSplineToolToVisualizer();
    }
    else
    {
        setDisplayAnchorMode (0);
    }
}

void ToolCoordinator::setDisplayAnchorMode (std::uint8_t mode)
{
    // An unchanged mode returns early, so the anchor collection is rebuilt only on a real change.
    if (visualizer == nullptr || visualizer->anchorMode == mode)
        return;
    visualizer->anchorMode = mode;
    visualizer->updateAnchorCollection();
}

void ToolCoordinator::wireSplineToolToVisualizer()
{
    if (visualizer == nullptr)
        return;

    setDisplayAnchorMode (1);

    // The spline tool lies over the display and handles the anchors itself, so the display's anchor
    // drags report nothing while it is active; their owners get their callbacks back afterwards.
    const auto nothing = [] (int, juce::Point<double>) {};
    // Re-wiring (a refresh while the spline tool is active) lends them again, keeping the owners'.
    anchorDraggedGuard.lend (visualizer->onAnchorDragged, { nothing });
    anchorDragStartedGuard.lend (visualizer->onAnchorDragStarted, { nothing });
    anchorDragEndedGuard.lend (visualizer->onAnchorDragEnded, { nothing });
    // The spline tool's own state callback is replaced so that its updates reach the display
    // through applySplineStateUpdate. Restoring puts the tool's callback back.
    if (splineTool != nullptr)
        splineStateUpdateGuard.lend (splineTool->onStateUpdate, { [this] (const SplineStateUpdate& update)
                                                                  { applySplineStateUpdate (update); } });
}

void ToolCoordinator::applySplineStateUpdate (const SplineStateUpdate& update)
{
    if (visualizer == nullptr)
        return;

    // Only the parts named in flags are applied. For example, an update carrying only the hovered
    // flag moves the hover highlight and leaves focus, selection and marquee as they are.
    if ((update.flags & SplineStateUpdate::hovered) != 0)
        moveHighlight (hoveredAnchorId, update.hoveredId, &ui_core::WaveformVisualizer::setAnchorHovered);
    if ((update.flags & SplineStateUpdate::focused) != 0)
        moveHighlight (focusedAnchorId, update.focusedId, &ui_core::WaveformVisualizer::setAnchorFocused);
    if ((update.flags & SplineStateUpdate::selection) != 0)
        if (auto* anchors = visualizer->getAnchorCollection())
            anchors->setSelectedAnchors (update.selectedIds);
    if ((update.flags & SplineStateUpdate::marquee) != 0)
    {
        // A rectangle with zero or negative width or height clears the marquee; for example, 0 ×
        // 10 clears it, while 4 × 10 is drawn.
        if (update.marqueeRect.getWidth() <= 0.0f || update.marqueeRect.getHeight() <= 0.0f)
            visualizer->clearMarquee();
        else
            visualizer->setMarquee (update.marqueeRect);
    }
}

void ToolCoordinator::deactivateTool (EditingToolBase* tool)
{
    // A tool that is not built has nothing to deactivate.
    if (tool == nullptr)
        return;

    tool->deactivate();
    tool->setVisible (false);

    // Display teardown applies only when the tool being left is the spline tool.
    if (activeToolIndex != (int) EditingTool::Spline || visualizer == nullptr)
        return;

    setDisplayAnchorMode (0);
    if (auto* anchors = visualizer->getAnchorCollection())
    {
        anchors->clearAnchors();
        anchors->setSelectedAnchors ({});
    }
    restoreAllGuards();
    visualizer->clearMarquee();
    // The anchors have just been cleared, so the hovered id is dropped without unhighlighting it.
    hoveredAnchorId = -1;
}

void ToolCoordinator::restoreAllGuards()
{
    anchorDraggedGuard.restore();
    anchorDragStartedGuard.restore();
    anchorDragEndedGuard.restore();
    splineStateUpdateGuard.restore();
}
} // namespace transfer_function_editor
