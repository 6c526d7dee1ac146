/*
 * Switches the selected lane between drawn content and splines and keeps each spline lane's table
 * sampled from its anchors. Entering the spline tool converts the lane, and fitting goes through
 * setSplineAnchors, which computes tangents, samples the table and announces the anchors. Morph
 * gestures move anchors through applyMorphSplineLane, and clearing a gesture re-renders the lane
 * from the home positions. Odd symmetry is either kept by fitting the left half and mirroring it,
 * or forced onto the table by copying its negated left half over the right. Every change that is
 * meant to be undoable runs inside applyChangeWithUndo or a beginEdit and commitEdit pair.
 */
#include "editing/CurveEditorController.h"

#include "dsp/CurveTable.h"
#include "dsp/MorphGesture.h"
#include "dsp/OddSymmetry.h"
#include "dsp/SplineEvaluation.h"
#include "dsp/SplineFitting.h"
#include "dsp/SplineTangents.h"
#include "editing/ToolCoordinatorInterface.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Controllers
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;
using dsp_core::SplineAnchorPoint;

constexpr int N = dsp_core::kCurveTableSize;

// An anchor takes part in morphing only when its gesture has at least two points, since a single
// point gives no path to move along.
bool hasMovingGesture (const SplineAnchorPoint& anchor)
{
    return anchor.morphGesture.size() >= 2;
}

// The left half of a table (x from -1 to 0) stretched over N points with Catmull-Rom.
std::vector<double> resampleLeftHalf (const std::vector<double>& table)
{
    // The at lambda clamps indices, so the Catmull-Rom neighbours before index 0 and past the end
    // repeat the edge values instead of reading out of range.
    const int last = (int) table.size() - 1;
    const auto at = [&] (int k) { return table[(size_t) std::clamp (k, 0, last)]; };
    std::vector<double> points ((size_t) N);
    for (int i = 0; i < N; ++i)
    {
        // Each output point advances half a table step, so the N outputs cover table indices 0 to
        // (N-1)/2. For example, i = 3 gives p = 1.5 and k = 1, which interpolates halfway between
        // table[1] and table[2].
        const double p = i / 2.0;
        const int k = std::clamp ((int) std::floor (p), 0, last);
        points[(size_t) i] = dsp_core::catmullRom (at (k - 1), at (k), at (k + 1), at (k + 2), p - k);
    }
    return points;
}

// Completes anchors fitted on the left half into an odd-symmetric set: an anchor at the centre
// sits at (0, 0) and every other one gets its mirror (-x, -y).
std::vector<SplineAnchorPoint> mirrorLeftHalfAnchors (std::vector<SplineAnchorPoint> anchors,
                                                      const dsp_core::SplineFitConfig& config)
{
    std::vector<SplineAnchorPoint> result;
    result.reserve (anchors.size() * 2);
    for (auto& anchor : anchors)
    {
        // Anchors within 1e-6 of the centre are pinned to (0, 0) and get no mirror, so the centre
        // never appears twice. For example, fitted x values of -1, -0.5 and -2e-7 become -1, -0.5,
        // 0, 0.5 and 1.
        if (std::abs (anchor.x) < 1e-6)
        {
            anchor.x = 0.0;
            anchor.y = 0.0;
        }
        result.push_back (anchor);
        if (anchor.x != 0.0)
        {
            SplineAnchorPoint mirror;
            mirror.x = -anchor.x;
            mirror.y = -anchor.y;
            result.push_back (mirror);
        }
    }
    // The mirrors are appended out of order, so the list is sorted by x before the tangents are
    // computed over neighbouring anchors.
    std::sort (result.begin(), result.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });
    dsp_core::computeSplineTangents (result, config);
    return result;
}
} // namespace

