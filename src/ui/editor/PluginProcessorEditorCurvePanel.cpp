#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "editing/CurveEditorController.h"
#include "services/presets/PresetBrowserController.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/EditorStyles.h"
#include "ui/editor/HysteresisLoopVisualizer.h"
#include "ui/editor/panels/ParameterAttachments.h"
#include "ui/kit/Rotary3DKnob.h"

#include <utility>

namespace
{
// The grid strength lives in the processor's preferences file under the product's name.
juce::String gridStrengthKey()
{
    return juce::String (PluginAudioProcessor::productName) + ".gridStrength";
}

juce::RangedAudioParameter* parameterOf (PluginAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getParameter (id);
}
} // namespace

void PluginProcessorEditor::createTransferFunctionPanel()
{
    if (controller == nullptr)
        return;
    createLaneBrowserController();
    transferFunctionPanel = std::make_unique<transfer_function_editor::TransferFunctionPanel> (*controller);
    transferFunctionPanel->applyTheme (kxd::editor_styles::transferFunctionPanel());
    addAndMakeVisible (*transferFunctionPanel);

    {
        const auto preferences = PluginAudioProcessor::openPreferences();
        const auto stored = preferences != nullptr ? preferences->getIntValue (gridStrengthKey(), 0) : 0;
        transferFunctionPanel->setGridStrength (
            (transfer_function_editor::TransferFunctionPanel::GridStrength) juce::jlimit (0, 2, stored));
    }
    transferFunctionPanel->onGridStrengthChanged =
        [] (transfer_function_editor::TransferFunctionPanel::GridStrength strength)
    {
        const auto preferences = PluginAudioProcessor::openPreferences();
        if (preferences == nullptr)
            return;
        preferences->setValue (gridStrengthKey(), std::min ((int) strength, 2));
        // At once: a host may unload the plug-in before the file's own delayed save.
        if (preferences->needsToBeSaved())
            preferences->save();
    };

    // The timer feeds the band from the audio thread's signal range.
    if (auto* display = transferFunctionPanel->getVisualizer())
        display->setSignalRangeVisible (true);

    // The loop is computed through the display table that bindVisualizerLiveSources hands it.
    hysteresisDisplay = std::make_unique<kxd::HysteresisLoopVisualizer>();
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

    wireToolCoordinator();
    wireTransferFunctionMixerPanel();
    followStoredEditingTool();
}

void PluginProcessorEditor::bindVisualizerLiveSources()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    auto* dispatcher = processor.getTransferFunction().getDispatcher();
    if (display == nullptr || dispatcher == nullptr)
        return;
    // Binding an unchanged source again is a no-op for the display, so that the glow does not
    // restart on every publish; a display showing the hysteresis loop goes back to the live curve.
    boundLiveTable = dispatcher->displayTable.data();
    display->setLiveCurveSource (dispatcher->displayTable.data(), &dispatcher->displayVersion,
                                 (int) dispatcher->displayTable.size());
    if (hysteresisDisplay != nullptr)
        hysteresisDisplay->setSource (dispatcher->displayTable.data(), (int) dispatcher->displayTable.size(),
                                      &dispatcher->displayVersion);
    // The next loop sync computes afresh while hysteresis is on.
    hysteresisLoopShown = false;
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
        if (display != nullptr)
            display->markDisplayDataChanged();
    }
    else
    {
        constexpr auto size = dsp_core::VisualizerUpdateDispatcher::previewSize;
        std::vector<juce::Point<double>> points;
        points.reserve ((size_t) size);
        for (int i = 0; i < size; ++i)
            points.push_back ({ (double) i / (size - 1) * 2.0 - 1.0, preview[i] });
        transferFunctionPanel->setLanePreviewCurve (points);
    }

    if (auto* coordinator = transferFunctionPanel->getToolCoordinator())
        if (display != nullptr
            && coordinator->getActiveTool() == transfer_function_editor::EditingTool::Spline)
            display->setAnchorMarkers (coordinator->collectAnchorMarkers());

    syncHysteresisLoopCurve();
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
    // Without a lane the curve preset browser has nothing to load into.
    if (lane < 0)
        closeLaneBrowserLater();
}

void PluginProcessorEditor::closeLaneBrowserLater()
{
    // On the next turn of the message loop: the selection change may come from inside the browser.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
        {
            if (safeThis == nullptr)
                return;
            if (auto* browser = safeThis->laneBrowserController.get(); browser != nullptr && browser->isOpen)
                browser->requestClose();
        });
}

