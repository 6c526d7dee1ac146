#pragma once

#include "dsp/ChebyshevBasis.h"
#include "dsp/CompiledLaneExpression.h"
#include "dsp/LaneMixer.h"
#include "editing/UnifiedExpressionResult.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace transfer_function_editor::Handlers
{
// Compiles and evaluates lane expressions: the selected lane's when the user applies one, and every
// equation lane's when the morph position moves. Compiled forms are kept per lane position, so a
// morph movement costs one evaluation per equation lane and no compilation; a slot whose text no
// longer matches its lane (after an undo, or lanes moving) is compiled again. Message thread only.
class EquationHandler
{
public:
    EquationHandler (dsp_core::LaneMixer& laneModel, std::function<int()> selectedLaneQuery,
                     std::function<double()> morphQuery);

    // On failure the lane and its slot stay as they were.
    UnifiedExpressionResult applyExpressionToSelectedLane (const juce::String& text, bool normalise);

    // A lane whose expression fails at this position keeps its table.
    void reevaluateEquationLanes (double morph);

    // The compiled form held for a lane position; null when there is none.
    const dsp_core::CompiledLaneExpression* compiledExpression (int laneIndex) const;

private:
    // Built on first use: most sessions never evaluate a harmonic expression.
    const dsp_core::ChebyshevBasis& harmonicBasis();

    dsp_core::LaneMixer* laneModel;
    std::function<int()> selectedLaneQuery;
    std::function<double()> morphQuery;
    std::array<std::unique_ptr<dsp_core::CompiledLaneExpression>, dsp_core::LaneMixer::kMaxLanes> slots;
    std::shared_ptr<const dsp_core::ChebyshevBasis> basis;
    std::vector<double> evaluated; // reused between evaluations
};
} // namespace transfer_function_editor::Handlers