void CurveEditorController::enterSplineTool (const juce::String& stepName)
{
    const auto spline = (int) EditingTool::Spline;
    // Returns early when the spline tool is already active, so that case records no undo step.
    if (toolCoordinator != nullptr && toolCoordinator->activeToolIndex == spline)
        return;

    // The tool switch and the lane conversion run in one change, so a single undo takes both back.
    applyChangeWithUndo (stepName,
                         [&]
                         {
                             if (toolCoordinator != nullptr && toolCoordinator->activeToolIndex != spline
                                 && !toolCoordinator->toolSwitchInProgress)
                             {
                                 // The flag stays set while setActiveTool runs, so any nested
                                 // entry into this block meanwhile skips a second switch.
                                 toolCoordinator->toolSwitchInProgress = true;
                                 toolCoordinator->setActiveTool (spline);
                                 toolCoordinator->toolSwitchInProgress = false;
                             }
                             // Uses a default fit configuration.
                             convertSelectedLaneToSpline ({});
                         });
}

void CurveEditorController::convertSelectedLaneToSpline (const dsp_core::SplineFitConfig& config)
{
    if (!hasValidSelection())
        return;

    // The lane is marked as a spline before any fit, so it stays a spline even when the fit below
    // fails or is skipped.
    laneModel->lanes[(size_t) selectedLane].contentType = ContentType::Spline;
    laneModel->notifyStructureChanged();

    // With a tool coordinator the spline tool fits when it activates.
    if (toolCoordinator == nullptr)
        fitSplineToSelectedLane (config);

    // Reports the spline tool as active and sends the lane's current anchors. When a coordinator
    // is present these are whatever the lane held before, because no fit has run here yet.
    splineChanged.emit ({ true, laneModel->lanes[(size_t) selectedLane].anchors });
}

void CurveEditorController::fitSplineToSelectedLane (const dsp_core::SplineFitConfig& config)
{
    if (!hasValidSelection())
        return;

    const auto& lane = laneModel->lanes[(size_t) selectedLane];
    // An empty table has nothing to fit, so the lane's anchors stay untouched. A failed fit below
    // also leaves them as they are.
    if (lane.table.empty())
        return;

    dsp_core::SplineFitResult fit;
    if (!lane.oddSymmetryEnabled)
    {
        fit = dsp_core::fitSplineGreedy (lane.table.data(), (int) lane.table.size(), -1.0, 1.0, config);
    }
    else
    {
        // Fitted on the left half only and mirrored, so the result is exactly odd.
        const auto left = resampleLeftHalf (lane.table);
        // The resampled half is fitted over x from -1 to 0 with the same N points a full table
        // would have.
        fit = dsp_core::fitSplineGreedy (left.data(), N, -1.0, 0.0, config);
        if (fit.success)
            fit.anchors = mirrorLeftHalfAnchors (std::move (fit.anchors), config);
    }

    if (fit.success)
        setSplineAnchors (std::move (fit.anchors), config);
}

void CurveEditorController::setSplineAnchors (std::vector<SplineAnchorPoint> anchors,
                                              const dsp_core::SplineFitConfig& config)
{
    if (!hasValidSelection())
        return;

    // Tangents are computed before the anchors are stored, so the table sampled below and the
    // anchors that are announced agree.
    dsp_core::computeSplineTangents (anchors, config);
    auto& lane = laneModel->lanes[(size_t) selectedLane];
    lane.anchors = std::move (anchors);

    std::vector<double> table ((size_t) N);
    dsp_core::sampleSplineTable (lane.anchors, table);
    laneModel->setLaneCurve (selectedLane, table);

    const bool splineTool =
        toolCoordinator != nullptr && toolCoordinator->activeToolIndex == (int) EditingTool::Spline;
    // The emitted anchors are the lane's stored copy, because the argument was moved from.
    splineChanged.emit ({ splineTool, lane.anchors });
}

