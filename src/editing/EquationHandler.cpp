/*
 * Applies a text expression to the selected lane and re-evaluates equation lanes when the morph
 * position moves. Each expression is compiled into a per-lane slot and evaluated into a shared
 * buffer against a lazily built harmonic basis, and only then is it written into the lane's table.
 * applyExpressionToSelectedLane validates the text before touching the lane.
 * reevaluateEquationLanes recompiles any slot whose source text no longer matches its lane.
 */
#include "editing/EquationHandler.h"

#include "dsp/UnifiedExpressionParts.h"

namespace transfer_function_editor::Handlers
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;

// Harmonic expressions weight harmonics 1 up to this one.
constexpr int kExpressionHarmonics = 40;

UnifiedExpressionResult failure (const juce::String& message)
{
    return { false, message };
}
} // namespace

EquationHandler::EquationHandler (dsp_core::LaneMixer& model, std::function<int()> selectedLane,
                                  std::function<double()> morph)
    : laneModel (&model)
    , selectedLaneQuery (std::move (selectedLane))
    , morphQuery (std::move (morph))
{
}

const dsp_core::ChebyshevBasis& EquationHandler::harmonicBasis()
{
    // The shared basis for 40 harmonics is fetched on the first call and kept for later ones.
    if (basis == nullptr)
        basis = dsp_core::ChebyshevBasis::getShared (kExpressionHarmonics);
    return *basis;
}

const dsp_core::CompiledLaneExpression* EquationHandler::compiledExpression (int laneIndex) const
{
    if (laneIndex < 0 || laneIndex >= (int) slots.size())
        return nullptr;
    return slots[(size_t) laneIndex].get();
}

UnifiedExpressionResult EquationHandler::applyExpressionToSelectedLane (const juce::String& text,
                                                                        bool normalise)
{
    // An empty query gives -1, which fails as no selection.
    const int laneIndex = selectedLaneQuery ? selectedLaneQuery() : -1;
    if (!laneModel->isValidLaneIndex (laneIndex))
        return failure ("No lane selected");

    // A text that carries both a base and a harmonic part is refused, as is a text that carries
    // neither.
    const auto parts = dsp_core::splitUnifiedExpression (text);
    if (parts.hasBase && parts.hasHarmonic)
        return failure ("Combined f(x); f(n) is no longer supported. Use one expression per lane.");
    if (!parts.hasBase && !parts.hasHarmonic)
        return failure ("Expression cannot be empty");

    auto compiled = std::make_unique<dsp_core::CompiledLaneExpression>();
    if (!compiled->compile (text, normalise))
        return failure (parts.hasBase ? "Invalid base expression: " + parts.base
                                      : "Invalid harmonic expression: " + parts.harmonic);

    const double morph = morphQuery ? morphQuery() : 0.0;
    // Evaluation happens at the current morph position, and it must succeed before the lane or its
    // slot is changed.
    if (!compiled->evaluate (morph, harmonicBasis(), evaluated))
        return failure (
            parts.hasBase
                ? "Base expression produces invalid values (NaN or infinity) in the input range [-1, 1]"
                : "Harmonic expression produces invalid values (NaN or infinity)");

    auto& lane = laneModel->lanes[(size_t) laneIndex];
    // The table, content type, text and slot are all updated only after evaluation has succeeded.
    laneModel->setLaneCurve (laneIndex, evaluated);
    lane.contentType = ContentType::Equation;
    laneModel->notifyStructureChanged();
    lane.equationText = text.toStdString();
    slots[(size_t) laneIndex] = std::move (compiled);
    return { true, {} };
}

void EquationHandler::reevaluateEquationLanes (double morph)
{
    // Slots beyond the lane count, or lanes beyond the slot count, are never visited.
    const int count = std::min ((int) laneModel->numLanes, (int) slots.size());
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = laneModel->lanes[(size_t) i];
        if (lane.contentType != ContentType::Equation)
            continue;

        // Lanes keep no normalise flag: a slot that was lost or went stale is compiled normalising.
        auto& slot = slots[(size_t) i];
        const auto text = juce::String::fromUTF8 (lane.equationText.data(), (int) lane.equationText.size());
        if (slot == nullptr || !slot->isCompiled() || slot->getSource() != text)
        {
            auto fresh = std::make_unique<dsp_core::CompiledLaneExpression>();
            // If recompiling fails, the stale slot stays and the lane keeps its table.
            if (!fresh->compile (text, true))
                continue;
            slot = std::move (fresh);
        }

        if (slot->evaluate (morph, harmonicBasis(), evaluated))
            laneModel->setLaneCurve (i, evaluated);
    }
}
} // namespace transfer_function_editor::Handlers
