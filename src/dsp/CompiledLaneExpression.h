#pragma once

#include "dsp/ExpressionContext.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace dsp_core
{
class ChebyshevBasis;

// A lane equation compiled once and evaluated into a lane table at any morph position. A base
// expression f(x) is sampled at the table's points; a harmonic expression in n gives the weights of
// harmonics 1..40, summed over the harmonic basis. One object must not be evaluated on two threads
// at once (evaluation writes the context's variables).
class CompiledLaneExpression
{
public:
    // Compiles the base part of the text when there is one, else its harmonic part. On failure the
    // object is left empty and false is returned.
    bool compile (const juce::String& text, bool normalise);

    // Fills out with kCurveTableSize samples at morph position m. Returns false when nothing is
    // compiled or a value is not finite; the contents of out are then unspecified.
    bool evaluate (double m, const ChebyshevBasis& basis, std::vector<double>& out);

    bool isCompiled() const { return context != nullptr; }
    const juce::String& getSource() const { return source; }
    bool isHarmonicMode() const { return harmonicMode; }

private:
    std::unique_ptr<ExpressionContext> context;
    juce::String source;
    bool normalise = false;
    bool harmonicMode = false;
};
} // namespace dsp_core
