/*
 * Turns mouse input into hover, selection, marquee and drag changes. A press on an anchor sets the
 * selection and opens one controller edit. Each handled drag event builds proposed positions for
 * the selection (mirrored onto partners under odd symmetry), passes them to
 * dsp_core::resolveConstrainedAnchorMove, writes the result into the anchors and stores them, so
 * the lane renders while dragging. Release commits a named undo step, or cancels when the mouse
 * never moved. Presses on empty space drive a marquee that reselects by rectangle, and a
 * double-click removes or adds an anchor.
 */
#include "ui/curve_editor/SplineSymmetry.h"
#include "ui/curve_editor/SplineTool.h"

#include "dsp/SplineAnchorMoves.h"

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
// Sides of the origin under odd symmetry, with a dead band around x = 0.
constexpr double sideDeadBand = 0.001;

// Returns -1, 0 or 1; x = 0.0005 lies inside the dead band and counts as side 0.
int sideOf (double x)
{
    return x < -sideDeadBand ? -1 : (x > sideDeadBand ? 1 : 0);
}

// Anchors with at least two gesture points carry home coordinates that a drag shifts along with
// them.
bool hasGesture (const dsp_core::SplineAnchorPoint& anchor)
{
    return anchor.morphGesture.size() >= 2;
}
} // namespace

//==================================================================================================
// Hover

void SplineTool::mouseMove (const juce::MouseEvent& event)
{
    // Hover is frozen during a drag and refreshed when the drag ends.
    if (!isDragging)
        updateHover (event.position);
}

