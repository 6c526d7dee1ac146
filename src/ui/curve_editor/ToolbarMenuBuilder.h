#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The contents of the transfer-function panel's pop-up menus. Item ids are fixed: the panel acts
// on the id a pick returns, and 0 (the menu dismissed) never does anything.
namespace transfer_function_editor::UI::ToolbarMenuBuilder
{
// How strongly the display draws its snap grid; a view setting, never an undo step.
enum class GridStrength : std::uint8_t
{
    Faint = 0,
    Medium = 1,
    Strong = 2,
};

// Ids of the display's context menu beyond the grid sizes (1 Coarse, 2 Fine, 3 Ultrafine, 4 None).
enum VisualizerMenuId
{
    gridCoarseId = 1,
    gridFineId = 2,
    gridUltrafineId = 3,
    gridNoneId = 4,
    showSumCurveId = 100,
    gridFaintId = 101,
    gridMediumId = 102,
    gridStrongId = 103,
    linearScaleId = 200,
    logScaleId = 201,
};

enum MagicCommandId
{
    invertVerticalId = 1,
    removeDcInstantaneousId = 2,
    removeDcSteadyStateId = 3,
    normalizeId = 4,
    smoothId = 5,
    smootherId = 6,
    invertHorizontalId = 7,
    linearizeId = 8,
    renderMixId = 9,
    shiftLeftId = 10,
    shiftRightId = 11,
    shiftToZeroCrossingId = 12,
};

struct VisualizerMenuState
{
    double coarseGridSize = 0.0;
    double fineGridSize = 0.0;
    double ultrafineGridSize = 0.0;
    double currentGridSize = 0.0;
    bool showSumCurve = true;
    bool sumCurveEnabled = false; // a lane is selected
    std::uint8_t gridStrength = (std::uint8_t) GridStrength::Faint;
    bool logScale = false;
};

// Ticks compare sizes exactly: a size equal to none of the four ticks nothing.
juce::PopupMenu buildGridSizeMenu (double coarse, double fine, double ultrafine, double current);
// Item id = type + 1 and size + 1; the current one is ticked.
juce::PopupMenu buildBrushMenu (std::uint8_t currentType);
juce::PopupMenu buildBrushSizeMenu (std::uint8_t currentSize);
juce::PopupMenu buildMagicCommandsMenu();
juce::PopupMenu buildVisualizerContextMenu (const VisualizerMenuState& state);
} // namespace transfer_function_editor::UI::ToolbarMenuBuilder
