/*
 * Creates the editor's overlay layers and tooltip bar, and turns global mouse-downs into deferred
 * dismiss requests. The glow overlay never takes clicks, and the game overlay starts hidden. Both
 * are given the transfer-function panel's visualizer when that panel exists. The tooltip bar asks
 * findHoverTooltipText for its text. The mouse-down listener closes nothing itself: it only sets
 * the editor's dismiss…Pending flags.
 */
#include "ui/editor/EditorStyles.h"
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/kit/ModDepthRing.h"
#include "ui/kit/TooltipDisplayPanel.h"

void PluginProcessorEditor::createOverlaysAndTooltip()
{
    glowSpillOverlay = std::make_unique<ui_core::GlowSpillOverlay>();
    glowSpillOverlay->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*glowSpillOverlay);
    auto* curveDisplay = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    // With no transfer-function panel the glow overlay gets no visualizer, and the game receives
    // nullptr for it.
    if (curveDisplay != nullptr)
        glowSpillOverlay->setVisualizer (curveDisplay);

    // The game only reads the display curve; until it is started it stays hidden and lets every
    // click through.
    skiGameOverlay = std::make_unique<transfer_function_editor::ZarvelSkiGameOverlay> (
        &processor.getTransferFunction(), curveDisplay);
    skiGameOverlay->setVisible (false);
    skiGameOverlay->setAlwaysOnTop (true);
    addChildComponent (*skiGameOverlay);

    tooltipPanel = std::make_unique<ui_core::TooltipDisplayPanel>();
    tooltipPanel->setStyle (kxd::editor_styles::tooltipBar());
    tooltipPanel->sourceComponent = this;
    tooltipPanel->textProvider = [this] { return findHoverTooltipText(); };
    addAndMakeVisible (*tooltipPanel);
}

// True when clicked is one of the listed components or sits inside one; null entries are skipped,
// so parts not yet built never match.
bool PluginProcessorEditor::isInsideAny (const juce::Component* clicked,
                                         std::initializer_list<const juce::Component*> components) const
{
    for (const auto* component : components)
        if (component != nullptr && (clicked == component || component->isParentOf (clicked)))
            return true;
    return false;
}

void PluginProcessorEditor::GlobalMouseDownListener::mouseDown (const juce::MouseEvent& e)
{
    const auto* clicked = e.originalComponent;

    const auto focus = editor.editFocus;
    // Only when no modal dialog is open and the focus is 0 or 1 with an existing chip at that
    // index; other focus values are left alone.
    if (juce::Component::getCurrentlyModalComponent() == nullptr && (focus == 0 || focus == 1)
        && editor.slotChips[focus] != nullptr)
    {
        // Clicks on any depth ring, on either chip or inside the options row keep the focus; every
        // other click schedules its dismissal.
        const auto onDepthRing = dynamic_cast<const ui_core::ModDepthRing*> (clicked) != nullptr;
        if (!onDepthRing
            && !editor.isInsideAny (clicked,
                                    { editor.slotChips[0], editor.slotChips[1], editor.optionsRow.get() }))
            editor.dismissEditFocusPending = true;
    }

    // Any click outside both the open menu and its button schedules the menu's dismissal.
    if (editor.logoMenu != nullptr && editor.menuButton != nullptr
        && !editor.isInsideAny (clicked, { editor.logoMenu.get(), editor.menuButton }))
        editor.dismissLogoMenuPending = true;
}