void SplineTool::updateHover (juce::Point<float> position, bool evenIfUnchanged)
{
    // An update goes out only when the hovered index changes, unless evenIfUnchanged forces it.
    const int hit = findAnchorAt (position);
    if (hit == hoveredIndex && !evenIfUnchanged)
        return;

    hoveredIndex = hit;
    setMouseCursor (hit >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    SplineStateUpdate update;
    update.flags = SplineStateUpdate::hovered;
    update.hoveredId = idFor (hit);
    sendUpdate (update);
}

void SplineTool::mouseExit (const juce::MouseEvent&)
{
    // When nothing was hovered nothing is sent; otherwise a hovered update with the default id
    // clears the hover.
    if (hoveredIndex < 0)
        return;

    hoveredIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    SplineStateUpdate update;
    update.flags = SplineStateUpdate::hovered;
    sendUpdate (update);
}

//==================================================================================================
// Press

void SplineTool::mouseDown (const juce::MouseEvent& event)
{
    // The right button goes to onRightClick and leaves the selection alone.
    if (event.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick (event);
        return;
    }

    const int hit = findAnchorAt (event.position);
    // A miss starts a marquee; holding Ctrl keeps the current selection so the marquee adds to it.
    if (hit < 0)
    {
        if (!event.mods.isCtrlDown())
            clearSelection();
        marqueeActive = true;
        marqueeStart = event.position;
        marqueeRect = {};
        return;
    }

    // Ctrl toggles the hit anchor without starting a drag. Deselecting it makes the lowest
    // remaining index primary, or -1 when none remain.
    if (event.mods.isCtrlDown())
    {
        auto toggled = selection;
        int primary = hit;
        if (toggled.erase (hit) > 0)
            primary = toggled.empty() ? -1 : *toggled.begin();
        else
            toggled.insert (hit);
        setSelection (std::move (toggled), primary);
        return;
    }

    // Shift adds every index between primary and hit inclusive (primary 2, hit 5 adds 2 to 5) and
    // keeps the primary, without a drag. With no primary the press falls through to a plain click.
    if (event.mods.isShiftDown() && primaryIndex >= 0)
    {
        auto range = selection;
        for (int i = std::min (primaryIndex, hit); i <= std::max (primaryIndex, hit); ++i)
            range.insert (i);
        setSelection (std::move (range), primaryIndex);
        return;
    }

    // On an already selected anchor the whole selection stays and drags as a group, with the hit
    // as primary.
    if (selection.count (hit) == 0)
        setSelection ({ hit }, hit);
    else
        setSelection (selection, hit);
    beginAnchorDrag (hit);
}

void SplineTool::beginAnchorDrag (int index)
{
    commitPendingNudge();

    isDragging = true;
    hasMoved = false;
    dragIndex = index;
    const auto& dragged = anchors[(size_t) index];
    statusAnchorId = idFor (index);
    statusX = dragged.x;
    statusY = dragged.y;
    controller->beginEdit();

    // Proposals start at the press positions and accumulate across drag events. Press sides are
    // recorded so later side tests use where each anchor started, not where the drag has taken it.
    startPositions.clear();
    proposedPositions.clear();
    homeStarts.clear();
    pressSides.clear();
    const bool odd = isOddSymmetric();
    for (const int i : selection)
    {
        const auto& anchor = anchors[(size_t) i];
        startPositions[i] = { anchor.x, anchor.y };
        proposedPositions[i] = { anchor.x, anchor.y };
        if (hasGesture (anchor))
            homeStarts[i] = { anchor.homeX, anchor.homeY };
        if (odd)
            pressSides[i] = sideOf (anchor.x);
    }
    const auto& primary = anchors[(size_t) primaryIndex];
    // primaryProposed is the running, unresolved target of the primary anchor, and each drag delta
    // is measured from it.
    primaryProposed = { primary.x, primary.y };

    SplineStateUpdate update;
    update.flags = SplineStateUpdate::focused;
    update.focusedId = statusAnchorId;
    sendUpdate (update);
    setMouseCursor (juce::MouseCursor::NoCursor);
}

//==================================================================================================
// Drag

void SplineTool::mouseDrag (const juce::MouseEvent& event)
{
    if (marqueeActive)
        dragMarquee (event);
    else if (isDragging && dragIndex >= 0)
        dragAnchors (event);
}

void SplineTool::dragMarquee (const juce::MouseEvent& event)
{
    // Two corners give a normalised rectangle, so dragging up or left works too. The selection is
    // rebuilt on every event, and with Ctrl it is joined to the selection held at that moment. The
    // lowest index becomes primary.
    marqueeRect = juce::Rectangle<float> (marqueeStart, event.position);
    std::set<int> inside;
    for (size_t i = 0; i < anchors.size(); ++i)
        if (marqueeRect.contains (curveToScreen (anchors[i].x, anchors[i].y))) // right, bottom excluded
            inside.insert ((int) i);
    if (event.mods.isCtrlDown())
        inside.insert (selection.begin(), selection.end());

    const int primary = inside.empty() ? -1 : *inside.begin();
    setSelection (std::move (inside), primary);

    SplineStateUpdate update;
    update.flags = SplineStateUpdate::marquee;
    update.marqueeRect = marqueeRect;
    sendUpdate (update);
}

void SplineTool::dragAnchors (const juce::MouseEvent& event)
{
    // hasMoved is set before the early returns, so even a throttled drag commits rather than
    // cancels at release.
    hasMoved = true;
    // A restore during the drag (a host loading state) may have replaced the anchors under it.
    if (!hasPlot() || dragIndex >= (int) anchors.size())
        return;
    const double now = clock.nowMs();
    // Events less than 8.3 ms after the last handled one are dropped, which allows at most about
    // 120 steps per second.
    if (now - lastDragMs < dragStepMs)
        return;
    lastDragMs = now;

    const auto target = screenToCurve (event.position);
    const bool fine = event.mods.isAltDown();
    const double scale = fine ? 0.1 : 1.0;
    // Because the delta is measured from primaryProposed, Alt applies a tenth of the remaining
    // distance per step: a target 0.5 ahead moves 0.05.
    Point delta { (target.first - primaryProposed.first) * scale,
                  (target.second - primaryProposed.second) * scale };

    const auto& grid = controller->getGridSettings();
    // Snapping applies when exactly one of Alt and grid snap is on, so Alt turns snapping off when
    // the grid snaps and on when it does not. The snapped target is turned back into a delta.
    if (fine != grid.snapToGrid)
    {
        const auto snapped = dsp_core::snapPointToGrid (
            { primaryProposed.first + delta.first, primaryProposed.second + delta.second }, grid.gridSize);
        delta = { snapped.first - primaryProposed.first, snapped.second - primaryProposed.second };
    }

    const bool validPrimary = primaryIndex >= 0 && proposedPositions.count (primaryIndex) > 0;
    // The symmetric path needs the primary's proposal to pick a reference side; without one the
    // plain move is used.
    if (isOddSymmetric() && validPrimary)
        proposeSymmetricMove (delta);
    else
        proposePlainMove (delta);

    applyProposedPositions();

    // Taking the proposal rather than the resolved anchor keeps a move that a neighbour held back
    // from pulling later deltas away from the mouse.
    if (validPrimary)
        primaryProposed = proposedPositions[primaryIndex];
    const auto& dragged = anchors[(size_t) dragIndex];
    statusX = dragged.x;
    statusY = dragged.y;
    storeAnchors();
}

void SplineTool::proposeSymmetricMove (Point delta)
{
    const auto sideFor = [this] (int index)
    {
        const auto found = pressSides.find (index);
        // Anchors without a recorded press side, such as partners outside the selection, use their
        // current side.
        return found != pressSides.end() ? found->second : sideOf (anchors[(size_t) index].x);
    };
    // Only selected anchors on the primary's side take the delta, except an unpaired origin
    // anchor, which stays pinned at (0, 0).
    const int referenceSide = sideFor (primaryIndex);

    for (const int index : selection)
    {
        if (sideFor (index) != referenceSide)
            continue;
        auto& proposed = proposedPositions[index];
        if (isAtOrigin (anchors[(size_t) index]) && getSymmetricPartner (index) < 0)
            proposed = { 0.0, 0.0 };
        else
            proposed = { proposed.first + delta.first, proposed.second + delta.second };
    }

    // The other side follows its partners on the reference side; side 0 keeps its place.
    for (const int index : selection)
    {
        const int side = sideFor (index);
        if (side == 0 || side == referenceSide)
            continue;
        // An anchor whose partner is not on the reference side or has no proposal keeps its
        // previous proposal.
        const int partner = getSymmetricPartner (index);
        if (partner >= 0 && sideFor (partner) == referenceSide && proposedPositions.count (partner) > 0)
        {
            const auto& mirror = proposedPositions[partner];
            proposedPositions[index] = { -mirror.first, -mirror.second };
        }
        else if (partner < 0 && isAtOrigin (anchors[(size_t) index]))
        {
            proposedPositions[index] = { 0.0, 0.0 };
        }
    }
}

void SplineTool::proposePlainMove (Point delta)
{
    // Every selected anchor takes the delta; under odd symmetry an unpaired origin anchor stays
    // pinned.
    const bool odd = isOddSymmetric();
    for (const int index : selection)
    {
        auto& proposed = proposedPositions[index];
        if (odd && isAtOrigin (anchors[(size_t) index]) && getSymmetricPartner (index) < 0)
            proposed = { 0.0, 0.0 };
        else
            proposed = { proposed.first + delta.first, proposed.second + delta.second };
    }
    if (!odd)
        return;
    for (const int index : selection)
    {
        // A partner outside the selection gets the negated proposal of its selected partner. This
        // adds an entry for an unselected index, which applyProposedPositions writes directly.
        const int partner = getSymmetricPartner (index);
        if (partner >= 0 && selection.count (partner) == 0)
        {
            const auto& mirror = proposedPositions[index];
            proposedPositions[partner] = { -mirror.first, -mirror.second };
        }
    }
}

void SplineTool::applyProposedPositions()
{
    // Entries for indices no longer in range are dropped, since a restore can shrink the anchors
    // mid-drag.
    const auto inRange = [this] (int index) { return index >= 0 && index < (int) anchors.size(); };
    std::erase_if (proposedPositions, [&] (const auto& entry) { return !inRange (entry.first); });
    std::erase_if (homeStarts, [&] (const auto& entry) { return !inRange (entry.first); });

    const auto resolved =
        dsp_core::resolveConstrainedAnchorMove (proposedPositions, anchors, selection, minGap);
    for (const auto& [index, x] : resolved.newX)
        anchors[(size_t) index].x = x;
    for (const auto& [index, y] : resolved.newY)
        anchors[(size_t) index].y = y;

    // Each home point moves by the same offset as its anchor has since the press: start x 0.2,
    // home 0.25, now x 0.3 gives home 0.35.
    for (const auto& [index, home] : homeStarts)
    {
        auto& anchor = anchors[(size_t) index];
        const auto& start = startPositions[index];
        anchor.homeX = anchor.x - start.first + home.first;
        anchor.homeY = anchor.y - start.second + home.second;
    }

    if (!isOddSymmetric())
        return;

    // A partner outside the selection is not resolved; it takes its mirrored proposal here.
    for (const auto& [index, proposed] : proposedPositions)
    {
        if (selection.count (index) > 0)
            continue;
        anchors[(size_t) index].x = std::clamp (proposed.first, -1.0, 1.0);
        anchors[(size_t) index].y = std::clamp (proposed.second, -1.0, 1.0);
    }

    // Dragged pairs become exactly antisymmetric, so that the mirror of one is the other bit for bit.
    std::set<int> done;
    for (const auto& [index, proposed] : proposedPositions)
    {
        const int partner = getSymmetricPartner (index);
        if (partner < 0 || done.count (index) > 0 || proposedPositions.count (partner) == 0)
            continue;
        auto& anchor = anchors[(size_t) index];
        auto& mirror = anchors[(size_t) partner];
        // Half the difference is used: x = 0.3 with mirror -0.32 gives 0.31 and -0.31. done keeps
        // each pair to one pass.
        const double ax = (anchor.x - mirror.x) / 2.0;
        const double ay = (anchor.y - mirror.y) / 2.0;
        anchor.x = ax;
        anchor.y = ay;
        mirror.x = -ax;
        mirror.y = -ay;
        done.insert (index);
        done.insert (partner);
    }
}

//==================================================================================================
// Release and double-click

void SplineTool::mouseUp (const juce::MouseEvent& event)
{
    if (marqueeActive)
    {
        // The selection made by the marquee stays; the update, with its rectangle left at the
        // default, tells the display the marquee ended.
        marqueeActive = false;
        marqueeRect = {};
        SplineStateUpdate update;
        update.flags = SplineStateUpdate::marquee;
        sendUpdate (update);
        return;
    }
    if (isDragging)
        endAnchorDrag (event.position);
}

void SplineTool::endAnchorDrag (juce::Point<float> position)
{
    // A drag that moved is stored once more and committed, named by whether one anchor or several
    // were selected.
    const bool moved = hasMoved;
    if (moved)
        storeAnchors();
    if (controller->isEditInProgress())
    {
        if (moved)
        {
            controller->commitEdit (selection.size() > 1 ? "Drag Anchors" : "Drag Anchor");
        }
        else
        {
            // Cancelling restores the before-snapshot, which re-activates this tool and clears its
            // selection; the click selected, so it keeps what it selected.
            const auto kept = selection;
            const int primary = primaryIndex;
            controller->cancelEdit();
            setSelection (kept, primary);
        }
    }

    // The focused update with its default id clears the focus before the drag state is reset;
    // homeStarts is left for the next beginAnchorDrag to clear.
    SplineStateUpdate update;
    update.flags = SplineStateUpdate::focused;
    sendUpdate (update);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    isDragging = false;
    hasMoved = false;
    dragIndex = -1;
    statusAnchorId = -1;
    startPositions.clear();
    proposedPositions.clear();
    pressSides.clear();
    // The drag hid the cursor, so the hover's cursor and record are set again even when the anchor
    // under the mouse is the one hovered before.
    updateHover (position, true);
}

void SplineTool::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Double-clicking an anchor removes it with any partner; double-clicking empty space adds an
    // anchor, with a twin under odd symmetry.
    const int hit = findAnchorAt (event.position);
    if (hit >= 0)
        removeAnchor (hit);
    else
        addAnchorAt (event.position);
}
} // namespace transfer_function_editor
