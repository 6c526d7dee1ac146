/*
 * Binds the small depth rings on the editor's dials to the modulation-depth parameters of one
 * modulator slot, and switches the depth-editing look on or off. bindModDepthRings first tears
 * down each binding it holds, then builds a fresh parameter attachment and drag listener for each
 * dial of the requested slot. releaseModDepthRings tears every binding down without building new
 * ones. refreshModDepthRings decides from the focused slot and its chip whether editing is on. It
 * rebinds only when the slot changes, then shows or hides the rings and switches the lane mixer's
 * slot mode to match.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/chips/SettingsChips.h"
#include "ui/kit/ModDepthRing.h"

namespace
{
// A depth ring's parameter for a slot: "modDepth_slot<n>_<target>".
juce::String depthId (int slot, const juce::String& target)
{
    // The slot is 0-based but the name is 1-based: slot 0 with target "morph" gives
    // "modDepth_slot1_morph".
    return "modDepth_slot" + juce::String (slot + 1) + "_" + target;
}
} // namespace

// Takes the binding's listener and gesture callbacks off the ring of the dial it was made for.
static void detachDepthRing (ui_core::Rotary3DKnob* dial, juce::Slider::Listener* listener)
{
    // A binding that was never made, or was already released, has no dial or no listener, so there
    // is nothing to take off.
    if (dial == nullptr || listener == nullptr)
        return;
    // The ring is made sure of before getDepthRing is dereferenced.
    dial->ensureDepthRing();
    auto& ring = *dial->getDepthRing();
    ring.removeListener (listener);
    ring.onDragStart = ring.onDragEnd = nullptr;
}

void PluginProcessorEditor::bindModDepthRings (int slot)
{
    // Only slots 0 and 1 have depth parameters; any other value leaves the current bindings as
    // they are.
    if (slot != 0 && slot != 1)
        return;
    // The tone rings follow the side the tone panel shows: with the pre side and slot 0, the
    // cutoff ring binds "modDepth_slot1_tonePreCutoff".
    const auto tone = juce::String (toneControlsSide == ToneSide::pre ? "tonePre" : "tonePost");
    ui_core::Rotary3DKnob* bias =
        characterControlsPanel != nullptr ? &characterControlsPanel->getBiasKnob() : nullptr;
    ui_core::Rotary3DKnob* coercivity =
        characterControlsPanel != nullptr ? &characterControlsPanel->getCoercivityKnob() : nullptr;
    struct Ring
    {
        ui_core::Rotary3DKnob* dial;
        juce::String target, title;
    };
    // Entry i feeds depthRingBindings[i], so the order here fixes which binding belongs to which
    // dial; a null dial, such as a missing character panel, leaves its binding empty.
    const std::array<Ring, depthRingCount> rings { {
        { morphKnob, "morph", "Morph" },
        { mixerKnobs[0], "inputGain", "Input Gain" },
        { mixerKnobs[1], "outputGain", "Output Gain" },
        { mixerKnobs[2], "dryWetMix", "Mix" },
        { toneDialRoles.cutoff, tone + "Cutoff", "Tone Cutoff" },
        { toneDialRoles.resonance, tone + "Resonance", "Tone Resonance" },
        { toneDialRoles.gain, tone + "Gain", "Tone Gain" },
        { toneDialRoles.irMix, tone + "IRMix", "Tone IR Mix" },
        { modulatorAmountKnobs[0], "slot1Amount", "Slot 1 Amount" },
        { modulatorAmountKnobs[1], "slot2Amount", "Slot 2 Amount" },
        { bias, "bias", "Bias" },
        { coercivity, "coercivity", "Hysteresis Width" },
    } };

    for (size_t i = 0; i < rings.size(); ++i)
    {
        auto& binding = depthRingBindings[i];
        // The listener may sit on a dial that no longer plays this role (the tone dials change roles).
        detachDepthRing (binding.dial, binding.dragListener.get());
        // Detaching must come before these resets, because it needs the old listener pointer to
        // find and remove it.
        binding.attachment.reset();
        binding.dragListener.reset();
        binding.dial = rings[i].dial;
        if (binding.dial == nullptr)
            continue;

        const auto id = depthId (slot, rings[i].target);
        const auto stepName = "Adjust Slot " + juce::String (slot + 1) + " " + rings[i].title + " Mod Depth";
        binding.dial->ensureDepthRing();
        auto& ring = *binding.dial->getDepthRing();
        // A missing parameter leaves the ring without an attachment, but the listener below is
        // still added.
        if (auto* parameter = processor.getParameterTree().getParameter (id))
            binding.attachment =
                std::make_unique<juce::SliderParameterAttachment> (*parameter, ring, nullptr);
        // The undo step name carries the 1-based slot and the title, e.g. "Adjust Slot 2 Morph Mod
        // Depth".
        binding.dragListener = std::make_unique<ApvtsParamDragListener> (*this, id, stepName);
        ring.addListener (binding.dragListener.get());
        // The ring reports its gestures through these rather than to its listeners.
        auto* listener = binding.dragListener.get();
        // The lambdas hold a raw pointer to the listener; detachDepthRing clears them before the
        // listener is reset, so they never call into a freed listener.
        ring.onDragStart = [listener] { listener->sliderDragStarted (nullptr); };
        ring.onDragEnd = [listener] { listener->sliderDragEnded (nullptr); };
    }
}

void PluginProcessorEditor::releaseModDepthRings()
{
    for (auto& binding : depthRingBindings)
    {
        // After this, each dial is null, so a later bind's detach of these bindings does nothing.
        detachDepthRing (binding.dial, binding.dragListener.get());
        binding.attachment.reset();
        binding.dragListener.reset();
        binding.dial = nullptr;
    }
}

// Switches the depth-editing look on for the slot the views show, and off when there is none;
// each element changes only when its state differs.
void PluginProcessorEditor::refreshModDepthRings()
{
    // The chips use this slot, while the slot panels' highlight below follows only an edit focus
    // of 0 or 1.
    const auto slot = getFocusedModulatorSlot();
    const auto focusedSlot = editFocus == 0 || editFocus == 1 ? (int) editFocus : -1;
    const auto editing = (slot == 0 || slot == 1) && isSlotChipOn (slot);

    for (int i = 0; i < 2; ++i)
        if (auto* chip = slotChips[(size_t) i])
            kxd::editor_chips::showSelected (*chip, editing && slot == i);
    for (int i = 0; i < 2; ++i)
        if (auto* panel = getModulatorSlotPanel (i))
            panel->setHighlighted (editing && focusedSlot == i);

    // Leaving editing keeps the old binding and only hides the rings; bindModDepthRings runs again
    // only for a newly edited slot.
    if (editing && slot != boundModDepthSlot)
    {
        bindModDepthRings (slot);
        boundModDepthSlot = slot;
    }
    for (auto& binding : depthRingBindings)
        if (binding.dial != nullptr)
        {
            // Rings are only made when editing; when not editing, an existing ring is hidden and a
            // missing one stays missing.
            if (editing)
                binding.dial->ensureDepthRing();
            if (auto* ring = binding.dial->getDepthRing())
                ring->setVisible (editing);
        }

    auto* laneMixer = transferFunctionPanel != nullptr ? transferFunctionPanel->getLaneMixerPanel() : nullptr;
    if (laneMixer == nullptr)
        return;
    // With no slot in focus, the mixer keeps its current slot, so only its mode turns off.
    const auto mixerSlot = slot == 0 || slot == 1 ? slot : laneMixer->getModulationSlot();
    // The mixer is called only when its mode or slot differs, so repeated refreshes leave it
    // untouched.
    if (editing != laneMixer->isInModulationSlotMode() || mixerSlot != laneMixer->getModulationSlot())
        laneMixer->setModulationSlotMode (editing, mixerSlot);
}
