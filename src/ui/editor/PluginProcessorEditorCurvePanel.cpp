#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/EditorStyles.h"

void PluginProcessorEditor::createTransferFunctionPanel()
{
    if (controller == nullptr)
        return;
    transferFunctionPanel = std::make_unique<transfer_function_editor::TransferFunctionPanel> (*controller);
    transferFunctionPanel->applyTheme (kxd::editor_styles::transferFunctionPanel());
    addAndMakeVisible (*transferFunctionPanel);

    bindVisualizerLiveSources();
    processor.getTransferFunction().setVisualizerCallback ([this] { displayTablesPublished(); });

    auto& engine = processor.getTransferFunction();
    if (controller->selectedLaneIndex() != engine.getSelectedLane())
    {
        engine.setSelectedLane (controller->selectedLaneIndex());
        if (auto* dispatcher = engine.getDispatcher())
            dispatcher->triggerAsyncUpdate();
    }
    laneSelectionSubscription =
        controller->laneSelectionChanged.subscribe ([this] (const tfe::events::LaneSelectionChanged& event)
                                                    { handleLaneSelectionChanged (event.laneIndex); });

    followStoredEditingTool();
}

void PluginProcessorEditor::bindVisualizerLiveSources()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    auto* dispatcher = processor.getTransferFunction().getDispatcher();
    if (display == nullptr || dispatcher == nullptr)
        return;
    // The display redraws when the dispatcher's version moves; binding it again is only for a new
    // dispatcher, so that the glow does not restart on every publish.
    if (boundLiveTable == dispatcher->displayTable.data())
        return;
    boundLiveTable = dispatcher->displayTable.data();
    display->setLiveCurveSource (dispatcher->displayTable.data(), &dispatcher->displayVersion,
                                 (int) dispatcher->displayTable.size());
    display->markDisplayDataChanged();
}

void PluginProcessorEditor::displayTablesPublished()
{
    ++hookCalls.displayPublished;
    if (transferFunctionPanel == nullptr)
        return;
    bindVisualizerLiveSources();
    auto* display = transferFunctionPanel->getVisualizer();
    if (display != nullptr)
        display->requestPaint();

    const auto& engine = processor.getTransferFunction();
    const auto* preview = engine.getLanePreview();
    if (engine.getSelectedLane() < 0 || preview == nullptr)
    {
        transferFunctionPanel->setLanePreviewCurve ({});
        return;
    }
    constexpr auto size = dsp_core::VisualizerUpdateDispatcher::previewSize;
    std::vector<juce::Point<double>> points;
    points.reserve ((size_t) size);
    for (int i = 0; i < size; ++i)
        points.push_back ({ (double) i / (size - 1) * 2.0 - 1.0, preview[i] });
    transferFunctionPanel->setLanePreviewCurve (points);
}

void PluginProcessorEditor::handleLaneSelectionChanged (int lane)
{
    auto& engine = processor.getTransferFunction();
    if (lane != engine.getSelectedLane())
    {
        engine.setSelectedLane (lane);
        if (auto* dispatcher = engine.getDispatcher())
            dispatcher->triggerAsyncUpdate();
    }
    processor.setLastSelectedLane (lane);
}
