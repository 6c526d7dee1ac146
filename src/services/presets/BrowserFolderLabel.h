#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The folder text of a local preset below its library root: the factory-relative path for a factory
// item, the scan folder's own name then the relative path for a custom scan folder, "User" then the
// relative path for the user folder; empty without a root.
juce::String folderLabelForItem (const juce::File& file, const juce::File& root, bool isFactory,
                                 bool isCustom);
} // namespace Service
