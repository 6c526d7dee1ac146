/*
 * Shows and handles TransferFunctionPanel's popup menus: the display's context menu, the morph
 * gesture menu, the brush type and size menus and the magic commands. Each menu is built by
 * UI::ToolbarMenuBuilder and shown through showMenu, which runs it asynchronously. showMenu hands
 * a non-zero result to a handler on the panel, but only while the panel still exists. The handlers
 * change grid and display settings or brushes, clear a morph gesture, or transform the selected
 * lane through magicCommandHandler.
 */
#include "ui/curve_editor/TransferFunctionPanel.h"

#include "dsp/CurveTransforms.h"

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
namespace Menus = UI::ToolbarMenuBuilder;

constexpr int removeMorphGestureId = 1;
// Menu ids 1 to 5 map to brush types 0 to 4, and ids 1 to 3 to sizes 0 to 2.
constexpr std::uint8_t brushTypeCount = 5;
constexpr std::uint8_t brushSizeCount = 3;
// How far "Shift Left 5%" and "Shift Right 5%" move the centre of the curve.
constexpr double shiftDistance = 0.05;

// A gesture counts only with at least two points, and only for a valid lane and anchor index.
bool anchorHasGesture (dsp_core::LaneMixer& model, int lane, int anchorIndex)
{
    if (!model.isValidLaneIndex (lane))
        return false;
    const auto& anchors = model.lanes[(size_t) lane].anchors;
    return anchorIndex >= 0 && anchorIndex < (int) anchors.size()
           && anchors[(size_t) anchorIndex].morphGesture.size() >= 2;
}
} // namespace

void TransferFunctionPanel::showMenu (juce::PopupMenu menu, juce::Component* target,
                                      std::optional<juce::Point<int>> screenPosition,
                                      ui_core::ComboBoxPopupLookAndFeel& lookAndFeel,
                                      std::function<void (TransferFunctionPanel&, int)> onResult)
{
    // JUCE 7's options cannot carry a look-and-feel; the menu holds it weakly.
    menu.setLookAndFeel (&lookAndFeel);
    // The SafePointer in the callback guards against the panel being deleted while the menu is
    // open.
    auto options = juce::PopupMenu::Options().withTargetComponent (target).withDeletionCheck (*this);
    if (screenPosition.has_value())
        options = options.withTargetScreenArea ({ screenPosition->x, screenPosition->y, 0, 0 });
    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<TransferFunctionPanel> (this),
                         onResult = std::move (onResult)] (int id)
                        {
                            // An id of 0 means the menu was dismissed without a choice.
                            if (safeThis != nullptr && id != 0)
                                onResult (*safeThis, id);
                        });
}

//==================================================================================================
// The display's context menu

Menus::VisualizerMenuState TransferFunctionPanel::getVisualizerMenuState() const
{
    const auto& grid = controller.getGridSettings();
    Menus::VisualizerMenuState state;
    state.coarseGridSize = grid.coarseGridSize;
    state.fineGridSize = grid.fineGridSize;
    state.ultrafineGridSize = grid.ultrafineGridSize;
    state.currentGridSize = grid.gridSize;
    state.showSumCurve = showSumCurve;
    state.sumCurveEnabled = hasSelectedLane();
    state.gridStrength = (std::uint8_t) gridStrength;
    state.logScale = logDisplayScale;
    return state;
}

void TransferFunctionPanel::showVisualizerContextMenu (const juce::MouseEvent& event)
{
    // Slot 0 of popupLookAndFeels serves this menu, the morph menu and the magic commands; the
    // brush menus use slots 1 and 2.
    showMenu (Menus::buildVisualizerContextMenu (getVisualizerMenuState()), visualizer.get(),
              event.getScreenPosition(), popupLookAndFeels[0],
              [] (TransferFunctionPanel& panel, int id) { panel.handleVisualizerMenuResult (id); });
}

void TransferFunctionPanel::handleVisualizerMenuResult (int id)
{
    const auto& grid = controller.getGridSettings();
    switch (id)
    {
        case Menus::gridCoarseId:
            setGridSize (grid.coarseGridSize, "Set Grid: Coarse");
            break;
        case Menus::gridFineId:
            setGridSize (grid.fineGridSize, "Set Grid: Fine");
            break;
        case Menus::gridUltrafineId:
            setGridSize (grid.ultrafineGridSize, "Set Grid: Ultrafine");
            break;
        case Menus::gridNoneId:
            setGridSize (0.0, "Set Grid: None");
            break;
        case Menus::showSumCurveId:
            // The toggle repaints the visualizer at once instead of waiting for another change.
            showSumCurve = !showSumCurve;
            if (visualizer != nullptr)
            {
                visualizer->setShowSumCurve (showSumCurve);
                visualizer->repaint();
            }
            break;
        case Menus::gridFaintId:
            setGridStrength (GridStrength::Faint);
            break;
        case Menus::gridMediumId:
            setGridStrength (GridStrength::Medium);
            break;
        case Menus::gridStrongId:
            setGridStrength (GridStrength::Strong);
            break;
        case Menus::linearScaleId:
            setDisplayScale (0);
            break;
        case Menus::logScaleId:
            setDisplayScale (1);
            break;
        default:
            break;
    }
}

//==================================================================================================
// The morph gesture menu

