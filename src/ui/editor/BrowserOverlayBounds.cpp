/*
 * Turns the editor size, settings-area height and an optional handle top into the browser
 * overlay's rectangle.
 */
#include "ui/editor/BrowserOverlayBounds.h"

#include <algorithm>

namespace kxd::editor
{
namespace
{
constexpr int browserTop = 32;
constexpr int gapAboveSettingsArea = 58;
} // namespace

juce::Rectangle<int> browserOverlayBounds (const BrowserOverlayInput& input)
{
    auto bottom = input.editorHeight - input.settingsAreaHeight - gapAboveSettingsArea;
    if (input.resizeHandleTop.has_value())
        bottom = std::min (bottom, *input.resizeHandleTop);
    // The max keeps the height non-negative when bottom lies above y 32.
    return { 0, browserTop, input.editorWidth, std::max (0, bottom - browserTop) };
}
} // namespace kxd::editor
