/*
 * Carries out the tool's structural edits and its keyboard handling: adding an anchor at a screen
 * position (with its mirrored twin under odd symmetry), removing one anchor or the whole selection
 * together with their partners, and arrow-key nudges of the primary anchor. Each add or remove
 * opens a controller edit and changes the sorted anchors and their parallel id list together. It
 * then stores the result, rebuilds the symmetric pairs and commits a named undo step. An add
 * cancels the edit instead when its new anchor cannot be located. Nudges share one open edit,
 * which the timer commits after the last key.
 */
#include "ui/curve_editor/SplineSymmetry.h"
#include "ui/curve_editor/SplineTool.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
constexpr double insertTolerance = 0.001;
constexpr double nudgeStep = 0.01;
constexpr double fineNudgeStep = 0.001;

// Rounds to the nearest multiple of step: 0.37 with step 0.25 gives round(1.48) = 1, so 0.25.
double snapToMultiple (double value, double step)
{
    return std::round (value / step) * step;
}
} // namespace

void SplineTool::sendMessage (const juce::String& text) const
{
    if (onMessage)
        onMessage (text);
}

//==================================================================================================
// Adding

int SplineTool::insertAnchor (Point point)
{
    // The new anchor's index is only known after sorting, so it is looked up by position, and its
    // fresh id goes in at that index to keep anchorIds parallel to anchors.
    dsp_core::SplineAnchorPoint anchor;
    anchor.x = point.first;
    anchor.y = point.second;
    anchors.push_back (anchor);
    // The others are sorted already and keep their order, so their ids stay in step.
    std::stable_sort (anchors.begin(), anchors.end(),
                      [] (const auto& a, const auto& b) { return a.x < b.x; });

    const int index = findAnchorNear (point, insertTolerance);
    if (index < 0)
        return -1;
    anchorIds.insert (anchorIds.begin() + index, nextAnchorId++);
    return index;
}

void SplineTool::removeAt (int index)
{
    anchors.erase (anchors.begin() + index);
    if (index < (int) anchorIds.size())
        anchorIds.erase (anchorIds.begin() + index);
}

bool SplineTool::addsDuplicateX (Point point, bool mirrored) const
{
    // An x counts as taken when any anchor lies closer than minGap to it.
    const auto occupied = [this] (double x)
    {
        return std::any_of (anchors.begin(), anchors.end(),
                            [x] (const auto& anchor) { return std::abs (anchor.x - x) < minGap; });
    };
    if (occupied (point.first))
        return true;
    // A mirrored add also needs the twin's x to be free, and the point must not sit so near 0 that
    // it and its twin fall within minGap of each other. For example, x = 0.0004 gives |2x| =
    // 0.0008 < 0.001.
    return mirrored && (occupied (-point.first) || std::abs (2.0 * point.first) < minGap);
}

void SplineTool::addAnchorAt (juce::Point<float> position)
{
    if (!hasPlot())
        return;

    auto point = screenToCurve (position);
    const auto& grid = controller->getGridSettings();
    if (grid.snapToGrid && grid.gridSize > 0.0)
        point = { snapToMultiple (point.first, grid.gridSize), snapToMultiple (point.second, grid.gridSize) };

    // A point exactly at the origin is its own mirror, so it gets no twin even under odd symmetry.
    const bool mirrored = isOddSymmetric() && !(point.first == 0.0 && point.second == 0.0);
    // The limit counts the twin: with 63 anchors a mirrored add needs 65 and is refused with a
    // message.
    if ((int) anchors.size() + (mirrored ? 1 : 0) + 1 > maxAnchors)
    {
        sendMessage ("Maximum " + juce::String (maxAnchors) + " control points");
        return;
    }
    // Two anchors in one column would make the spline's x steps zero; such an add does nothing.
    if (addsDuplicateX (point, mirrored))
        return;

    commitPendingNudge();
    controller->beginEdit();

    if (insertAnchor (point) < 0)
    {
        controller->cancelEdit();
        return;
    }
    if (mirrored)
    {
        // The twin is the point reflected through the origin. If it cannot be placed, the first
        // insert is undone before cancelling, so the pair is added whole or not at all.
        const Point twin { -point.first, -point.second };
        if (insertAnchor (twin) < 0)
        {
            if (const int first = findAnchorNear (point, insertTolerance); first >= 0)
                removeAt (first);
            controller->cancelEdit();
            return;
        }
    }
    // Inserting the twin can shift the first anchor's index (a twin at -x sorts before a point at
    // x > 0), so the point is looked up again here and after the commit.
    if (findAnchorNear (point, insertTolerance) < 0)
    {
        controller->cancelEdit();
        return;
    }

    storeAnchors();
    if (isOddSymmetric())
        rebuildSymmetricPairs();
    controller->commitEdit (mirrored ? "Add Anchors" : "Add Anchor");

    const int added = findAnchorNear (point, insertTolerance);
    // Only the clicked point becomes selected and primary, not its twin.
    setSelection ({ added }, added);
}