void TransferFunctionPanel::showMorphEditContextMenu (const juce::MouseEvent& event, int anchorIndex)
{
    const int lane = controller.selectedLaneIndex();
    // An anchor without a gesture gets the ordinary display menu instead.
    if (!anchorHasGesture (controller.getLaneModel(), lane, anchorIndex))
    {
        showVisualizerContextMenu (event);
        return;
    }

    juce::PopupMenu menu;
    menu.addItem (removeMorphGestureId, "Remove morph gesture");
    // The lane and anchor are captured when the menu opens and checked again when a result
    // arrives.
    showMenu (std::move (menu), visualizer.get(), event.getScreenPosition(), popupLookAndFeels[0],
              [lane, anchorIndex] (TransferFunctionPanel& panel, int id)
              { panel.handleMorphGestureMenuResult (id, lane, anchorIndex); });
}

void TransferFunctionPanel::handleMorphGestureMenuResult (int id, int lane, int anchorIndex)
{
    // The gesture may have been cleared, or the lane removed, while the menu was open.
    if (id != removeMorphGestureId || !anchorHasGesture (controller.getLaneModel(), lane, anchorIndex))
        return;
    controller.clearMorphGesture (lane, anchorIndex); // its own step, "Remove Morph Gesture"
    // Lanes driven by gestures are rendered again at the current position.
    controller.applyMorphPosition (controller.getMorphPosition());
}

//==================================================================================================
// Brush menus

void TransferFunctionPanel::showBrushMenu()
{
    showMenu (Menus::buildBrushMenu (selectedBrushType), brushSelectorButton.get(), std::nullopt,
              popupLookAndFeels[1],
              [] (TransferFunctionPanel& panel, int id) { panel.handleBrushMenuResult (id); });
}

void TransferFunctionPanel::handleBrushMenuResult (int id)
{
    if (id <= 0)
        return;
    // An unknown id keeps the type; picking the brush already in use still starts it afresh.
    selectBrushType (id <= brushTypeCount ? (std::uint8_t) (id - 1) : selectedBrushType);
}

void TransferFunctionPanel::showBrushSizeMenu()
{
    showMenu (Menus::buildBrushSizeMenu (selectedBrushSize), brushSizeButton.get(), std::nullopt,
              popupLookAndFeels[2],
              [] (TransferFunctionPanel& panel, int id) { panel.handleBrushSizeMenuResult (id); });
}

void TransferFunctionPanel::handleBrushSizeMenuResult (int id)
{
    if (id <= 0)
        return;
    // For example, id 2 selects size 1, and an id above 3 keeps the current size.
    selectBrushSize (id <= brushSizeCount ? (std::uint8_t) (id - 1) : selectedBrushSize);
}

//==================================================================================================
// Magic commands

void TransferFunctionPanel::showMagicCommandsMenu()
{
    showMenu (Menus::buildMagicCommandsMenu(), magicCommandsButton.get(), std::nullopt, popupLookAndFeels[0],
              [] (TransferFunctionPanel& panel, int id) { panel.handleMagicCommand (id); });
}

void TransferFunctionPanel::handleMagicCommand (int id)
{
    // The selection may have been cleared while the menu was open: no lane, no change, no step.
    if (magicCommandHandler == nullptr || !hasSelectedLane())
        return;

    auto& handler = *magicCommandHandler;
    // The first five commands call handler methods directly. The rest pass a label and a table
    // transform to transformSelectedLane.
    switch (id)
    {
        case Menus::invertVerticalId:
            handler.invertVertical();
            break;
        case Menus::removeDcInstantaneousId:
            handler.removeDcInstantaneous();
            break;
        case Menus::removeDcSteadyStateId:
            handler.removeDcSteadyState();
            break;
        case Menus::shiftToZeroCrossingId:
            handler.shiftToZeroCrossing();
            break;
        case Menus::renderMixId:
            handler.renderMix();
            break;
        case Menus::invertHorizontalId:
            // Reversing the table mirrors the curve from left to right.
            handler.transformSelectedLane ("Invert Horizontal", [] (std::vector<double>& table)
                                           { std::reverse (table.begin(), table.end()); });
            break;
        case Menus::normalizeId:
            handler.transformSelectedLane ("Normalize", [] (std::vector<double>& table)
                                           { dsp_core::normalizeToPeak (table); });
            break;
        case Menus::smoothId:
            handler.transformSelectedLane ("Smooth", [] (std::vector<double>& table)
                                           { dsp_core::smoothCurve (table, 100); });
            break;
        case Menus::smootherId:
            handler.transformSelectedLane ("Smoother", [] (std::vector<double>& table)
                                           { dsp_core::smoothCurve (table, 300); });
            break;
        case Menus::linearizeId:
            handler.transformSelectedLane ("Linearize", [] (std::vector<double>& table)
                                           { dsp_core::blendTowardIdentity (table); });
            break;
        case Menus::shiftLeftId:
            handler.transformSelectedLane ("Shift Left", [] (std::vector<double>& table)
                                           { dsp_core::warpCurveHorizontally (table, 0.0, -shiftDistance); });
            break;
        case Menus::shiftRightId:
            handler.transformSelectedLane ("Shift Right", [] (std::vector<double>& table)
                                           { dsp_core::warpCurveHorizontally (table, 0.0, shiftDistance); });
            break;
        default:
            break;
    }
}
} // namespace transfer_function_editor
