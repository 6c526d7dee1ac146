/*
 * Implements the spline editing tool. It holds a working copy of the selected lane's anchors, with
 * a display id kept alongside each index, and keeps that copy in step with the controller through
 * the SplineChanged and lane-selection subscriptions. It enforces odd symmetry when the symmetry
 * setting asks for it, and reports selection changes to the display through onStateUpdate.
 * activate subscribes and loads; deactivate commits any open nudge edit and drops all state and
 * subscriptions. Screen points map through the plot rectangle and the display scale to curve
 * coordinates in [-1, 1].
 */
#include "ui/curve_editor/SplineTool.h"

#include "dsp/SplineTangents.h"
#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/SplineSymmetry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace transfer_function_editor
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;
// The largest distance, in curve units, between an anchor and another anchor's mirror image for
// the two to count as partners.
constexpr double pairTolerance = 1e-4;
// An anchor of the symmetric list takes an old anchor's id when both axes are within this
// distance.
constexpr double idReuseTolerance = 1e-4;
} // namespace

SplineTool::SplineTool (Controllers::CurveEditorController& editingController,
                        const dsp_core::MillisecondClock& millisecondClock)
    : EditingToolBase (editingController)
    , clock (millisecondClock)
{
    setWantsKeyboardFocus (true);
}

SplineTool::~SplineTool()
{
    // Deactivate also removes this listener; removing it here covers a tool destroyed while still
    // active.
    controller->removeSymmetrySettingsListener (this);
}

//==================================================================================================
// Lifecycle

void SplineTool::activate (const Snapshot&)
{
    // The subscription comes before the load, because an empty lane is fitted and the fitted
    // anchors arrive only through this callback.
    splineChangedToken = controller->subscribeToSplineChanged (
        [this] (const tfe::events::SplineChanged& event) { onSplineChanged (event); });
    loadAnchorsFromSelectedLane();
    clearSelection();
    laneSelectionToken =
        controller->laneSelectionChanged.subscribe ([this] (const auto&) { onLaneSelectionChanged(); });
    controller->addSymmetrySettingsListener (this);

    // Activating on an odd-symmetric curve rewrites the anchors and stores them to the controller.
    if (isOddSymmetric())
    {
        enforceAnchorSymmetry();
        rebuildSymmetricPairs();
    }

    if (isShowing())
        grabKeyboardFocus();
}

void SplineTool::deactivate()
{
    // Closes an open nudge edit so that switching tools does not leave it pending.
    if (controller->isEditInProgress())
    {
        stopTimer();
        controller->commitEdit ("Nudge Anchors");
    }
    isDragging = false;
    hasMoved = false;
    dragIndex = -1;
    clearSelection();
    controller->removeSymmetrySettingsListener (this);
    symmetricPairs.clear();
    marqueeActive = false;
    marqueeRect = {};
    anchors.clear();
    anchorIds.clear();
    hoveredIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    splineChangedToken.reset();
    laneSelectionToken.reset();
}

juce::String SplineTool::getStatusText() const
{
    // The position shows only during a drag, to two decimals.
    if (!isDragging)
        return {};
    return juce::String::formatted ("X: %.2f  Y: %.2f", statusX, statusY);
}

void SplineTool::setPlot (juce::Rectangle<float> plot, bool logX, bool logY)
{
    plotBounds = plot;
    scaleX = logX;
    scaleY = logY;
}

//==================================================================================================
// Sync with the controller

void SplineTool::loadAnchorsFromSelectedLane()
{
    auto& lanes = controller->getLaneModel();
    const int lane = controller->selectedLaneIndex();
    if (lanes.isValidLaneIndex (lane))
    {
        const auto& record = lanes.lanes[(size_t) lane];
        // A lane that is not a spline, or a spline with no anchors, falls through to fitting.
        if (record.contentType == ContentType::Spline && !record.anchors.empty())
        {
            anchors = record.anchors;
            // A refresh of the active tool keeps the ids of the anchors it already shows, so that
            // the display's handles and their selection stay matched.
            if (anchorIds.size() != anchors.size())
                assignFreshIds();
            return;
        }
    }

    // The fitted anchors come back through the SplineChanged subscription.
    controller->updateOddSymmetryFromCurve();
    controller->fitSplineToSelectedLane (fitConfig);
}

