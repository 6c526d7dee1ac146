#include "ui/editor/PluginProcessorEditor.h"

PluginProcessorEditor::ApvtsParamDragListener::ApvtsParamDragListener (PluginProcessorEditor& owner,
                                                                       juce::String parameterIdToUse,
                                                                       juce::String undoLabelToUse)
    : editor (owner)
    , parameterId (std::move (parameterIdToUse))
    , undoLabel (std::move (undoLabelToUse))
{
}

PluginProcessorEditor::ApvtsParamDragListener::~ApvtsParamDragListener()
{
    if (dragOpen)
        sliderDragEnded (nullptr);
}

void PluginProcessorEditor::ApvtsParamDragListener::sliderDragStarted (juce::Slider*)
{
    if (auto* parameter = editor.processor.getParameterTree().getParameter (parameterId))
    {
        startValue = parameter->getValue();
        dragOpen = true;
    }
}

void PluginProcessorEditor::ApvtsParamDragListener::sliderDragEnded (juce::Slider*)
{
    dragOpen = false;
    // The attachment moved the parameter (with the host informed) during the drag: the step only
    // records the two ends, and none when they are equal.
    if (auto* parameter = editor.processor.getParameterTree().getParameter (parameterId))
        editor.processor.pushApvtsParamUndo (parameterId, startValue, parameter->getValue(), undoLabel);
}
