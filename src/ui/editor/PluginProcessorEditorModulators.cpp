/*
 * Builds, looks up and tears down the editor's modulator controls for two slots, indexed 0 and 1.
 * createModulatorAmountPanels makes one hidden, always-on-top amount panel per slot, with its knob
 * tied to modAmount_slotN. createModulatorSlotPanels makes each slot's options panel with a
 * see-through style and passes it to bindSlotControls. That method ties every box and combo to a
 * slotN_ parameter, labels drags and picks for undo, and adds links that follow input, shape,
 * units and type. releaseModulatorBindings drops all of these but keeps the slot panels alive.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/kit/Styles.h"

// The modulator slots' panels: the floating amount dial of each slot and each slot's options
// panel, every control bound to its parameter with one named undo step per gesture.

namespace
{
// Slot indices are zero-based but parameter ids are one-based: slotId (1, "lfo_rate") gives
// "slot2_lfo_rate".
juce::String slotId (int slot, const char* suffix)
{
    return "slot" + juce::String (slot + 1) + "_" + suffix;
}
} // namespace

ui_panels::ModulatorSlotPanel* PluginProcessorEditor::getModulatorSlotPanel (int slot) const noexcept
{
    // Only slots 0 and 1 are looked up; any other value, negative ones included, yields nullptr
    // instead of indexing the arrays.
    return slot == 0 || slot == 1 ? slotBindings[(size_t) slot].panel.get() : nullptr;
}

ui_panels::ModulatorAmountPanel* PluginProcessorEditor::getModulatorAmountPanel (int slot) const noexcept
{
    // Same bounds rule as getModulatorSlotPanel; the pointer is null until
    // createModulatorAmountPanels has run.
    return slot == 0 || slot == 1 ? modulatorAmountPanels[(size_t) slot].get() : nullptr;
}

void PluginProcessorEditor::createModulatorAmountPanels (const ui_panels::ControlPanelStyle& style)
{
    auto& tree = processor.getParameterTree();
    for (size_t slot = 0; slot < 2; ++slot)
    {
        auto panel = std::make_unique<ui_panels::ModulatorAmountPanel>();
        panel->setStyle (style);
        panel->setVisible (false);
        panel->setAlwaysOnTop (true);
        // addChildComponent keeps the panel hidden, unlike addAndMakeVisible, so it starts out
        // invisible while floating above its siblings.
        addChildComponent (*panel);

        const auto number = juce::String ((int) slot + 1);
        const auto parameterId = "modAmount_slot" + number;
        auto& knob = panel->getAmountKnob();
        // Ties the knob's value to modAmount_slotN in both directions through the shared
        // parameterLinks.
        modulatorAmountAttachments[slot] =
            ui_panels::makeSliderAttachment (tree, parameterId, knob, parameterLinks);
        // Each drag of the knob becomes one undo step; for slot 0 the label reads "Adjust Slot 1
        // Modulation Amount".
        modulatorAmountDragListeners[slot] = std::make_unique<ApvtsParamDragListener> (
            *this, parameterId, "Adjust Slot " + number + " Modulation Amount");
        knob.addListener (modulatorAmountDragListeners[slot].get());
        // A raw pointer into the panel, kept so releaseModulatorBindings can detach the drag
        // listener from the knob.
        modulatorAmountKnobs[slot] = &knob;
        knob.setDepthRingStyle (ui_core::styles::modDepthRing());
        // Moved last: the knob reference stays valid because moving the unique_ptr does not move
        // the panel itself.
        modulatorAmountPanels[slot] = std::move (panel);
    }
}

void PluginProcessorEditor::createModulatorSlotPanels (const ui_panels::ControlPanelStyle& style)
{
    // The options row draws the band; the slot's rows draw no body of their own.
    auto bodyless = style;
    bodyless.backgroundAlpha = 0.0f;
    bodyless.borderAlpha = 0.0f;
    bodyless.shadowAlpha = 0.0f;

    for (int slot = 0; slot < 2; ++slot)
    {
        auto& bindings = slotBindings[(size_t) slot];
        // Clears anything this slot held before, so building twice leaves no stale attachments.
        bindings = {};
        bindings.panel = std::make_unique<ui_panels::ModulatorSlotPanel>();
        bindings.panel->setStyle (bodyless);
        addChildComponent (*bindings.panel);
        // Must follow the panel's creation, since bindSlotControls reads its sub-panels through
        // bindings.panel.
        bindSlotControls (slot);
    }
}

// Requires slotBindings[slot].panel to exist; every attachment made here refers to that panel's
// controls.
void PluginProcessorEditor::bindSlotControls (int slot)
{
    auto& bindings = slotBindings[(size_t) slot];
    auto& tree = processor.getParameterTree();
    auto& env = bindings.panel->getModSourcePanel();
    auto& lfo = bindings.panel->getLfoSourcePanel();

    bindings.envGain =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "env_gain"), env.gainBox, parameterLinks);
    // The rise and fall boxes drive the env_attack and env_release parameters.
    bindings.envAttack =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "env_attack"), env.riseBox, parameterLinks);
    bindings.envRelease =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "env_release"), env.fallBox, parameterLinks);
    bindings.envInput = std::make_unique<ui_panels::InlineComboBoxAttachment> (
        tree, slotId (slot, "env_input"), env.inputCombo, parameterLinks);
    bindings.envHighPass =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "env_hpfHz"), env.hpfBox, parameterLinks);
    bindings.lfoShape = std::make_unique<ui_panels::InlineComboBoxAttachment> (
        tree, slotId (slot, "lfo_shape"), lfo.shapeCombo, parameterLinks);
    bindings.lfoRate =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "lfo_rate"), lfo.rateBox, parameterLinks);
    bindings.lfoUnits = std::make_unique<ui_panels::InlineComboBoxAttachment> (
        tree, slotId (slot, "lfo_units"), lfo.unitsCombo, parameterLinks);
    // One division combo is driven by two parameters, lfo_div and lfo_flavor.
    bindings.lfoDivFlavor = std::make_unique<ui_panels::LfoDivFlavorAttachment> (
        tree, slotId (slot, "lfo_div"), slotId (slot, "lfo_flavor"), lfo.divisionCombo, parameterLinks);
    bindings.lfoPhase =
        ui_panels::makeSliderAttachment (tree, slotId (slot, "lfo_phase"), lfo.phaseBox, parameterLinks);

    const auto labelPrefix = "Adjust Slot " + juce::String (slot + 1) + " ";
    // The six boxes whose drags record undo steps; for slot 1 the first label is "Adjust Slot 2
    // Env Gain". Entry i is stored in dragListeners[i].
    const std::array<std::tuple<const char*, const char*, ui_core::NumberBox*>, 6> dragged { {
        { "env_gain", "Env Gain", &env.gainBox },
        { "env_attack", "Env Rise", &env.riseBox },
        { "env_release", "Env Fall", &env.fallBox },
        { "env_hpfHz", "Env HPF", &env.hpfBox },
        { "lfo_rate", "LFO Rate", &lfo.rateBox },
        { "lfo_phase", "LFO Phase", &lfo.phaseBox },
    } };
    for (size_t i = 0; i < dragged.size(); ++i)
    {
        const auto& [suffix, name, box] = dragged[i];
        bindings.dragListeners[i] =
            std::make_unique<ApvtsParamDragListener> (*this, slotId (slot, suffix), labelPrefix + name);
        ui_panels::bindNumberBoxDrag (*box, *bindings.dragListeners[i]);
    }

    // The outer lambda copies labelPrefix, so each returned callback owns its id and label after
    // this method returns.
    const auto recordPick = [this, labelPrefix] (const juce::String& parameterId, const char* name)
    {
        return [this, parameterId, label = labelPrefix + name] (float oldValue, float newValue)
        { processor.pushApvtsParamUndo (parameterId, oldValue, newValue, label); };
    };
    // A user pick pushes one undo step holding the old and new value, e.g. "Adjust Slot 1 Env
    // Input".
    bindings.envInput->onUserChange = recordPick (slotId (slot, "env_input"), "Env Input");
    bindings.lfoShape->onUserChange = recordPick (slotId (slot, "lfo_shape"), "LFO Shape");
    bindings.lfoUnits->onUserChange = recordPick (slotId (slot, "lfo_units"), "LFO Units");
    // Division and flavor are recorded as separate steps under their own parameter ids.
    bindings.lfoDivFlavor->onDivisionUserChange = recordPick (slotId (slot, "lfo_div"), "LFO Division");
    bindings.lfoDivFlavor->onFlavorUserChange = recordPick (slotId (slot, "lfo_flavor"), "LFO Flavor");

    // Listening attachments: what the controls' enabled states and the chip follow. Each is made only
    // for a parameter that exists and shows the current value at once.
    const auto listen = [this, &tree] (const juce::String& parameterId, std::function<void (float)> onValue)
    {
        std::unique_ptr<ui_panels::ParameterLink> attachment;
        if (auto* parameter = tree.getParameter (parameterId))
        {
            attachment =
                std::make_unique<ui_panels::ParameterLink> (*parameter, std::move (onValue), parameterLinks);
            attachment->sendInitialUpdate();
        }
        return attachment;
    };
    bindings.envInputListener = listen (slotId (slot, "env_input"),
                                        [this, slot, &env] (float input)
                                        {
                                            // The float value is cast to an int mode index. The
                                            // chip's active state is then recomputed, because it
                                            // depends on the input mode.
                                            env.setInputMode ((int) input);
                                            syncSlotChipActive (slot);
                                        });
    bindings.lfoUnitsListener =
        listen (slotId (slot, "lfo_units"), [&lfo] (float units) { lfo.setUnitsIndex ((int) units); });
    bindings.lfoShapeListener = listen (slotId (slot, "lfo_shape"),
                                        [this, slot, &lfo] (float shape)
                                        {
                                            lfo.setShapeIndex ((int) shape);
                                            syncSlotChipActive (slot);
                                        });
    bindings.typeListener =
        listen (slotId (slot, "type"), [this, slot] (float) { refreshSlotDisplay (slot); });
}

void PluginProcessorEditor::releaseModulatorBindings()
{
    for (size_t slot = 0; slot < 2; ++slot)
    {
        // Both checks let this run before the panels exist, or a second time, without touching a
        // null pointer.
        if (modulatorAmountKnobs[slot] != nullptr && modulatorAmountDragListeners[slot] != nullptr)
            modulatorAmountKnobs[slot]->removeListener (modulatorAmountDragListeners[slot].get());
        // Reset only after removal, so the knob never keeps a pointer to a deleted listener.
        modulatorAmountDragListeners[slot].reset();
        modulatorAmountAttachments[slot].reset();

        // Everything but the panel, which the options row may still hold until the editor goes.
        auto& bindings = slotBindings[slot];
        auto panel = std::move (bindings.panel);
        // Destroys the attachments and listeners, whose callbacks hold references into the panel,
        // while the panel itself is carried over.
        bindings = {};
        bindings.panel = std::move (panel);
    }
}