void SplineTool::assignFreshIds()
{
    // Ids come from a counter that only grows until a lane change resets it, so fresh ids never
    // repeat ones already given on this lane.
    anchorIds.clear();
    for (size_t i = 0; i < anchors.size(); ++i)
        anchorIds.push_back (nextAnchorId++);
}

void SplineTool::onSplineChanged (const tfe::events::SplineChanged& event)
{
    // Events sent while another tool is active, and events raised while already syncing, are
    // ignored.
    if (!event.splineToolActive || isSyncing)
        return;

    // The flag is reset to false when this scope exits, whatever the path out.
    const juce::ScopedValueSetter<bool> syncing (isSyncing, true);
    anchors = event.anchors;
    // Ids stay with their anchors across the echo of the tool's own edits; a list of another length
    // (an undo, a restore) cannot be matched to them and gets fresh ones.
    if (anchorIds.size() != anchors.size())
        assignFreshIds();
}

void SplineTool::onLaneSelectionChanged()
{
    anchors.clear();
    anchorIds.clear();
    // A new lane starts its ids at 0 again.
    nextAnchorId = 0;
    clearSelection();
    hoveredIndex = -1;
    loadAnchorsFromSelectedLane();
    if (isOddSymmetric())
        rebuildSymmetricPairs();
}

void SplineTool::storeAnchors()
{
    controller->setSplineAnchors (anchors, fitConfig);
}

void SplineTool::commitPendingNudge()
{
    // With no timer running there is no pending nudge to close.
    if (!isTimerRunning())
        return;
    stopTimer();
    if (controller->isEditInProgress())
        controller->commitEdit ("Nudge Anchors");
}

void SplineTool::timerCallback()
{
    // Stopping the timer first makes each nudge commit once.
    stopTimer();
    if (controller->isEditInProgress())
        controller->commitEdit ("Nudge Anchors");
}

//==================================================================================================
// Symmetry

int SplineTool::getSymmetricPartner (int index) const
{
    const auto found = symmetricPairs.find (index);
    // Returns -1 for an unpaired anchor, and for every anchor while symmetry is off, since the map
    // is then empty.
    return found != symmetricPairs.end() ? found->second : -1;
}

void SplineTool::rebuildSymmetricPairs()
{
    symmetricPairs.clear();
    if (isOddSymmetric())
        symmetricPairs = findSymmetricAnchorPairs (anchors, pairTolerance);
}

void SplineTool::enforceAnchorSymmetry()
{
    if (anchors.empty())
        return;

    // Example: anchors at x -0.5, 0 and 0.3 become -0.5, 0 and 0.5; the 0.3 anchor is dropped in
    // favour of the mirror of -0.5.
    auto symmetric = makeOddSymmetricAnchors (anchors);
    dsp_core::computeSplineTangents (symmetric, fitConfig);

    std::vector<int> ids;
    ids.reserve (symmetric.size());
    for (const auto& anchor : symmetric)
    {
        int id = -1;
        // Takes the id of the first old anchor near the new one. A mirror with no old anchor at
        // its place gets a fresh id.
        for (size_t i = 0; i < anchors.size() && i < anchorIds.size(); ++i)
        {
            if (std::abs (anchors[i].x - anchor.x) < idReuseTolerance
                && std::abs (anchors[i].y - anchor.y) < idReuseTolerance)
            {
                id = anchorIds[i];
                break;
            }
        }
        ids.push_back (id >= 0 ? id : nextAnchorId++);
    }

    anchors = std::move (symmetric);
    anchorIds = std::move (ids);
    // Stores straight to the controller; callers open or join the edit around this call.
    storeAnchors();
}

void SplineTool::symmetrySettingsChanged()
{
    // During a restore only the pairs are rebuilt; the restored anchors are not rewritten.
    if (controller->isRestoring())
    {
        rebuildSymmetricPairs();
        return;
    }

    if (isOddSymmetric())
    {
        commitPendingNudge();
        // Joins an edit that is already open; otherwise the change gets an undo step of its own.
        if (controller->isEditInProgress())
        {
            enforceAnchorSymmetry();
        }
        else
        {
            controller->beginEdit();
            enforceAnchorSymmetry();
            controller->commitEdit ("Enforce Anchor Symmetry");
        }
    }
    // Runs even when symmetry was just turned off, which clears the pairs.
    rebuildSymmetricPairs();

    // Re-applied so that the partners join the selection.
    if (!selection.empty())
        setSelection (selection, primaryIndex);
}

