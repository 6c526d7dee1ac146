/*
 * Keeps each type tag as a function-local static, so every caller gets one shared string.
 */
#include "ui/presets/TagCheckboxSource.h"

namespace Gui
{
const juce::String& fullPatchTypeTag()
{
    static const juce::String tag ("Full Patch");
    return tag;
}

const juce::String& transferFunctionTypeTag()
{
    static const juce::String tag ("Transfer Function");
    return tag;
}
} // namespace Gui
