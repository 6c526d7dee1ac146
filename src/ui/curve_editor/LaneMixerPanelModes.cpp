/*
 * Switches the lane mixer panel between its Blend, Scan and Series layouts and keeps the panel in
 * step with the model. A mode box id is the mixer mode plus one. applyMorphModeLayout derives
 * isScanMode from the selection: in Scan it hides faders and fills and shows the scan highlight,
 * and otherwise it restores the effective-level fills. refreshFromModel rebuilds when the lane
 * count changed. Otherwise it copies amplitudes into every fader except the dragged one, and
 * commits any drag whose mouse release went missing. The morph knob's tooltip, context menu and
 * status text are also produced here.
 */
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/kit/Styles.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
// Mode box ids: a mixer mode is its id minus one, so Scan, id 2, is mode 1.
constexpr int blendId = 1;
constexpr int scanId = 2;
constexpr int seriesId = 3;
// Menu item ids, which the item actions pass back to handleMorphKnobMenuResult.
constexpr int clearDestinationsItem = 1;
constexpr int clearGesturesItem = 2;
// Two refreshes in a row without a mouse button down: the drag's release was lost.
constexpr int lostReleaseTicks = 2;
} // namespace

// A user pick is reported as a zero-based mode, and the layout follows.
void LaneMixerPanel::modeBoxChanged (int id)
{
    if (onMixerModeChanged)
        onMixerModeChanged (id - 1);
    applyMorphModeLayout();
}

void LaneMixerPanel::showMixerMode (int mode)
{
    // The box never reports a selection made in code, so nothing reaches onMixerModeChanged.
    modeBox.setSelectedId (mode + 1);
    // Repaints the box explicitly because the selection was set from code.
    modeBox.repaint();
    applyMorphModeLayout();
}

void LaneMixerPanel::applyMorphModeLayout()
{
    // Kept so that the collapse callback fires only when Scan mode actually flips.
    const auto wasScanMode = isScanMode;
    isScanMode = modeBox.getSelectedId() == scanId;

    for (auto& fader : faders)
        fader->setVisible (!isScanMode);
    morphKnob.setVisible (true);
    updateMorphKnobTooltip();

    if (isScanMode)
    {
        container->setMorphHighlight (false);
        for (auto& fader : faders)
            fader->clearFillOverride();
        for (auto& thumb : thumbs)
            thumb->setThumbVisible (false); // a hovered thumb reports the hover ending
        // The scan position uses the knob's raw value, while the effective levels elsewhere use
        // getDisplayValue.
        container->scanPosition = morphKnob.getValue();
        container->isScanHighlightOn = true;
        container->updateScanHighlight();
    }
    else
    {
        // The highlight is updated only if it was on, so leaving a non-Scan mode does not repaint
        // the labels needlessly.
        if (container->isScanHighlightOn)
        {
            container->isScanHighlightOn = false;
            container->updateScanHighlight();
        }
        updateEffectiveLevels (morphKnob.getDisplayValue(), -1);
        // In modulation mode every thumb shows at zero, as after a rebuild.
        if (isModulationSlotMode)
            container->setMorphHighlight (true);
    }

    container->resized();
    resized();

    // The parent is told through onCollapsedChanged when it is set; otherwise it is simply asked
    // to lay out again.
    if (isScanMode != wasScanMode)
    {
        if (onCollapsedChanged)
            onCollapsedChanged (isScanMode);
        else if (auto* parent = getParentComponent())
            parent->resized();
    }
}

// Moves the scan highlight in Scan mode, or the effective-level fills otherwise.
void LaneMixerPanel::morphKnobValueChanged()
{
    if (isScanMode)
    {
        container->scanPosition = morphKnob.getValue();
        container->updateScanHighlight();
    }
    else
    {
        updateEffectiveLevels (morphKnob.getDisplayValue(), -1);
    }
    updateMorphKnobTooltip();
}

