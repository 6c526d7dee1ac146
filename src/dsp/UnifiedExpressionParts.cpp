/*
 * Splits a lane equation at ";" into base and harmonic parts; a lone part is classed by whether it
 * contains the letter x.
 */
#include "dsp/UnifiedExpressionParts.h"

namespace dsp_core
{
UnifiedExpressionParts splitUnifiedExpression (const juce::String& text)
{
    UnifiedExpressionParts parts;
    // Blank text leaves both flags false.
    if (text.trim().isEmpty())
        return parts;

    juce::StringArray tokens;
    tokens.addTokens (text, ";", "");

    if (tokens.size() == 1)
    {
        const auto token = tokens[0].trim();
        if (!token.containsChar ('x') && !token.containsChar ('X'))
        {
            parts.harmonic = token;
            parts.hasHarmonic = true;
        }
        else
        {
            parts.base = token;
            parts.hasBase = true;
        }
        return parts;
    }

    // Parts after the second are not read; a blank part leaves its flag false.
    parts.base = tokens[0].trim();
    parts.hasBase = parts.base.isNotEmpty();
    parts.harmonic = tokens[1].trim();
    parts.hasHarmonic = parts.harmonic.isNotEmpty();
    return parts;
}
} // namespace dsp_core
