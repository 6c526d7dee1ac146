/*
 * Builds and maintains the lane mixer panel's strip: one vertical amount fader and one depth thumb
 * per lane, created in the same loop so that index i in both vectors is lane i. A fader drag and a
 * thumb drag each open a controller edit when they start. Each writes amplitude, blend depth or
 * modulation depth through the controller, and commits a named undo step when it ends.
 * rebuildSliders tears the strip down and recreates it in a fixed order before reading the model
 * back. Outside Scan mode, each fader's fill shows an effective level that combines amplitude,
 * blend depth times morph, and both modulation slots. Double-clicks open a value card that commits
 * single-step edits.
 */
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneMixerPanelParts.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/curve_editor/LaneValueEditCard.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
// Thumb geometry that styleThumb copies onto every thumb, so a restyle after a mode switch keeps
// the same size.
constexpr double thumbDiameter = 9.0;
constexpr double thumbBarWidth = 2.0;
constexpr double thumbColumnMargin = 2.5;
} // namespace

// Appends to faders and thumbs without clearing them, so the caller must empty both first, as
// rebuildSliders does.
void LaneMixerPanel::createFadersAndThumbs()
{
    // laneCount is the count the strip was built for; refreshFromModel rebuilds whenever the
    // model's count differs from it.
    laneCount = controller->getLaneModel().numLanes.load();
    const auto faderStyle = ui_core::styles::verticalSlider();
    const auto entryStyle = ui_core::styles::sliderTextEntry();
    for (int i = 0; i < laneCount; ++i)
    {
        auto fader = ui_core::makeVerticalSlider (faderStyle);
        fader->setRange (0.0, 1.0, 0.0);
        fader->setSkewFactor (1.0);
        fader->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader->setName ({});
        fader->setTooltip ("amount");
        fader->textEntry.style = entryStyle;
        // Starts at 0 without notification, and refreshFromModel later loads the real amplitude
        // the same way, so building never writes to the model.
        fader->setValue (0.0, juce::dontSendNotification);
        fader->addListener (this);
        faders.push_back (std::move (fader));

        auto thumb = std::make_unique<ui_core::DepthThumb>();
        styleThumb (*thumb);
        thumbs.push_back (std::move (thumb));
    }
}

// The depth colour depends on isModulationSlotMode, so setModulationSlotMode calls this again for
// every thumb when that mode flips.
void LaneMixerPanel::styleThumb (ui_core::DepthThumb& thumb) const
{
    const auto& colours = ui_core::tokens::colors();
    thumb.railColour = colours.borderStrong;
    thumb.depthColour = isModulationSlotMode ? colours.textPrimary : colours.accent;
    thumb.thumbDiameter = thumbDiameter;
    thumb.barWidth = thumbBarWidth;
    thumb.columnMargin = thumbColumnMargin;
}

void LaneMixerPanel::rebuildSliders()
{
    // The card may be showing a lane that will not exist after the rebuild.
    closeValueCard();
    mouseTrackers.clear();
    // Listeners are detached while the faders still exist, just before the vector destroys them.
    for (auto& fader : faders)
        fader->removeListener (this);
    // A drag on a deleted fader never reports its end: the refresh's lost-release guard commits it.
    hoveredLane = -1;
    // hoveredLane is cleared above because the trackers that would report the exit are cleared
    // first.
    faders.clear();
    thumbs.clear();

    // The faders must exist before rebuildLabels adds them as children, and before the callbacks
    // and trackers index them.
    createFadersAndThumbs();
    container->rebuildLabels();
    container->resized();
    wireSliderDepthCallbacks();
    if (isModulationSlotMode && !isScanMode)
        container->setMorphHighlight (true);
    if (isActive)
        createMouseTrackers();
    // showMixerMode reapplies the layout through applyMorphModeLayout, so both branches end with
    // the mode layout applied.
    if (getMixerMode)
        showMixerMode (getMixerMode());
    else
        applyMorphModeLayout(); // the new labels take the Scan highlight again
    // laneCount was just taken from the model, so this refresh does not trigger another rebuild
    // unless the count moved in between.
    refreshFromModel();
    resized();
}

void LaneMixerPanel::createMouseTrackers()
{
    mouseTrackers.clear();
    // Uses the smaller size so a mismatch between the two vectors cannot index past either one.
    const auto count = std::min (faders.size(), thumbs.size());
    for (size_t i = 0; i < count; ++i)
        mouseTrackers.push_back (
            std::make_unique<SliderMouseTracker> (*this, (int) i, *faders[i], *thumbs[i]));
}

// Linear search; a slider not in faders gives -1, which every caller treats as "ignore".
int LaneMixerPanel::laneOfFader (const juce::Slider* slider) const
{
    for (size_t i = 0; i < faders.size(); ++i)
        if (faders[i].get() == slider)
            return (int) i;
    return -1;
}

