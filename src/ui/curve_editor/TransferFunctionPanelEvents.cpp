/*
 * Handles controller events for TransferFunctionPanel: lane selection, spline-tool state and
 * settings changes. Each handler keeps the toggle buttons, the visualizer and the section heights
 * in step with the controller. Buttons are set with dontSendNotification, so syncing them does not
 * fire their own click handlers. Selecting a lane animates the tool row open and keeps the
 * previous mixer height in savedLaneMixerHeight until the selection is cleared.
 */
#include "ui/curve_editor/TransferFunctionPanel.h"

namespace transfer_function_editor
{
void TransferFunctionPanel::handleLaneSelectionChanged (const tfe::events::LaneSelectionChanged& event)
{
    // Morph editing is switched off on every selection change, including a change to no lane.
    switchMorphEditOff();

    // A negative laneIndex means no lane is selected.
    const bool laneSelected = event.laneIndex >= 0;
    if (oddSymmetryButton != nullptr)
    {
        oddSymmetryButton->setEnabled (laneSelected);
        oddSymmetryButton->setToggleState (controller.isOddSymmetryEnabled(), juce::dontSendNotification);
    }

    // With no lane the sum curve is forced on, and it stays on after a later selection until
    // toggled from the menu.
    if (!laneSelected)
        showSumCurve = true;
    if (visualizer != nullptr)
        visualizer->setShowSumCurve (showSumCurve);

    // The tool row takes its height from the lane mixer while a lane is selected and gives it back
    // when the selection is cleared; switching between lanes keeps both.
    if (!laneSelected)
    {
        // With nothing saved, a mixer of 300 and a row of 80 animate to 380 and 0.
        // animateSectionHeights also zeroes the row target while no lane is selected.
        animateSectionHeights (savedLaneMixerHeight.value_or (laneMixerHeight + toolRowHeight), 0);
        savedLaneMixerHeight.reset();
    }
    else if (!savedLaneMixerHeight.has_value())
    {
        savedLaneMixerHeight = laneMixerHeight;
        const int defaultRow = getDefaultToolRowHeight();
        // For example, a mixer of 300 with a default row of 80 shrinks to 220, but never below the
        // collapsed height.
        animateSectionHeights (std::max (style.laneMixerCollapsedHeight, laneMixerHeight - defaultRow),
                               defaultRow);
    }

    refreshEditingToolButtons();
}

void TransferFunctionPanel::handleSplineChanged (const tfe::events::SplineChanged& event)
{
    // Only a switch from inactive to active does work; turning the tool off, or a repeat while it
    // is on, just records the flag.
    if (!event.splineToolActive || splineToolActive)
    {
        splineToolActive = event.splineToolActive;
    }
    else
    {
        splineToolActive = true;
        switchMorphEditOff();
        auto* registered = controller.getToolCoordinator();
        const bool panelInSpline =
            coordinator != nullptr && coordinator->getActiveTool() == EditingTool::Spline;
        // The registered coordinator is only touched when the panel's own coordinator is not in
        // Spline. It is refreshed if its index already says Spline and is switched otherwise.
        if (!panelInSpline && registered != nullptr)
        {
            if (registered->activeToolIndex == (int) EditingTool::Spline)
                registered->refreshActiveTool();
            else
                registered->setActiveTool ((int) EditingTool::Spline);
        }
        refreshEditingToolButtons();
    }
    // Snapping can be toggled only while the spline tool is active.
    if (snapButton != nullptr)
        snapButton->setEnabled (event.splineToolActive);
}

void TransferFunctionPanel::handleSettingsChanged (const tfe::events::SettingsChanged& event)
{
    if (snapButton != nullptr)
        snapButton->setToggleState (event.snapToGrid, juce::dontSendNotification);
    // This reads the grid from the controller again and sets the snap toggle once more.
    updateSnapGridDisplay();
    if (oddSymmetryButton != nullptr)
        oddSymmetryButton->setToggleState (event.oddSymmetry, juce::dontSendNotification);
}

void TransferFunctionPanel::symmetrySettingsChanged()
{
    if (oddSymmetryButton != nullptr)
        oddSymmetryButton->setToggleState (controller.isOddSymmetryEnabled(), juce::dontSendNotification);
}

void TransferFunctionPanel::updateSnapGridDisplay()
{
    const auto& grid = controller.getGridSettings();
    if (snapButton != nullptr)
        snapButton->setToggleState (grid.snapToGrid, juce::dontSendNotification);
    // The grid size is in curve units, which span 2; the display counts in units of its plot.
    const double spacing = grid.gridSize < 0.0 ? grid.gridSize : grid.gridSize * 0.5;
    if (visualizer != nullptr)
        visualizer->setSnapGridStep (spacing); // invalidates the display's background when changed
}
} // namespace transfer_function_editor
