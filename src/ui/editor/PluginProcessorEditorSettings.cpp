#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/LogoArtwork.h"
#include "ui/editor/ProductVersion.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/Styles.h"

namespace
{
constexpr int logoSize = 58;
// The strip's centre section sits this far right of the middle, clear of the logo column.
constexpr int settingsStripCentreOffset = 8;
// Every options panel is one row of inline controls.
constexpr int optionsPanelHeight = 44;
} // namespace

void PluginProcessorEditor::createSettingsPanel()
{
    makeLogoButton();
    makeSettingsStrip();
    createSettingsChips();
    createModulatorAmountPanels (kxd::editor_styles::controlPanel());
    createModulatorSlotPanels (kxd::editor_styles::controlPanel());
    makeOptionsRow();
    if (transferFunctionPanel != nullptr)
        if (auto* laneMixer = transferFunctionPanel->getLaneMixerPanel())
            laneMixer->getMorphKnob().setDepthRingStyle (ui_core::styles::modDepthRing());
    createToneAndCharacterPanels();
    createMixerControls();
    // Last, so that the strip's items are all in place when it first lays out.
    addAndMakeVisible (*settingsStrip);
}

void PluginProcessorEditor::makeLogoButton()
{
    logoButton = std::make_unique<ui_core::MultiLayerLogoButton> ("logo");
    logoButton->setStyle (kxd::editor_styles::logoButton());
    logoButton->setLayerSvgs (kxd::logo::layerSvgs());
    logoButton->setTooltip (juce::String ("Zarvel Instruments Karvex Distortion v") + kxd::productVersion());
    logoButton->setSize (logoSize, logoSize);
    addAndMakeVisible (*logoButton);
}

void PluginProcessorEditor::makeSettingsStrip()
{
    settingsStrip = ui_panels::makeHorizontalStrip();
    settingsStrip->setSize (600, 40);
    settingsStrip->setStyle (kxd::editor_styles::settingsStrip());
    settingsStrip->setCentreOffset (settingsStripCentreOffset);
    popupLookAndFeel.setStyle (ui_core::styles::dropdownMenu().popup);
}

void PluginProcessorEditor::makeOptionsRow()
{
    // Collapsed until a chip gives its section the edit focus. The options panels go in here in the
    // order of the edit focus (slot 1, slot 2, tone, character), each optionsPanelHeight high; from
    // then on the row alone shows and hides them.
    optionsRow = std::make_unique<ui_panels::OptionsRow>();
    optionsRow->onHeightChanged = [this]
    {
        resized();
        repaint();
    };
    addAndMakeVisible (*optionsRow);
    for (auto& slot : slotBindings)
        optionsRow->addOption (slot.panel.get(), [] { return optionsPanelHeight; });
}

//==============================================================================
bool PluginProcessorEditor::isPointerOver (const juce::Component* component) const
{
    return component != nullptr && component->isVisible()
           && component->getLocalBounds().contains (component->getMouseXYRelative());
}

std::optional<juce::String>
PluginProcessorEditor::floatingPanelTooltip (const juce::Component* panel,
                                             const juce::String& pressedControlTooltip) const
{
    if (panel == nullptr || !panel->isVisible())
        return std::nullopt;
    if (pressedControlTooltip.isNotEmpty())
        return pressedControlTooltip;
    if (isPointerOver (panel))
        return juce::String();
    return std::nullopt;
}

juce::String PluginProcessorEditor::findHoverTooltipText() const
{
    // The floating panels lie over the curve view: over one, the curve's status text is not meant.
    if (toneControlsPanel != nullptr)
        if (auto text =
                floatingPanelTooltip (toneControlsPanel.get(), toneControlsPanel->getPressedControlTooltip()))
            return *text;
    for (const auto& panel : modulatorAmountPanels)
        if (panel != nullptr)
            if (auto text = floatingPanelTooltip (panel.get(), panel->getAmountKnob().getEffectiveTooltip()))
                return *text;
    if (characterControlsPanel != nullptr)
        if (auto text = floatingPanelTooltip (characterControlsPanel.get(),
                                              characterControlsPanel->getPressedControlTooltip()))
            return *text;
    if (mixerControlsPanel != nullptr)
        if (auto text = floatingPanelTooltip (mixerControlsPanel.get(),
                                              mixerControlsPanel->getPressedControlTooltip()))
            return *text;
    for (const auto& slot : slotBindings)
        if (slot.panel != nullptr)
            if (auto text = floatingPanelTooltip (slot.panel.get(), slot.panel->getPressedControlTooltip()))
                return *text;
    if (transferFunctionPanel != nullptr)
        return transferFunctionPanel->getStatusText();
    return {};
}
