/*
 * Holds the floating-body style and highlight flag that both source rows share, and paints the
 * body.
 */
#include "ui/editor/modulators/SourceRow.h"

namespace ui_panels
{
SourceRow::SourceRow() = default;
SourceRow::~SourceRow() = default;

void SourceRow::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    repaint();
}

void SourceRow::setHighlighted (bool shouldHighlight)
{
    // An unchanged flag skips the subclass's applyStyles.
    if (shouldHighlight == highlighted)
        return;
    highlighted = shouldHighlight;
    applyStyles();
}

void SourceRow::paint (juce::Graphics& g)
{
    paintFloatingPanelBody (g, getLocalBounds().toFloat(), style);
}
} // namespace ui_panels
