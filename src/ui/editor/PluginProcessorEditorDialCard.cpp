/*
 * Wires each main dial's double-click to a card for typing its value and its two slot depths, and
 * commits what the card returns as undoable parameter changes. wireDialEditCardCallbacks makes the
 * card once and hangs the opening on each dial. It finishes by binding the depth rings to slot 0
 * and refreshing them. openToneDialEditCard picks the tone parameter the dial stands for.
 * openDialEditCard then looks up the value and depth parameters and fills the card's formatter and
 * parser. It also sets the commit callbacks, which the card's closing resets to no-ops. Every
 * commit goes through commitWithUndo, which wraps the host gesture and pushes one undo step with
 * the before and after values.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "formats/DecimalNumber.h"
#include "ui/editor/tone/ToneControlsPanel.h"

namespace
{
// The value a parameter can take nearest to v, as a 0-to-1 proportion of its range.
float legalProportion (juce::RangedAudioParameter& parameter, double v)
{
    // The value is snapped to a legal plain value first, then mapped to 0..1, so a typed 3.7 on an
    // integer-stepped range lands on a real step.
    const auto& range = parameter.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue ((float) v));
}

// Sets a parameter as one gesture the host sees, then records the change as one named step.
void commitWithUndo (PluginAudioProcessor& processor, juce::RangedAudioParameter& parameter,
                     const juce::String& parameterId, double value, const juce::String& stepName)
{
    // The old normalised value is read before the gesture, so the undo step holds both sides of
    // the change.
    const auto old = parameter.getValue();
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (legalProportion (parameter, value));
    parameter.endChangeGesture();
    processor.pushApvtsParamUndo (parameterId, old, parameter.getValue(), stepName);
}

// The parameters read any text, giving their minimum for words; only a number is meant as a value.
bool startsWithNumber (const juce::String& text)
{
    // Leading signs and then leading dots are stripped: "-.5" leaves "5" and passes, while "abc"
    // or "" fails.
    auto rest = text.trimCharactersAtStart ("+-").trimCharactersAtStart (".");
    return rest.isNotEmpty() && juce::CharacterFunctions::isDigit (rest[0]);
}

// One card's parameters: the value's id, the slot 1 and slot 2 depth ids, and the card title.
struct CardRow
{
    const char* valueId;
    const char* slot1DepthId;
    const char* slot2DepthId;
    const char* title;
};
} // namespace

void PluginProcessorEditor::wireDialEditCardCallbacks()
{
    // Each call makes a new card, replacing any earlier one.
    dialEditCard = std::make_unique<ui_components::DialValueEditCard>();
    dialEditCard->onClosed = [this]
    {
        // The commit callbacks hold the dial's parameters; the next opening sets them again.
        dialEditCard->onValueCommitted = [] (double) {};
        dialEditCard->onModDepthCommitted = [] (int, double) {};
    };

    // The row is copied into each double-click lambda, so the string literals it points at are all
    // the lambda needs.
    const auto wire = [this] (ui_core::Rotary3DKnob* dial, CardRow row)
    {
        if (dial != nullptr)
            dial->onDoubleClick = [this, dial, row]
            { openDialEditCard (*dial, row.valueId, row.slot1DepthId, row.slot2DepthId, row.title); };
    };
    // The value id and the depth id's target can differ, e.g. "dry_wet_mix" against
    // "modDepth_slot1_dryWetMix", so each row spells both out.
    wire (morphKnob, { "morph", "modDepth_slot1_morph", "modDepth_slot2_morph", "Morph" });
    wire (mixerKnobs[0],
          { "inputGain", "modDepth_slot1_inputGain", "modDepth_slot2_inputGain", "Input Gain" });
    wire (mixerKnobs[1],
          { "outputGain", "modDepth_slot1_outputGain", "modDepth_slot2_outputGain", "Output Gain" });
    wire (mixerKnobs[2],
          { "dry_wet_mix", "modDepth_slot1_dryWetMix", "modDepth_slot2_dryWetMix", "Dry/Wet Mix" });
    if (characterControlsPanel != nullptr)
    {
        // The bias dial's return to 0 stays on Alt-click; its double-click opens the card like the rest.
        wire (&characterControlsPanel->getBiasKnob(),
              { "bias", "modDepth_slot1_bias", "modDepth_slot2_bias", "Bias" });
        wire (&characterControlsPanel->getCoercivityKnob(),
              { "hysteresisWidth", "modDepth_slot1_coercivity", "modDepth_slot2_coercivity", "Coercivity" });
    }
    if (toneControlsPanel != nullptr)
    {
        toneControlsPanel->getCutoffKnob().onDoubleClick = [this] { openToneDialEditCard (true); };
        toneControlsPanel->getResonanceKnob().onDoubleClick = [this] { openToneDialEditCard (false); };
    }
    // The rings start bound to slot 1, hidden until a slot has the focus.
    bindModDepthRings (0);
    refreshModDepthRings();
}

// The tone dials show what the stage's type uses, so the card edits that parameter of the stage
// the tone controls panel shows.
void PluginProcessorEditor::openToneDialEditCard (bool firstDial)
{
    // The pre or post parameters follow the side the tone panel currently shows.
    const auto post = toneControlsSide == ToneSide::post;
    const auto type = toneTypeOf (toneControlsSide);
    const auto pick = [post] (CardRow pre, CardRow postRow) { return post ? postRow : pre; };
    CardRow row;
    // Type 10 turns the first dial into IR mix, and types 3 to 6 turn the second into gain; other
    // types keep cutoff and resonance.
    if (firstDial)
        row = type == 10 ? pick ({ "tonePreIRMix", "modDepth_slot1_tonePreIRMix",
                                   "modDepth_slot2_tonePreIRMix", "Tone IR Mix" },
                                 { "tonePostIRMix", "modDepth_slot1_tonePostIRMix",
                                   "modDepth_slot2_tonePostIRMix", "Tone IR Mix" })
                         : pick ({ "tonePreCutoff", "modDepth_slot1_tonePreCutoff",
                                   "modDepth_slot2_tonePreCutoff", "Tone Cutoff" },
                                 { "tonePostCutoff", "modDepth_slot1_tonePostCutoff",
                                   "modDepth_slot2_tonePostCutoff", "Tone Cutoff" });
    else
        row =
            (type >= 3 && type <= 6) ? pick (
                { "tonePreGain", "modDepth_slot1_tonePreGain", "modDepth_slot2_tonePreGain", "Tone Gain" },
                { "tonePostGain", "modDepth_slot1_tonePostGain", "modDepth_slot2_tonePostGain", "Tone Gain" })
                                     : pick ({ "tonePreResonance", "modDepth_slot1_tonePreResonance",
                                               "modDepth_slot2_tonePreResonance", "Tone Resonance" },
                                             { "tonePostResonance", "modDepth_slot1_tonePostResonance",
                                               "modDepth_slot2_tonePostResonance", "Tone Resonance" });
    // This is only reached from the double-click callbacks, which are set only when
    // toneControlsPanel exists.
    auto& dial = firstDial ? toneControlsPanel->getCutoffKnob() : toneControlsPanel->getResonanceKnob();
    openDialEditCard (dial, row.valueId, row.slot1DepthId, row.slot2DepthId, row.title);
}

bool PluginProcessorEditor::isSlotModulatorOn (int slot) const
{
    const auto prefix = "slot" + juce::String (slot + 1) + "_";
    // Which choice decides "on" depends on the type: slot 0 with a nonzero type reads
    // "slot1_lfo_shape", otherwise "slot1_env_input"; a choice above 0 counts as on.
    return currentChoice (prefix + (currentChoice (prefix + "type") != 0 ? "lfo_shape" : "env_input")) > 0;
}

void PluginProcessorEditor::openDialEditCard (ui_core::Rotary3DKnob& dial, const char* valueId,
                                              const char* slot1DepthId, const char* slot2DepthId,
                                              const juce::String& title)
{
    auto& tree = processor.getParameterTree();
    auto* valueParameter = tree.getParameter (valueId);
    auto* depth1 = tree.getParameter (slot1DepthId);
    auto* depth2 = tree.getParameter (slot2DepthId);
    // All four parameters are needed; if any is missing, the double-click opens nothing.
    if (dialEditCard == nullptr || valueParameter == nullptr || depth1 == nullptr || depth2 == nullptr)
        return;

    const auto plain = [] (juce::RangedAudioParameter& p)
    { return (double) p.convertFrom0to1 (p.getValue()); };
    ui_components::DialValueEditCard::ValueDefinition definition;
    definition.value = plain (*valueParameter);
    // The formatter snaps first, so the text shown is the text of a value the parameter can hold.
    definition.formatter = [valueParameter] (double v)
    { return valueParameter->getText (legalProportion (*valueParameter, v), 0); };
    // An empty field gives no value, so it commits nothing.
    definition.parser = [valueParameter] (const juce::String& text) -> std::optional<double>
    {
        const auto trimmed = text.trim();
        if (!startsWithNumber (trimmed))
            return std::nullopt;
        const auto& range = valueParameter->getNormalisableRange();
        const auto proportion = juce::jlimit (
            0.0f, 1.0f, valueParameter->getValueForText (plugin_preset::withBoundedExponent (trimmed)));
        return (double) range.snapToLegalValue (range.convertFrom0to1 (proportion));
    };

    auto* top = getTopLevelComponent();
    // The card is moved under the top-level component only when it isn't already there, so it can
    // draw over every panel.
    if (dialEditCard->getParentComponent() != top)
        top->addChildComponent (*dialEditCard);
    // The dial's bounds are turned into the top component's coordinates for the card to anchor to.
    const auto anchor = top->getLocalArea (&dial, dial.getLocalBounds());

    const juce::String valueIdText (valueId);
    dialEditCard->onValueCommitted = [this, valueParameter, valueIdText, title] (double v)
    { commitWithUndo (processor, *valueParameter, valueIdText, v, "Adjust " + title); };
    const juce::StringArray depthIds { slot1DepthId, slot2DepthId };
    // Row 0 commits the slot 1 depth and row 1 the slot 2 depth; any other row is ignored.
    dialEditCard->onModDepthCommitted = [this, depth1, depth2, depthIds, title] (int row, double v)
    {
        if (row != 0 && row != 1)
            return;
        commitWithUndo (processor, row == 0 ? *depth1 : *depth2, depthIds[row], v,
                        "Adjust Slot " + juce::String (row + 1) + " " + title + " Mod Depth");
    };
    // Each depth row gets whether its slot's modulator is on and the depth's current plain value.
    dialEditCard->open (anchor, title, definition, { isSlotModulatorOn (0), plain (*depth1) },
                        { isSlotModulatorOn (1), plain (*depth2) });
}
