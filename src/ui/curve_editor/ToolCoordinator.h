#pragma once

#include "dsp/SplineAnchorPoint.h"
#include "editing/EditingTool.h"
#include "editing/ToolCoordinatorInterface.h"
#include "ui/curve_editor/EditingToolBase.h"
#include "ui/curve_editor/PaintTool.h"
#include "ui/curve_editor/SplineStateUpdate.h"
#include "ui/curve_editor/SplineTool.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <functional>
#include <memory>
#include <vector>

namespace transfer_function_editor
{
class EquationTool;
class HarmonicTool;
class PresetTool;

// Owns the editing tools and keeps exactly one of them active; routes the curve display's mouse
// events to the active tool or turns them into a drag of the "morph" control; keeps the display's
// hover crosshair and brush circle; lends the display's anchor callbacks to the spline tool while it
// is active; collects the anchor markers the display shows. The active tool and the re-entry guard
// are the controller-facing interface's fields, so the controller and the view read one copy.
// Message thread only.
class ToolCoordinator : public ToolCoordinatorInterface
{
public:
    // Lends a std::function slot owned by someone else: keeps the function the slot held and puts
    // it back when restored, reassigned or destroyed.
    class CallbackGuard
    {
    public:
        CallbackGuard() = default;
        template <typename Signature>
        explicit CallbackGuard (std::function<Signature>& slot)
            : restorer (makeRestorer (slot))
        {
        }
        CallbackGuard (CallbackGuard&& other) noexcept;
        CallbackGuard& operator= (CallbackGuard&& other) noexcept;
        ~CallbackGuard();

        CallbackGuard (const CallbackGuard&) = delete;
        CallbackGuard& operator= (const CallbackGuard&) = delete;

        // Lends the slot: it holds the replacement until the guard restores it. A guard that already
        // lends puts that slot back first, so that lending the same slot again keeps its owner's
        // function rather than the replacement.
        template <typename Signature>
        void lend (std::function<Signature>& slot, std::function<Signature> replacement)
        {
            restore();
            restorer = makeRestorer (slot);
            slot = std::move (replacement);
        }

        void restore();
        bool isLending() const noexcept { return static_cast<bool> (restorer); }

    private:
        // Moves the saved function back into the slot; the slot's type is erased so that one guard
        // type lends slots of any signature.
        template <typename Signature>
        static std::function<void()> makeRestorer (std::function<Signature>& slot)
        {
            auto saved = std::make_shared<std::function<Signature>> (std::move (slot));
            slot = nullptr;
            return [target = &slot, saved] { *target = std::move (*saved); };
        }

        std::function<void()> restorer;
    };

    // The clock paces the spline tool's drag steps.
    ToolCoordinator (Controllers::CurveEditorController* controller, ui_core::WaveformVisualizer* visualizer,
                     const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~ToolCoordinator() override;

    std::function<void (EditingTool)> onToolChanged;
    std::function<void()> onMorphDragStarted;
    // The drag distance since the drag started, in units of the display's height.
    std::function<void (float)> onMorphDragged;
    std::function<void()> onMorphDragEnded;

    void setActiveTool (int tool) override;
    void switchToolForUser (int tool) override;
    void refreshActiveTool() override;
    void finishOpenStroke() override;
    // Ends what a press on the display began and whose release has not come: a paint stroke (its
    // step recorded) and a morph drag (onMorphDragEnded). Run before the view goes.
    void finishOpenGestures();
    void setActiveTool (EditingTool tool) { setActiveTool ((int) tool); }
    void switchToolForUser (EditingTool tool) { switchToolForUser ((int) tool); }
    EditingTool getActiveTool() const { return (EditingTool) activeToolIndex; }
    bool isBusy() const { return toolSwitchInProgress; }

    // Null for values outside the five tools and for tools that do not exist.
    juce::Component* getActiveToolComponent() const;
    EditingToolBase* getTool (EditingTool tool) const;
    PaintTool* getPaintTool() const { return paintTool.get(); }
    SplineTool* getSplineTool() const { return splineTool.get(); }
    EquationTool* getEquationTool() const;
    PresetTool* getPresetTool() const;
    HarmonicTool* getHarmonicTool() const;

    // Every display mouse event except a right-button press, by its name.
    void handleVisualizerMouseEvent (const juce::MouseEvent& event, const juce::String& eventName);

    std::vector<ui_core::WaveformVisualizer::AnchorMarker> collectAnchorMarkers() const;
    // The markers for a lane's anchors and their handle ids (-1 past the end of the ids); targets
    // are the anchor indices the morph edit tool works on, -1 for none.
    static std::vector<ui_core::WaveformVisualizer::AnchorMarker>
    makeAnchorMarkers (const std::vector<dsp_core::SplineAnchorPoint>& anchors, const std::vector<int>& ids,
                       int targetAnchor, int secondTargetAnchor);

    // The morph edit tool's feedback, forwarded by the panel.
    void setMorphEditTarget (int lane, int anchorIndex, int secondAnchorIndex);
    void setHoveredAnchor (int anchorIndex);
    void setFocusedAnchor (int anchorIndex);

    int getHoveredAnchorId() const { return hoveredAnchorId; }
    int getFocusedAnchorId() const { return focusedAnchorId; }
    bool isMorphDragActive() const { return morphDragActive; }

private:
    void activateTool (EditingToolBase& tool, const Snapshot& snapshot);
    void prepareDisplayFor (int tool);
    void setDisplayAnchorMode (std::uint8_t mode);
    void wireSplineToolToVisualizer();
    void applySplineStateUpdate (const SplineStateUpdate& update);
    void deactivateTool (EditingToolBase* tool);
    void restoreAllGuards();

    void routePaint (const juce::MouseEvent& event, const juce::String& eventName);
    void routeSpline (const juce::MouseEvent& event, const juce::String& eventName);
    void routeMorph (const juce::MouseEvent& event, const juce::String& eventName);
    void endStroke();
    void updateHoverCrosshair (double x, const juce::String& eventName);
    int anchorIdForIndex (int anchorIndex) const;
    void moveHighlight (int& currentId, int newId,
                        void (ui_core::WaveformVisualizer::*highlight) (int, bool));

    Controllers::CurveEditorController* controller;
    ui_core::WaveformVisualizer* visualizer;

    std::unique_ptr<PaintTool> paintTool;
    std::unique_ptr<SplineTool> splineTool;
    // Not built yet: each stays null until its tool exists, and a missing tool takes the morph route.
    std::unique_ptr<EditingToolBase> equationTool;
    std::unique_ptr<EditingToolBase> presetTool;
    std::unique_ptr<EditingToolBase> harmonicTool;

    int hoveredAnchorId = -1;
    int focusedAnchorId = -1;
    bool morphDragActive = false;
    int morphDragStartX = 0;
    int morphDragStartY = 0;
    int morphEditTargetLane = -1;
    int morphEditTargetAnchor = -1;
    int morphEditTargetSecondAnchor = -1;
    // A paint stroke begun by a left-button press on the paint route; only its drags and its
    // release may write the lane and commit.
    bool paintStrokeOpen = false;

    CallbackGuard anchorDraggedGuard;
    CallbackGuard anchorDragStartedGuard;
    CallbackGuard anchorDragEndedGuard;
    CallbackGuard splineStateUpdateGuard;

    JUCE_DECLARE_NON_COPYABLE (ToolCoordinator)
};
} // namespace transfer_function_editor
