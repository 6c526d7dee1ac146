/*
 * Applies one-click rewrites to the selected lane's table. Each public command hands a lambda to
 * runCommand. runCommand looks up the selected lane, opens an edit on the controller, runs the
 * lambda, marks the lane Drawn, signals a structure change and commits the edit under the
 * command's name.
 */
#include "editing/MagicCommandHandler.h"

#include "dsp/CurveTable.h"
#include "dsp/CurveTransforms.h"
#include "dsp/EventDrivenRenderer.h"
#include "editing/CurveEditorController.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace transfer_function_editor::Handlers
{
namespace
{
using dsp_core::LaneMixer;

// The zero crossing nearest the centre, searching outward; on a tie the left one.
dsp_core::ZeroCrossingResult nearestCentralZeroCrossing (const std::vector<double>& table)
{
    const int n = (int) table.size();
    // Tables of zero or one sample yield a not-found result.
    if (n <= 1)
        return {};

    // Step i starts one search at c - i and, from i = 1, another at c + i - 1. For n = 8, c = 4
    // and i runs 0..4, so the left starts are 4, 3, 2, 1, 0 and the right starts are 4, 5, 6, 7,
    // which covers every index.
    const int c = n / 2;
    for (int i = 0; i <= std::max (c, n - c - 1); ++i)
    {
        const auto left = dsp_core::findZeroCrossing (table, c - i, n);
        const auto right =
            i >= 1 ? dsp_core::findZeroCrossing (table, c + i - 1, n) : dsp_core::ZeroCrossingResult {};
        // When both searches of one step succeed, the one with the smaller |x| is returned.
        if (left.found && right.found)
            return std::abs (right.x) < std::abs (left.x) ? right : left;
        if (left.found)
            return left;
        if (right.found)
            return right;
    }
    return {};
}
} // namespace

MagicCommandHandler::MagicCommandHandler (Controllers::CurveEditorController& c)
    : controller (&c)
{
}

template <typename Transform>
void MagicCommandHandler::runCommand (const char* stepName, Transform&& transform)
{
    auto& model = controller->getLaneModel();
    const int laneIndex = controller->selectedLaneIndex();
    if (!model.isValidLaneIndex (laneIndex))
        return;

    // The table changes only between beginEdit and commitEdit, and the Drawn mark and structure
    // notification come before the commit.
    controller->beginEdit();
    auto& lane = model.lanes[(size_t) laneIndex];
    transform (model, laneIndex, lane.table);
    lane.contentType = LaneMixer::ContentType::Drawn;
    model.notifyStructureChanged();
    controller->commitEdit (stepName);
}

void MagicCommandHandler::invertVertical()
{
    runCommand ("Invert",
                [] (LaneMixer&, int, std::vector<double>& table)
                {
                    for (auto& sample : table)
                        sample = -sample;
                });
}

void MagicCommandHandler::removeDcInstantaneous()
{
    runCommand ("Remove DC (Instantaneous)",
                [] (LaneMixer&, int, std::vector<double>& table)
                {
                    // An empty table is left as is, but the edit is still opened and committed.
                    if (table.empty())
                        return;
                    // Not clamped: the offset curve may leave [-1, 1].
                    const double centre = table[table.size() / 2];
                    // For a 4096-sample table the subtracted value is table[2048], so that sample
                    // becomes exactly 0.
                    for (auto& sample : table)
                        sample -= centre;
                });
}

void MagicCommandHandler::removeDcSteadyState()
{
    runCommand ("Remove DC (Steady State)",
                [] (LaneMixer&, int, std::vector<double>& table)
                {
                    if (table.empty())
                        return;
                    // After the subtraction the samples sum to zero up to rounding; nothing is
                    // clamped.
                    const double mean =
                        std::accumulate (table.begin(), table.end(), 0.0) / (double) table.size();
                    for (auto& sample : table)
                        sample -= mean;
                });
}

void MagicCommandHandler::shiftToZeroCrossing()
{
    runCommand ("Shift to Zero Crossing",
                [] (LaneMixer&, int, std::vector<double>& table)
                {
                    const auto crossing = nearestCentralZeroCrossing (table);
                    // With no crossing found the table is left unchanged, though the edit still
                    // runs.
                    if (crossing.found)
                        dsp_core::warpCurveHorizontally (table, crossing.x, 0.0);
                });
}

void MagicCommandHandler::transformSelectedLane (const char* stepName,
                                                 const std::function<void (std::vector<double>&)>& transform)
{
    // Capturing the std::function by reference holds because runCommand calls the lambda before
    // returning.
    runCommand (stepName, [&] (LaneMixer&, int, std::vector<double>& table) { transform (table); });
}

void MagicCommandHandler::renderMix()
{
    runCommand ("Render Mix",
                [] (LaneMixer& model, int laneIndex, std::vector<double>&)
                {
                    // Exactly what the renderer publishes for the current mixer mode.
                    std::vector<double> mix ((size_t) dsp_core::kCurveTableSize);
                    dsp_core::EventDrivenRenderer::mixByMode (model, mix.data());

                    auto& lane = model.lanes[(size_t) laneIndex];
                    // The lane's curve is replaced through setLaneCurve, not through the table
                    // argument, and its anchors, equation text and preset path are cleared with
                    // it.
                    model.setLaneCurve (laneIndex, mix);
                    model.setLaneAmplitude (laneIndex, 1.0);
                    lane.contentType = LaneMixer::ContentType::Drawn;
                    lane.anchors.clear();
                    lane.equationText.clear();
                    lane.presetSourcePath.clear();
                    for (int i = 0; i < model.numLanes; ++i)
                        if (i != laneIndex)
                            model.setLaneAmplitude (i, 0.0);
                });
}
} // namespace transfer_function_editor::Handlers