//==============================================================================
void PluginProcessorEditor::wireToolCoordinator()
{
    auto* coordinator =
        transferFunctionPanel != nullptr ? transferFunctionPanel->getToolCoordinator() : nullptr;
    if (coordinator == nullptr)
        return;
    coordinator->onToolChanged = [this] (transfer_function_editor::EditingTool tool)
    { handleToolChanged (tool); };

    // A drag on the display outside painting and spline editing moves morph: a host gesture the
    // host records, not an undo step of ours.
    coordinator->onMorphDragStarted = [this]
    {
        if (auto* morph = parameterOf (processor, "morph"))
        {
            morphDragStartValue = morph->getValue();
            morph->beginChangeGesture();
        }
    };
    coordinator->onMorphDragged = [this] (float delta)
    {
        if (auto* morph = parameterOf (processor, "morph"))
            morph->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, morphDragStartValue + delta));
    };
    coordinator->onMorphDragEnded = [this]
    {
        if (auto* morph = parameterOf (processor, "morph"))
            morph->endChangeGesture();
    };
    wireBiasDot();
}

void PluginProcessorEditor::wireBiasDot()
{
    auto* display = transferFunctionPanel->getVisualizer();
    if (display == nullptr)
        return;
    // One drag of the dot is one step, named after how it ended; a drag back to where it started
    // records nothing.
    display->onBiasDragStarted = [this]
    {
        auto* bias = parameterOf (processor, "bias");
        if (bias == nullptr)
            return;
        biasDragStartValue = bias->getValue();
        biasWasReset = false;
        biasDragOpen = true;
        bias->beginChangeGesture();
    };
    display->onBiasChanged = [this] (double value)
    {
        if (auto* bias = parameterOf (processor, "bias"))
        {
            const auto legal =
                bias->getNormalisableRange().snapToLegalValue ((float) juce::jlimit (-1.0, 1.0, value));
            bias->setValueNotifyingHost (bias->convertTo0to1 (legal));
        }
    };
    display->onBiasReset = [this]
    {
        if (auto* bias = parameterOf (processor, "bias"))
        {
            bias->setValueNotifyingHost (bias->convertTo0to1 (0.0f));
            biasWasReset = true;
        }
    };
    display->onBiasDragEnded = [this] { endBiasDrag(); };
}

void PluginProcessorEditor::endBiasDrag()
{
    auto* bias = parameterOf (processor, "bias");
    if (bias == nullptr || !std::exchange (biasDragOpen, false))
        return;
    bias->endChangeGesture();
    const auto value = bias->getValue();
    if (!juce::approximatelyEqual (value, biasDragStartValue))
        processor.pushApvtsParamUndo ("bias", biasDragStartValue, value,
                                      biasWasReset ? "Reset Bias" : "Adjust Bias");
    biasWasReset = false;
}

void PluginProcessorEditor::wireTransferFunctionMixerPanel()
{
    auto* mixerPanel =
        transferFunctionPanel != nullptr ? transferFunctionPanel->getLaneMixerPanel() : nullptr;
    if (mixerPanel == nullptr)
        return;
    mixerPanel->onMixerModeChanged = [this] (int mode)
    { processor.setMixerModeWithUndo ((dsp_core::LaneMixer::MixerMode) mode); };
    mixerPanel->getMixerMode = [this] { return (int) controller->getLaneModel().mixerMode.load(); };
    // One drag of the Morph knob is one step.
    releaseMorphKnobBinding();
    morphKnob = &mixerPanel->getMorphKnob();
    morphKnobAttachment =
        ui_panels::makeSliderAttachment (processor.getParameterTree(), "morph", *morphKnob, parameterLinks);
    morphKnobDragListener = std::make_unique<ApvtsParamDragListener> (*this, "morph", "Adjust Morph");
    morphKnob->addListener (morphKnobDragListener.get());
    // A lane label click in Scan mode jumps to that lane: a host gesture, not an undo step.
    mixerPanel->onScanPositionRequested = [this] (double position)
    {
        if (auto* morph = parameterOf (processor, "morph"))
        {
            morph->beginChangeGesture();
            morph->setValueNotifyingHost (morph->convertTo0to1 ((float) position));
            morph->endChangeGesture();
        }
    };
    // The processor's mode changes reach the box through mixerModeChanged.
    mixerPanel->showMixerMode ((int) controller->getLaneModel().mixerMode.load());
}

void PluginProcessorEditor::releaseMorphKnobBinding()
{
    if (morphKnob != nullptr && morphKnobDragListener != nullptr)
        morphKnob->removeListener (morphKnobDragListener.get());
    morphKnobDragListener.reset();
    morphKnobAttachment.reset();
}