void CurveEditorController::exitSplineTool()
{
    if (hasValidSelection())
    {
        // Leaving the tool keeps the lane as a spline. The emitted event only tells views to drop
        // the spline overlay.
        laneModel->lanes[(size_t) selectedLane].contentType = ContentType::Spline;
        laneModel->notifyStructureChanged();
    }
    splineChanged.emit ({ false, {} });
}

void CurveEditorController::applyMorphPosition (double morph)
{
    // A NaN keeps the previous position but still reapplies every lane. Any other value is
    // clamped, so 1.3 becomes 1.0.
    if (!std::isnan (morph))
        morphPosition = std::clamp (morph, 0.0, 1.0);

    for (int i = 0; i < laneModel->numLanes; ++i)
        applyMorphSplineLane (i);

    // Only the selected lane's anchors are re-sent, because that is the only lane a spline view
    // shows.
    if (hasValidSelection())
    {
        const auto& lane = laneModel->lanes[(size_t) selectedLane];
        if (lane.contentType == ContentType::Spline)
        {
            const bool splineTool =
                toolCoordinator != nullptr && toolCoordinator->activeToolIndex == (int) EditingTool::Spline;
            splineChanged.emit ({ splineTool, lane.anchors });
        }
    }
}

void CurveEditorController::applyMorphSplineLane (int laneIndex)
{
    if (!laneModel->isValidLaneIndex (laneIndex))
        return;

    auto& lane = laneModel->lanes[(size_t) laneIndex];
    // A lane with no moving gesture keeps its table and anchors, so static splines are not
    // re-sampled on each morph step.
    if (lane.contentType != ContentType::Spline
        || std::none_of (lane.anchors.begin(), lane.anchors.end(), hasMovingGesture))
        return;

    std::vector<SplineAnchorPoint> moved;
    std::vector<double> table;
    // On a failed render the lane keeps its previous anchors and table.
    if (!dsp_core::renderSplineAtMorph (lane.anchors, morphPosition, moved, table))
        return;

    lane.anchors = std::move (moved);
    laneModel->setLaneCurve (laneIndex, table);
}

namespace
{
// Sends the anchor home and forgets its gesture.
void clearGesture (SplineAnchorPoint& anchor)
{
    anchor.x = anchor.homeX;
    anchor.y = anchor.homeY;
    anchor.morphGesture.clear();
    // The home fields are reset only after being copied into x and y.
    anchor.homeX = 0.0;
    anchor.homeY = 0.0;
}
} // namespace

void CurveEditorController::rerenderSplineLane (int laneIndex)
{
    // Morph application leaves lanes without gestures alone, so the table has to follow the
    // anchors that went home here; otherwise it would keep showing them where the morph had them.
    auto& lane = laneModel->lanes[(size_t) laneIndex];
    // The index is not checked here, so callers must pass a valid lane. Tangents are recomputed
    // with a default configuration.
    if (lane.contentType != ContentType::Spline || lane.anchors.empty())
        return;

    dsp_core::computeSplineTangents (lane.anchors, {});
    std::vector<double> table ((size_t) N);
    dsp_core::sampleSplineTable (lane.anchors, table);
    laneModel->setLaneCurve (laneIndex, table);
}

void CurveEditorController::clearMorphGesture (int laneIndex, int anchorIndex)
{
    if (!laneModel->isValidLaneIndex (laneIndex))
        return;
    // Both indices are checked before the undo step opens. The lambda then holds a reference into
    // this lane's anchors.
    auto& anchors = laneModel->lanes[(size_t) laneIndex].anchors;
    if (anchorIndex < 0 || anchorIndex >= (int) anchors.size())
        return;

    applyChangeWithUndo ("Remove Morph Gesture",
                         [&]
                         {
                             clearGesture (anchors[(size_t) anchorIndex]);
                             rerenderSplineLane (laneIndex);
                         });
}

