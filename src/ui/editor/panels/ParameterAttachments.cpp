/*
 * Binds editor controls to host parameters through ParameterLink and converts between a choice
 * parameter's 1-based item ids and its values. A control's pick goes through pickChoice, which
 * reads the parameter's normalised value before and after setting it and tells the owner only when
 * the value moved, so a pick of the current choice produces no undo step. Values coming from a
 * parameter are pushed into a control with an updatingFromParameter flag raised, and pick
 * callbacks ignore anything that arrives while it is up, so showing a value never sets it again.
 */
#include "ui/editor/panels/ParameterAttachments.h"

#include <algorithm>

namespace ui_panels
{
namespace
{
// For the normalised 0..1 values compared here the framework's relative tolerance is enough.
bool changed (float before, float after)
{
    return !juce::approximatelyEqual (before, after);
}

// Picks a choice through `attachment` and reports the normalised values around it when they differ.
void pickChoice (ParameterLink* attachment, juce::RangedAudioParameter* parameter, int itemId,
                 const std::function<void (float, float)>& onUserChange)
{
    // An unbound control (null link) or a parameter that is not a choice makes the pick a no-op,
    // and the callback is not called.
    if (attachment == nullptr || dynamic_cast<juce::AudioParameterChoice*> (parameter) == nullptr)
        return;
    const auto before = parameter->getValue();
    // setChoiceParameterFromItemId skips an unchanged value, so picking the current choice leaves
    // before equal to after.
    setChoiceParameterFromItemId (*attachment, *parameter, itemId);
    const auto after = parameter->getValue();
    if (onUserChange && changed (before, after))
        onUserChange (before, after);
}

// A null result marks the control as unbound; callers check it before installing callbacks or
// sending the first update.
std::unique_ptr<ParameterLink> attach (juce::RangedAudioParameter* parameter,
                                       std::function<void (float)> onValue, ParameterLinkSet& links)
{
    if (parameter == nullptr)
        return nullptr;
    return std::make_unique<ParameterLink> (*parameter, std::move (onValue), links);
}
} // namespace

std::unique_ptr<SliderParameterLink> makeSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                           const juce::String& parameterId,
                                                           juce::Slider& slider, ParameterLinkSet& links)
{
    auto* parameter = tree.getParameter (parameterId);
    if (parameter == nullptr)
        return nullptr;
    return std::make_unique<SliderParameterLink> (*parameter, slider, links);
}

void bindNumberBoxDrag (ui_core::NumberBox& box, juce::Slider::Listener& dragListener)
{
    // The lambdas keep the listener by reference, so it must outlive the box or be unbound first;
    // its handlers receive nullptr in place of a slider and must not use that argument.
    box.onDragStart = [&dragListener] { dragListener.sliderDragStarted (nullptr); };
    box.onDragEnd = [&dragListener] { dragListener.sliderDragEnded (nullptr); };
}

float normalisedValueOfItemId (const juce::AudioParameterChoice& parameter, int itemId)
{
    const auto count = parameter.choices.size();
    // Fewer than two choices would make the divisor below zero or negative, so such a parameter
    // always maps to 0.
    if (count < 2)
        return 0.0f;
    // With 4 choices, item 3 gives (3 - 1) / 3 ≈ 0.667; item 0 gives -1/3 and item 6 gives 5/3,
    // which clamp to 0 and 1.
    return std::clamp ((float) (itemId - 1) / (float) (count - 1), 0.0f, 1.0f);
}

int itemIdOfValue (const juce::AudioParameterChoice& parameter, float value)
{
    const auto count = parameter.choices.size();
    if (count < 2)
        return 1;
    const auto normalised =
        parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (value));
    // With 4 choices, a value that normalises to 2/3 gives round(3 × 0.667) + 1 = 3, the inverse
    // of the mapping above.
    return juce::roundToInt ((float) (count - 1) * normalised) + 1;
}

void setChoiceParameterFromItemId (ParameterLink& attachment, juce::RangedAudioParameter& parameter,
                                   int itemId)
{
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter);
    if (choice == nullptr)
        return;
    // The range of a single choice has no length: the attachment's normalising of a value in it
    // divides zero by zero and would hand the host a NaN. Its one choice is normalised 0 (the
    // framework's own reading of such a parameter is NaN, so that is no reason to skip the set).
    if (choice->choices.size() < 2)
    {
        // The one choice is already in force, so no gesture is opened for nothing.
        if (parameter.getValue() == 0.0f)
            return;
        attachment.beginGesture();
        parameter.setValueNotifyingHost (0.0f);
        attachment.endGesture();
        return;
    }
    // The item's normalised value is turned into the parameter's own units, because
    // setValueAsCompleteGesture takes plain values and normalises them again.
    const auto value = parameter.convertFrom0to1 (normalisedValueOfItemId (*choice, itemId));
    attachment.setValueAsCompleteGesture (parameter.getNormalisableRange().snapToLegalValue (value));
}

