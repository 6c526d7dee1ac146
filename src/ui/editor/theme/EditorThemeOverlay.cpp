/*
 * Darkens the whole component with the style's backdrop before drawing the panel.
 */
#include "ui/editor/theme/EditorThemeOverlay.h"

namespace kxd
{
void EditorThemeOverlay::paint (juce::Graphics& g)
{
    const auto& style = getStyle();
    g.fillAll (style.backdropColour.withAlpha (style.backdropAlpha));
    ui_core::ThemeOverlayPanel::paint (g);
}
} // namespace kxd