void CurveEditorController::clearAllMorphGesturesAllLanes()
{
    applyChangeWithUndo ("Clear All Morph Gestures",
                         [&]
                         {
                             for (int i = 0; i < laneModel->numLanes; ++i)
                             {
                                 // Only lanes where a gesture was actually cleared are
                                 // re-rendered. If no lane had one, the snapshots match and no
                                 // undo step is recorded.
                                 bool cleared = false;
                                 for (auto& anchor : laneModel->lanes[(size_t) i].anchors)
                                 {
                                     if (hasMovingGesture (anchor))
                                     {
                                         clearGesture (anchor);
                                         cleared = true;
                                     }
                                 }
                                 if (cleared)
                                     rerenderSplineLane (i);
                             }
                         });
}

bool CurveEditorController::isOddSymmetryEnabled() const
{
    return hasValidSelection() && laneModel->lanes[(size_t) selectedLane].oddSymmetryEnabled;
}

void CurveEditorController::setOddSymmetry (bool on)
{
    if (!hasValidSelection() || laneModel->lanes[(size_t) selectedLane].oddSymmetryEnabled == on)
        return;

    // The flag change and any mirroring are recorded as one step. commitEdit drops the step when
    // nothing changed.
    beginEdit();
    laneModel->lanes[(size_t) selectedLane].oddSymmetryEnabled = on;
    // The spline tool keeps its anchors symmetric itself.
    const bool splineTool =
        toolCoordinator != nullptr && toolCoordinator->activeToolIndex == (int) EditingTool::Spline;
    if (on && !splineTool)
        enforceOddSymmetry();
    notifySymmetrySettingsListeners();
    commitEdit (on ? "Enable Odd Symmetry" : "Disable Odd Symmetry");
}

void CurveEditorController::enforceOddSymmetry()
{
    // Inside an open edit the mirroring joins that edit. Otherwise it becomes its own undo step.
    if (editInProgress)
        mirrorSelectedLane();
    else
        applyChangeWithUndo ("Enforce Odd Symmetry", [this] { mirrorSelectedLane(); });
}

void CurveEditorController::mirrorSelectedLane()
{
    if (!hasValidSelection())
        return;

    auto& table = laneModel->lanes[(size_t) selectedLane].table;
    const int n = (int) table.size();
    if (n < 2)
        return;

    // The left half is kept and the right half rebuilt from it, the centre pinned to 0.
    for (int j = 0; j < n / 2; ++j)
        table[(size_t) (n - 1 - j)] = -table[(size_t) j];
    // With n = 5, the loop sets t[4] = -t[0] and t[3] = -t[1], then t[2] = 0. With n = 4, it sets
    // t[3] = -t[0] and t[2] = -t[1], and t[2] is then overwritten with 0.
    table[(size_t) (n / 2)] = 0.0;

    // Even inside a batch: the mirrored table must reach the renderer.
    laneModel->structureVersion.fetch_add (1);
    if (laneModel->changeCallback)
        laneModel->changeCallback();
}

void CurveEditorController::updateOddSymmetryFromCurve()
{
    // Skipped while a snapshot is being restored, so the restored symmetry flag is not replaced by
    // an analysis.
    if (restoring || !hasValidSelection())
        return;

    auto& lane = laneModel->lanes[(size_t) selectedLane];
    const auto analysis = dsp_core::analyzeOddSymmetry (lane.table, 0.99, 0.9, 128);
    // Only verdict 0 counts as odd. Listeners are notified only when the flag actually flips.
    const bool odd = analysis.verdict == 0;
    if (odd == lane.oddSymmetryEnabled)
        return;

    lane.oddSymmetryEnabled = odd;
    notifySymmetrySettingsListeners();
}

void CurveEditorController::setSnapToGrid (bool on)
{
    if (gridSettings->snapToGrid == on)
        return;

    // Grid snapping is set without an undo step. The event also carries the selected lane's
    // symmetry state.
    gridSettings->snapToGrid = on;
    settingsChanged.emit ({ on, gridSettings->gridSize, isOddSymmetryEnabled() });
}
} // namespace transfer_function_editor::Controllers
