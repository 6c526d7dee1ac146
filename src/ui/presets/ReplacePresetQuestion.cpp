/*
 * Decides when a save needs a replace question of its own and builds that question. The question
 * reuses the delete-confirmation overlay with its own title, message and confirm caption.
 */
#include "ui/presets/ReplacePresetQuestion.h"

namespace Gui
{
bool replacesUnaskedPreset (const juce::File& chosen, const juce::File& target)
{
    // Equal files mean the chooser already asked about this one; a target that does not exist
    // needs no question.
    return target != chosen && target.existsAsFile();
}

std::unique_ptr<DeleteConfirmDialogOverlay> makeReplacePresetQuestion (const juce::File& target,
                                                                       std::function<void()> onReplace,
                                                                       std::function<void()> onCancel)
{
    auto overlay = std::make_unique<DeleteConfirmDialogOverlay>();
    auto& dialog = overlay->dialog;
    dialog.title = "Replace Preset";
    dialog.setMessage ("\"" + target.getFileName() + "\" already exists. Do you want to replace it?");
    dialog.setConfirmCaption ("Replace");
    // The callbacks are moved in, so the dialog owns them from here on.
    dialog.onConfirm = std::move (onReplace);
    dialog.onCancel = std::move (onCancel);
    return overlay;
}
} // namespace Gui
