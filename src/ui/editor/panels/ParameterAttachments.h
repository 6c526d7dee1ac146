#pragma once

#include "ui/editor/panels/ParameterLink.h"
#include "ui/editor/panels/SliderParameterLink.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/LfoDivFlavorCombo.h"
#include "ui/kit/NumberBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Bindings of the settings area's controls to host parameters. The parameter tree has no undo
// manager, so none of them records anything itself: the owner turns a user's gesture into one
// named undo step through the callbacks here. Message thread only: a change made on another
// thread (host automation) reaches a control when the owner's timer delivers the set's pending
// changes, and nothing here runs on that thread but a flag's store.
namespace ui_panels
{
// Binds a knob or number box both ways. Null when the tree has no such parameter, so the slider
// stays free.
std::unique_ptr<SliderParameterLink> makeSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                           const juce::String& parameterId,
                                                           juce::Slider& slider, ParameterLinkSet& links);

// A number box reports its own drags (it never tells slider listeners): route its start and end to
// the listener that makes the undo step, replacing whatever the box had.
void bindNumberBoxDrag (ui_core::NumberBox& box, juce::Slider::Listener& dragListener);

// Sets a choice parameter from a 1-based item id as one complete gesture; a parameter with fewer
// than two choices takes its first. Anything but a choice parameter is left alone.
void setChoiceParameterFromItemId (ParameterLink& attachment, juce::RangedAudioParameter& parameter,
                                   int itemId);

// The normalised value a choice parameter's item id maps to, clamped to 0..1.
float normalisedValueOfItemId (const juce::AudioParameterChoice& parameter, int itemId);
// The 1-based item id a choice parameter shows for a value in its own units.
int itemIdOfValue (const juce::AudioParameterChoice& parameter, float value);

// Binds an inline combo box to a choice parameter: the box shows the parameter's choice (item id =
// choice index + 1) and a pick sets the parameter. onUserChange hears of a pick that changed the
// value, with the normalised values before and after; automation never reaches it.
class InlineComboBoxAttachment
{
public:
    InlineComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                              ui_core::InlineComboBox& comboBox, ParameterLinkSet& links);
    ~InlineComboBoxAttachment();

    std::function<void (float oldValue, float newValue)> onUserChange;

private:
    void showValue (float value);
    void itemPicked (int itemId);

    ui_core::InlineComboBox& comboBox;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<ParameterLink> attachment;
    bool updatingFromParameter = false;

    JUCE_DECLARE_NON_COPYABLE (InlineComboBoxAttachment)
};

// Binds the LFO's division and flavour selector to its two choice parameters, each as above.
class LfoDivFlavorAttachment
{
public:
    LfoDivFlavorAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& divisionParameterId,
                            const juce::String& flavorParameterId, ui_components::LfoDivFlavorCombo& selector,
                            ParameterLinkSet& links);
    ~LfoDivFlavorAttachment();

    std::function<void (float oldValue, float newValue)> onDivisionUserChange;
    std::function<void (float oldValue, float newValue)> onFlavorUserChange;

private:
    ui_components::LfoDivFlavorCombo& selector;
    juce::RangedAudioParameter* divisionParameter = nullptr;
    juce::RangedAudioParameter* flavorParameter = nullptr;
    std::unique_ptr<ParameterLink> divisionAttachment;
    std::unique_ptr<ParameterLink> flavorAttachment;
    bool updatingFromParameter = false;

    JUCE_DECLARE_NON_COPYABLE (LfoDivFlavorAttachment)
};
} // namespace ui_panels