// Blend depth normally; in modulation mode, the current slot's depth for slot 0 or 1 and 0 for any
// other slot. The result is clamped, so a stored 1.4 reads as 1.0.
double LaneMixerPanel::thumbDepthFor (int lane) const
{
    const auto& model = controller->getLaneModel();
    if (!model.isValidLaneIndex (lane))
        return 0.0;
    const auto& record = model.lanes[(size_t) lane];
    double depth = 0.0;
    if (!isModulationSlotMode)
        depth = record.blendDepth.load();
    else if (modulationSlot == 0 || modulationSlot == 1)
        depth = record.modulationDepth[modulationSlot].load();
    return juce::jlimit (-1.0, 1.0, depth);
}

// Undo step name; the slot is shown one-based, so slot 0 reads "Slot 1".
juce::String LaneMixerPanel::depthStepName() const
{
    if (isModulationSlotMode)
        return "Adjust Slot " + juce::String (modulationSlot + 1) + " Lane Mod Depth";
    return "Adjust Lane Depth";
}

// Each callback captures its lane index by value, so the callbacks must be rewired after every
// rebuild. Before binding, each thumb's depth and base are synced to the model and its fader.
void LaneMixerPanel::wireSliderDepthCallbacks()
{
    const auto count = std::min (faders.size(), thumbs.size());
    for (size_t index = 0; index < count; ++index)
    {
        const auto i = (int) index;
        auto& thumb = *thumbs[index];
        auto& fader = *faders[index];
        thumb.setDepth (thumbDepthFor (i));
        // A thumb's base is its fader's value; it repaints only when that value actually changed.
        if (thumb.baseValue != fader.getValue())
        {
            thumb.baseValue = fader.getValue();
            thumb.repaint();
        }

        // depthDragLane marks an open depth drag, so checkForLostRelease can commit it if the
        // release never arrives.
        thumb.onDragStart = [this, i]
        {
            depthDragLane = i;
            controller->beginEdit();
        };
        // A modulation-slot depth returns without touching the fader fill; a blend depth also
        // refreshes that lane's effective level outside Scan mode.
        thumb.onDepthChange = [this, i] (double value)
        {
            if (isModulationSlotMode)
            {
                controller->setLaneModulationDepth (i, modulationSlot, value);
                return;
            }
            controller->setLaneBlendDepth (i, value);
            if (!isScanMode)
                updateEffectiveLevel (i, morphKnob.getDisplayValue());
        };
        thumb.onDragEnd = [this] { finishDepthDrag(); };
        // A thumb hover lights the morph knob only in the plain blend layout.
        thumb.onHoverChange = [this] (bool hovered)
        {
            if (!isScanMode && !isModulationSlotMode)
                morphKnob.setExternalHighlight (hovered);
        };
        // A thumb double-click focuses the card on depth, and a fader double-click focuses it on
        // the amount.
        thumb.onDoubleClick = [this, i] { showValueCard (i, true); };
        fader.onDoubleClick = [this, i] { showValueCard (i, false); };
    }
}

// Commits only while an edit is still open, so a drag the lost-release guard already committed is
// not committed twice.
void LaneMixerPanel::finishDepthDrag()
{
    depthDragLane = -1;
    if (controller->isEditInProgress())
        controller->commitEdit (depthStepName());
}

void LaneMixerPanel::laneHoverChanged (int lane, bool entered)
{
    // The balance display is optional and gets the hover only when present.
    hoveredLane = entered ? lane : -1;
    if (balanceDisplay != nullptr)
        balanceDisplay->setHoveredLane (hoveredLane);
    auto* thumb = getThumb (lane);
    if (isScanMode || thumb == nullptr)
        return;
    // Away from the lane its thumb stays only while modulation depths are shown on every lane.
    const auto show = entered || isModulationSlotMode;
    // setThumbVisible repaints by itself, so an explicit repaint is needed only when visibility
    // stays the same but showAtZero flipped.
    const auto changed = thumb->showAtZero != show;
    thumb->showAtZero = show;
    if (thumb->isThumbVisible() != show)
        thumb->setThumbVisible (show);
    else if (changed)
        thumb->repaint();
}

// draggingLane also makes refreshFromModel skip this fader, so model echoes do not fight the drag.
// Sliders that are not faders open no edit.
void LaneMixerPanel::sliderDragStarted (juce::Slider* slider)
{
    draggingLane = laneOfFader (slider);
    if (draggingLane >= 0)
        controller->beginEdit();
}

// Called on every step of a drag: it writes the amplitude, moves that lane's thumb base, and
// refreshes the fill and tooltips.
void LaneMixerPanel::sliderValueChanged (juce::Slider* slider)
{
    const auto lane = laneOfFader (slider);
    if (lane < 0)
        return;
    const auto value = slider->getValue();
    controller->setLaneAmplitude (lane, value);
    if (auto* thumb = getThumb (lane); thumb != nullptr && thumb->baseValue != value)
    {
        thumb->baseValue = value;
        thumb->repaint();
    }
    if (!isScanMode)
        updateEffectiveLevel (lane, morphKnob.getDisplayValue());
    updateSliderTooltips();
}

