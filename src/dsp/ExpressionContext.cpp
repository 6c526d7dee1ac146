/*
 * Wraps a muParser instance that evaluates user-written curve equations in the variables x, n and
 * m. normaliseExpressionSyntax lowercases the text and turns a lone '=' into '=='. defineLibrary
 * adds constants, extra functions and a '%' operator. compile checks the text's length, sets the
 * expression and evaluates it once as a test. value evaluates it again, with the parser reading x,
 * n and m through their addresses, so the values the members hold at each call are the ones used.
 */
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
    // sinc(0) returns its limit 1 instead of 0 / 0.
    return v == 0.0 ? 1.0 : std::sin (v) / v;
}
double clampTo (double lo, double v, double hi)
{
    // Argument order (low, value, high) as users of the previous equation engine wrote it.
    if (lo > hi)
        std::swap (lo, hi);
    return v < lo ? lo : (v > hi ? hi : v);
}
double fmodOf (double a, double b)
{
    // std::fmod keeps the dividend's sign: fmodOf(-7, 3) is -1, not 2.
    return std::fmod (a, b);
}

void defineLibrary (mu::Parser& p)
{
    p.DefineConst ("pi", std::numbers::pi);
    p.DefineConst ("epsilon", std::numeric_limits<double>::epsilon());
    p.DefineConst ("inf", std::numeric_limits<double>::infinity());
    p.DefineConst ("infinity", std::numeric_limits<double>::infinity());

    // min, max, abs, avg, sum, sign, rint, exp, log (natural), ln, log2, log10, sqrt and the
    // trigonometric and hyperbolic functions are the parser's own. The parser takes plain function
    // pointers, hence the captureless lambdas.
    p.DefineFun (
        "floor", +[] (double v) { return std::floor (v); });
    p.DefineFun (
        "ceil", +[] (double v) { return std::ceil (v); });
    p.DefineFun (
        "round", +[] (double v) { return std::round (v); });
    p.DefineFun (
        "trunc", +[] (double v) { return std::trunc (v); });
    p.DefineFun ("frac", frac);
    p.DefineFun ("sgn", sgn);
    p.DefineFun (
        "erf", +[] (double v) { return std::erf (v); });
    p.DefineFun (
        "erfc", +[] (double v) { return std::erfc (v); });
    p.DefineFun ("sinc", sinc);
    p.DefineFun (
        "log1p", +[] (double v) { return std::log1p (v); });
    p.DefineFun (
        "expm1", +[] (double v) { return std::expm1 (v); });
    p.DefineFun (
        "cbrt", +[] (double v) { return std::cbrt (v); });
    p.DefineFun (
        "sec", +[] (double v) { return 1.0 / std::cos (v); });
    p.DefineFun (
        "csc", +[] (double v) { return 1.0 / std::sin (v); });
    p.DefineFun (
        "cot", +[] (double v) { return 1.0 / std::tan (v); });
    p.DefineFun (
        "pow", +[] (double a, double b) { return std::pow (a, b); });
    p.DefineFun (
        "hypot", +[] (double a, double b) { return std::hypot (a, b); });
    p.DefineFun (
        "atan2", +[] (double a, double b) { return std::atan2 (a, b); });
    p.DefineFun ("fmod", fmodOf);
    p.DefineFun (
        "logn", +[] (double v, double base) { return std::log (v) / std::log (base); });
    p.DefineFun (
        "root", +[] (double v, double degree) { return std::pow (v, 1.0 / degree); });
    p.DefineFun ("clamp", clampTo);
    // '%' binds like * and / and groups left to right, so 7 % 4 * 2 means (7 % 4) * 2 = 6.
    p.DefineOprt ("%", fmodOf, mu::prMUL_DIV, mu::oaLEFT);
}
} // namespace

juce::String normaliseExpressionSyntax (const juce::String& expression)
{
    // Lowercasing makes names case-insensitive: SIN(X) becomes sin(x).
    const auto lower = expression.toLowerCase();
    juce::String result;
    // A little extra room is reserved because each doubled '=' adds a character.
    result.preallocateBytes (lower.getNumBytesAsUTF8() + 16);

    juce::juce_wchar previous = 0;
    for (auto p = lower.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto next = *p;
        // An '=' next to another comparison character belongs to ==, !=, <= or >= and is kept;
        // only a lone one is doubled. So x=1 becomes x==1, while x<=1 and x==1 stay as written.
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
    // The parser stores these addresses and reads the members through them at every evaluation.
    parser->DefineVar ("x", &x);
    parser->DefineVar ("n", &n);
    parser->DefineVar ("m", &m);
    defineLibrary (*parser);
}

ExpressionContext::~ExpressionContext() = default;

bool ExpressionContext::compile (const juce::String& expression)
{
    // The flag is cleared first, so after a failed compile value returns NaN instead of evaluating
    // the previous expression.
    compiled = false;
    // Overlong or blank input is refused before it reaches the parser.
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
        // Parser errors, such as unknown names or bad syntax found during the test evaluation,
        // make compile return false with the flag still cleared.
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
        // Any exception during evaluation, whether from the parser or anything else, turns into
        // NaN instead of propagating to the caller.
        return parser->Eval();
    }
    catch (...)
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
}
} // namespace dsp_core
