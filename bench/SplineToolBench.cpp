#include "HundredLanes.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/SplineTool.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using transfer_function_editor::EditingTool;
using transfer_function_editor::SplineTool;
using transfer_function_editor::ToolCoordinator;
using transfer_function_editor::Controllers::CurveEditorController;

namespace
{
// Moves past the drag throttle on every read, so that every drag event is a processed step.
class SteppingClock final : public dsp_core::MillisecondClock
{
public:
    double nowMs() const override { return now += 10.0; }

private:
    mutable double now = 0.0;
};

juce::MouseEvent dragEvent (juce::Component& on, juce::Point<float> at)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &on, &on, time, at, time, 1, true);
}
} // namespace

// One processed drag step of the middle anchor of a spline lane with n anchors: the constrained
// move, setSplineAnchors (tangents and the 16384-sample render), the SplineChanged echo into the
// tool, and the anchor markers handed to the display. Goal: under 2 ms at 64 anchors, so that a
// drag keeps pace with its 8.3 ms throttle and with the renderer.
static void BM_SplineDragStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int count = (int) state.range (0);
    dsp_core::LaneMixer lanes;
    bench_support::fillHundredLanes (lanes, dsp_core::LaneMixer::ContentType::Drawn);
    lanes.numLanes = 2;
    juce::UndoManager undo;
    CurveEditorController controller (lanes, &undo);
    ui_core::WaveformVisualizer display;
    display.setSize (400, 200);
    SteppingClock clock;
    ToolCoordinator coordinator (&controller, &display, clock);
    controller.setToolCoordinator (&coordinator);

    controller.setSelectedLane (0);
    lanes.lanes[0].contentType = dsp_core::LaneMixer::ContentType::Spline;
    std::vector<dsp_core::SplineAnchorPoint> anchors ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        anchors[(size_t) i].x = dsp_core::curveIndexToX (i, count);
        anchors[(size_t) i].y = 0.8 * std::sin (3.0 * anchors[(size_t) i].x);
    }
    controller.setSplineAnchors (anchors, {});
    coordinator.setActiveTool (EditingTool::Spline);
    auto& tool = *coordinator.getSplineTool();
    tool.setBounds (display.getLocalBounds());
    tool.setPlot (display.getPlotBounds(), false, false);

    const int middle = count / 2;
    const auto start = tool.curveToScreen (anchors[(size_t) middle].x, anchors[(size_t) middle].y);
    tool.mouseDown (dragEvent (tool, start));
    if (!tool.isDraggingAnchor())
        state.SkipWithError ("the press found no anchor");
    bool up = false;
    for (auto _ : state)
    {
        up = !up;
        tool.mouseDrag (dragEvent (tool, start + juce::Point<float> (0.0f, up ? -20.0f : 20.0f)));
        display.setAnchorMarkers (coordinator.collectAnchorMarkers());
    }
    if (lanes.lanes[0].anchors[(size_t) middle].y == anchors[(size_t) middle].y)
        state.SkipWithError ("the drag steps moved nothing");
    tool.mouseUp (dragEvent (tool, start));
    controller.setToolCoordinator (nullptr);
}
BENCHMARK (BM_SplineDragStep)->Arg (8)->Arg (64)->Unit (benchmark::kMillisecond);
