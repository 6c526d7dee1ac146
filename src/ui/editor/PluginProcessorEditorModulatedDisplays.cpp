/*
 * Shows modulation on the knobs and keeps the modulator view current. For each modulatable
 * parameter, the two slot depths are weighted by each modulator's current contribution. That sum,
 * scaled by the parameter's range and added to the base value, becomes the knob's display
 * override, or the override is removed when the sum is negligible. Tone dials use the ids of
 * whichever tone side is shown, and cutoff moves on a log scale. refreshModulatorOverlay picks the
 * slot to show from the pointer and the edit focus, rebuilds the view when the slot, type or
 * amount changes, and repaints only when the slot's phase or history counters moved.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/kit/ModDepthRing.h"

#include <cmath>

namespace
{
// Below this a modulation moves nothing visible, so the knob shows its own value.
constexpr double noModulation = 1.0e-6;
// An amount drift smaller than this does not rebuild the modulator view.
constexpr double amountTolerance = 1.0e-4;

juce::String toneId (PluginProcessorEditor::ToneSide side, const juce::String& suffix)
{
    // E.g. side pre with suffix "Cutoff" gives "tonePreCutoff".
    return (side == PluginProcessorEditor::ToneSide::pre ? "tonePre" : "tonePost") + suffix;
}

juce::String depthId (int slot, const juce::String& target)
{
    // E.g. slot 1 with target "tonePreGain" gives "modDepth_slot1_tonePreGain".
    return "modDepth_slot" + juce::String (slot) + "_" + target;
}

void showOverride (ui_core::Rotary3DKnob& knob, std::optional<double> value)
{
    // The knob repaints only when the shown value changes.
    knob.setDisplayValueOverride (value);
}
} // namespace

// Each modulatable knob shows where the modulation moved its value in the last block, on top of
// its own position, so that a modulated parameter is seen to move.
void PluginProcessorEditor::showModulatedValue (ui_core::Rotary3DKnob* knob, const juce::String& baseId,
                                                const juce::String& depth1Id, const juce::String& depth2Id,
                                                double min, double max)
{
    auto& tree = processor.getParameterTree();
    const auto* base = tree.getRawParameterValue (baseId);
    const auto* depth1 = tree.getRawParameterValue (depth1Id);
    const auto* depth2 = tree.getRawParameterValue (depth2Id);
    // If any of the three parameters is missing, the knob is left as it is.
    if (knob == nullptr || base == nullptr || depth1 == nullptr || depth2 == nullptr)
        return;
    // Depth 1 pairs with modulator 0 and depth 2 with modulator 1. Example for input gain
    // (-36..36): depth1 0.25 with contribution 0.4 gives w 0.1; base 0 dB plus 72 × 0.1 gives 7.2
    // dB, clamped to the range.
    const auto w = (double) depth2->load() * processor.getModulatorContribution (1)
                   + (double) depth1->load() * processor.getModulatorContribution (0);
    if (std::abs (w) <= noModulation)
    {
        showOverride (*knob, std::nullopt);
        return;
    }
    showOverride (*knob, juce::jlimit (min, max, (double) base->load() + (max - min) * w));
}

void PluginProcessorEditor::syncModulatedKnobValues()
{
    showModulatedValue (morphKnob, "morph", "modDepth_slot1_morph", "modDepth_slot2_morph", 0.0, 1.0);

    for (int slot = 0; slot < 2; ++slot)
        if (auto* knob = modulatorAmountKnobs[(size_t) slot])
        {
            const auto* raw = processor.getParameterTree().getRawParameterValue ("modAmount_slot"
                                                                                 + juce::String (slot + 1));
            const auto effective = processor.getModulatorAmount (slot);
            const auto modulated =
                raw != nullptr && std::abs (effective - (double) raw->load()) > noModulation;
            showOverride (*knob, modulated ? std::optional<double> (effective) : std::nullopt);
        }

    if (characterControlsPanel != nullptr)
    {
        showModulatedValue (&characterControlsPanel->getBiasKnob(), "bias", "modDepth_slot1_bias",
                            "modDepth_slot2_bias", -1.0, 1.0);
        showModulatedValue (&characterControlsPanel->getCoercivityKnob(), "hysteresisWidth",
                            "modDepth_slot1_coercivity", "modDepth_slot2_coercivity", 0.0, 1.0);
    }
    showModulatedValue (mixerKnobs[0], "inputGain", "modDepth_slot1_inputGain", "modDepth_slot2_inputGain",
                        -36.0, 36.0);
    showModulatedValue (mixerKnobs[1], "outputGain", "modDepth_slot1_outputGain", "modDepth_slot2_outputGain",
                        -36.0, 36.0);
    showModulatedValue (mixerKnobs[2], "dry_wet_mix", "modDepth_slot1_dryWetMix", "modDepth_slot2_dryWetMix",
                        0.0, 100.0);

    // The side is read once, so all four tone dials use ids from the same side in this pass.
    const auto side = toneControlsSide;
    const auto showTone =
        [this, side] (ui_core::Rotary3DKnob* knob, const char* suffix, double min, double max)
    {
        const auto id = toneId (side, suffix);
        showModulatedValue (knob, id, depthId (1, id), depthId (2, id), min, max);
    };
    showTone (toneDialRoles.resonance, "Resonance", 0.0, 1.0);
    showTone (toneDialRoles.gain, "Gain", -24.0, 24.0);
    showTone (toneDialRoles.irMix, "IRMix", 0.0, 1.0);

    // The cutoff moves on the log scale, as the stage sweeps it.
    if (auto* knob = toneDialRoles.cutoff)
    {
        auto& tree = processor.getParameterTree();
        const auto id = toneId (side, "Cutoff");
        const auto* base = tree.getRawParameterValue (id);
        const auto* depth1 = tree.getRawParameterValue (depthId (1, id));
        const auto* depth2 = tree.getRawParameterValue (depthId (2, id));
        if (base != nullptr && depth1 != nullptr && depth2 != nullptr)
        {
            const auto w = (double) depth2->load() * processor.getModulatorContribution (1)
                           + (double) depth1->load() * processor.getModulatorContribution (0);
            // Works in natural logs of 20 Hz and 20 kHz, a span of about 6.908. A base of 1000 Hz
            // with w 0.1 gives ln 1000 + 0.691 ≈ 7.599, shown as about 1995 Hz. The base is
            // clamped into 20..20000 first so the log is always finite.
            const auto lo = std::log (20.0), hi = std::log (20000.0);
            const auto logValue = juce::jlimit (
                lo, hi, std::log (juce::jlimit (20.0, 20000.0, (double) base->load())) + (hi - lo) * w);
            showOverride (*knob, std::abs (w) > noModulation ? std::optional<double> (std::exp (logValue))
                                                             : std::nullopt);
        }
    }

    refreshModulatorOverlay();
}

//==============================================================================
bool PluginProcessorEditor::isSlotChipOn (int slot) const
{
    const auto* chip = getSlotChip (slot);
    return chip != nullptr && chip->lit;
}

int PluginProcessorEditor::getFocusedModulatorSlot() const
{
    // Only lit slot chips count, slot 0 before slot 1. A slot wins if its chip is hovered, its
    // amount panel is under the pointer, or its amount dial or depth ring is held. Otherwise
    // editFocus is used if it is 0 or 1, and -1 means no slot.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (!isSlotChipOn (slot))
            continue;
        if (slotChips[(size_t) slot]->isMouseOver (true))
            return slot;
        if (const auto* panel = modulatorAmountPanels[(size_t) slot].get(); isPointerOver (panel))
            return slot;
        if (const auto* knob = modulatorAmountKnobs[(size_t) slot];
            knob != nullptr
            && (knob->isMouseButtonDown()
                || (knob->getDepthRing() != nullptr && knob->getDepthRing()->isMouseButtonDown())))
            return slot;
    }
    if (editFocus == 0 || editFocus == 1)
        return editFocus;
    return -1;
}

// Rebuilds the modulator view when the slot it shows or that slot's type or amount changed, and
// otherwise repaints the display only when the slot's LFO phase or history moved.
void PluginProcessorEditor::refreshModulatorOverlay()
{
    if (transferFunctionPanel == nullptr)
        return;
    const auto slot = getFocusedModulatorSlot();
    // With no slot, type -1 and amount 1.0 are fixed values, so repeated calls with no slot
    // compare equal and do not rebuild.
    auto type = -1;
    auto amount = 1.0;
    if (slot >= 0)
    {
        if (const auto* raw = processor.getParameterTree().getRawParameterValue (
                "slot" + juce::String (slot + 1) + "_type"))
            type = (int) raw->load();
        amount = processor.getModulatorAmount (slot);
    }

    auto rebuilt = false;
    if (slot != modulatorViewSlot || type != modulatorViewType
        || std::abs (amount - modulatorViewAmount) > amountTolerance)
    {
        // The depth rings are refreshed only when the slot or type changed, not when only the
        // amount drifted.
        const auto viewChanged = slot != modulatorViewSlot || type != modulatorViewType;
        modulatorViewSlot = slot;
        modulatorViewType = type;
        modulatorViewAmount = amount;
        rebuildModulatorOverlay();
        rebuilt = true;
        if (viewChanged)
            refreshModDepthRings();
    }
    // With no slot there is no LFO preview or history to follow.
    if (slot < 0)
        return;

    const auto previewChanged = updateLfoPreview (slot);
    auto& history = processor.getModulatorHistory (slot);
    const auto phase = history.lfoPhase.load (std::memory_order_relaxed);
    const auto writeIndex = history.writeIndex.load (std::memory_order_relaxed);
    const auto counter = history.updateCounter.load (std::memory_order_relaxed);
    // The marks are updated on every call, so a repaint happens only for a change since the
    // previous refresh.
    const auto moved =
        phase != lastLfoPhaseMark || writeIndex != lastHistoryWriteMark || counter != lastHistoryCounterMark;
    lastLfoPhaseMark = phase;
    lastHistoryWriteMark = writeIndex;
    lastHistoryCounterMark = counter;
    // The marker position for this slot is stored whether or not it moved.
    lfoMarkerPositions[(size_t) slot] = phase;
    if (rebuilt || previewChanged || moved)
        if (auto* display = transferFunctionPanel->getVisualizer())
            display->repaint();
}
