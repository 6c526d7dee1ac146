#include "editing/CurveEditorController.h"
#include "support/HostGestures.h"
#include "support/MouseDriver.h"
#include "support/ProcessorDriver.h"
#include "support/QuietEditorTest.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/modulators/ModulatorSlotPanel.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/ModDepthRing.h"
#include "ui/kit/Rotary3DKnob.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// A host may close the window while the user is still dragging (a key command, a project switch,
// the track deleted). Whatever the drag began ends with the window: the host gesture, the undo
// step, the curve edit. Undo pressed in the middle of a paint stroke leaves a history that undo and
// redo walk consistently.
namespace
{
using test_support::MouseDriver;

class EditorCloseDuringDrag : public test_support::QuietEditorTest
{
protected:
    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return processor().getController();
    }

    std::vector<double> laneSamples (int lane)
    {
        return controller().getLaneModel().lanes[(size_t) lane].table;
    }

    // A point on the curve display's plot, as fractions of its width and height from the top left,
    // in the editor's coordinates.
    juce::Point<float> onPlot (float fx, float fy)
    {
        auto* display = editor->getTransferFunctionPanel()->getVisualizer();
        const auto plot = display->getPlotBounds();
        return editor->getLocalPoint (display, juce::Point<float> (plot.getX() + fx * plot.getWidth(),
                                                                   plot.getY() + fy * plot.getHeight()));
    }

    // A lane selected and the paint tool active: a drag on the plot paints.
    void paintOnLane (int lane)
    {
        controller().setSelectedLane (lane);
        editor->getTransferFunctionPanel()->getToolCoordinator()->setActiveTool (
            transfer_function_editor::EditingTool::Paint);
    }

    // Presses on the component's centre and drags upwards, without letting go.
    static void beginDragOn (juce::Component& component, float upwards = 40.0f)
    {
        MouseDriver mouse (component);
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        mouse.press (centre);
        mouse.drag (centre.translated (0.0f, -upwards * 0.5f));
        mouse.drag (centre.translated (0.0f, -upwards));
    }

    // Presses on the ring's band at its top and drags round to its right, without letting go.
    static void beginDragOn (ui_core::ModDepthRing& ring)
    {
        const auto x = ring.getWidth() / 2;
        auto y = 0;
        while (y < ring.getHeight() / 2 && !ring.hitTest (x, y))
            ++y;
        ASSERT_TRUE (ring.hitTest (x, y)) << "no band at the ring's top";
        MouseDriver mouse (ring);
        mouse.press ({ (float) x, (float) y });
        mouse.drag ({ (float) ring.getWidth() * 0.9f, (float) ring.getHeight() * 0.3f });
    }

    void closeEditor()
    {
        harness.closeEditor();
        editor = nullptr;
    }
};

struct OpenDrag
{
    const char* name;
    const char* parameterId; // the parameter the drag moves; null for a curve edit
    bool hostGesture;        // whether the drag holds a host gesture on it
    const char* step;        // the step closing leaves; null for none
    bool paint;              // a lane selected and the paint tool: the display paints; else it drags morph
    std::function<void()> begin;
};