//==================================================================================================
// Removing

void SplineTool::removeAnchor (int index)
{
    if (index < 0 || index >= (int) anchors.size())
        return;

    const int partner = getSymmetricPartner (index);
    // A pair counts as two: with three anchors, removing a paired one would leave one, below
    // minAnchors, so it is refused.
    if ((int) anchors.size() - (partner >= 0 ? 2 : 1) < minAnchors)
    {
        sendMessage ("Minimum " + juce::String (minAnchors) + " control points required");
        return;
    }

    commitPendingNudge();
    controller->beginEdit();
    // When there is no partner, erasing key -1 leaves the map unchanged.
    symmetricPairs.erase (index);
    symmetricPairs.erase (partner);
    // The higher index is erased first so that the lower one still names the same anchor.
    removeAt (std::max (index, partner));
    if (partner >= 0)
        removeAt (std::min (index, partner));
    rebuildSymmetricPairs();
    storeAnchors();
    controller->commitEdit (partner >= 0 ? "Remove Anchors" : "Remove Anchor");
    clearSelection();
}

void SplineTool::deleteSelectedAnchors()
{
    // Under odd symmetry each selected anchor's partner goes too; the set absorbs a partner that
    // is already selected.
    auto doomed = selection;
    if (isOddSymmetric())
        for (const int index : selection)
            if (const int partner = getSymmetricPartner (index); partner >= 0)
                doomed.insert (partner);

    if ((int) anchors.size() - (int) doomed.size() < minAnchors)
    {
        sendMessage ("Cannot delete: minimum 2 control points required");
        return;
    }

    commitPendingNudge();
    controller->beginEdit();
    // Erasing from the highest index down keeps the lower indices still to be erased valid.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    {
        symmetricPairs.erase (*it);
        removeAt (*it);
    }
    rebuildSymmetricPairs();
    storeAnchors();
    controller->commitEdit ("Delete Anchors");
    clearSelection();
}

//==================================================================================================
// Keys and nudges

bool SplineTool::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();

    // Escape, Delete and Backspace are taken only without modifiers and with a selection;
    // otherwise false reports the key as unused.
    if (code == juce::KeyPress::escapeKey)
    {
        if (!plain || selection.empty())
            return false;
        clearSelection();
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (!plain || selection.empty())
            return false;
        deleteSelectedAnchors();
        return true;
    }

    const bool arrow = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey
                       || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    // Arrows move only the primary anchor, so they need a valid one.
    if (!arrow || primaryIndex < 0 || primaryIndex >= (int) anchors.size())
        return false;

    // Shift gives the fine step of 0.001 instead of 0.01; up raises y and down lowers it.
    const double step = mods.isShiftDown() ? fineNudgeStep : nudgeStep;
    const double dx =
        code == juce::KeyPress::leftKey ? -step : (code == juce::KeyPress::rightKey ? step : 0.0);
    const double dy = code == juce::KeyPress::upKey ? step : (code == juce::KeyPress::downKey ? -step : 0.0);
    nudge (dx, dy);
    return true;
}

void SplineTool::nudge (double dx, double dy)
{
    // Only the first nudge of a run opens an edit and later ones join it. Each startTimer call
    // restarts the 500 ms countdown, so the run commits half a second after the last key.
    if (!controller->isEditInProgress())
        controller->beginEdit();

    const int partner = getSymmetricPartner (primaryIndex);
    // Under odd symmetry an unpaired anchor at the origin is its own mirror and is held at exactly
    // (0, 0) instead of moving.
    if (isOddSymmetric() && partner < 0 && isAtOrigin (anchors[(size_t) primaryIndex]))
    {
        anchors[(size_t) primaryIndex].x = 0.0;
        anchors[(size_t) primaryIndex].y = 0.0;
    }
    else
    {
        nudgeOne (primaryIndex, dx, dy);
        // The partner moves by the negated step so it stays the mirror.
        if (isOddSymmetric() && partner >= 0)
            nudgeOne (partner, -dx, -dy);
    }

    storeAnchors();
    startTimer (nudgeCommitMs);
}

void SplineTool::nudgeOne (int index, double dx, double dy)
{
    auto& anchor = anchors[(size_t) index];
    // x is clamped to [-1, 1], then kept at least minGap from each neighbour: with the left
    // neighbour at 0.5, an anchor at 0.505 nudged by -0.01 lands at 0.501, not 0.495. y is only
    // clamped.
    double x = std::clamp (anchor.x + dx, -1.0, 1.0);
    if (index > 0 && x <= anchors[(size_t) index - 1].x)
        x = anchors[(size_t) index - 1].x + minGap;
    if (index + 1 < (int) anchors.size() && x >= anchors[(size_t) index + 1].x)
        x = anchors[(size_t) index + 1].x - minGap;
    anchor.x = x;
    anchor.y = std::clamp (anchor.y + dy, -1.0, 1.0);
}
} // namespace transfer_function_editor
