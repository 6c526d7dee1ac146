#pragma once

#include "ui/curve_editor/EditingToolBase.h"

#include <juce_events/juce_events.h>

namespace transfer_function_editor
{
// The tool without widgets of its own: the tool coordinator hands it the mouse strokes on the curve
// display, which it turns into brush strokes on the selected lane. A brush that keeps working while
// the pointer stands still (the Roller) is applied again every 50 ms until the stroke ends.
class PaintTool : public EditingToolBase, public juce::Timer
{
public:
    static constexpr int repeatIntervalMs = 50;

    explicit PaintTool (Controllers::CurveEditorController& controller);
    ~PaintTool() override;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;

    // x and y normalised to [0, 1] (0 = left or bottom of the curve range). Without continuation it
    // opens the stroke's gesture edit and starts the brush.
    void beginStroke (double x, double y, bool continuation);

    // The repeat step of continuous brushes.
    void timerCallback() override;

    // Normalised x of the last stroke point; the repeat step paints there.
    double lastStrokeX = 0.0;

private:
    void applyStrokePoint (double x, double y, bool continuation);
};
} // namespace transfer_function_editor