// Ends a fader drag, committing the open edit, if any, as one undo step.
void LaneMixerPanel::sliderDragEnded (juce::Slider*)
{
    draggingLane = -1;
    if (controller->isEditInProgress())
        controller->commitEdit ("Adjust Harmonics");
}

// Stops at the smaller of the model's lane count and the fader count; laneToSkip is usually the
// lane being dragged, or -1 for none.
void LaneMixerPanel::updateEffectiveLevels (double morphValue, int laneToSkip)
{
    const auto count = std::min (controller->getLaneModel().numLanes.load(), (int) faders.size());
    for (int i = 0; i < count; ++i)
        if (i != laneToSkip)
            updateEffectiveLevel (i, morphValue);
}

void LaneMixerPanel::updateEffectiveLevel (int lane, double morphValue)
{
    const auto& model = controller->getLaneModel();
    auto* fader = getFader (lane);
    if (isScanMode || fader == nullptr || !model.isValidLaneIndex (lane))
        return;
    const auto& record = model.lanes[(size_t) lane];
    // Example: amplitude 0.4, blend depth 0.5, morph 0.6 gives 0.7. A slot value of 0.2 with depth
    // -1 then takes it to 0.5.
    auto level = record.blendDepth.load() * morphValue + record.amplitude.load();
    for (int slot = 0; slot < 2; ++slot)
        level += model.modulationValue[slot].load() * record.modulationDepth[slot].load();
    // Negative levels become 0, then the value is held to the fader range, so 1.3 shows as 1.0.
    level = juce::jlimit (fader->getMinimum(), fader->getMaximum(), std::max (level, 0.0));
    fader->setFillOverride (level); // repaints only when it changed
}

void LaneMixerPanel::updateSliderTooltips()
{
    const auto& model = controller->getLaneModel();
    const auto count = std::min (model.numLanes.load(), (int) faders.size());
    for (int i = 0; i < count; ++i)
    {
        // Tooltips show the zero-based lane index and the amplitude to two decimals, and are reset
        // only when the text changes.
        const auto text =
            juce::String::formatted ("Lane %d Amount: %.2f", i, model.lanes[(size_t) i].amplitude.load());
        if (faders[(size_t) i]->getTooltip() != text)
            faders[(size_t) i]->setTooltip (text);
    }
}

void LaneMixerPanel::closeValueCard()
{
    if (valueCard != nullptr && valueCard->isOpen())
        valueCard->close();
}

// The card is parented to the top-level component so it can float over the strip. The fader's
// bounds are converted from its parent's coordinates into the top-level component's coordinates.
void LaneMixerPanel::showValueCard (int lane, bool focusDepth)
{
    auto* fader = getFader (lane);
    if (valueCard == nullptr || fader == nullptr || !controller->getLaneModel().isValidLaneIndex (lane))
        return;
    auto* top = getTopLevelComponent();
    if (valueCard->getParentComponent() != top)
        top->addChildComponent (*valueCard);
    const auto anchor = top->getLocalArea (fader->getParentComponent(), fader->getBounds());
    const auto& record = controller->getLaneModel().lanes[(size_t) lane];
    valueCard->showFor (lane, focusDepth, anchor, juce::String (lane), record.amplitude.load(),
                        thumbDepthFor (lane), !isScanMode);
}

// begin, set and commit make one undo step. The refresh then pushes the stored amplitude back into
// the fader.
void LaneMixerPanel::commitCardBase (int lane, double value)
{
    controller->beginEdit();
    controller->setLaneAmplitude (lane, value);
    controller->commitEdit ("Adjust Harmonics");
    refreshFromModel();
    if (!isScanMode)
        updateEffectiveLevel (lane, morphKnob.getDisplayValue());
}

// After committing, the thumb reads the depth back from the controller or model rather than
// reusing the value it was given.
void LaneMixerPanel::commitCardDepth (int lane, double value)
{
    controller->beginEdit();
    if (isModulationSlotMode)
    {
        controller->setLaneModulationDepth (lane, modulationSlot, value);
        controller->commitEdit (depthStepName());
        if (auto* thumb = getThumb (lane))
            thumb->setDepth (controller->getLaneModulationDepth (lane, modulationSlot));
        return;
    }
    controller->setLaneBlendDepth (lane, value);
    controller->commitEdit (depthStepName());
    if (auto* thumb = getThumb (lane))
        thumb->setDepth (thumbDepthFor (lane));
    if (!isScanMode)
        updateEffectiveLevel (lane, morphKnob.getDisplayValue());
}
} // namespace transfer_function_editor
