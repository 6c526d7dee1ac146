/*
 * Builds the two character panels and binds their knobs, number boxes, overflow combo and
 * hysteresis toggle to the processor. Each knob and box gets a slider attachment that moves its
 * parameter, plus an ApvtsParamDragListener that turns a whole drag into one undo step. Dragging
 * the bias, by knob or box, also holds the curve view's bias dot. The overflow mode is read from
 * the processor's settings rather than the parameter tree, so syncOverflowControls copies it to
 * the combo and the character chip. Changes to the hysteresis parameters reach the panels and the
 * loop curve through ParameterAttachment listeners, also when the host or undo makes them.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/chips/SettingsChips.h"
#include "ui/editor/tone/CharacterTexts.h"
#include "ui/kit/Styles.h"

namespace
{
namespace character = ui_panels::character;

bool isOn (juce::AudioProcessorValueTreeState& tree, const char* parameterId)
{
    // An unknown id gives no value and reads as off; otherwise any raw value above 0.5 counts as
    // on.
    auto* value = tree.getRawParameterValue (parameterId);
    return value != nullptr && value->load() > 0.5f;
}

// The bias box's and the character dials' parameters and undo names, in the order of character::Box.
struct CharacterBoxBinding
{
    const char* parameterId;
    const char* undoName;
};
// Entry i binds characterBoxBindings[i] to the box (character::Box) i, so the three orders must
// match.
constexpr std::array<CharacterBoxBinding, character::boxCount> characterBoxBindingTable { {
    { "hysteresisWidth", "Adjust Hysteresis Width" },
    { "bias", "Adjust Bias" },
    { "surgeDuration", "Adjust Surge Duration" },
} };
} // namespace

void PluginProcessorEditor::createCharacterControlsPanel()
{
    characterControlsPanel = std::make_unique<ui_panels::CharacterControlsPanel>();
    characterControlsPanel->setStyle (kxd::editor_styles::controlPanel());
    // Added with addChildComponent and kept hidden until something else shows it.
    characterControlsPanel->setVisible (false);
    characterControlsPanel->setAlwaysOnTop (true);
    addChildComponent (*characterControlsPanel);
    characterControlsPanel->setHysteresisEnabled (isOn (processor.getParameterTree(), "hysteresisEnabled"));

    auto bindKnob =
        [this] (DialBinding& binding, ui_core::Rotary3DKnob& knob, const char* id, const char* undoName)
    {
        // The attachment moves the parameter while the listener records the drag's two ends; the
        // knob holds only a raw pointer to the listener, which the binding owns.
        binding.attachment = ui_panels::makeSliderAttachment (processor.getParameterTree(), id, knob);
        binding.dragListener = std::make_unique<ApvtsParamDragListener> (*this, id, undoName);
        knob.addListener (binding.dragListener.get());
        knob.setDepthRingStyle (ui_core::styles::modDepthRing());
    };
    auto& bias = characterControlsPanel->getBiasKnob();
    bindKnob (biasKnobBinding, bias, "bias", "Adjust Bias");
    bindKnob (hysteresisWidthKnobBinding, characterControlsPanel->getCoercivityKnob(), "hysteresisWidth",
              "Adjust Hysteresis Width");
    // While the bias is dragged the curve view keeps its bias dot shown, wherever the pointer goes.
    bias.onDragStart = [this] { showBiasDragging (true); };
    bias.onDragEnd = [this] { showBiasDragging (false); };
}

void PluginProcessorEditor::createCharacterOptionsPanel()
{
    characterOptionsPanel = std::make_unique<ui_panels::CharacterOptionsPanel>();
    auto& tree = processor.getParameterTree();

    const auto mode = processor.getSettings().overflowMode.load();
    // Item ids are mode + 1, so mode 0 is item 1; handleOverflowModeSelected subtracts the 1
    // again.
    characterOptionsPanel->getOverflowCombo().setSelectedId (mode + 1);
    characterOptionsPanel->setOverflowMode (mode);
    characterOptionsPanel->getOverflowCombo().onItemSelected = [this] (int itemId)
    { handleOverflowModeSelected (itemId); };

    characterOptionsPanel->setHysteresisEnabled (isOn (tree, "hysteresisEnabled"));
    // The toggle has no attachment: each click goes through toggleHysteresisWithUndo.
    characterOptionsPanel->getHysteresisToggle().onClick = [this] { toggleHysteresisWithUndo(); };

    for (size_t i = 0; i < characterBoxBindings.size(); ++i)
    {
        auto& binding = characterBoxBindings[i];
        auto& box = characterOptionsPanel->getBox ((character::Box) i);
        const auto& entry = characterBoxBindingTable[i];
        binding.attachment = ui_panels::makeSliderAttachment (tree, entry.parameterId, box);
        binding.dragListener =
            std::make_unique<ApvtsParamDragListener> (*this, entry.parameterId, entry.undoName);
        // Number boxes report drags through bindNumberBoxDrag rather than the slider listener
        // list.
        ui_panels::bindNumberBoxDrag (box, *binding.dragListener);
    }
    auto& biasBox = characterOptionsPanel->getBox (character::biasBox);
    auto* biasListener = characterBoxBindings[character::biasBox].dragListener.get();
    // These hooks are set after bindNumberBoxDrag and call the bias listener's start and end
    // themselves before showing or hiding the bias dot.
    biasBox.onDragStart = [this, biasListener]
    {
        biasListener->sliderDragStarted (nullptr);
        showBiasDragging (true);
    };
    biasBox.onDragEnd = [this, biasListener]
    {
        biasListener->sliderDragEnded (nullptr);
        showBiasDragging (false);
    };

    // Host automation and undo move these too; the first update comes from the controls' own state.
    if (auto* width = tree.getParameter ("hysteresisWidth"))
        hysteresisWidthListener = std::make_unique<juce::ParameterAttachment> (
            *width, [this] (float) { syncHysteresisLoopCurve(); });
    if (auto* enabled = tree.getParameter ("hysteresisEnabled"))
        hysteresisEnabledListener =
            std::make_unique<juce::ParameterAttachment> (*enabled,
                                                         [this] (float)
                                                         {
                                                             syncHysteresisControls();
                                                             syncHysteresisLoopCurve();
                                                         });
}

void PluginProcessorEditor::showBiasDragging (bool isDragging)
{
    if (transferFunctionPanel != nullptr)
        if (auto* display = transferFunctionPanel->getVisualizer())
            display->setBiasDragging (isDragging);
}

void PluginProcessorEditor::handleOverflowModeSelected (int itemId)
{
    // Item id 1 becomes mode 0, id 2 mode 1, and so on.
    processor.setOverflowModeWithUndo (static_cast<OverflowMode> (itemId - 1));
    // Also for the mode that was already set: the row, the chip and the layout are refreshed anyway.
    syncOverflowControls();
    resized();
}

void PluginProcessorEditor::syncOverflowControls()
{
    // The combo, the options row and the chip label all follow this value.
    const auto mode = processor.getSettings().overflowMode.load();
    if (characterOptionsPanel != nullptr)
    {
        characterOptionsPanel->getOverflowCombo().setSelectedId (mode + 1);
        characterOptionsPanel->setOverflowMode (mode);
    }
    if (characterChip != nullptr)
        characterChip->setValueText (kxd::editor_chips::overflowModeShortLabel (mode));
}

void PluginProcessorEditor::toggleHysteresisWithUndo()
{
    auto* parameter = processor.getParameterTree().getParameter ("hysteresisEnabled");
    if (parameter == nullptr)
        return;
    const auto oldValue = parameter->getValue();
    // An old value of 0.3 turns hysteresis on (1.0); 0.7 turns it off (0.0).
    const auto turningOn = oldValue < 0.5f;
    // The gesture brackets the change so the host records a single edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (turningOn ? 1.0f : 0.0f);
    parameter->endChangeGesture();
    // The undo step stores the value read back from the parameter, not the requested one.
    processor.pushApvtsParamUndo ("hysteresisEnabled", oldValue, parameter->getValue(),
                                  turningOn ? "Enable Hysteresis" : "Disable Hysteresis");
    syncHysteresisControls();
}

void PluginProcessorEditor::syncHysteresisControls()
{
    auto* parameter = processor.getParameterTree().getParameter ("hysteresisEnabled");
    const auto on = parameter != nullptr && parameter->getValue() > 0.5f;
    if (characterOptionsPanel != nullptr)
        characterOptionsPanel->setHysteresisEnabled (on);
    if (characterControlsPanel != nullptr)
        characterControlsPanel->setHysteresisEnabled (on);
}

void PluginProcessorEditor::refreshCharacterHighlight()
{
    const auto selected = editFocus == characterEditFocus;
    // The chip repaints only when its state flips; the options panel is told on every call.
    if (characterChip != nullptr && characterChip->selected != selected)
    {
        characterChip->selected = selected;
        characterChip->repaint();
    }
    if (characterOptionsPanel != nullptr)
        characterOptionsPanel->setHighlighted (editFocus == characterEditFocus);
}
