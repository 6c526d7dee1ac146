/*
 * Builds the option rows' normal and highlighted looks, measures how wide a combo, number box or
 * toggle must be to fit its label and a sample value, and packs a row's controls side by side.
 * Rows call the measuring functions from resized and pass the widths to packOptionRow.
 */
#include "ui/editor/panels/OptionRow.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <algorithm>
#include <cmath>

namespace ui_panels
{
namespace
{
// Single-line width in `font`, rounded up.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

// The kit's row controls draw their labels upper-cased: measure what they draw.
int labelWidth (const juce::Font& font, const juce::String& label)
{
    return textWidth (font, label.toUpperCase());
}

constexpr int rowMargin = 2;
constexpr int maxItemHeight = 40;
// The smallest label width a toggle reserves.
constexpr float toggleMinimumLabelWidth = 8.0f;
} // namespace

OptionRowStyles makeOptionRowStyles (const juce::String& unitSuffix)
{
    const auto highlight = ui_core::tokens::colors()[8];
    OptionRowStyles styles;
    styles.combo = ui_core::styles::inlineComboBox();
    // The padding is set before the copy, so both looks share it. The highlighted looks differ
    // only in the token-8 value colour, and for number boxes also the edit border.
    styles.combo.paddingX = 2;
    styles.highlightedCombo = styles.combo;
    styles.highlightedCombo.valueColour = highlight;

    styles.numberBox = ui_core::styles::numberBox();
    styles.numberBox.unitSuffix = unitSuffix;
    styles.highlightedNumberBox = styles.numberBox;
    styles.highlightedNumberBox.valueColour = highlight;
    styles.highlightedNumberBox.editBorderColour = highlight;
    return styles;
}

int measureComboWidth (const juce::String& label, const juce::String& sampleValue,
                       const ui_core::InlineComboBoxStyle& style)
{
    // Example: an upper-cased label 30 wide and a value 42 wide with paddingX 2 give 42 + 4 = 46.
    return std::max (labelWidth (style.labelFont, label), textWidth (style.valueFont, sampleValue))
           + 2 * style.paddingX;
}

int measureNumberBoxWidth (const juce::String& label, const juce::String& sampleValue,
                           const ui_core::NumberBoxStyle& style)
{
    return std::max (labelWidth (style.labelFont, label), textWidth (style.valueFont, sampleValue))
           + 2 * style.paddingX;
}

int measureToggleWidth (const juce::String& label, const ui_core::InlineToggleButtonStyle& style)
{
    // A toggle reserves at least 8 pixels for its label, so a short or empty label still leaves
    // room.
    const auto width = std::max ((float) labelWidth (style.labelFont, label), toggleMinimumLabelWidth);
    return (int) std::ceil (width) + 2 * style.paddingX;
}

void packOptionRow (const OptionRowItems& items, int rowWidth, int rowHeight)
{
    // Capped at 40 and never negative: a row 30 high gives 26, a row 60 high gives 40. Items sit
    // at the top margin rather than being centred vertically.
    const auto itemHeight = std::min (maxItemHeight, std::max (0, rowHeight - 2 * rowMargin));
    const auto innerWidth = std::max (0, rowWidth - 2 * rowMargin);
    auto total = 0;
    for (const auto& item : items)
        total += item.second;

    // Example: a row 304 wide with controls totalling 200 leaves 300 inside and starts at 2 + 50 =
    // 52. A null entry still advances by its width, leaving a gap.
    auto x = rowMargin + std::max (0, (innerWidth - total) / 2);
    for (const auto& [component, width] : items)
    {
        if (component != nullptr)
            component->setBounds (x, rowMargin, width, itemHeight);
        x += width;
    }
}
} // namespace ui_panels
