/*
 * Lays out and paints the editor frame. resized gets every main rectangle from one layout call fed
 * with the editor size and the sizes of whichever optional pieces exist. It then places each
 * component that exists and skips the absent ones. Only after that does it place the things that
 * depend on other components' final bounds: the mixer panel, the chip widths, the floating chip
 * panels, the logo menu and the full-editor overlays. paint draws the background and a bottom band
 * that grows with the options row, and paintOverChildren tints the top strip while files are
 * dragged over the editor.
 */
#include "ui/editor/EditorLayout.h"
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/theme/EditorThemeOverlay.h"
#include "ui/editor/update_check/UpdateCheckOverlay.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"

#include "ui/presets/DeviceAuthOverlay.h"
#include "ui/presets/ManageAccountOverlay.h"
#include <cmath>

namespace
{
// The drag tint's alpha over the top strip while files are dragged over the editor.
constexpr std::uint8_t dragTintAlpha = 0x26;

void placeIfPresent (juce::Component* component, juce::Rectangle<int> bounds)
{
    if (component != nullptr)
        component->setBounds (bounds);
}

// Sets each present component's width, keeping its position and height; true when any changed.
bool giveWidth (std::initializer_list<juce::Component*> components, int width)
{
    bool changed = false;
    for (auto* component : components)
        if (component != nullptr && component->getWidth() != width)
        {
            component->setSize (width, component->getHeight());
            changed = true;
        }
    return changed;
}
} // namespace

void PluginProcessorEditor::setScaleFactor (float newScale)
{
    // A non-finite or non-positive factor from the host is dropped, so the previous scale stays.
    // Any other factor is clamped into minHostScale..maxHostScale before it is applied.
    if (!std::isfinite (newScale) || newScale <= 0.0f)
        return;
    juce::AudioProcessorEditor::setScaleFactor (juce::jlimit (minHostScale, maxHostScale, newScale));
}

void PluginProcessorEditor::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    // The size is stored in the processor only once construction is done, so the resizes made
    // while the editor is being built are not recorded.
    if (isConstructed)
        processor.setEditorSize (W, H);

    kxd::editor_layout::FrameInput input;
    input.width = W;
    input.height = H;
    input.optionsHeight = optionsRow != nullptr ? optionsRow->getCurrentHeight() : 0;
    input.hasLogo = logoButton != nullptr;
    input.hasOptionsRow = optionsRow != nullptr;
    input.mixerPillWidth = mixerIndicatorPillbox != nullptr ? mixerIndicatorPillbox->getPreferredWidth() : 0;
    input.dcPillWidth = dcBlockPillbox != nullptr ? dcBlockPillbox->getPreferredWidth() : 0;
    const auto frame = kxd::editor_layout::layoutFrame (input);

    placeIfPresent (topStrip.get(), frame.topStrip);
    if (logoButton != nullptr)
        logoButton->setBounds (frame.logo);
    placeIfPresent (settingsStrip.get(), frame.settingsStrip);
    placeIfPresent (optionsRow.get(), frame.optionsRow);
    // An empty rectangle means the layout left no room for the pill; the pill then keeps its
    // previous bounds rather than collapsing.
    if (dcBlockPillbox != nullptr && !frame.dcPill.isEmpty())
        dcBlockPillbox->setBounds (frame.dcPill);
    if (mixerIndicatorPillbox != nullptr && !frame.mixerPill.isEmpty())
        mixerIndicatorPillbox->setBounds (frame.mixerPill);
    placeIfPresent (tooltipPanel.get(), frame.tooltip);

    placeIfPresent (transferFunctionPanel.get(), frame.curveArea);
    if (glowSpillOverlay != nullptr)
        glowSpillOverlay->updateBounds();
    // This comes after the settings strip is placed, because the mixer panel is positioned from
    // the mixer read-out's bounds inside that strip.
    layOutMixerControlsPanel();
    // The slot and tone chips line up as equals at the pre tone chip's built width.
    if (settingsStrip != nullptr && chipWidth > 0
        && giveWidth ({ slotChips[0], slotChips[1], preToneChip, postToneChip }, chipWidth))
        settingsStrip->resized();
    layOutFloatingChipPanels();
    // Over the transfer-function panel, which takes the curve area.
    placeIfPresent (skiGameOverlay.get(), frame.curveArea);

    if (logoMenu != nullptr && menuButton != nullptr)
    {
        // The menu button sits inside another parent, so its bounds are converted to editor
        // coordinates and the menu opens right under it.
        const auto button = getLocalArea (menuButton->getParentComponent(), menuButton->getBounds());
        logoMenu->setTopLeftPosition (button.getX(), button.getBottom());
    }
    // Done last, so the overlays end up matching the size that has just been laid out.
    layOutWholeEditorOverlays();
}

void PluginProcessorEditor::layOutWholeEditorOverlays()
{
    // Boxes over the whole editor: they keep covering it, centred, when the host resizes it.
    const std::initializer_list<juce::Component*> overlays {
        errorOverlay.get(),  deviceAuthOverlay.get(), accountOverlay.get(),
        updateOverlay.get(), themeOverlay.get(),      curvePresetReplaceQuestion.get()
    };
    for (auto* overlay : overlays)
        if (overlay != nullptr)
            overlay->setBounds (getLocalBounds());
}

void PluginProcessorEditor::paint (juce::Graphics& g)
{
    const auto& colours = ui_core::tokens::colors();
    g.fillAll (colours[0]);
    const auto options = optionsRow != nullptr ? optionsRow->getCurrentHeight() : 0;
    // The band is clamped to the editor height. If the options row plus the base is taller than
    // the editor, the whole editor becomes band instead of a rectangle starting above the top.
    const auto band = std::min (getHeight(), options + kxd::editor_layout::bottomBandBase);
    g.setColour (colours[1]);
    g.fillRect (0, getHeight() - band, getWidth(), band);
}

void PluginProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // The tint appears only while a file drag is over the editor and there is a top strip to
    // cover.
    if (!isFileDragOver || topStrip == nullptr)
        return;
    g.setColour (ui_core::tokens::colors()[45].withAlpha (dragTintAlpha));
    g.fillRect (topStrip->getBounds());
}
