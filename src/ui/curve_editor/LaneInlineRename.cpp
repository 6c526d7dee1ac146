/*
 * Renames a lane in place. A styled text editor is laid over the lane's label, and the label is
 * hidden while the editor exists. beginInlineRename records both the label's index and the lane's
 * id. finishInlineRename shows the label again and, on commit, finds the lane again by id, so the
 * name goes to the lane that was clicked even if lanes shifted. Return and focus loss commit,
 * Escape discards, and starting another rename discards one still open.
 */
#include "ui/curve_editor/LaneSliderContainer.h"

#include "ui/kit/ColorTokens.h"

namespace transfer_function_editor
{
namespace
{
// Typed names stop at 32 characters through the editor's input restrictions.
constexpr int maxNameLength = 32;
// 0x33 is 51 of 255, a 20% wash; 0x59 is 89 of 255, about 35%.
constexpr juce::uint8 editorBackgroundAlpha = 0x33;
constexpr juce::uint8 editorHighlightAlpha = 0x59;

// Uses the label's own font and centring, so the text stays where the label drew it.
ui_core::TextEditorStyle renameEditorStyle()
{
    const auto& colours = ui_core::tokens::colors();
    ui_core::TextEditorStyle s;
    s.font = LaneLabelButton::labelFont();
    s.justification = juce::Justification::centred;
    s.textColour = colours.textAccent;
    s.caretColour = colours.textAccent;
    s.backgroundColour = colours.secondaryAccent.withAlpha (editorBackgroundAlpha);
    s.backgroundAlpha = s.backgroundColour.getFloatAlpha();
    s.highlightColour = colours.secondaryAccent.withAlpha (editorHighlightAlpha);
    s.highlightAlpha = s.highlightColour.getFloatAlpha();
    s.outlineColour = colours.secondaryAccent;
    s.outlineAlpha = 1.0f;
    s.focusedOutlineColour = colours.secondaryAccent;
    s.focusedOutlineAlpha = 1.0f;
    // The label row is only 16 px high: the text keeps to its middle.
    s.paddingX = 2;
    s.paddingY = 0;
    return s;
}
} // namespace

// Searches only the first numLanes entries; returns -1 once the lane with that id is gone.
int LaneMixerPanel::SliderContainer::laneIndexOfId (int laneId) const
{
    const auto& model = controller.getLaneModel();
    for (int i = 0; i < model.numLanes.load(); ++i)
        if (model.lanes[(size_t) i].laneId == laneId)
            return i;
    return -1;
}

void LaneMixerPanel::SliderContainer::beginInlineRename (int laneIndex)
{
    auto* label = getLabel (laneIndex);
    const auto& model = controller.getLaneModel();
    if (label == nullptr || !model.isValidLaneIndex (laneIndex))
        return;

    // Discards any rename still open before its members are reused.
    finishInlineRename (false);
    renameIndex = laneIndex;
    // The id, not the index, identifies the lane when the name is committed.
    renameLaneId = model.lanes[(size_t) laneIndex].laneId;
    label->setVisible (false);

    renameEditor = std::make_unique<ui_core::TextEditor>();
    auto& editor = *renameEditor;
    editor.setStyle (renameEditorStyle());
    editor.setInputRestrictions (maxNameLength);
    // The custom name, even when the label shows the lane's index.
    editor.setText (juce::String (model.lanes[(size_t) laneIndex].customName), false);
    editor.onReturn = [this] { finishInlineRename (true); };
    editor.onEscape = [this] { finishInlineRename (false); };
    editor.onLostFocus = [this] { finishInlineRename (true); };
    addAndMakeVisible (editor);
    // Sits exactly on the hidden label's bounds.
    editor.setBounds (label->getBounds());
    editor.grabKeyboardFocus();
    // Everything is selected so that typing replaces the old name.
    editor.selectAll();
}

void LaneMixerPanel::SliderContainer::finishInlineRename (bool commit)
{
    if (renameEditor == nullptr)
        return;

    // Silence the editor first: removing it takes its focus, which would finish this rename again.
    auto editor = std::move (renameEditor);
    editor->onReturn = nullptr;
    editor->onEscape = nullptr;
    editor->onLostFocus = nullptr;
    // The text and targets are read before the members are reset and the editor is destroyed.
    const auto name = editor->getText().trim();
    const auto laneId = renameLaneId;
    const auto labelIndex = renameIndex;
    renameIndex = -1;
    renameLaneId = 0;
    removeChildComponent (editor.get());
    editor.reset();

    // The label comes back on both commit and discard; if its index is gone, getLabel gives null
    // and nothing is shown.
    if (auto* label = getLabel (labelIndex))
        label->setVisible (true);
    if (!commit)
        return;
    // A lane removed meanwhile takes its name with it.
    const auto lane = laneIndexOfId (laneId);
    if (lane >= 0)
        controller.setLaneCustomName (lane, name); // an empty name clears the custom name
}
} // namespace transfer_function_editor
