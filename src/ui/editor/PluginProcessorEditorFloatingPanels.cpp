/*
 * Each sync function decides one floating panel's visibility from what the pointer is over and
 * whether one of its dials is held. It calls resized only when that visibility actually changed.
 * layOutFloatingChipPanels then gives every panel the gain dials' size and stands each visible one
 * on its chip, centred and kept inside the editor's width. The tone panel also lights its chip
 * while the pointer works in it. Which stage it shows is taken from the hovered chip.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/tone/ToneStageTexts.h"

// The floating dial panels over the chips: which are shown follows the pointer tick by tick, and a
// panel stays while one of its dials is held, even when the drag leaves it.

namespace
{
// The gap between a two-dial panel's columns.
constexpr int dialGap = 12;

// The chip's bounds in the editor's coordinates.
juce::Rectangle<int> boundsIn (const juce::Component& editor, const juce::Component& chip)
{
    return editor.getLocalArea (&chip, chip.getLocalBounds());
}

// Centred over the chip, kept inside the editor's width, standing on the chip.
juce::Rectangle<int> standOn (juce::Rectangle<int> chip, int width, int height, int editorWidth)
{
    // With an editor 400 wide, a panel 100 wide and a chip at x 350 and 40 wide, the centred x is
    // 320, which is clamped to 300; the panel's bottom edge is the chip's top.
    const auto x =
        juce::jlimit (0, std::max (editorWidth - width, 0), chip.getX() + chip.getWidth() / 2 - width / 2);
    return { x, chip.getY() - height, width, height };
}

// The return value tells the caller whether a relayout is needed.
bool setShown (juce::Component& panel, bool shown)
{
    if (panel.isVisible() == shown)
        return false;
    panel.setVisible (shown);
    return true;
}
} // namespace

void PluginProcessorEditor::syncToneControlsPanel()
{
    // Without the panel or both chips there is nothing to show, so the panel is counted as not in
    // use.
    if (toneControlsPanel == nullptr || (preToneChip == nullptr && postToneChip == nullptr))
    {
        toneControlsInUse = false;
        return;
    }
    const auto preHovered = isPointerOver (preToneChip);
    const auto postHovered = isPointerOver (postToneChip);
    // With both chips hovered, the pre side wins.
    if (preHovered || postHovered)
        showToneControlsForSide (postHovered && !preHovered ? ToneSide::post : ToneSide::pre);

    const auto panelHovered = isPointerOver (toneControlsPanel.get());
    // A drag counts only while the panel is visible, so a hidden panel can't keep itself shown.
    const auto dragging = toneControlsPanel->isVisible() && toneControlsPanel->isDialDragging();
    toneControlsInUse = preHovered || postHovered || panelHovered || dragging;
    // resized runs the layout, which places the panel only while it is visible.
    if (setShown (*toneControlsPanel, toneControlsInUse))
        resized();

    // The chip of the shown stage lights up while the pointer works in its panel.
    for (const auto side : { ToneSide::pre, ToneSide::post })
        if (auto* chip = getToneChip (side))
        {
            // Hovering the chip alone doesn't light it; only work inside the panel, or a drag,
            // does.
            const auto emphasised = (panelHovered || dragging) && toneControlsSide == side;
            if (chip->emphasised != emphasised)
            {
                chip->emphasised = emphasised;
                chip->repaint();
            }
        }
}

void PluginProcessorEditor::syncModulatorAmountPanels()
{
    auto changed = false;
    for (int slot = 0; slot < 2; ++slot)
    {
        auto* panel = modulatorAmountPanels[(size_t) slot].get();
        auto* chip = slotChips[(size_t) slot];
        if (panel == nullptr || chip == nullptr)
            continue;
        const auto prefix = "slot" + juce::String (slot + 1) + "_";
        // Type 0 reads the envelope input and any other type the LFO shape; a choice above 0 means
        // the source is on.
        const auto sourceOn =
            currentChoice (prefix + (currentChoice (prefix + "type") == 0 ? "env_input" : "lfo_shape")) > 0;
        const auto held = panel->isVisible() && ui_panels::isDialPressed (panel->getAmountKnob());
        // A slot whose source is off never shows its panel, even under the pointer or mid-drag.
        changed |= setShown (*panel, sourceOn && (isPointerOver (chip) || isPointerOver (panel) || held));
    }
    if (changed)
        resized();
}

void PluginProcessorEditor::syncCharacterControlsPanel()
{
    if (characterControlsPanel == nullptr || characterChip == nullptr)
        return;
    auto& panel = *characterControlsPanel;
    const auto held = panel.isVisible()
                      && (ui_panels::isDialPressed (panel.getBiasKnob())
                          || ui_panels::isDialPressed (panel.getCoercivityKnob()));
    if (setShown (panel, isPointerOver (characterChip) || isPointerOver (&panel) || held))
        resized();
}

//==============================================================================
void PluginProcessorEditor::layOutFloatingChipPanels()
{
    // The floating dials match the gain dials' size.
    if (mixerControlsPanel != nullptr)
    {
        // Sizes are set before the bounds below, which read getDialSize back.
        const auto dialSize = mixerControlsPanel->getKnobSize();
        if (toneControlsPanel != nullptr)
            toneControlsPanel->setDialSize (dialSize);
        for (auto& panel : modulatorAmountPanels)
            if (panel != nullptr)
                panel->setDialSize (dialSize);
        if (characterControlsPanel != nullptr)
            characterControlsPanel->setDialSize (dialSize);
    }

    if (toneControlsPanel != nullptr && toneControlsPanel->isVisible())
        if (auto* anchor = getToneChip (toneControlsSide))
        {
            const auto& panel = *toneControlsPanel;
            const auto dial = panel.getDialSize();
            const auto padding = panel.getStyle().padding;
            const auto mode = panel.getDialMode();
            // These two modes show a single dial; the rest show two. With dial 40 and padding 6,
            // widths are 52 and 2 × 46 + 12 = 104, unless the chip is wider.
            const auto single =
                mode == ui_panels::tone::hysteresis || mode == ui_panels::tone::impulseResponse;
            const auto chip = boundsIn (*this, *anchor);
            const auto width =
                std::max (single ? dial + 2 * padding : 2 * (dial + padding) + dialGap, chip.getWidth());
            const auto height = dial + 2 * padding + panel.getStyle().labelGap + panel.getLabelHeight();
            toneControlsPanel->setBounds (standOn (chip, width, height, getWidth()));
        }

    layoutModulatorAmountPanels();

    if (characterControlsPanel != nullptr && characterControlsPanel->isVisible() && characterChip != nullptr)
    {
        const auto& panel = *characterControlsPanel;
        const auto dial = panel.getDialSize();
        const auto padding = panel.getStyle().padding;
        const auto chip = boundsIn (*this, *characterChip);
        // Each column is as wide as the larger of the dial and the label column.
        const auto width = std::max (2 * (std::max (dial, panel.getLabelColumnWidth()) + padding) + dialGap,
                                     chip.getWidth());
        const auto height = panel.getStyle().labelGap + 2 * padding + dial + panel.getLabelHeight();
        characterControlsPanel->setBounds (standOn (chip, width, height, getWidth()));
    }
}

void PluginProcessorEditor::layoutModulatorAmountPanels()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        auto* panel = modulatorAmountPanels[(size_t) slot].get();
        auto* chip = slotChips[(size_t) slot];
        // Hidden panels keep their old bounds; they are placed again once shown and resized.
        if (panel == nullptr || chip == nullptr || !panel->isVisible())
            continue;
        const auto& style = panel->getStyle();
        const auto dial = panel->getDialSize();
        const auto chipBounds = boundsIn (*this, *chip);
        const auto width = std::max (chipBounds.getWidth(), dial + 2 * style.padding);
        // Height stacks padding, the label, the label gap, the dial and padding again.
        const auto height = style.padding + panel->getSizeLabel().getPreferredHeight() + style.labelGap + dial
                            + style.padding;
        panel->setBounds (standOn (chipBounds, width, height, getWidth()));
    }
}
