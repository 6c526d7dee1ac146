#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// How many browser items carry one tag (exact text).
struct BrowserTagCount
{
    juce::String tag;
    int count = 0;

    bool operator== (const BrowserTagCount&) const = default;
};
} // namespace Service
