#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace kxd::editor
{
// Where the full-patch browser lies over the editor: at full width under the top strip, down to
// 58 px above the settings area, or to the curve panel's resize handle when that is higher (so the
// curve display stays in view). The handle's top is in editor coordinates; a handle at or above the
// panel's own top is no handle yet. Never a negative height, however small the editor.
struct BrowserOverlayInput
{
    int editorWidth = 0;
    int editorHeight = 0;
    int settingsAreaHeight = 0; // 0 without a settings area
    std::optional<int> resizeHandleTop;
};

juce::Rectangle<int> browserOverlayBounds (const BrowserOverlayInput& input);
} // namespace kxd::editor
