#pragma once

#include "ui/kit/ThemeOverlayPanel.h"

namespace kxd
{
// The colour box as the editor shows it: over the whole editor, which it darkens with the style's
// backdrop so that the box stands out while the colours behind it still show the preview.
class EditorThemeOverlay : public ui_core::ThemeOverlayPanel
{
public:
    void paint (juce::Graphics& g) override;
};
} // namespace kxd
