#pragma once

#include "support/EditorHarness.h"
#include "support/PeerEvents.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/PluginProcessorEditor.h"

namespace test_support
{
// Opens the harness's editor with the first lane selected and the paint tool active.
inline PluginProcessorEditor& openForPainting (EditorHarness& harness)
{
    auto& processor = harness.getProcessor();
    processor.setLastSelectedLane (0);
    processor.setEditingMode (0); // Paint
    return harness.createEditorIfNeeded();
}

// A horizontal drag across the middle of the curve display, well above the curve, through the
// window's peer: with a lane selected and the paint tool active, one "Paint Stroke".
inline void paintStrokeAcrossTheCurve (PeerEvents& events, PluginProcessorEditor& editor)
{
    auto* display = editor.getTransferFunctionPanel()->getVisualizer();
    const auto area = editor.getLocalArea (display, display->getLocalBounds()).toFloat();
    const auto y = area.getY() + area.getHeight() * 0.2f;
    events.press ({ area.getX() + area.getWidth() * 0.3f, y });
    for (int i = 1; i <= 10; ++i)
        events.drag ({ area.getX() + area.getWidth() * (0.3f + 0.04f * (float) i), y });
    events.release ({ area.getX() + area.getWidth() * 0.7f, y });
}
} // namespace test_support
