#pragma once

#include "support/ToolCoordinatorFixture.h"
#include "ui/curve_editor/SplineTool.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support
{
// The spline tool of a real coordinator, active on a spline lane and laid over a 400 x 200 plot as
// the panel lays it over the display (the tool is 420 x 220 so that both ends of the plot can be
// clicked). Every drag step is paced by the fixture's clock.
class SplineToolTest : public ToolCoordinatorTest
{
public: // the test tables' actions drive the fixture
    static constexpr int lane = 1;

    using Points = std::vector<std::pair<double, double>>;
    using Steps = std::vector<std::string>;

    // Symmetric about the origin: anchor 0 pairs with 4 and 1 with 3.
    static Points fiveAnchors()
    {
        return { { -1.0, -1.0 }, { -0.5, -0.25 }, { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } };
    }

    // Makes the lane a spline lane with these anchors and activates the spline tool on it.
    void startOn (const Points& points, bool oddSymmetric = false)
    {
        controller().setSelectedLane (lane);
        auto& record = lanes().lanes[(size_t) lane];
        record.contentType = dsp_core::LaneMixer::ContentType::Spline;
        record.oddSymmetryEnabled = oddSymmetric;
        std::vector<dsp_core::SplineAnchorPoint> anchors;
        for (const auto& [x, y] : points)
        {
            dsp_core::SplineAnchorPoint anchor;
            anchor.x = x;
            anchor.y = y;
            anchors.push_back (anchor);
        }
        controller().setSplineAnchors (anchors, {});
        coordinator->setActiveTool (transfer_function_editor::EditingTool::Spline);
        showMarkers();
        tool().setBounds (0, 0, 420, 220);
        tool().setPlot ({ 10.0f, 10.0f, 400.0f, 200.0f }, false, false);
        stepsAtStart = undoSteps().size();
        toolMouseDriver = std::make_unique<MouseDriver> (tool());
    }

    // What the editor does each time the display dispatcher publishes.
    void showMarkers() { display.setAnchorMarkers (coordinator->collectAnchorMarkers()); }

    transfer_function_editor::SplineTool& tool() { return *coordinator->getSplineTool(); }

    // Pixel position of a curve point on the tool's plot.
    static juce::Point<float> at (double x, double y)
    {
        return { (float) (10.0 + 400.0 * (x + 1.0) / 2.0), (float) (10.0 + 200.0 * (1.0 - (y + 1.0) / 2.0)) };
    }
    juce::Point<float> atAnchor (int index)
    {
        const auto& anchor = tool().getAnchors()[(size_t) index];
        return tool().curveToScreen (anchor.x, anchor.y);
    }

    Points positions()
    {
        Points result;
        for (const auto& anchor : tool().getAnchors())
            result.emplace_back (anchor.x, anchor.y);
        return result;
    }
    Points lanePositions()
    {
        Points result;
        for (const auto& anchor : lanes().lanes[(size_t) lane].anchors)
            result.emplace_back (anchor.x, anchor.y);
        return result;
    }

    // Undo steps recorded since startOn, oldest first (the undo manager lists the newest first).
    Steps newSteps()
    {
        Steps steps;
        const auto all = undoSteps();
        for (int i = all.size() - (int) stepsAtStart - 1; i >= 0; --i)
            steps.push_back (all[i].toStdString());
        return steps;
    }

    // A drag step that the throttle lets through.
    void dragTo (juce::Point<float> position, juce::ModifierKeys keys = {})
    {
        clock.advance (transfer_function_editor::SplineTool::dragStepMs + 1.0);
        toolMouse().drag (position, keys);
    }

    bool tableIsFinite()
    {
        for (const double v : lanes().lanes[(size_t) lane].table)
            if (!std::isfinite (v))
                return false;
        return true;
    }

    MouseDriver& toolMouse() { return *toolMouseDriver; }

    std::unique_ptr<MouseDriver> toolMouseDriver;
    size_t stepsAtStart = 0;
};
} // namespace test_support
