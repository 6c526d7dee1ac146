#pragma once

#include "dsp/MillisecondClock.h"
#include "dsp/SplineAnchorPoint.h"
#include "dsp/SplineFitConfig.h"
#include "editing/CurveEditorController.h"
#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/EditingToolBase.h"
#include "ui/curve_editor/SplineStateUpdate.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace transfer_function_editor
{
// Edits the selected lane's spline anchors on the curve display: hover, selection (click, Ctrl
// toggle, Shift range, marquee), drags, arrow-key nudges, double-click to add or remove, Delete, and
// mirrored anchors while the lane is odd-symmetric. It keeps a sorted working copy of the anchors
// with stable display ids; every change goes back through the controller, which renders the lane and
// echoes the stored anchors, and every user action is one named undo step. It draws nothing: the
// display's anchor handles show what onStateUpdate and the coordinator's markers tell them.
// Mouse events arrive in the display's coordinates, from the display or directly (the panel lays
// the tool over the display). Message thread only.
class SplineTool : public EditingToolBase,
                   public Controllers::CurveEditorController::SymmetrySettingsListener,
                   public juce::Timer
{
public:
    using Point = std::pair<double, double>;

    static constexpr int maxAnchors = 64;
    static constexpr int minAnchors = 2;
    static constexpr double dragStepMs = 8.3;
    static constexpr int nudgeCommitMs = 500;
    // The smallest x distance the tool keeps between neighbouring anchors.
    static constexpr double minGap = 0.001;

    explicit SplineTool (
        Controllers::CurveEditorController& controller,
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~SplineTool() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;
    juce::String getStatusText() const override;

    void symmetrySettingsChanged() override;
    // Ends a run of arrow-key nudges as one undo step.
    void timerCallback() override;

    // Set by the panel: the display's plot rectangle and Log scale flags, and the pick radius.
    void setPlot (juce::Rectangle<float> plot, bool logX, bool logY);
    void setHitRadius (float radius) { hitRadius = radius; }

    std::function<void (const SplineStateUpdate&)> onStateUpdate;
    // Limit messages ("Maximum 64 control points" and the like).
    std::function<void (const juce::String&)> onMessage;
    std::function<void (const juce::MouseEvent&)> onRightClick;

    const std::vector<dsp_core::SplineAnchorPoint>& getAnchors() const noexcept { return anchors; }
    const std::vector<int>& getAnchorIds() const noexcept { return anchorIds; }
    const std::set<int>& getSelection() const noexcept { return selection; }
    int getPrimaryIndex() const noexcept { return primaryIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    bool isDraggingAnchor() const noexcept { return isDragging; }
    bool isMarqueeActive() const noexcept { return marqueeActive; }
    int getSymmetricPartner (int index) const;

    // Pixel position of a curve point and the curve point (clamped to [-1, 1]) of a pixel position.
    juce::Point<float> curveToScreen (double x, double y) const;
    Point screenToCurve (juce::Point<float> position) const;
    // Index of the nearest anchor within radius pixels (hitRadius when negative), -1 for none.
    int findAnchorAt (juce::Point<float> position, float radius = -1.0f) const;

private:
    // Lifecycle and sync with the controller.
    void loadAnchorsFromSelectedLane();
    void assignFreshIds();
    void onSplineChanged (const tfe::events::SplineChanged& event);
    void onLaneSelectionChanged();
    bool isOddSymmetric() const { return controller->isOddSymmetryEnabled(); }
    void storeAnchors();
    void rebuildSymmetricPairs();
    void enforceAnchorSymmetry();
    int idFor (int index) const;
    void sendUpdate (SplineStateUpdate update) const;
    void setSelection (std::set<int> indices, int primary);
    void clearSelection() { setSelection ({}, -1); }
    // A run of nudges still waiting for its timer is committed before any other edit opens, so that
    // the other edit's before-snapshot does not swallow it.
    void commitPendingNudge();
    bool hasPlot() const { return plotBounds.getWidth() > 0.0f && plotBounds.getHeight() > 0.0f; }

    // Mouse.
    void updateHover (juce::Point<float> position, bool evenIfUnchanged = false);
    void beginAnchorDrag (int index);
    void dragMarquee (const juce::MouseEvent& event);
    void dragAnchors (const juce::MouseEvent& event);
    void proposeSymmetricMove (Point delta);
    void proposePlainMove (Point delta);
    void applyProposedPositions();
    void endAnchorDrag (juce::Point<float> position);

    // Edits.
    int findAnchorNear (Point point, double tolerance) const;
    int insertAnchor (Point point);
    void removeAt (int index);
    bool addsDuplicateX (Point point, bool mirrored) const;
    void addAnchorAt (juce::Point<float> position);
    void removeAnchor (int index);
    void deleteSelectedAnchors();
    void nudge (double dx, double dy);
    void nudgeOne (int index, double dx, double dy);
    void sendMessage (const juce::String& text) const;

    const dsp_core::MillisecondClock& clock;

    std::vector<dsp_core::SplineAnchorPoint> anchors;
    std::vector<int> anchorIds;
    int nextAnchorId = 0;
    bool isSyncing = false;
    std::set<int> selection;
    int primaryIndex = -1;
    int hoveredIndex = -1;
    float hitRadius = 8.0f;
    juce::Rectangle<float> plotBounds;
    bool scaleX = false, scaleY = false;
    dsp_core::SplineFitConfig fitConfig;

    bool isDragging = false;
    bool hasMoved = false;
    int dragIndex = -1;
    double lastDragMs = 0.0;
    std::map<int, Point> startPositions;
    std::map<int, Point> proposedPositions;
    std::map<int, Point> homeStarts;
    std::map<int, int> pressSides;
    Point primaryProposed;
    int statusAnchorId = -1;
    double statusX = 0.0, statusY = 0.0;

    bool marqueeActive = false;
    juce::Point<float> marqueeStart;
    juce::Rectangle<float> marqueeRect;

    std::map<int, int> symmetricPairs;

    tfe::SubscriptionToken splineChangedToken;
    tfe::SubscriptionToken laneSelectionToken;

    JUCE_DECLARE_NON_COPYABLE (SplineTool)
};
} // namespace transfer_function_editor
