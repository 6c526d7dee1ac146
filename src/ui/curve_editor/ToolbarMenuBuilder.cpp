/*
 * Builds the panel's pop-up menus with fixed item ids: grid size, brush, brush size, magic
 * commands, and the display's context menu, which nests the grid size, grid strength and display
 * scale choices. Ticks come from the values passed in, and the builders keep no state of their
 * own.
 */
#include "ui/curve_editor/ToolbarMenuBuilder.h"

namespace transfer_function_editor::UI::ToolbarMenuBuilder
{
namespace
{
// The item at position n gets id n + 1, so no item has id 0. For example, currentIndex 2 ticks the
// third item, whose id is 3; an index past the list ticks nothing.
juce::PopupMenu buildTickedList (std::initializer_list<const char*> texts, int currentIndex)
{
    juce::PopupMenu menu;
    int index = 0;
    for (const auto* text : texts)
    {
        menu.addItem (index + 1, text, true, index == currentIndex);
        ++index;
    }
    return menu;
}
} // namespace

juce::PopupMenu buildGridSizeMenu (double coarse, double fine, double ultrafine, double current)
{
    juce::PopupMenu menu;
    // Each tick is an exact comparison, so two sizes equal to current are both ticked.
    menu.addItem (gridNoneId, "No Grid", true, current == 0.0);
    menu.addItem (gridCoarseId, "Coarse", true, current == coarse);
    menu.addItem (gridFineId, "Fine", true, current == fine);
    menu.addItem (gridUltrafineId, "Ultrafine", true, current == ultrafine);
    return menu;
}

juce::PopupMenu buildBrushMenu (std::uint8_t currentType)
{
    // The list order sets the ids: the item at position n has id n + 1 and is ticked when
    // currentType is n.
    return buildTickedList ({ "Brush", "Roller", "Spray", "Smudge", "Texture" }, currentType);
}

juce::PopupMenu buildBrushSizeMenu (std::uint8_t currentSize)
{
    return buildTickedList ({ "Small", "Medium", "Large" }, currentSize);
}

juce::PopupMenu buildMagicCommandsMenu()
{
    juce::PopupMenu menu;
    // Items appear in an order that differs from their id numbers; a pick is identified by its id,
    // not its position.
    menu.addItem (invertVerticalId, "Invert (Vertical)");
    menu.addItem (invertHorizontalId, "Invert (Horizontal)");
    menu.addItem (removeDcInstantaneousId, "Remove DC (Instantaneous)");
    menu.addItem (removeDcSteadyStateId, "Remove DC (Steady State)");
    menu.addItem (normalizeId, "Normalize");
    menu.addItem (smoothId, "Smooth");
    menu.addItem (smootherId, "Smoother");
    menu.addItem (linearizeId, "Linearize");
    menu.addSeparator();
    menu.addItem (shiftLeftId, "Shift Left 5%");
    menu.addItem (shiftRightId, "Shift Right 5%");
    menu.addItem (shiftToZeroCrossingId, "Shift to Zero Crossing");
    menu.addSeparator();
    menu.addItem (renderMixId, "Render Mix");
    return menu;
}

juce::PopupMenu buildVisualizerContextMenu (const VisualizerMenuState& state)
{
    juce::PopupMenu menu;
    menu.addSubMenu ("Grid Size", buildGridSizeMenu (state.coarseGridSize, state.fineGridSize,
                                                     state.ultrafineGridSize, state.currentGridSize));

    juce::PopupMenu strength;
    // The stored byte is compared against each GridStrength value cast to the same type.
    strength.addItem (gridFaintId, "Faint", true, state.gridStrength == (std::uint8_t) GridStrength::Faint);
    strength.addItem (gridMediumId, "Medium", true,
                      state.gridStrength == (std::uint8_t) GridStrength::Medium);
    strength.addItem (gridStrongId, "Strong", true,
                      state.gridStrength == (std::uint8_t) GridStrength::Strong);
    menu.addSubMenu ("Grid Strength", strength);

    juce::PopupMenu scale;
    scale.addItem (linearScaleId, "Linear", true, !state.logScale);
    scale.addItem (logScaleId, "Log", true, state.logScale);
    menu.addSubMenu ("Display Scale", scale);

    menu.addSeparator();
    // The item is disabled when sumCurveEnabled is false, but its tick still follows showSumCurve.
    menu.addItem (showSumCurveId, "Show Sum Curve", state.sumCurveEnabled, state.showSumCurve);
    return menu;
}
} // namespace transfer_function_editor::UI::ToolbarMenuBuilder
