#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "editing/CurveEditorController.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/EditorStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
// The community client and its sources, owned here.
#include "services/community/CommunityBrowserSource.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/community/ZarvelCommunityClient.h"

// Curve panel wiring, the curve preset tool and the hysteresis loop.
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "ui/editor/HysteresisLoopVisualizer.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/presets/FileChooserLauncher.h"
// Preset browsers.
#include "ui/presets/PresetBrowserPanel.h"
// Theme customisation and the logo menu.
#include "ui/editor/theme/EditorThemeOverlay.h"

PluginProcessorEditor::PluginProcessorEditor (PluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , signalRange (p.getSignalRange())
    , controller (&p.getController())
{
    formatManager.registerBasicFormats();
    // paint fills every pixel, so nothing behind the editor needs painting first.
    setOpaque (true);

    loadThemeSettingsFile();
    buildPresetLibraryIndex();
    selectLastSelectedLane();
    createTopPanel();
    createTransferFunctionPanel();
    createSettingsPanel();
    createOverlaysAndTooltip();
    wireCallbacks();
    refreshDisplayOnce();

    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    applyStoredSize();
    // Only from here on does a layout store the size: the layouts made while the window was being
    // built must not overwrite the size the processor keeps for the next window.
    isConstructed = true;
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->applyDefaultSectionHeights();

    addKeyListener (this);
    setWantsKeyboardFocus (true);
    addMouseListener (&globalMouseDownListener, true);
    startTimer (refreshIntervalMs);
}

PluginProcessorEditor::~PluginProcessorEditor()
{
    stopTimer();
    removeMouseListener (&globalMouseDownListener);
    // The processor outlives this window: nothing of it may call in once the first view is gone.
    unhookFromProcessor();
    releaseParameterBindings();
    clearWidgetCallbacks();
    closeOverlaysAndThreads();
    releaseSubscriptions();
    removeKeyListener (this);
}

//==============================================================================

void PluginProcessorEditor::selectLastSelectedLane()
{
    if (controller != nullptr)
        controller->setSelectedLane (processor.getLastSelectedLane());
}

void PluginProcessorEditor::refreshDisplayOnce()
{
    if (auto* dispatcher = processor.getTransferFunction().getDispatcher())
        dispatcher->refreshNow();
}

void PluginProcessorEditor::applyStoredSize()
{
    const auto storedWidth = processor.getEditorWidth();
    const auto storedHeight = processor.getEditorHeight();
    const auto width = storedWidth <= 0 ? unsetSize : juce::jlimit (minWidth, maxWidth, storedWidth);
    const auto height = storedHeight <= 0 ? unsetSize : juce::jlimit (minHeight, maxHeight, storedHeight);
    setSize (width, height);
}

//==============================================================================
void PluginProcessorEditor::unhookFromProcessor()
{
    processor.getTransferFunction().setVisualizerCallback ({});
    processor.getUndoManager().removeChangeListener (this);
    processor.getSettingsBroadcaster().removeChangeListener (this);
    processor.onStateRestored = nullptr;
    processor.onMixerModeChanged = nullptr;
}

void PluginProcessorEditor::releaseParameterBindings()
{
    releaseModDepthRings();
    releaseMixerBindings();
    releaseModulatorBindings();
    releaseToneAndCharacterBindings();
    releaseMorphKnobBinding();
}

void PluginProcessorEditor::clearWidgetCallbacks()
{
    if (glowSpillOverlay != nullptr)
        glowSpillOverlay->detachVisualizer();
    if (transferFunctionPanel != nullptr)
        if (auto* coordinator = transferFunctionPanel->getToolCoordinator())
            coordinator->onToolChanged = nullptr;
    if (tooltipPanel != nullptr)
        tooltipPanel->textProvider = nullptr;
    clearMixerCallbacks();
    clearChipCallbacks();
    clearTopStripCallbacks();
    clearBrowserCallbacks();
    clearLogoMenuCallbacks();
}

void PluginProcessorEditor::closeOverlaysAndThreads()
{
    if (skiGameOverlay != nullptr)
        skiGameOverlay->stopGame();
    logoMenu.reset();
    dismissLogoMenuPending = false;
    stopUpdateCheck();
    detachCommunityCallbacks();
    updateOverlay.reset();
    accountOverlay.reset();
    deviceAuthOverlay.reset();
    // Closing the window in the middle of a colour preview is a Cancel: the theme is shared by
    // every editor of the process, and the previewed colours were never stored.
    if (themeOverlay != nullptr)
        kxd::theme_file::applyThemeValues (kxd::theme_file::keptThemeValues());
    themeOverlay.reset();
}

void PluginProcessorEditor::releaseSubscriptions()
{
    laneSelectionSubscription.reset();
    undoStateSubscription.reset();
}

//==============================================================================
void PluginProcessorEditor::stateRestored()
{
    ++hookCalls.stateRestored;
    handleStateRestored();
}

void PluginProcessorEditor::mixerModeChanged (int mode)
{
    ++hookCalls.mixerModeChanged;
    if (transferFunctionPanel != nullptr)
        if (auto* mixerPanel = transferFunctionPanel->getLaneMixerPanel())
            mixerPanel->showMixerMode (mode);
}

//==============================================================================