void LaneMixerPanel::updateMorphKnobTooltip()
{
    juce::String mode = "Blend each curve toward its maximum depth";
    if (modeBox.getSelectedId() == scanId)
        mode = "Scan between curves like a wavetable";
    else if (modeBox.getSelectedId() == seriesId)
        mode = "Modulate each lane's drive gain (via per-lane depth)";
    // The percent is rounded, so a knob at 0.375 reads "Morph: 38%".
    const auto text = "Morph: " + juce::String (juce::roundToInt (morphKnob.getValue() * 100.0))
                      + juce::String (juce::CharPointer_UTF8 ("%  \xe2\x80\x94  ")) + mode;
    // The cached text avoids calling setTooltip when nothing changed.
    if (text == morphKnobTooltip)
        return;
    morphKnobTooltip = text;
    morphKnob.setTooltip (text);
}

juce::PopupMenu LaneMixerPanel::buildMorphKnobMenu()
{
    juce::PopupMenu menu;
    // The actions run after the asynchronous menu closes; the SafePointer drops them if the panel
    // is gone by then.
    const juce::Component::SafePointer<LaneMixerPanel> safeThis (this);
    const auto pick = [safeThis] (int item)
    {
        return [safeThis, item]
        {
            if (safeThis != nullptr)
                safeThis->handleMorphKnobMenuResult (item);
        };
    };
    menu.addItem (juce::PopupMenu::Item ("Clear All Morph Destinations")
                      .setID (clearDestinationsItem)
                      .setAction (pick (clearDestinationsItem)));
    menu.addItem (juce::PopupMenu::Item ("Clear All Morph Gestures (all lanes)")
                      .setID (clearGesturesItem)
                      .setAction (pick (clearGesturesItem)));
    menuLookAndFeel.setStyle (ui_core::styles::dropdownMenu().popup);
    menu.setLookAndFeel (&menuLookAndFeel);
    return menu;
}

void LaneMixerPanel::showMorphKnobContextMenu()
{
    // The entries' actions do the work, and only while the panel still exists.
    buildMorphKnobMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&morphKnob));
}

// Clearing gestures reapplies the current morph position so the cleared state takes effect at
// once.
void LaneMixerPanel::handleMorphKnobMenuResult (int result)
{
    if (result == clearDestinationsItem)
    {
        controller->clearAllMorphDestinations(); // its own undo step
        refreshFromModel();
        if (!isScanMode)
            updateEffectiveLevels (morphKnob.getDisplayValue(), -1);
    }
    else if (result == clearGesturesItem)
    {
        controller->clearAllMorphGesturesAllLanes(); // its own undo step
        controller->applyMorphPosition (controller->getMorphPosition());
    }
}

// In Scan a right-click moves the scan position like a label click; otherwise it solos the lane
// and sends the morph knob back to 0.
void LaneMixerPanel::laneRightClicked (int lane)
{
    if (isScanMode)
    {
        laneLabelClicked (lane);
        return;
    }
    if (!controller->getLaneModel().isValidLaneIndex (lane))
        return;
    controller->soloLane (lane); // records "Solo Lane"
    refreshFromModel();
    // The editor's attachment carries this to the "morph" parameter.
    morphKnob.setValue (0.0, juce::sendNotificationSync);
}

// Example: with 5 lanes, lane 2 maps to 0.5. With one lane, the result is 0, which avoids division
// by zero.
void LaneMixerPanel::laneLabelClicked (int lane)
{
    if (!isScanMode || !onScanPositionRequested)
        return;
    const auto count = controller->getLaneModel().numLanes.load();
    onScanPositionRequested (count > 1 ? (double) lane / (double) (count - 1) : 0.0);
}