//==============================================================================
InlineComboBoxAttachment::InlineComboBoxAttachment (juce::AudioProcessorValueTreeState& tree,
                                                    const juce::String& parameterId,
                                                    ui_core::InlineComboBox& box, ParameterLinkSet& links)
    : comboBox (box)
    , parameter (tree.getParameter (parameterId))
{
    // A box given an unknown id stays unbound: it neither shows nor sets anything.
    attachment = attach (
        parameter, [this] (float value) { showValue (value); }, links);
    // When no link was made, onItemSelected is left as it was, so this object never acts on the
    // box.
    if (attachment == nullptr)
        return;
    comboBox.onItemSelected = [this] (int itemId) { itemPicked (itemId); };
    // The box's callback is installed before the first update; any pick that setSelectedId raises
    // during it is dropped by itemPicked because showValue raises the flag.
    attachment->sendInitialUpdate();
}

InlineComboBoxAttachment::~InlineComboBoxAttachment()
{
    // Only a callback this object installed is cleared; an unbound box keeps whatever it had.
    if (attachment != nullptr)
        comboBox.onItemSelected = nullptr;
    // The link is reset here, after the box can no longer call in, which unregisters it from its
    // set and ends any gesture still open.
    attachment.reset();
}

void InlineComboBoxAttachment::showValue (float value)
{
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr)
        return;
    // The setter restores the flag on every exit, and while it is up itemPicked ignores the box.
    const juce::ScopedValueSetter<bool> updating (updatingFromParameter, true);
    comboBox.setSelectedId (itemIdOfValue (*choice, value));
}

void InlineComboBoxAttachment::itemPicked (int itemId)
{
    if (!updatingFromParameter)
        pickChoice (attachment.get(), parameter, itemId, onUserChange);
}

//==============================================================================
LfoDivFlavorAttachment::LfoDivFlavorAttachment (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& divisionParameterId,
                                                const juce::String& flavorParameterId,
                                                ui_components::LfoDivFlavorCombo& combo,
                                                ParameterLinkSet& links)
    : selector (combo)
    , divisionParameter (tree.getParameter (divisionParameterId))
    , flavorParameter (tree.getParameter (flavorParameterId))
{
    // Builds one onValue per parameter: each writes through its own setter of the shared selector
    // under the one shared flag.
    auto showIn = [this] (juce::RangedAudioParameter* parameter, auto setter)
    {
        return [this, parameter, setter] (float value)
        {
            const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter);
            if (choice == nullptr)
                return;
            const juce::ScopedValueSetter<bool> updating (updatingFromParameter, true);
            (selector.*setter) (itemIdOfValue (*choice, value));
        };
    };
    // Each parameter is bound on its own, so a missing division or flavour id leaves only that
    // half unbound.
    divisionAttachment = attach (
        divisionParameter, showIn (divisionParameter, &ui_components::LfoDivFlavorCombo::setDivision), links);
    flavorAttachment = attach (flavorParameter,
                               showIn (flavorParameter, &ui_components::LfoDivFlavorCombo::setFlavor), links);

    // Installed even for an unbound half: pickChoice returns on a null link, so such picks do
    // nothing.
    selector.onDivisionChanged = [this] (int itemId)
    {
        if (!updatingFromParameter)
            pickChoice (divisionAttachment.get(), divisionParameter, itemId, onDivisionUserChange);
    };
    selector.onFlavorChanged = [this] (int itemId)
    {
        if (!updatingFromParameter)
            pickChoice (flavorAttachment.get(), flavorParameter, itemId, onFlavorUserChange);
    };
    // The first updates come after both callbacks exist, and each is guarded by the flag.
    if (divisionAttachment != nullptr)
        divisionAttachment->sendInitialUpdate();
    if (flavorAttachment != nullptr)
        flavorAttachment->sendInitialUpdate();
}

LfoDivFlavorAttachment::~LfoDivFlavorAttachment()
{
    // Callbacks are cleared before the links are reset, so no pick reaches a link during teardown.
    selector.onDivisionChanged = nullptr;
    selector.onFlavorChanged = nullptr;
    divisionAttachment.reset();
    flavorAttachment.reset();
}
} // namespace ui_panels