//==================================================================================================
// Selection and display records

int SplineTool::idFor (int index) const
{
    // Any index outside the list, -1 included, gives id -1.
    return index >= 0 && index < (int) anchorIds.size() ? anchorIds[(size_t) index] : -1;
}

void SplineTool::sendUpdate (SplineStateUpdate update) const
{
    if (onStateUpdate)
        onStateUpdate (update);
}

void SplineTool::setSelection (std::set<int> indices, int primary)
{
    const int count = (int) anchors.size();
    // Out-of-range indices are dropped. A negative primary is kept and reported as id -1.
    std::erase_if (indices, [count] (int index) { return index < 0 || index >= count; });
    if (primary >= count)
        primary = -1;
    if (isOddSymmetric())
    {
        // Iterates over a copy so that inserting partners does not change the set being walked.
        const auto members = indices;
        for (const int index : members)
            if (const int partner = getSymmetricPartner (index); partner >= 0)
                indices.insert (partner);
    }
    // An unchanged selection and primary send no update.
    if (indices == selection && primary == primaryIndex)
        return;

    selection = std::move (indices);
    primaryIndex = primary;

    SplineStateUpdate update;
    update.flags = SplineStateUpdate::primary | SplineStateUpdate::selection;
    for (const int index : selection)
        update.selectedIds.insert (idFor (index));
    update.primaryId = idFor (primaryIndex);
    sendUpdate (update);
}

//==================================================================================================
// Coordinates and hit test

juce::Point<float> SplineTool::curveToScreen (double x, double y) const
{
    // Curve x in [-1, 1] maps to [0, 1] before display scaling. Example: x = 0 becomes 0.5 and is
    // then scaled across the plot's width.
    const double sx =
        plotBounds.getX() + plotBounds.getWidth() * ui_core::applyDisplayScale ((x + 1.0) / 2.0, scaleX);
    const double sy = plotBounds.getY()
                      + plotBounds.getHeight() * (1.0 - ui_core::applyDisplayScale ((y + 1.0) / 2.0, scaleY));
    return { (float) sx, (float) sy };
}

SplineTool::Point SplineTool::screenToCurve (juce::Point<float> position) const
{
    // Without a plot the point maps to the origin.
    if (!hasPlot())
        return { 0.0, 0.0 };
    const double u =
        ui_core::invertDisplayScale ((position.x - plotBounds.getX()) / plotBounds.getWidth(), scaleX);
    const double v =
        ui_core::invertDisplayScale (1.0 - (position.y - plotBounds.getY()) / plotBounds.getHeight(), scaleY);
    // Points outside the plot clamp to its edge: a u of 1.2 becomes 1 and gives curve x = 1.
    return { 2.0 * std::clamp (u, 0.0, 1.0) - 1.0, 2.0 * std::clamp (v, 0.0, 1.0) - 1.0 };
}

int SplineTool::findAnchorAt (juce::Point<float> position, float radius) const
{
    if (anchors.empty() || !hasPlot())
        return -1;

    // A negative radius selects the tool's own hitRadius.
    const float pickRadius = radius < 0.0f ? hitRadius : radius;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < anchors.size(); ++i)
    {
        const float distance = position.getDistanceFrom (curveToScreen (anchors[i].x, anchors[i].y));
        // Strictly nearer only: ties keep the lower index.
        if (distance <= pickRadius && distance < bestDistance)
        {
            best = (int) i;
            bestDistance = distance;
        }
    }
    return best;
}

int SplineTool::findAnchorNear (Point point, double tolerance) const
{
    // Returns the first anchor within the tolerance, measured in curve units, not the nearest one.
    for (size_t i = 0; i < anchors.size(); ++i)
        if (std::hypot (anchors[i].x - point.first, anchors[i].y - point.second) < tolerance)
            return (int) i;
    return -1;
}
} // namespace transfer_function_editor