TEST_F (EditorCloseDuringDrag, ClosingEndsTheHostGestureAndRecordsTheStepOfEachOpenDrag)
{
    const auto dragOnThePlot = [this]
    {
        MouseDriver mouse (*editor);
        mouse.press (onPlot (0.2f, 0.3f));
        mouse.drag (onPlot (0.4f, 0.2f));
        mouse.drag (onPlot (0.6f, 0.1f));
    };
    const OpenDrag drags[] = {
        { "morph knob", "morph", true, "Adjust Morph", false,
          [this] { beginDragOn (editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob()); } },
        { "input gain knob", "inputGain", true, "Adjust Input Gain", false,
          [this] { beginDragOn (editor->getMixerControlsPanel()->getInputGainKnob()); } },
        { "morph depth ring of slot 1", "modDepth_slot1_morph", false, "Adjust Slot 1 Morph Mod Depth", false,
          [this]
          {
              test_support::setParameter (processor(), "slot1_type", 1.0f);
              test_support::setParameter (processor(), "slot1_lfo_shape", 1.0f);
              editor->setEditFocus (0);
              auto& morph = editor->getTransferFunctionPanel()->getLaneMixerPanel()->getMorphKnob();
              ASSERT_NE (morph.getDepthRing(), nullptr);
              beginDragOn (*morph.getDepthRing());
          } },
        { "paint stroke", nullptr, false, "Paint Stroke", true, dragOnThePlot },
        { "morph drag on the curve display", "morph", true, nullptr, false, dragOnThePlot },
    };
    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.name);
        if (editor == nullptr)
            editor = &harness.createEditorIfNeeded();
        processor().getUndoManager().clearUndoHistory();
        if (drag.paint)
            paintOnLane (0);
        else
            controller().setSelectedLane (-1);
        const auto lane = laneSamples (0);
        std::optional<test_support::HostGestures> gestures;
        float before = 0.0f;
        if (drag.parameterId != nullptr)
        {
            gestures.emplace (processor(), drag.parameterId);
            before = plain (drag.parameterId);
        }

        drag.begin();
        const auto moved =
            drag.parameterId != nullptr ? plain (drag.parameterId) != before : laneSamples (0) != lane;
        EXPECT_TRUE (moved) << "the drag moved what it drags";
        if (drag.hostGesture)
        {
            EXPECT_EQ (gestures->begins, 1);
        }
        EXPECT_TRUE (processor().getUndoManager().getUndoDescriptions().isEmpty())
            << "nothing before release";

        closeEditor();
        if (!moved)
            continue;

        if (gestures.has_value())
        {
            EXPECT_EQ (gestures->ends, gestures->begins) << "every host gesture begun is ended";
        }
        EXPECT_FALSE (controller().isEditInProgress());
        EXPECT_FALSE (controller().isStrokeActive());
        if (drag.step == nullptr)
        {
            EXPECT_TRUE (processor().getUndoManager().getUndoDescriptions().isEmpty());
            continue;
        }
        EXPECT_EQ (processor().getUndoManager().getUndoDescriptions(), juce::StringArray { drag.step });
        if (!processor().getUndoManager().undo())
            continue;
        if (drag.parameterId != nullptr)
            EXPECT_EQ (plain (drag.parameterId), before) << "the step starts where the drag began";
        else
            EXPECT_EQ (laneSamples (0), lane) << "the step starts where the stroke began";
    }
}

TEST_F (EditorCloseDuringDrag, UndoInTheMiddleOfAStrokeEndsTheStrokeAndUndoesIt)
{
    // An earlier step, which the undo must leave alone.
    test_support::setParameter (processor(), "inputGain", 6.0f);
    processor().pushApvtsParamUndo ("inputGain", tree().getParameter ("inputGain")->convertTo0to1 (0.0f),
                                    tree().getParameter ("inputGain")->convertTo0to1 (6.0f),
                                    "Adjust Input Gain");
    paintOnLane (0);
    const auto lane = laneSamples (0);
    MouseDriver mouse (*editor);
    mouse.press (onPlot (0.2f, 0.3f));
    mouse.drag (onPlot (0.6f, 0.1f));
    const auto painted = laneSamples (0);
    ASSERT_NE (painted, lane);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0), editor));

    EXPECT_FALSE (controller().isEditInProgress());
    EXPECT_FALSE (controller().isStrokeActive());
    EXPECT_EQ (laneSamples (0), lane) << "the stroke so far is undone";
    EXPECT_EQ (processor().getUndoManager().getUndoDescriptions(), juce::StringArray { "Adjust Input Gain" });
    EXPECT_EQ (processor().getUndoManager().getRedoDescription(), "Paint Stroke");
    EXPECT_EQ (plain ("inputGain"), 6.0f);

    // The rest of the held drag and its release paint nothing and record nothing.
    mouse.drag (onPlot (0.8f, 0.9f));
    mouse.release (onPlot (0.8f, 0.9f));
    EXPECT_EQ (laneSamples (0), lane);
    EXPECT_EQ (processor().getUndoManager().getRedoDescription(), "Paint Stroke");

    ASSERT_TRUE (processor().getUndoManager().redo());
    EXPECT_EQ (laneSamples (0), painted) << "redo brings back the stroke as it stood";
    ASSERT_TRUE (processor().getUndoManager().undo());
    ASSERT_TRUE (processor().getUndoManager().undo());
    EXPECT_EQ (plain ("inputGain"), 0.0f) << "the earlier step is still there, after the stroke";
}
} // namespace
