/*
 * The editor keeps raw pointers to the chips while settingsStrip owns them. Each chip's look is
 * read back from the parameters through currentChoice, which gives -1 for an unknown id, so every
 * refresh skips parameters that do not exist. Slot chips are indexed 0 and 1, and each reads its
 * own slotN parameters. Left clicks change the edit focus, and right clicks open menus that report
 * back asynchronously through a SafePointer; item ids are offset by one so that 0 can mean
 * dismissed. clearChipCallbacks drops every lambda that captures the editor.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"
#include "ui/editor/chips/ModulationDestinations.h"
#include "ui/editor/chips/SettingsChips.h"

#include <array>

// The chips of the settings strip: building them into the strip, keeping their captions, value
// texts and active looks in step with the parameters, their clicks and their right-click menus.

namespace
{
juce::String slotParameterId (int slot, const char* suffix)
{
    // Slot 0 with "type" gives "slot1_type"; slot numbers in parameter ids start at 1.
    return "slot" + juce::String (slot + 1) + "_" + suffix;
}

const char* toneTypeParameterId (PluginProcessorEditor::ToneSide side)
{
    return side == PluginProcessorEditor::ToneSide::pre ? "tonePreType" : "tonePostType";
}

bool isSlot (int slot)
{
    return slot == 0 || slot == 1;
}

// The tone menu's texts by type; type 7 (kept for old states) is never offered.
constexpr int hiddenToneType = 7;
// Indexed by tone type; menu item ids are type + 1, so "Off" is item 1 and item 0 stays free for a
// dismissed menu.
const std::array<const char*, 11> toneMenuTexts {
    "Off", "Lowpass 12 dB",  "Lowpass 24 dB",  "Low Shelf",       "High Shelf", "Smile", "Bell",
    "",    "Highpass 12 dB", "Highpass 24 dB", "Impulse Response"
};

void showMenuAtMouse (juce::PopupMenu& menu, juce::LookAndFeel& lookAndFeel, const juce::MouseEvent& e,
                      std::function<void (int)> onResult)
{
    // JUCE 7's options cannot carry a look-and-feel; the menu holds it weakly.
    menu.setLookAndFeel (&lookAndFeel);
    // The menu is aimed at a 1 by 1 area at the pointer, so it opens where the right click
    // happened.
    const auto at = e.getScreenPosition();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                        std::move (onResult));
}
} // namespace

//==============================================================================
void PluginProcessorEditor::createSettingsChips()
{
    // Without a strip no chip is built, and every chip pointer keeps its earlier value.
    if (settingsStrip == nullptr)
        return;
    using Section = ui_panels::HorizontalStrip::Section;

    for (int slot = 0; slot < 2; ++slot)
    {
        // Slot 0 starts as the envelope chip and slot 1 as the LFO chip; refreshSlotDisplay
        // renames each by its type.
        auto chip = slot == 0 ? kxd::editor_chips::makeEnvChip() : kxd::editor_chips::makeLfoChip();
        chip->onClick = [this, slot] { handleSlotChipClicked (slot); };
        chip->onRightClick = [this, slot] (const juce::MouseEvent& e) { showSlotChipContextMenu (slot, e); };
        // The raw pointer is taken before the strip takes ownership of the chip.
        slotChips[(size_t) slot] = chip.get();
        settingsStrip->addItem (std::move (chip), false, slot == 0, Section::Left, slot == 1);
    }

    for (const auto side : { ToneSide::pre, ToneSide::post })
    {
        auto chip = side == ToneSide::pre ? kxd::editor_chips::makePreToneChip()
                                          : kxd::editor_chips::makePostToneChip();
        chip->onRightClick = [this, side] (const juce::MouseEvent& e) { showToneChipContextMenu (side, e); };
        (side == ToneSide::pre ? preToneChip : postToneChip) = chip.get();
        settingsStrip->addItem (std::move (chip), false, side == ToneSide::pre, Section::Centre,
                                side == ToneSide::post);
    }

    auto character = kxd::editor_chips::makeCharacterChip();
    // The character chip is always active; only its value text follows the overflow mode.
    character->setActive (true);
    character->setValueText (
        kxd::editor_chips::overflowModeShortLabel (processor.getSettings().overflowMode));
    characterChip = character.get();
    settingsStrip->addItem (std::move (character), false, false, Section::Centre, true);

    // chipWidth is 0 when there is no pre-tone chip.
    chipWidth = preToneChip != nullptr ? preToneChip->getWidth() : 0;

    for (int slot = 0; slot < 2; ++slot)
        refreshSlotDisplay (slot);
    syncToneChips();
}

ui_core::ModSourceChip* PluginProcessorEditor::getSlotChip (int slot) const noexcept
{
    return isSlot (slot) ? slotChips[(size_t) slot] : nullptr;
}

ui_core::ToneChip* PluginProcessorEditor::getToneChip (ToneSide side) const noexcept
{
    return side == ToneSide::pre ? preToneChip : postToneChip;
}

// Read from the parameter itself, not the tree's raw value: a parameter tells its listeners in
// reverse order of sign-up, so the bindings made here hear of a change before the tree's raw value
// follows it.
int PluginProcessorEditor::currentChoice (const juce::String& parameterId) const
{
    if (auto* parameter = processor.getParameterTree().getParameter (parameterId))
        return (int) parameter->convertFrom0to1 (parameter->getValue());
    return -1;
}

//==============================================================================
void PluginProcessorEditor::syncToneChips()
{
    for (const auto side : { ToneSide::pre, ToneSide::post })
        if (auto* chip = getToneChip (side))
        {
            const auto type = currentChoice (toneTypeParameterId (side));
            // Type 0 is "Off", so only that type shows the chip inactive.
            chip->setActive (type != 0);
            chip->setValueText (kxd::editor_chips::toneTypeShortLabel (type));
        }
}

void PluginProcessorEditor::refreshSlotDisplay (int slot)
{
    if (!isSlot (slot))
        return;
    const auto type = currentChoice (slotParameterId (slot, "type"));
    // An unknown type parameter leaves the chip, the panel and the lit state untouched.
    if (type < 0)
        return;

    if (auto* chip = slotChips[(size_t) slot])
    {
        // Type 0 is named "Env"; every other type is named "LFO", but only type 1 shows the LFO
        // row.
        chip->setName (type == 0 ? "Env" : "LFO");
        chip->repaint();
    }
    // Both rows fill the slot panel, so the row shown takes the other's place.
    if (auto* panel = slotBindings[(size_t) slot].panel.get())
        panel->setShowsLfo (type == 1);
    syncSlotChipActive (slot);
}

void PluginProcessorEditor::syncSlotChipActive (int slot)
{
    auto* chip = getSlotChip (slot);
    if (chip == nullptr)
        return;
    const auto type = currentChoice (slotParameterId (slot, "type"));
    // The slot is lit when its source choice is above 0: env_input for type 0, lfo_shape for any
    // other type.
    const auto lit = currentChoice (slotParameterId (slot, type == 0 ? "env_input" : "lfo_shape")) > 0;
    // The chip repaints only when its lit state flips.
    if (lit == chip->lit)
        return;
    chip->lit = lit;
    chip->repaint();
}

bool PluginProcessorEditor::slotHasDestinations (int slot) const
{
    auto& tree = processor.getParameterTree();
    // Slot 1 gives "modDepth_slot2_"; any nonzero tree depth counts, and after that any nonzero
    // per-lane depth.
    const auto prefix = "modDepth_slot" + juce::String (slot + 1) + "_";
    for (const auto* key : kxd::editor_chips::modulationDestinationKeys)
        if (auto* raw = tree.getRawParameterValue (prefix + key); raw != nullptr && raw->load() != 0.0f)
            return true;

    if (controller != nullptr)
    {
        const auto& lanes = controller->getLaneModel();
        for (int lane = 0; lane < lanes.numLanes; ++lane)
            if (lanes.lanes[(size_t) lane].modulationDepth[slot].load() != 0.0)
                return true;
    }
    return false;
}

//==============================================================================
void PluginProcessorEditor::handleSlotChipClicked (int slot)
{
    if (!isSlot (slot))
        return;
    // Focusing a slot whose source is off first turns it on with choice 1, as one undoable step; a
    // click on the focused slot only clears the focus.
    if (editFocus != (std::uint8_t) slot)
    {
        const auto type = currentChoice (slotParameterId (slot, "type"));
        if (type >= 0 && currentChoice (slotParameterId (slot, type == 0 ? "env_input" : "lfo_shape")) == 0)
            setSlotSourceWithUndo (slot, 1, "Enable Slot " + juce::String (slot + 1));
    }
    setEditFocus (editFocus == (std::uint8_t) slot ? noEditFocus : (std::uint8_t) slot);
}

juce::PopupMenu PluginProcessorEditor::makeToneChipMenu (ToneSide side)
{
    juce::PopupMenu menu;
    const auto current = currentChoice (toneTypeParameterId (side));
    for (int type = 0; type < (int) toneMenuTexts.size(); ++type)
        if (type != hiddenToneType)
            menu.addItem (type + 1, toneMenuTexts[(size_t) type], true, type == current);
    return menu;
}

juce::PopupMenu PluginProcessorEditor::makeSlotChipMenu (int slot)
{
    juce::PopupMenu menu;
    if (!isSlot (slot))
        return menu;
    const auto type = currentChoice (slotParameterId (slot, "type"));
    const auto sourceOn = currentChoice (slotParameterId (slot, type == 0 ? "env_input" : "lfo_shape")) != 0;
    menu.addItem (1, "Audio Follower", true, type == 0);
    menu.addItem (2, "LFO", true, type == 1);
    // "Off" is enabled only while the source is on, and ticked while it is off.
    menu.addItem (3, "Off", sourceOn, !sourceOn);
    menu.addSeparator();
    // Enabled only when slotHasDestinations finds a nonzero depth.
    menu.addItem (4, "Clear All Destinations", slotHasDestinations (slot), false);
    return menu;
}

void PluginProcessorEditor::showToneChipContextMenu (ToneSide side, const juce::MouseEvent& e)
{
    if (getToneChip (side) == nullptr
        || processor.getParameterTree().getParameter (toneTypeParameterId (side)) == nullptr)
        return;
    auto menu = makeToneChipMenu (side);
    showMenuAtMouse (
        menu, popupLookAndFeel, e,
        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this), side] (int result)
        {
            // Result 0 means the menu was dismissed; any other id minus 1 is the tone type, e.g.
            // item 2 sets "Lowpass 12 dB".
            if (safeThis != nullptr && result != 0)
                safeThis->setToneTypeWithUndo (side, result - 1);
        });
}

void PluginProcessorEditor::showSlotChipContextMenu (int slot, const juce::MouseEvent& e)
{
    // Without the chip or its type parameter, no menu is shown.
    if (getSlotChip (slot) == nullptr
        || processor.getParameterTree().getParameter (slotParameterId (slot, "type")) == nullptr)
        return;
    auto menu = makeSlotChipMenu (slot);
    showMenuAtMouse (menu, popupLookAndFeel, e, makeSlotChipMenuCallback (slot));
}

std::function<void (int)> PluginProcessorEditor::makeSlotChipMenuCallback (int slot)
{
    return [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this), slot] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleSlotChipMenuResult (slot, result);
    };
}

void PluginProcessorEditor::handleSlotChipMenuResult (int slot, int result)
{
    // Ids match makeSlotChipMenu: 1 sets type 0 (Audio Follower), 2 sets type 1 (LFO), 3 turns the
    // source off, 4 clears every destination; 0 does nothing.
    switch (result)
    {
        case 1:
            setSlotTypeWithUndo (slot, 0);
            break;
        case 2:
            setSlotTypeWithUndo (slot, 1);
            break;
        case 3:
            setSlotSourceWithUndo (slot, 0, "Turn off Slot " + juce::String (slot + 1));
            break;
        case 4:
            clearAllModulationDestinations (slot);
            break;
        default:
            break;
    }
}

//==============================================================================
// Each slot chip's bar shows what its modulator contributed in the last block; a change too small to
// see is not repainted. Then the knobs show their modulated values.
void PluginProcessorEditor::syncModulatedKnobDisplays()
{
    for (int slot = 0; slot < 2; ++slot)
        if (auto* chip = slotChips[(size_t) slot])
        {
            // The contribution is clamped to 0 to 1; a move under 0.0001 skips the repaint.
            const auto level = (float) juce::jlimit (0.0, 1.0, processor.getModulatorContribution (slot));
            if (std::abs (level - chip->level) < 1.0e-4f)
                continue;
            chip->level = level;
            chip->repaint();
        }
    syncModulatedKnobValues();
}

void PluginProcessorEditor::clearChipCallbacks()
{
    // Only the callbacks are cleared; the pointers stay, and the strip still owns the chips.
    for (auto* chip : slotChips)
        if (chip != nullptr)
        {
            chip->onClick = nullptr;
            chip->onRightClick = nullptr;
        }
    for (auto* chip : { preToneChip, postToneChip, characterChip })
        if (chip != nullptr)
        {
            chip->onClick = nullptr;
            chip->onRightClick = nullptr;
        }
}
