#include "dsp/ExpressionContext.h"

#include <muParser.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace dsp_core
{
namespace
{
double sgn (double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}
double frac (double v)
{
    return v - std::trunc (v);
}
double sinc (double v)
{
    return v == 0.0 ? 1.0 : std::sin (v) / v;
}
double clampTo (double lo, double v, double hi)
{
    // Argument order (low, value, high) as users of the previous equation engine wrote it.
    if (lo > hi)
        std::swap (lo, hi);
    return v < lo ? lo : (v > hi ? hi : v);
}
double floorOf (double v)
{
    return std::floor (v);
}
double ceilOf (double v)
{
    return std::ceil (v);
}
double roundOf (double v)
{
    return std::round (v);
}
double truncOf (double v)
{
    return std::trunc (v);
}
double erfOf (double v)
{
    return std::erf (v);
}
double erfcOf (double v)
{
    return std::erfc (v);
}
double log1pOf (double v)
{
    return std::log1p (v);
}
double expm1Of (double v)
{
    return std::expm1 (v);
}
double cbrtOf (double v)
{
    return std::cbrt (v);
}
double secOf (double v)
{
    return 1.0 / std::cos (v);
}
double cscOf (double v)
{
    return 1.0 / std::sin (v);
}
double cotOf (double v)
{
    return 1.0 / std::tan (v);
}
double powOf (double a, double b)
{
    return std::pow (a, b);
}
double hypotOf (double a, double b)
{
    return std::hypot (a, b);
}
double atan2Of (double a, double b)
{
    return std::atan2 (a, b);
}
double fmodOf (double a, double b)
{
    return std::fmod (a, b);
}
double lognOf (double v, double base)
{
    return std::log (v) / std::log (base);
}
double rootOf (double v, double degree)
{
    return std::pow (v, 1.0 / degree);
}

void defineLibrary (mu::Parser& p)
{
    p.DefineConst ("pi", std::numbers::pi);
    p.DefineConst ("epsilon", std::numeric_limits<double>::epsilon());
    p.DefineConst ("inf", std::numeric_limits<double>::infinity());
    p.DefineConst ("infinity", std::numeric_limits<double>::infinity());

    // min, max, abs, avg, sum, sign, rint, exp, log (natural), ln, log2, log10, sqrt and the
    // trigonometric and hyperbolic functions are the parser's own.
    p.DefineFun ("floor", floorOf);
    p.DefineFun ("ceil", ceilOf);
    p.DefineFun ("round", roundOf);
    p.DefineFun ("trunc", truncOf);
    p.DefineFun ("frac", frac);
    p.DefineFun ("sgn", sgn);
    p.DefineFun ("erf", erfOf);
    p.DefineFun ("erfc", erfcOf);
    p.DefineFun ("sinc", sinc);
    p.DefineFun ("log1p", log1pOf);
    p.DefineFun ("expm1", expm1Of);
    p.DefineFun ("cbrt", cbrtOf);
    p.DefineFun ("sec", secOf);
    p.DefineFun ("csc", cscOf);
    p.DefineFun ("cot", cotOf);
    p.DefineFun ("pow", powOf);
    p.DefineFun ("hypot", hypotOf);
    p.DefineFun ("atan2", atan2Of);
    p.DefineFun ("fmod", fmodOf);
    p.DefineFun ("logn", lognOf);
    p.DefineFun ("root", rootOf);
    p.DefineFun ("clamp", clampTo);
    p.DefineOprt ("%", fmodOf, mu::prMUL_DIV, mu::oaLEFT);
}
} // namespace

juce::String normaliseExpressionSyntax (const juce::String& expression)
{
    const auto lower = expression.toLowerCase();
    juce::String result;
    result.preallocateBytes (lower.getNumBytesAsUTF8() + 16);

    juce::juce_wchar previous = 0;
    for (auto p = lower.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto next = *p;
        const bool partOfOperator =
            previous == '=' || previous == '!' || previous == '<' || previous == '>' || next == '=';
        if (c == '=' && !partOfOperator)
            result << "==";
        else
            result << juce::String::charToString (c);
        previous = c;
    }
    return result;
}

ExpressionContext::ExpressionContext()
    : parser (std::make_unique<mu::Parser>())
{
    parser->DefineVar ("x", &x);
    parser->DefineVar ("n", &n);
    parser->DefineVar ("m", &m);
    defineLibrary (*parser);
}

ExpressionContext::~ExpressionContext() = default;

bool ExpressionContext::compile (const juce::String& expression)
{
    compiled = false;
    if (expression.length() > maxExpressionLength || expression.trim().isEmpty())
        return false;

    try
    {
        parser->SetExpr (normaliseExpressionSyntax (expression).toStdString());
        // The parser only resolves names and builds its byte code at the first evaluation.
        parser->Eval();
        compiled = true;
    }
    catch (const mu::Parser::exception_type&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

double ExpressionContext::value()
{
    if (!compiled)
        return std::numeric_limits<double>::quiet_NaN();
    try
    {
        return parser->Eval();
    }
    catch (...)
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
}
} // namespace dsp_core