// Each refresh without any button down while a drag is marked adds one tick, and any button down
// resets the count. On the second tick both drag lanes are cleared and the open edit is committed.
void LaneMixerPanel::checkForLostRelease()
{
    if ((draggingLane < 0 && depthDragLane < 0) || currentMouseButtons().isAnyMouseButtonDown())
    {
        stuckDragTicks = 0;
        return;
    }
    if (++stuckDragTicks < lostReleaseTicks)
        return;
    stuckDragTicks = 0;
    draggingLane = -1;
    depthDragLane = -1;
    if (controller->isEditInProgress())
        controller->commitEdit ("Adjust Harmonics");
}

void LaneMixerPanel::refreshFromModel()
{
    const auto& model = controller->getLaneModel();
    if (model.numLanes.load() != laneCount)
    {
        rebuildSliders();
        return;
    }

    // The horizontal scroll is restored if the refresh moved it; the vertical position is set to
    // 0.
    const auto viewX = viewport.getViewPositionX();
    checkForLostRelease();

    // The dragged fader keeps the user's value instead of being overwritten mid-drag.
    const auto count = std::min (laneCount, (int) faders.size());
    for (int i = 0; i < count; ++i)
        if (i != draggingLane)
            faders[(size_t) i]->setValue (model.lanes[(size_t) i].amplitude.load(),
                                          juce::dontSendNotification);
    // The thumbs skip the dragged lane as well.
    container->refreshDepthThumbs (draggingLane, isModulationSlotMode, modulationSlot);
    if (!isScanMode)
        updateEffectiveLevels (morphKnob.getDisplayValue(), draggingLane);

    if (viewport.getViewPositionX() != viewX)
        viewport.setViewPosition (viewX, 0);
    updateSliderTooltips();
}

// Restyles and refreshes the thumbs only when the mode flips. Slots other than 0 or 1 are ignored.
void LaneMixerPanel::setModulationSlotMode (bool enabled, int slot)
{
    if (enabled != isModulationSlotMode)
    {
        isModulationSlotMode = enabled;
        for (auto& thumb : thumbs)
        {
            styleThumb (*thumb);
            thumb->repaint();
        }
        // This uses the slot stored so far; a slot change in the same call refreshes the thumbs
        // again below.
        container->refreshDepthThumbs (-1, isModulationSlotMode, modulationSlot);
        if (!isScanMode)
            container->setMorphHighlight (enabled);
    }
    if (slot != modulationSlot && (slot == 0 || slot == 1))
    {
        modulationSlot = slot;
        if (isModulationSlotMode)
            container->refreshDepthThumbs (-1, true, modulationSlot);
    }
}

// Priority order: a morph knob drag, a hovered depth ring with a tooltip, a hovered knob, then a
// depth drag, then a fader drag. Otherwise the text is empty.
juce::String LaneMixerPanel::getStatusText() const
{
    if (isMorphKnobDragging)
        return morphKnobTooltip;
    if (auto* ring = morphKnob.getDepthRing();
        ring != nullptr && ring->isMouseOver() && ring->getTooltip().isNotEmpty())
        return ring->getTooltip();
    if (morphKnob.isMouseOver() && morphKnobTooltip.isNotEmpty())
        return morphKnobTooltip;

    const auto& model = controller->getLaneModel();
    if (draggingLane < 0)
    {
        // With no fader drag, the text comes from the thumb of the depth drag; a lane with no
        // thumb gives empty text.
        auto* thumb = getThumb (depthDragLane);
        if (thumb == nullptr)
            return {};
        return juce::String::formatted ("Lane %d %s: %d%%", depthDragLane,
                                        isModulationSlotMode ? "Modulation Depth" : "Morph Depth",
                                        juce::roundToInt (thumb->getDepth() * 100.0));
    }
    const auto amplitude =
        model.isValidLaneIndex (draggingLane) ? model.lanes[(size_t) draggingLane].amplitude.load() : 0.0;
    return juce::String::formatted ("Lane %d Amount: %.2f", draggingLane, amplitude);
}
} // namespace transfer_function_editor
