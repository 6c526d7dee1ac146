#pragma once

#include <juce_core/juce_core.h>

namespace dsp_core
{
// A lane equation is either a base expression f(x) or a harmonic expression in n; the stored text
// may hold both, separated by ";" (base first).
struct UnifiedExpressionParts
{
    juce::String base;
    juce::String harmonic;
    bool hasBase = false;
    bool hasHarmonic = false;
};

// A single part without the letter x is a harmonic expression, any other single part a base one.
UnifiedExpressionParts splitUnifiedExpression (const juce::String& text);
} // namespace dsp_core
