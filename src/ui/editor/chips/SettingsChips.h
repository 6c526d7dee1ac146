#pragma once

#include "ui/kit/ModSourceChip.h"
#include "ui/kit/ToneChip.h"

#include <memory>

// The five chips of the settings strip: one per modulator slot, one per tone stage and the
// character chip. Each comes styled, sized (40 px high, wide enough for every text it can show)
// and with its tooltip; the owner wires the clicks.
namespace kxd::editor_chips
{
constexpr int chipHeight = 40;
constexpr int slotChipMinTextWidth = 40;

// The tone type's text on a chip (type 0..10), "?" for anything else.
juce::String toneTypeShortLabel (int type);
// The overflow mode's text on the character chip (mode 0..4), "?" for anything else.
juce::String overflowModeShortLabel (int mode);

// A slot chip captioned "Env" or "LFO"; as wide as the wider caption needs, so switching the type
// never resizes it.
std::unique_ptr<ui_core::ModSourceChip> makeModSourceChip (const juce::String& caption,
                                                           const juce::String& tooltip);
std::unique_ptr<ui_core::ModSourceChip> makeEnvChip();
std::unique_ptr<ui_core::ModSourceChip> makeLfoChip();

// A tone chip; the pre and post chips are equally wide, whatever type either shows.
std::unique_ptr<ui_core::ToneChip> makeToneChip (const juce::String& caption);
std::unique_ptr<ui_core::ToneChip> makePreToneChip();
std::unique_ptr<ui_core::ToneChip> makePostToneChip();
std::unique_ptr<ui_core::ToneChip> makeCharacterChip();

// A slot chip selected or not: drawn with the highlight, its bar in the active style. Repaints only
// on a change.
void showSelected (ui_core::ModSourceChip& chip, bool selected);

// Gives existing chips the current theme's styles.
void restyle (ui_core::ModSourceChip& chip);
void restyle (ui_core::ToneChip& chip);
} // namespace kxd::editor_chips
