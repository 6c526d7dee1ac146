/*
 * Binds the pre and post tone stages to two panels: a floating controls panel with two dials, and
 * an options row panel with a type box and a row of number boxes, either of which can point at
 * either stage. The options panel follows toneOptionsSide and is rebound whole when that side
 * changes. The dials follow toneControlsSide and are rebound only when the side or the tone type
 * changes, because the type decides which parameters they drive. Chip clicks pick the side, switch
 * an off stage on and set the edit focus, and syncToneTypes brings both panels back in line with
 * the type parameters. releaseToneAndCharacterBindings drops every attachment, listener and drag
 * callback, the character panels' ones included.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/panels/DialStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/tone/ToneStageTexts.h"
#include "ui/kit/Styles.h"

namespace
{
using ToneSide = PluginProcessorEditor::ToneSide;
namespace tone = ui_panels::tone;

// Joins the side's prefix and the suffix, so the post side with "Cutoff" gives "tonePostCutoff".
juce::String toneParameterId (ToneSide side, const char* suffix)
{
    return juce::String (side == ToneSide::pre ? "tonePre" : "tonePost") + suffix;
}

// The option boxes' parameter suffixes and undo names, in the order of tone::Box.
struct ToneBoxBinding
{
    const char* suffix;
    const char* undoName;
};
// Entry i is bound to box (tone::Box) i, so the table and the enum must list the boxes in the same
// order. Otherwise a box drives another box's parameter and records the wrong undo name.
constexpr std::array<ToneBoxBinding, tone::boxCount> toneBoxBindingTable { {
    { "Resonance", "Adjust Tone Resonance" },
    { "Fat", "Adjust Tone Fat" },
    { "Cutoff", "Adjust Tone Frequency" },
    { "Gain", "Adjust Tone Gain" },
    { "LowShelfRatio", "Adjust Tone LS Ratio" },
    { "Q", "Adjust Tone Q" },
    { "IRMix", "Adjust IR Mix" },
    { "Choke", "Adjust Tone Choke" },
} };
// The height each options row panel asks of the options row.
constexpr int optionsPanelHeight = 44;
} // namespace

// Reads the raw value and truncates it, so a stored 3.0 gives type 3. A missing parameter counts
// as off.
int PluginProcessorEditor::toneTypeOf (ToneSide side) const
{
    if (auto* value = processor.getParameterTree().getRawParameterValue (toneParameterId (side, "Type")))
        return (int) value->load();
    return tone::off;
}

void PluginProcessorEditor::createToneAndCharacterPanels()
{
    createToneControlsPanel();
    createCharacterControlsPanel();
    createToneOptionsPanel();
    createCharacterOptionsPanel();
    for (const auto side : { ToneSide::pre, ToneSide::post })
        if (auto* chip = getToneChip (side))
            chip->onClick = [this, side] { handleToneChipClicked (side); };
    // A click on the character chip opens the character focus, or closes it when it is already
    // open.
    if (characterChip != nullptr)
        characterChip->onClick = [this]
        { setEditFocus (editFocus == characterEditFocus ? noEditFocus : characterEditFocus); };
    // After the two slot rows: the row's index is the edit focus (2 tone, 3 character).
    if (optionsRow != nullptr)
    {
        optionsRow->addOption (toneOptionsPanel.get(), [] { return optionsPanelHeight; });
        optionsRow->addOption (characterOptionsPanel.get(), [] { return optionsPanelHeight; });
    }
}

void PluginProcessorEditor::createToneControlsPanel()
{
    toneControlsPanel = std::make_unique<ui_panels::ToneControlsPanel>();
    toneControlsPanel->setStyle (kxd::editor_styles::controlPanel());
    // Hidden by the first tick that finds no tone chip or panel under the pointer.
    toneControlsPanel->setAlwaysOnTop (true);
    addAndMakeVisible (*toneControlsPanel);
    for (auto* knob : { &toneControlsPanel->getCutoffKnob(), &toneControlsPanel->getResonanceKnob() })
        knob->setDepthRingStyle (ui_core::styles::modDepthRing());
    // The panel starts inactive when its stage is off, and the dials get their parameters from the
    // current type at once.
    const auto type = toneTypeOf (toneControlsSide);
    toneControlsPanel->setActive (type != tone::off);
    bindToneControls (toneControlsSide, type);
}

void PluginProcessorEditor::createToneOptionsPanel()
{
    toneOptionsPanel = std::make_unique<ui_panels::ToneOptionsPanel>();
    bindToneOptionsPanel (toneOptionsSide);
    toneOptionsPanel->setToneType (toneTypeOf (toneOptionsSide));
    wireIRPillbox();
}

void PluginProcessorEditor::bindToneOptionsPanel (ToneSide side)
{
    if (toneOptionsPanel == nullptr)
        return;
    auto& tree = processor.getParameterTree();

    const auto typeId = toneParameterId (side, "Type");
    // The old attachment goes before the new one is made, so the type box is never attached to
    // both stages' types.
    toneTypeAttachment.reset();
    toneTypeAttachment = std::make_unique<ui_panels::InlineComboBoxAttachment> (
        tree, typeId, toneOptionsPanel->getTypeCombo(), parameterLinks);
    const juce::String typeUndoName =
        side == ToneSide::pre ? "Change Pre Tone Type" : "Change Post Tone Type";
    // Only user changes record an undo step, with the value before and after. The id and step name
    // are captured by value, so the lambda does not depend on this call's locals.
    toneTypeAttachment->onUserChange = [this, typeId, typeUndoName] (float oldValue, float newValue)
    { processor.pushApvtsParamUndo (typeId, oldValue, newValue, typeUndoName); };

    for (size_t i = 0; i < toneBoxBindings.size(); ++i)
    {
        auto& binding = toneBoxBindings[i];
        auto& box = toneOptionsPanel->getBox ((tone::Box) i);
        // The old binding goes first, so the box never drives both stages at once.
        binding.attachment.reset();
        binding.dragListener.reset();
        // For example, index 2 on the post side binds "tonePostCutoff" and records "Adjust Tone
        // Frequency".
        const auto id = toneParameterId (side, toneBoxBindingTable[i].suffix);
        binding.attachment = ui_panels::makeSliderAttachment (tree, id, box, parameterLinks);
        binding.dragListener =
            std::make_unique<ApvtsParamDragListener> (*this, id, toneBoxBindingTable[i].undoName);
        ui_panels::bindNumberBoxDrag (box, *binding.dragListener);
    }
}

void PluginProcessorEditor::bindToneControls (ToneSide side, int toneType)
{
    // Returns at once when this side and type are already bound, so syncToneTypes can call this on
    // every sync without tearing the dials down and rebinding them.
    if (toneControlsPanel == nullptr || (boundToneSide == (int) side && boundToneType == toneType))
        return;
    boundToneSide = (int) side;
    boundToneType = toneType;

    std::array<ui_core::Rotary3DKnob*, 2> dials { &toneControlsPanel->getCutoffKnob(),
                                                  &toneControlsPanel->getResonanceKnob() };
    for (size_t i = 0; i < dials.size(); ++i)
    {
        auto& binding = toneDialBindings[i];
        // The listener leaves the dial before it is destroyed, so the dial holds no pointer to a
        // deleted listener.
        if (binding.dragListener != nullptr)
            dials[i]->removeListener (binding.dragListener.get());
        binding.dragListener.reset();
        binding.attachment.reset();
    }

    // The range changes with the mode, so it is set while the dials are unbound.
    toneControlsPanel->setDialMode (toneType);

    auto bind = [this, &dials] (size_t dial, const juce::String& id, const juce::String& undoName)
    {
        auto& binding = toneDialBindings[dial];
        binding.attachment =
            ui_panels::makeSliderAttachment (processor.getParameterTree(), id, *dials[dial], parameterLinks);
        binding.dragListener = std::make_unique<ApvtsParamDragListener> (*this, id, undoName);
        dials[dial]->addListener (binding.dragListener.get());
    };
    // Which parameters the dials drive. For the impulse-response type, dial 0 takes IRMix and dial
    // 1 stays unbound. For gain types, the dials take Cutoff and Gain. For every other type, they
    // take Cutoff and Resonance.
    const auto impulseResponse = toneType == tone::impulseResponse;
    const auto gain = tone::isGainType (toneType);
    if (impulseResponse)
        bind (0, toneParameterId (side, "IRMix"), "Adjust IR Mix");
    else
        bind (0, toneParameterId (side, "Cutoff"), "Adjust Tone Cutoff");
    if (!impulseResponse)
        bind (1, toneParameterId (side, gain ? "Gain" : "Resonance"),
              gain ? "Adjust Tone Gain" : "Adjust Tone Resonance");

    // Records which dial plays which role, null for the roles this type lacks. The depth rings are
    // then rebound for slot 1 when that slot is bound, and for slot 0 otherwise.
    toneDialRoles = {};
    toneDialRoles.cutoff = impulseResponse ? nullptr : dials[0];
    toneDialRoles.irMix = impulseResponse ? dials[0] : nullptr;
    toneDialRoles.gain = gain ? dials[1] : nullptr;
    toneDialRoles.resonance = !gain && !impulseResponse ? dials[1] : nullptr;
    bindModDepthRings (boundModDepthSlot == 1 ? 1 : 0);
}

void PluginProcessorEditor::syncToneTypes()
{
    if (toneOptionsPanel != nullptr)
    {
        const auto type = toneTypeOf (toneOptionsSide);
        // The options panel is told only when the type really changed. The dials' active flag is
        // always refreshed, and bindToneControls itself skips an unchanged side and type.
        if (type != toneOptionsPanel->getToneType())
            toneOptionsPanel->setToneType (type);
    }
    if (toneControlsPanel != nullptr)
    {
        const auto type = toneTypeOf (toneControlsSide);
        toneControlsPanel->setActive (type != tone::off);
        bindToneControls (toneControlsSide, type);
    }
}

void PluginProcessorEditor::releaseToneAndCharacterBindings()
{
    toneTypeAttachment.reset();
    // The boxes' drag callbacks are cleared before the bindings holding the drag listeners are
    // emptied.
    if (toneOptionsPanel != nullptr)
        for (int i = 0; i < tone::boxCount; ++i)
            toneOptionsPanel->getBox ((tone::Box) i).onDragStart =
                toneOptionsPanel->getBox ((tone::Box) i).onDragEnd = nullptr;
    for (auto& binding : toneBoxBindings)
        binding = {};
    if (toneControlsPanel != nullptr)
    {
        std::array<ui_core::Rotary3DKnob*, 2> dials { &toneControlsPanel->getCutoffKnob(),
                                                      &toneControlsPanel->getResonanceKnob() };
        // The listeners are taken off the dials while the bindings still own them, and only then
        // are the bindings emptied.
        for (size_t i = 0; i < dials.size(); ++i)
            if (toneDialBindings[i].dragListener != nullptr)
                dials[i]->removeListener (toneDialBindings[i].dragListener.get());
    }
    for (auto& binding : toneDialBindings)
        binding = {};
    toneDialRoles = {};

    hysteresisWidthListener.reset();
    hysteresisEnabledListener.reset();
    if (characterControlsPanel != nullptr)
    {
        if (biasKnobBinding.dragListener != nullptr)
            characterControlsPanel->getBiasKnob().removeListener (biasKnobBinding.dragListener.get());
        if (hysteresisWidthKnobBinding.dragListener != nullptr)
            characterControlsPanel->getCoercivityKnob().removeListener (
                hysteresisWidthKnobBinding.dragListener.get());
    }
    if (characterOptionsPanel != nullptr)
        for (int i = 0; i < ui_panels::character::boxCount; ++i)
        {
            auto& box = characterOptionsPanel->getBox ((ui_panels::character::Box) i);
            box.onDragStart = box.onDragEnd = nullptr;
        }
    biasKnobBinding = {};
    hysteresisWidthKnobBinding = {};
    for (auto& binding : characterBoxBindings)
        binding = {};
}

//==============================================================================
void PluginProcessorEditor::handleToneChipClicked (ToneSide side)
{
    // A click on the chip whose stage is already open closes the focus and changes nothing else.
    if (editFocus == toneEditFocus && side == toneOptionsSide)
    {
        setEditFocus (noEditFocus);
        return;
    }
    if (side != toneOptionsSide)
    {
        // Another side rebinds the options boxes to that stage and shows its type before the focus
        // moves.
        toneOptionsSide = side;
        bindToneOptionsPanel (side);
        if (toneOptionsPanel != nullptr)
            toneOptionsPanel->setToneType (toneTypeOf (side));
        refreshToneChipHighlight();
    }
    showToneControlsForSide (side);
    // Opening a stage that is off turns it on, as one step of its own.
    if (auto* type = processor.getParameterTree().getParameter (toneParameterId (side, "Type")))
        if (juce::roundToInt (type->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, type->getValue())))
            == tone::off)
            setToneTypeWithUndo (side, tone::lowpass24);
    // The highlight is refreshed again here because the focus may have just changed, even when the
    // side did not.
    setEditFocus (toneEditFocus);
    refreshToneChipHighlight();
}

void PluginProcessorEditor::showToneControlsForSide (ToneSide side)
{
    // toneControlsSide is updated before the panel check, so the chosen side is kept even when
    // there is no panel yet.
    if (side == toneControlsSide)
        return;
    toneControlsSide = side;
    const auto type = toneTypeOf (side);
    if (toneControlsPanel == nullptr)
        return;
    toneControlsPanel->setActive (type != tone::off);
    bindToneControls (side, type);
    // A visible panel is laid out again so that it moves to the newly chosen chip.
    if (toneControlsPanel->isVisible())
        resized(); // over the other chip now
}

void PluginProcessorEditor::refreshToneChipHighlight()
{
    const auto focused = editFocus == toneEditFocus;
    for (const auto side : { ToneSide::pre, ToneSide::post })
        if (auto* chip = getToneChip (side))
        {
            // A chip is marked only while the tone focus is open and it is the options panel's
            // side. It repaints only when its mark changes.
            const auto selected = focused && toneOptionsSide == side;
            if (chip->selected != selected)
            {
                chip->selected = selected;
                chip->repaint();
            }
        }
    if (toneOptionsPanel != nullptr)
        toneOptionsPanel->setHighlighted (focused);
}
