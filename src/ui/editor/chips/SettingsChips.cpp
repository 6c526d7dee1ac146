/*
 * Makes and restyles the settings strip's chips. Each make function builds a chip, applies the
 * current styles through restyle, sizes it from the style's fonts and sets its tooltip. restyle
 * can be called again later to pick up theme changes, and showSelected toggles a slot chip's
 * highlighted and active flags together.
 */
#include "ui/editor/chips/SettingsChips.h"

#include "ui/editor/chips/ChipStyles.h"

#include <array>
#include <cmath>

namespace kxd::editor_chips
{
namespace
{
const juce::String slotChipTooltip ("Click to configure modulator. Right-click for type and reset options.");
const juce::String toneChipTooltip ("Click for tone options; hover for dials. Right-click for type.");
const juce::String
    characterChipTooltip ("Character: clipping mode, hysteresis, and bias. Click for options.");

// Must equal the number of entries in toneTypeShortLabel's table.
constexpr int toneTypeCount = 11;

// Width in pixels of the widest text, each measured in its own font and rounded up; an empty list
// gives 0.
int widestText (std::initializer_list<std::pair<const juce::Font*, juce::String>> texts)
{
    float widest = 0.0f;
    for (const auto& [font, text] : texts)
        widest = std::max (widest, font->getStringWidthFloat (text));
    return (int) std::ceil (widest);
}

// Wide enough for the caption and every value the chip may show, both upper-cased as the chip
// draws them, plus the chip's side insets.
int toneChipWidth (const ui_core::ChipStyle& style, const juce::String& caption,
                   const juce::StringArray& values)
{
    auto widest = widestText ({ { &style.labelFont, caption.toUpperCase() } });
    for (const auto& value : values)
        widest = std::max (widest, widestText ({ { &style.valueFont, value.toUpperCase() } }));
    return widest + 2 * style.paddingX;
}

std::unique_ptr<ui_core::ToneChip> makeStyledToneChip (const juce::String& caption, int width,
                                                       const juce::String& tooltip)
{
    auto chip = std::make_unique<ui_core::ToneChip> (caption);
    restyle (*chip);
    chip->setSize (width, chipHeight);
    chip->setTooltip (tooltip);
    return chip;
}
} // namespace

// Indexes outside 0..10, such as -1 or 11, show "?".
juce::String toneTypeShortLabel (int type)
{
    static const std::array<const char*, toneTypeCount> labels { "Off",   "LP 12", "LP 24", "LS",
                                                                 "HS",    "Smile", "Bell",  "Hyst",
                                                                 "HP 12", "HP 24", "IR" };
    return juce::isPositiveAndBelow (type, toneTypeCount) ? juce::String (labels[(size_t) type])
                                                          : juce::String ("?");
}

// Modes 0 to 4 have labels; any other value shows "?".
juce::String overflowModeShortLabel (int mode)
{
    static const std::array<const char*, 5> labels { "Hard", "Soft", "Lin", "Mir", "Sur" };
    return juce::isPositiveAndBelow (mode, (int) labels.size()) ? juce::String (labels[(size_t) mode])
                                                                : juce::String ("?");
}

// The width is the larger of slotChipMinTextWidth and the upper-cased "ENV"/"LFO" caption widths,
// plus paddingX on each side. It is therefore the same for either caption.
std::unique_ptr<ui_core::ModSourceChip> makeModSourceChip (const juce::String& caption,
                                                           const juce::String& tooltip)
{
    auto chip = std::make_unique<ui_core::ModSourceChip> (caption);
    restyle (*chip);
    const auto style = editor_styles::modSourceChip();
    const auto captions = widestText ({ { &style.labelFont, "ENV" }, { &style.labelFont, "LFO" } });
    chip->setSize (std::max (slotChipMinTextWidth, captions) + 2 * style.paddingX, chipHeight);
    chip->setTooltip (tooltip);
    return chip;
}

std::unique_ptr<ui_core::ModSourceChip> makeEnvChip()
{
    return makeModSourceChip ("Env", slotChipTooltip);
}

std::unique_ptr<ui_core::ModSourceChip> makeLfoChip()
{
    return makeModSourceChip ("LFO", slotChipTooltip);
}

// Measuring all 11 type labels keeps the width fixed when the selected type changes.
std::unique_ptr<ui_core::ToneChip> makeToneChip (const juce::String& caption)
{
    juce::StringArray labels;
    for (int type = 0; type < toneTypeCount; ++type)
        labels.add (toneTypeShortLabel (type));
    // Measured for "POST" whatever the caption, so both tone chips come out equally wide.
    return makeStyledToneChip (caption, toneChipWidth (editor_styles::toneChip(), "Post", labels),
                               toneChipTooltip);
}

std::unique_ptr<ui_core::ToneChip> makePreToneChip()
{
    return makeToneChip ("Pre");
}

std::unique_ptr<ui_core::ToneChip> makePostToneChip()
{
    return makeToneChip ("Post");
}

// Only "Soft" is measured as a value, besides the caption.
std::unique_ptr<ui_core::ToneChip> makeCharacterChip()
{
    return makeStyledToneChip ("Character",
                               toneChipWidth (editor_styles::toneChip(), "Character", { "Soft" }),
                               characterChipTooltip);
}

// Sets both the normal and the active style, so a call after a theme change updates both.
void restyle (ui_core::ModSourceChip& chip)
{
    chip.setStyle (editor_styles::modSourceChip());
    chip.setActiveStyle (editor_styles::modSourceChipActive());
}

void restyle (ui_core::ToneChip& chip)
{
    chip.setStyle (editor_styles::toneChip());
    chip.setHoverStyle (editor_styles::toneChipHover());
}

// Skips the repaint when both flags already match the requested state.
void showSelected (ui_core::ModSourceChip& chip, bool selected)
{
    if (chip.highlighted == selected && chip.active == selected)
        return;
    chip.highlighted = selected;
    chip.active = selected;
    chip.repaint();
}
} // namespace kxd::editor_chips
