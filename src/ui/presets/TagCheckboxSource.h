#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Gui
{
// What a tag checkbox list shows and changes, as four callbacks, so the filter button and its
// dropdown know nothing about presets. Copied by value: the callbacks capture references to the
// objects they work on, which must outlive every copy. `getSections` and `getCheckedCount` may be
// unset; `isChecked` and `toggle` must be set whenever `getSections` can return a tag.
struct TagCheckboxSource
{
    struct Section
    {
        juce::String title; // empty: no heading row
        juce::StringArray tags;
    };

    std::function<std::vector<Section>()> getSections; // in display order
    std::function<bool (const juce::String&)> isChecked;
    std::function<void (const juce::String&)> toggle;
    std::function<int()> getCheckedCount; // the number in brackets on the button
};

// The two tags under which the full-patch browser offers its type filter.
const juce::String& fullPatchTypeTag();
const juce::String& transferFunctionTypeTag();
} // namespace Gui
