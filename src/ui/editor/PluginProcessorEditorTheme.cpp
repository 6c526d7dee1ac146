#include "ui/editor/PluginProcessorEditor.h"

#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/EditorStyles.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/TopStripStyles.h"
#include "ui/editor/chips/SettingsChips.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/theme/EditorThemeOverlay.h"
#include "ui/editor/theme/ThemeOverlayStyles.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
#include "ui/presets/OverlayLifetime.h"
#include "ui/presets/PresetBarIcons.h"
#include "ui/presets/PresetBrowserPanel.h"
#include "ui/presets/PresetPanel.h"

// The user's colours: read before any panel is built, changed live from the colour box, and
// spread over every themed part of the editor after each change.

void PluginProcessorEditor::loadThemeSettingsFile()
{
    kxd::theme_file::loadThemeSettingsFile();
}

ui_core::ThemeOverlayPanel* PluginProcessorEditor::getThemeOverlay() const noexcept
{
    return themeOverlay.get();
}

void PluginProcessorEditor::showThemeOverlay()
{
    // The controls start from the colours on screen; Cancel goes back to the kept theme, which a
    // box open in another editor may be previewing over.
    const auto v = kxd::theme_file::currentThemeValues();
    themeOverlay.reset();
    themeOverlay = std::make_unique<kxd::EditorThemeOverlay>();
    auto& overlay = *themeOverlay;
    overlay.setStyle (kxd::editor_styles::themeOverlay());
    overlay.setValues (v.primaryHue, v.secondaryHue, v.primarySaturationScale, v.secondarySaturationScale,
                       v.glowEnabled, v.glowIntensity);

    overlay.onPreview = [this] (float primaryHue, float secondaryHue, float primarySaturation,
                                float secondarySaturation, bool glowEnabled, float glowIntensity)
    {
        // Nothing is stored until OK.
        kxd::theme_file::applyThemeValues (
            { primaryHue, secondaryHue, primarySaturation, secondarySaturation, glowEnabled, glowIntensity });
        refreshTheme();
    };
    overlay.onApply = [this] (float primaryHue, float secondaryHue, float primarySaturation,
                              float secondarySaturation, bool glowEnabled, float glowIntensity)
    {
        const kxd::theme_file::ThemeValues chosen { primaryHue,          secondaryHue, primarySaturation,
                                                    secondarySaturation, glowEnabled,  glowIntensity };
        kxd::theme_file::keepThemeValues (chosen);
        const auto saved = kxd::theme_file::saveThemeSettingsFile (chosen);
        refreshTheme();
        closeThemeOverlay();
        // The colours stay in force for this session either way; the user learns that the next
        // editor will not have them.
        if (!saved)
            showSaveError ("Could not save colour settings");
    };
    overlay.onCancel = [this]
    {
        // Every preview is undone, the glow's included, and those of other editors' boxes too.
        kxd::theme_file::applyThemeValues (kxd::theme_file::keptThemeValues());
        refreshTheme();
        closeThemeOverlay();
    };

    overlay.setAlwaysOnTop (true);
    addAndMakeVisible (overlay);
    overlay.setBounds (getLocalBounds());
}

void PluginProcessorEditor::closeThemeOverlay()
{
    // Called from the box's own buttons: it leaves the editor now and is deleted once their click
    // has returned.
    Gui::removeAndDeleteLater (std::move (themeOverlay));
}

void PluginProcessorEditor::refreshTheme()
{
    namespace styles = kxd::editor_styles;

    // The header, the curve panel and the settings strip with its fixed items.
    if (topStrip != nullptr)
        topStrip->setStyle (styles::topStrip());
    if (logoButton != nullptr)
        logoButton->setStyle (styles::logoButton());
    if (presetPanel != nullptr)
        presetPanel->setStyle (styles::presetBar());
    const auto topBarIcon = Gui::makeTopBarIconStyle();
    for (auto* icon : { undoButton, redoButton, dynamic_cast<ui_core::IconButton*> (menuButton) })
        if (icon != nullptr)
            icon->setStyle (topBarIcon);
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->applyTheme (styles::transferFunctionPanel());
    if (settingsStrip != nullptr)
        settingsStrip->setStyle (styles::settingsStrip());
    if (oversamplingSelector != nullptr)
        oversamplingSelector->setStyle (styles::oversamplingSelector());
    if (dcBlockPillbox != nullptr)
        dcBlockPillbox->setStyle (styles::pillbox());
    if (mixerDisplay != nullptr)
        mixerDisplay->setStyle (styles::mixerDisplay());

    // The chips and the options rows they open, then the modulation-depth rings.
    auto slotRows = styles::controlPanel();
    slotRows.backgroundAlpha = slotRows.borderAlpha = slotRows.shadowAlpha = 0.0f; // the row draws the band
    for (size_t slot = 0; slot < slotChips.size(); ++slot)
    {
        if (slotChips[slot] != nullptr)
            kxd::editor_chips::restyle (*slotChips[slot]);
        if (auto& panel = slotBindings[slot].panel; panel != nullptr)
        {
            panel->setStyle (slotRows);
            panel->refreshStyles();
        }
    }
    for (auto* chip : { preToneChip, postToneChip, characterChip })
        if (chip != nullptr)
            kxd::editor_chips::restyle (*chip);
    if (toneOptionsPanel != nullptr)
        toneOptionsPanel->refreshStyles();
    if (characterOptionsPanel != nullptr)
        characterOptionsPanel->refreshStyles();
    const auto ring = ui_core::styles::modDepthRing();
    auto* laneMixer = transferFunctionPanel != nullptr ? transferFunctionPanel->getLaneMixerPanel() : nullptr;
    std::array<ui_core::Rotary3DKnob*, 6> ringedKnobs { laneMixer != nullptr ? &laneMixer->getMorphKnob()
                                                                             : nullptr,
                                                        mixerKnobs[0], mixerKnobs[1], mixerKnobs[2] };
    if (characterControlsPanel != nullptr)
    {
        ringedKnobs[4] = &characterControlsPanel->getBiasKnob();
        ringedKnobs[5] = &characterControlsPanel->getCoercivityKnob();
    }
    for (auto* knob : ringedKnobs)
        if (knob != nullptr)
            knob->setDepthRingStyle (ring);

    // The floating panels, the help line and the colour box itself. The tone dials and the slots'
    // amount dials keep the look they were built with.
    if (mixerControlsPanel != nullptr)
        mixerControlsPanel->setStyle (styles::controlPanel());
    if (characterControlsPanel != nullptr)
        characterControlsPanel->setStyle (styles::controlPanel());
    if (gainLinkButton != nullptr)
        gainLinkButton->setStyle (styles::gainLinkButton());
    if (tooltipPanel != nullptr)
        tooltipPanel->setStyle (styles::tooltipBar());
    if (themeOverlay != nullptr)
        themeOverlay->setStyle (styles::themeOverlay());
    for (auto* browser : { topLevelBrowserPanel.get(), laneBrowserPanel.get() })
        if (browser != nullptr)
            browser->refreshTheme();

    repaint();
}
