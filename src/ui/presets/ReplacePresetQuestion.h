#pragma once

#include "ui/presets/DeleteConfirmDialog.h"

#include <functional>
#include <memory>

namespace Gui
{
// A file chooser asks before the file it returns is replaced, but a save adds the library's
// extension to a name typed without it, and the name so made may be another existing preset.
// True when `target` (the chosen file with the extension added) is such a file.
bool replacesUnaskedPreset (const juce::File& chosen, const juce::File& target);

// The question asked then: "Replace" runs onReplace; Cancel and a press beside the card run
// onCancel. The owner shows it over its window and closes it.
std::unique_ptr<DeleteConfirmDialogOverlay> makeReplacePresetQuestion (const juce::File& target,
                                                                       std::function<void()> onReplace,
                                                                       std::function<void()> onCancel);
} // namespace Gui
