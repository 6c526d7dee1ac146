#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace mu
{
class Parser;
}

namespace dsp_core
{
// The evaluation state of one lane equation: the variables x, n and m, bound by address into a
// muparser parser that also knows the constants pi, epsilon, inf and infinity and the common
// built-in functions users type. Not copyable or movable, because the parser holds the variables'
// addresses.
class ExpressionContext
{
public:
    // Longest equation text accepted; stored equations arrive in downloaded presets.
    static constexpr int maxExpressionLength = 1024;

    ExpressionContext();
    ~ExpressionContext();

    ExpressionContext (const ExpressionContext&) = delete;
    ExpressionContext& operator= (const ExpressionContext&) = delete;

    double x = 0.0;
    double n = 0.0;
    double m = 0.0;

    // Compiles the expression and evaluates it once, so that every syntax error and every undefined
    // symbol is reported here rather than at the first real evaluation. Names are case-insensitive
    // and a lone "=" compares. Returns false (leaving nothing usable) on any error.
    bool compile (const juce::String& expression);

    // The expression's value at the current x, n and m. Only valid after a successful compile.
    double value();

private:
    std::unique_ptr<mu::Parser> parser;
    bool compiled = false;
};

// Rewrites an equation into the dialect the parser understands: lower case (names are
// case-insensitive) and a lone "=" turned into the comparison "==" (the parser would assign).
juce::String normaliseExpressionSyntax (const juce::String& expression);
} // namespace dsp_core
