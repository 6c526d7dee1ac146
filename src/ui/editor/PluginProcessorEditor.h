#pragma once

#include "editing/EditingTool.h"
#include "editing/Events.h"
#include "plugin/PluginAudioProcessor.h"
#include "ui/editor/HorizontalStrip.h"
#include "ui/editor/OptionsRow.h"
#include "ui/editor/modulators/ModulatorAmountPanel.h"
#include "ui/editor/modulators/ModulatorSlotPanel.h"
#include "ui/editor/panels/ParameterAttachments.h"
#include "ui/kit/ComboBoxPopupLookAndFeel.h"
#include "ui/kit/ModSourceChip.h"
#include "ui/kit/ToneChip.h"
// The tone and character sections.
#include "ui/editor/focus/ToneResponseCurve.h"
#include "ui/editor/tone/CharacterControlsPanel.h"
#include "ui/editor/tone/CharacterOptionsPanel.h"
#include "ui/editor/tone/ToneControlsPanel.h"
#include "ui/editor/tone/ToneOptionsPanel.h"
#include "ui/kit/DialValueEditCard.h"
// Preset browsers, file drop and the impulse-response pill box.
#include "ui/editor/ir/IRPresetPillbox.h"
#include "ui/editor/ir/ImpulseResponseCurve.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace ui_core
{
class GlowSpillOverlay;
class IconButton;
class MixerDisplay;
class Rotary3DKnob;
class TextButton;
class InlineComboBox;
class MixerIndicatorPillbox;
class MultiLayerLogoButton;
class TogglePillbox;
class TooltipDisplayPanel;
} // namespace ui_core

namespace ui_panels
{
class MixerControlsPanel;
}

namespace dsp_core::audio_pipeline
{
class SignalRange;
}

namespace Gui
{
class PresetPanel;
}

namespace transfer_function_editor
{
class TransferFunctionPanel;
class ZarvelSkiGameOverlay;
} // namespace transfer_function_editor

// Curve panel wiring, the curve preset tool and the hysteresis loop.
namespace kxd
{
class HysteresisLoopVisualizer;
}
namespace Service
{
class LocalBrowserSource;
class PresetBrowserController;
class PresetManager;
struct BrowserItem;
} // namespace Service
namespace Gui
{
class FileChooserLauncher;
class PresetBrowserPanel;
} // namespace Gui
namespace ui_core
{
class ErrorOverlayPanel;
}
#include "ui/presets/DeleteConfirmDialog.h"

// Community account and upload flows, and the update check.
#include "services/community/ProfileResult.h"
#include "ui/editor/update_check/UpdateCheckOverlay.h"
#include "ui/editor/update_check/UpdateCheckThread.h"
#include "ui/presets/DeviceAuthOverlay.h"
#include "ui/presets/ExternalOpener.h"
#include "ui/presets/ManageAccountOverlay.h"
namespace Service
{
class CommunityBrowserSource;
class CommunityCatalogStore;
class ZarvelAuthStore;
class ZarvelCommunityClient;
} // namespace Service
namespace Gui
{
class PresetBrowserPanel;
}

// Theme customisation and the logo menu.
#include "ui/editor/theme/ThemeSettingsFile.h"
namespace kxd
{
class EditorThemeOverlay;
namespace logo_menu
{
enum class Item;
}
} // namespace kxd
namespace ui_core
{
class ThemeOverlayPanel;
}

// The plug-in's window. The host creates it through the processor whenever it shows the plug-in
// and deletes it when it closes the window; the processor never depends on it. It owns every view
// it shows, holds references to the processor's models and calls into the processor only through
// the processor's own interface. The processor reaches it through five hooks, all installed during
// construction and all removed first thing in the destructor.
//
// Construction builds the window in a fixed order of steps; every pointer member stays null until
// the step that builds it has run, and every use tests it, so a step that built nothing leaves
// only its part of the window empty.
class PluginProcessorEditor : public juce::AudioProcessorEditor,
                              public juce::KeyListener,
                              public juce::FileDragAndDropTarget,
                              public juce::ChangeListener,
                              public juce::Timer
{
public:
    enum class ToneSide : std::uint8_t
    {
        pre = 0,
        post = 1
    };

    // The section the chips gave the edit focus: 0 and 1 modulator slots, 2 tone, 3 character.
    static constexpr std::uint8_t noEditFocus = 255;

    static constexpr int minWidth = 500;
    static constexpr int maxWidth = 1600;
    static constexpr int minHeight = 500;
    static constexpr int maxHeight = 2000;
    static constexpr int unsetSize = 550; // a stored size of 0 or less
    static constexpr int refreshIntervalMs = 16;
    // The range of host content scales the window follows; a scale outside it is clamped to it.
    static constexpr float minHostScale = 0.25f;
    static constexpr float maxHostScale = 4.0f;

    explicit PluginProcessorEditor (PluginAudioProcessor& processor);
    ~PluginProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    // The host's content scale. One that is not a positive finite number is ignored and the last
    // good scale kept: 0 or NaN would make the window's transform singular, so nothing of it could
    // be painted or hit.
    void setScaleFactor (float newScale) override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;

    // Moves the edit focus to a section (noEditFocus: none); nothing happens when it is unchanged.
    void setEditFocus (std::uint8_t focus);
    std::uint8_t getEditFocus() const noexcept { return editFocus; }

    bool isDismissEditFocusPending() const noexcept { return dismissEditFocusPending; }
    bool isDismissLogoMenuPending() const noexcept { return dismissLogoMenuPending; }

    // How often each of the processor's hooks reached this editor.
    struct HookCalls
    {
        int displayPublished = 0;
        int undoChanged = 0;
        int settingsChanged = 0;
        int stateRestored = 0;
        int mixerModeChanged = 0;
    };
    const HookCalls& getHookCalls() const noexcept { return hookCalls; }

    ui_panels::HorizontalStrip* getTopStrip() const noexcept { return topStrip.get(); }
    ui_panels::HorizontalStrip* getSettingsStrip() const noexcept { return settingsStrip.get(); }
    ui_panels::OptionsRow* getOptionsRow() const noexcept { return optionsRow.get(); }
    ui_core::TooltipDisplayPanel* getTooltipPanel() const noexcept { return tooltipPanel.get(); }
    transfer_function_editor::TransferFunctionPanel* getTransferFunctionPanel() const noexcept
    {
        return transferFunctionPanel.get();
    }
    ui_core::GlowSpillOverlay* getGlowSpillOverlay() const noexcept { return glowSpillOverlay.get(); }
    transfer_function_editor::ZarvelSkiGameOverlay* getSkiGameOverlay() const noexcept
    {
        return skiGameOverlay.get();
    }

    //==============================================================================
    // Curve panel wiring, the curve preset tool and the hysteresis loop.

    // Puts a curve preset's bytes into the selected lane as one undo step; false, changing
    // nothing, for bytes that are not a curve preset.
    bool loadLanePresetData (const void* data, size_t size, const juce::File& file);
    // The chooser that asks where to save a lane's curve; tests put their own in its place.
    void setCurvePresetChooser (std::unique_ptr<Gui::FileChooserLauncher> chooser);
    Service::PresetBrowserController* getLaneBrowserController() const noexcept
    {
        return laneBrowserController.get();
    }
    kxd::HysteresisLoopVisualizer* getHysteresisDisplay() const noexcept { return hysteresisDisplay.get(); }
    // How often the loop was computed and handed to the curve display.
    int getHysteresisLoopComputations() const noexcept { return hysteresisLoopComputations; }
    // The signal range as the timer last showed it, before the display's clamp.
    juce::Range<double> getShownSignalRange() const noexcept
    {
        return juce::Range<double>::between (signalRangeShownMin, signalRangeShownMax);
    }
    ui_core::ErrorOverlayPanel* getErrorOverlay() const noexcept { return errorOverlay.get(); }
    // The question before a curve preset save replaces another existing preset; null when none.
    DeleteConfirmDialogOverlay* getCurvePresetReplaceQuestion() const noexcept
    {
        return curvePresetReplaceQuestion.get();
    }

    // Parameter bindings (drag undo): one drag of a knob or number box becomes one undo step named
    // by its control, recorded only when the parameter's value changed. Registered with a knob's
    // addListener, or routed from a number box by ui_panels::bindNumberBoxDrag.
    struct ApvtsParamDragListener : juce::Slider::Listener
    {
        ApvtsParamDragListener (PluginProcessorEditor& owner, juce::String parameterIdToUse,
                                juce::String undoLabelToUse);

        void sliderValueChanged (juce::Slider*) override { }
        // The slider is not used and may be null.
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;

        PluginProcessorEditor& editor;
        juce::String parameterId;
        juce::String undoLabel;
        float startValue = 0.0f; // normalised, at the start of the current drag
    };

    // The settings area's pieces; null until the settings area is built.
    ui_core::MultiLayerLogoButton* getLogoButton() const noexcept { return logoButton.get(); }
    ui_core::MixerDisplay* getMixerDisplay() const noexcept { return mixerDisplay; }
    ui_panels::MixerControlsPanel* getMixerControlsPanel() const noexcept { return mixerControlsPanel.get(); }
    ui_core::IconButton* getGainLinkButton() const noexcept { return gainLinkButton.get(); }
    ui_core::TextButton* getAutoNormalizeButton() const noexcept { return autoNormalizeButton.get(); }
    ui_core::MixerIndicatorPillbox* getMixerIndicatorPillbox() const noexcept
    {
        return mixerIndicatorPillbox.get();
    }
    ui_core::TogglePillbox* getDcBlockPillbox() const noexcept { return dcBlockPillbox.get(); }

    //==============================================================================
    // Modulator slots and the chips of the settings strip.

    // The chips' menu actions, each one named undo step; a value already set records nothing, and
    // a slot, side or value outside the accepted ones does nothing.
    void setToneTypeWithUndo (ToneSide side, int type);
    void setSlotTypeWithUndo (int slot, int type);
    // The slot's source is its LFO shape while it is an LFO, else its envelope input.
    void setSlotSourceWithUndo (int slot, int value, const juce::String& stepName);
    // Every depth of the slot, parameters and lanes, to 0 as one step.
    void clearAllModulationDestinations (int slot);

    // A left click: switches an Off slot on, then opens or closes the slot's panel.
    void handleSlotChipClicked (int slot);
    // The right clicks: the menus open at the mouse and act when a pick arrives.
    void showToneChipContextMenu (ToneSide side, const juce::MouseEvent& e);
    void showSlotChipContextMenu (int slot, const juce::MouseEvent& e);
    juce::PopupMenu makeToneChipMenu (ToneSide side);
    juce::PopupMenu makeSlotChipMenu (int slot);
    // What a slot menu's pick runs; it holds the editor weakly, so a late pick does nothing.
    std::function<void (int)> makeSlotChipMenuCallback (int slot);
    void handleSlotChipMenuResult (int slot, int result);

    ui_core::ModSourceChip* getSlotChip (int slot) const noexcept;
    ui_core::ToneChip* getToneChip (ToneSide side) const noexcept;
    ui_core::ToneChip* getCharacterChip() const noexcept { return characterChip; }
    ui_panels::ModulatorSlotPanel* getModulatorSlotPanel (int slot) const noexcept;
    ui_panels::ModulatorAmountPanel* getModulatorAmountPanel (int slot) const noexcept;

private:
    // Sets the pending dismissal flags on a press anywhere in the editor; closes nothing itself, so
    // that the press still reaches its target first.
    class GlobalMouseDownListener : public juce::MouseListener
    {
    public:
        explicit GlobalMouseDownListener (PluginProcessorEditor& owner)
            : editor (owner)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        PluginProcessorEditor& editor;
    };

    // Construction steps, in their order.
    void loadThemeSettingsFile();
    void buildPresetLibraryIndex();
    void selectLastSelectedLane();
    void createTopPanel();
    void createTransferFunctionPanel();
    void createSettingsPanel();
    void createOverlaysAndTooltip();
    void wireCallbacks();
    void refreshDisplayOnce();
    void applyStoredSize();

    // Teardown steps, in their order.
    void unhookFromProcessor();
    void releaseParameterBindings();
    void clearWidgetCallbacks();
    void closeOverlaysAndThreads();
    void releaseSubscriptions();

    // The curve panel's links to the processor.
    void bindVisualizerLiveSources();
    void handleLaneSelectionChanged (int lane);

    // The processor's hooks.
    void displayTablesPublished();
    void stateRestored();
    void mixerModeChanged (int mode);

    // The refresh timer's duties, in the order the timer runs them. Each compares with what it
    // pushed last and repaints only on a change: the timer runs 62.5 times a second.
    void updateToneResponseCurve();
    void updateSignalRangeDisplay();
    void updateMiniGame();
    void dismissLogoMenuIfPending();
    void dismissEditFocusIfPending();
    void syncToneControlsPanel();
    void syncModulatedKnobDisplays();
    void syncHysteresisLoopCurve();
    void syncToneChips();
    void syncToneTypes();
    void syncModulatorAmountPanels();
    void syncCharacterControlsPanel();

    // Curve panel wiring, the curve preset tool and the hysteresis loop.
    void wireToolCoordinator();
    void wireBiasDot();
    void wireTransferFunctionMixerPanel();
    void closeLaneBrowserLater();
    void createLaneBrowserController();
    void handleToolChanged (transfer_function_editor::EditingTool tool);
    void stepLanePreset (int step);
    void showSaveCurvePresetChooser();
    // Adds the extension a typed name lacks and asks before that replaces another preset.
    void saveChosenCurvePreset (int laneId, const juce::File& chosen);
    // False, changing nothing, when the lane is gone or the file could not be written.
    bool saveLanePresetToFile (int laneId, const juce::File& file);
    void showCurvePresetSaveError();
    void showSaveError (const juce::String& message);
    void layOutWholeEditorOverlays();
    void releaseMorphKnobBinding();

    juce::String findHoverTooltipText() const;
    bool isInsideAny (const juce::Component* clicked,
                      std::initializer_list<const juce::Component*> components) const;

    PluginAudioProcessor& processor;
    dsp_core::audio_pipeline::SignalRange& signalRange;
    transfer_function_editor::Controllers::CurveEditorController* controller = nullptr;
    bool isConstructed = false;

    // The look-and-feel outlives every view that may use it.
    ui_core::ComboBoxPopupLookAndFeel popupLookAndFeel;
    juce::AudioFormatManager formatManager;

    // The community client, its catalogue and the browsers' online sources. Declared before every
    // browser controller that holds them, so that they go after those controllers.
    Service::ZarvelAuthStore* authStore = nullptr; // the processor's
    std::unique_ptr<Service::ZarvelCommunityClient> communityClient;
    std::unique_ptr<Service::CommunityCatalogStore> catalogStore;
    std::unique_ptr<Service::CommunityBrowserSource> topLevelBrowserSource;
    std::unique_ptr<Service::CommunityBrowserSource> laneBrowserSource;

    // Declared first of the views so that it goes last: its tool coordinator stays registered in
    // the controller until every other view is gone.
    std::unique_ptr<transfer_function_editor::TransferFunctionPanel> transferFunctionPanel;
    tfe::SubscriptionToken laneSelectionSubscription;
    const double* boundLiveTable = nullptr; // the display table the curve display draws

    std::unique_ptr<ui_core::MultiLayerLogoButton> logoButton;
    std::unique_ptr<ui_panels::HorizontalStrip> topStrip;
    juce::Component* menuButton = nullptr; // owned by the top strip
    std::unique_ptr<ui_panels::HorizontalStrip> settingsStrip;
    std::array<ui_core::ModSourceChip*, 2> slotChips {}; // owned by the settings strip
    std::unique_ptr<ui_panels::OptionsRow> optionsRow;
    std::unique_ptr<ui_core::MixerIndicatorPillbox> mixerIndicatorPillbox;
    std::unique_ptr<ui_core::TogglePillbox> dcBlockPillbox;

    std::uint8_t editFocus = noEditFocus;
    bool dismissEditFocusPending = false;
    bool dismissLogoMenuPending = false;
    bool isFileDragOver = false;
    HookCalls hookCalls;

    GlobalMouseDownListener globalMouseDownListener { *this };
    std::unique_ptr<ui_core::GlowSpillOverlay> glowSpillOverlay;
    std::unique_ptr<transfer_function_editor::ZarvelSkiGameOverlay> skiGameOverlay;
    std::unique_ptr<ui_core::TooltipDisplayPanel> tooltipPanel;
    std::unique_ptr<juce::Component> logoMenu; // null while closed

    // The tone and character sections: the floating tone and character dials, the two options
    // rows, their bindings to the tone stages' parameters, the hysteresis switch and the overflow
    // setting, and which tone stage each tone panel shows.
public:
    ui_panels::ToneControlsPanel* getToneControlsPanel() const noexcept { return toneControlsPanel.get(); }
    ui_panels::ToneOptionsPanel* getToneOptionsPanel() const noexcept { return toneOptionsPanel.get(); }
    ui_panels::CharacterControlsPanel* getCharacterControlsPanel() const noexcept
    {
        return characterControlsPanel.get();
    }
    ui_panels::CharacterOptionsPanel* getCharacterOptionsPanel() const noexcept
    {
        return characterOptionsPanel.get();
    }
    static constexpr std::uint8_t toneEditFocus = 2;
    static constexpr std::uint8_t characterEditFocus = 3;
    ToneSide getToneOptionsSide() const noexcept { return toneOptionsSide; }
    ToneSide getToneControlsSide() const noexcept { return toneControlsSide; }

    // Which tone dial shows what for the bound type; null where the type has no such dial.
    struct ToneDialRoles
    {
        ui_core::Rotary3DKnob* cutoff = nullptr;
        ui_core::Rotary3DKnob* resonance = nullptr;
        ui_core::Rotary3DKnob* gain = nullptr;
        ui_core::Rotary3DKnob* irMix = nullptr;
    };
    const ToneDialRoles& getToneDialRoles() const noexcept { return toneDialRoles; }
    bool areToneControlsInUse() const noexcept { return toneControlsInUse; }

    // The overflow box's choice (item id = mode + 1): one step when the mode changed, and the row,
    // the character chip and the layout brought in line either way.
    void handleOverflowModeSelected (int itemId);
    void toggleHysteresisWithUndo();
    void handleToneChipClicked (ToneSide side);
    // Replaces the tone options panel's nine bindings with those of the side's parameters.
    void bindToneOptionsPanel (ToneSide side);

private:
    void createToneAndCharacterPanels();
    void createToneControlsPanel();
    void createCharacterControlsPanel();
    void createToneOptionsPanel();
    void createCharacterOptionsPanel();
    void releaseToneAndCharacterBindings();
    void layOutFloatingChipPanels();
    void layoutModulatorAmountPanels();
    void bindToneControls (ToneSide side, int toneType);
    void showToneControlsForSide (ToneSide side);
    void refreshToneChipHighlight();
    void refreshCharacterHighlight();
    void syncHysteresisControls();
    void syncOverflowControls();
    void showBiasDragging (bool isDragging);
    int toneTypeOf (ToneSide side) const;

    struct DialBinding
    {
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        std::unique_ptr<ApvtsParamDragListener> dragListener;
    };

    std::unique_ptr<ui_panels::ToneControlsPanel> toneControlsPanel;
    std::unique_ptr<ui_panels::CharacterControlsPanel> characterControlsPanel;
    std::unique_ptr<ui_panels::ToneOptionsPanel> toneOptionsPanel;
    std::unique_ptr<ui_panels::CharacterOptionsPanel> characterOptionsPanel;
    ToneSide toneOptionsSide = ToneSide::pre;
    ToneSide toneControlsSide = ToneSide::pre;

    std::unique_ptr<ui_panels::InlineComboBoxAttachment> toneTypeAttachment;
    std::array<DialBinding, ui_panels::tone::boxCount> toneBoxBindings;
    std::array<DialBinding, 2> toneDialBindings;
    // The side and type the tone dials are bound to; -1 before the first binding.
    int boundToneSide = -1;
    int boundToneType = -1;
    ToneDialRoles toneDialRoles;
    bool toneControlsInUse = false;

    DialBinding biasKnobBinding, hysteresisWidthKnobBinding;
    std::array<DialBinding, ui_panels::character::boxCount> characterBoxBindings;
    std::unique_ptr<juce::ParameterAttachment> hysteresisWidthListener, hysteresisEnabledListener;

    //==============================================================================
    // Modulator slots and the chips of the settings strip: building the chips into the strip,
    // and keeping them in step with the parameters.
    void createSettingsChips();
    void refreshSlotDisplay (int slot);
    void syncSlotChipActive (int slot);
    bool slotHasDestinations (int slot) const;
    // A choice parameter's index, -1 when there is no such parameter.
    int currentChoice (const juce::String& parameterId) const;
    // Sets a parameter to a plain value as one gesture and one named step; nothing when it is there.
    void setParameterWithUndo (const juce::String& parameterId, float plainValue,
                               const juce::String& stepName);

    ui_core::ToneChip* preToneChip = nullptr;   // owned by the settings strip
    ui_core::ToneChip* postToneChip = nullptr;  // owned by the settings strip
    ui_core::ToneChip* characterChip = nullptr; // owned by the settings strip

    // The modulator panels and their bindings: the amount panels first, then per slot its options
    // panel with every control bound (each a no-op for a slot whose parameters are missing).
    void createModulatorAmountPanels (const ui_panels::ControlPanelStyle& style);
    void createModulatorSlotPanels (const ui_panels::ControlPanelStyle& style);
    void bindSlotControls (int slot);
    // Teardown: the bindings go before the panels they hold, and the chips stop calling in.
    void releaseModulatorBindings();
    void clearChipCallbacks();

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    // One slot's options panel and every binding of its controls. The panel goes first so that the
    // bindings, which hold its controls, go before it.
    struct SlotBindings
    {
        std::unique_ptr<ui_panels::ModulatorSlotPanel> panel;
        std::unique_ptr<SliderAttachment> envGain, envAttack, envRelease;
        std::unique_ptr<ui_panels::InlineComboBoxAttachment> envInput;
        std::unique_ptr<juce::ParameterAttachment> envInputListener;
        std::unique_ptr<SliderAttachment> envHighPass;
        std::unique_ptr<ui_panels::InlineComboBoxAttachment> lfoShape;
        std::unique_ptr<SliderAttachment> lfoRate;
        std::unique_ptr<ui_panels::InlineComboBoxAttachment> lfoUnits;
        std::unique_ptr<juce::ParameterAttachment> lfoUnitsListener;
        std::unique_ptr<ui_panels::LfoDivFlavorAttachment> lfoDivFlavor;
        std::unique_ptr<SliderAttachment> lfoPhase;
        std::unique_ptr<juce::ParameterAttachment> lfoShapeListener, typeListener;
        // Envelope gain, rise, fall and high-pass, LFO rate and phase.
        std::array<std::unique_ptr<ApvtsParamDragListener>, 6> dragListeners;
    };
    std::array<SlotBindings, 2> slotBindings;
    std::array<std::unique_ptr<ui_panels::ModulatorAmountPanel>, 2> modulatorAmountPanels;
    std::array<std::unique_ptr<SliderAttachment>, 2> modulatorAmountAttachments;
    std::array<std::unique_ptr<ApvtsParamDragListener>, 2> modulatorAmountDragListeners;
    std::array<ui_core::Rotary3DKnob*, 2> modulatorAmountKnobs {}; // inside the amount panels

    // Curve panel wiring, the curve preset tool and the hysteresis loop.
    double signalRangeShownMin = 0.0, signalRangeShownMax = 0.0;
    std::uint32_t signalRangeLastCounter = 0;
    int signalRangeStaleTicks = 0;
    float morphDragStartValue = 0.0f;
    float biasDragStartValue = 0.0f;
    bool biasWasReset = false;
    std::unique_ptr<kxd::HysteresisLoopVisualizer> hysteresisDisplay;
    bool hysteresisLoopShown = false;
    double hysteresisLastWidth = 0.0;
    std::uint64_t hysteresisLastVersion = ~std::uint64_t {};
    int hysteresisLoopComputations = 0;
    std::unique_ptr<Service::LocalBrowserSource> localBrowserSource;
    std::unique_ptr<Service::PresetBrowserController> laneBrowserController;
    std::unique_ptr<Gui::FileChooserLauncher> curvePresetChooser;
    std::unique_ptr<ui_core::ErrorOverlayPanel> errorOverlay;
    std::unique_ptr<DeleteConfirmDialogOverlay> curvePresetReplaceQuestion;
    ui_core::Rotary3DKnob* morphKnob = nullptr; // the lane mixer's
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> morphKnobAttachment;
    std::unique_ptr<ApvtsParamDragListener> morphKnobDragListener;

    // Settings area: the logo, the chip strip, the options row, and the mixer read-out with its
    // floating gain controls and the two pills. Declared last so that it goes first.
    void makeLogoButton();
    void makeSettingsStrip();
    void makeOptionsRow();
    void createMixerControls();
    void bindMixerKnobs();
    void makeGainLinkButton();
    void makeAutoNormalizeButton();
    void wireMixerDisplay();
    void makeMixerIndicatorPillbox();
    void makeDcBlockPillbox();
    void showMixerControls();
    void layOutMixerControlsPanel();
    void syncMixerSettingControls();
    void releaseMixerBindings();
    void clearMixerCallbacks();
    bool isPointerOver (const juce::Component* component) const;
    // Over a visible floating panel: the help of its held control, else nothing, so that the curve's
    // status text underneath does not show through. No value when the panel is hidden or elsewhere.
    std::optional<juce::String> floatingPanelTooltip (const juce::Component* panel,
                                                      const juce::String& pressedControlTooltip) const;

    int chipWidth = 0;
    ui_core::MixerDisplay* mixerDisplay = nullptr;            // owned by the settings strip
    std::unique_ptr<ui_core::IconButton> gainLinkButton;      // shown in the mixer controls panel
    std::unique_ptr<ui_core::TextButton> autoNormalizeButton; // likewise
    std::unique_ptr<ui_panels::MixerControlsPanel> mixerControlsPanel;
    std::array<ui_core::Rotary3DKnob*, 3> mixerKnobs {}; // input gain, output gain, mix; in the panel
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 3> mixerKnobAttachments;
    std::array<std::unique_ptr<ApvtsParamDragListener>, 3> mixerKnobDragListeners;

    // Edit focus, curve-display overlays and modulated displays: the tone response the post tone
    // stage's record shows, the focused modulator's view, and the knobs' modulated values.
public:
    static constexpr int toneResponseOverlayId = 100;
    static constexpr int envelopeOverlayId = 200;
    static constexpr int lfoOverlayId = 300;
    static constexpr int lfoPreviewPoints = 256;
    // Slot 0 or 1 whose modulator the views show: a hovered or held slot first, else the focus.
    int getFocusedModulatorSlot() const;
    // How often the tone response was written into the post stage's record.
    int getToneResponseComputations() const noexcept { return toneResponseComputations; }
    const std::array<double, lfoPreviewPoints>& getLfoPreview (int slot) const noexcept
    {
        return lfoPreviews[(size_t) (slot & 1)].table;
    }

private:
    void updateToneResponseOverlayVisibility();
    void installToneResponseOverlay();
    void syncModulatedKnobValues();
    void showModulatedValue (ui_core::Rotary3DKnob* knob, const juce::String& baseId,
                             const juce::String& depth1Id, const juce::String& depth2Id, double min,
                             double max);
    void refreshModulatorOverlay();
    void rebuildModulatorOverlay();
    bool updateLfoPreview (int slot);
    bool isSlotChipOn (int slot) const;

    struct LfoPreview
    {
        std::array<double, lfoPreviewPoints> table {};
        int shape = -1;
        std::uint32_t seed = 0;
        double cycle = -1.0;
        std::atomic<std::uint64_t> version { 0 };
    };
    std::array<LfoPreview, 2> lfoPreviews;
    std::array<double, 2> lfoMarkerPositions {};
    std::optional<kxd::tone_response::Inputs> lastToneResponseInputs;
    std::atomic<std::uint64_t> toneResponseVersion { 0 };
    int toneResponseComputations = 0;
    juce::String toneResponseImpulsePath; // the file impulseResponseCurveDb was last computed from
    int modulatorViewSlot = -2;
    int modulatorViewType = -2;
    double modulatorViewAmount = -1.0;
    double lastLfoPhaseMark = -1.0;
    std::int32_t lastHistoryWriteMark = -1;
    std::uint64_t lastHistoryCounterMark = ~std::uint64_t {};

    // The dial value card: a double-click on a main dial types its value and both slot depths.
public:
    ui_components::DialValueEditCard* getDialEditCard() const noexcept { return dialEditCard.get(); }

private:
    void wireDialEditCardCallbacks();
    void openDialEditCard (ui_core::Rotary3DKnob& dial, const char* valueId, const char* slot1DepthId,
                           const char* slot2DepthId, const juce::String& title);
    void openToneDialEditCard (bool firstDial);
    bool isSlotModulatorOn (int slot) const;

    std::unique_ptr<ui_components::DialValueEditCard> dialEditCard;

    // Modulation-depth rings: while a slot has the focus (or is hovered) every modulatable dial
    // shows a ring bound to that slot's depth of its parameter, one named step per drag.
public:
    static constexpr int depthRingCount = 12;
    int getBoundModDepthSlot() const noexcept { return boundModDepthSlot; }

private:
    void bindModDepthRings (int slot);
    void refreshModDepthRings();
    void releaseModDepthRings();

    struct DepthRingBinding
    {
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
        std::unique_ptr<ApvtsParamDragListener> dragListener;
        ui_core::Rotary3DKnob* dial = nullptr; // the dial whose ring the listener is on
    };
    std::array<DepthRingBinding, depthRingCount> depthRingBindings;
    int boundModDepthSlot = -2;

    // Top strip, undo display and keyboard shortcuts: the strip's items (owned by the strip) and
    // the steps that answer them and keep them in step with the processor.
public:
    ui_core::InlineComboBox* getOversamplingSelector() const noexcept { return oversamplingSelector; }
    Gui::PresetPanel* getPresetPanel() const noexcept { return presetPanel; }
    ui_core::IconButton* getUndoButton() const noexcept { return undoButton; }
    ui_core::IconButton* getRedoButton() const noexcept { return redoButton; }
    juce::Component* getMenuButton() const noexcept { return menuButton; }

private:
    void addOversamplingSelector();
    void handleOversamplingChoice (int itemId);
    void addPresetBar();
    void stepPresetBarPreset (int step);
    void refreshPresetBar();
    void refreshUndoRedoButtons();
    void handleUndoStateChanged (const tfe::events::UndoStateChanged& event);
    void syncSettingsControls();
    void handleStateRestored();
    void followStoredEditingTool();
    void refreshPresetToolName();
    void syncTopLevelBrowserSelection();
    void clearTopStripCallbacks();

    ui_core::InlineComboBox* oversamplingSelector = nullptr;
    Gui::PresetPanel* presetPanel = nullptr;
    ui_core::IconButton* undoButton = nullptr;
    ui_core::IconButton* redoButton = nullptr;
    tfe::SubscriptionToken undoStateSubscription;

    //==============================================================================
    // Community account and upload flows, and the update check.
public:
    // The logo menu's "Check for Updates...": nothing while a check is running.
    void checkForUpdates();
    // The logo menu's "Manage Account...": nothing while the account dialog is open.
    void showManageAccountDialog();
    // Publishes the controller's selected local preset; the panel, when given, shows the outcome.
    void requestUpload (Service::PresetBrowserController& controller, Gui::PresetBrowserPanel* panel);
    // Opens the sign-in dialog and runs `then` after an approved sign-in; with a sign-in dialog
    // already open, `then` is dropped.
    void launchDeviceAuthThen (std::function<void()> then);
    // The desktop opener of the update dialog's Download button; tests put their own in its place.
    void setUpdateOpener (std::unique_ptr<Gui::ExternalOpener> opener);
    // Where the update check asks; the maker's host unless a test points it elsewhere.
    void setUpdateCheckBaseUrl (const juce::String& baseUrl) { updateCheckBaseUrl = baseUrl; }

    Service::ZarvelCommunityClient* getCommunityClient() const noexcept { return communityClient.get(); }
    Service::CommunityCatalogStore* getCatalogStore() const noexcept { return catalogStore.get(); }
    Gui::DeviceAuthOverlay* getDeviceAuthOverlay() const noexcept { return deviceAuthOverlay.get(); }
    Gui::ManageAccountOverlay* getAccountOverlay() const noexcept { return accountOverlay.get(); }
    kxd::update_check::UpdateCheckOverlay* getUpdateOverlay() const noexcept { return updateOverlay.get(); }
    kxd::update_check::UpdateCheckThread* getUpdateCheckThread() const noexcept
    {
        return updateCheckThread.get();
    }

    // The client name a sign-in sends for this computer.
    static juce::String signInClientName (const juce::String& hostName);

private:
    void buildZarvelCommunityClient();
    void fetchProfileAndUpdateUI();
    void applyProfileResult (const Service::ProfileResult& result);
    void signOutOfCommunity();
    void closeAccountDialog();
    void showUpdateOverlay();
    void dismissUpdateOverlay();
    void handleUpdateCheckResult (const juce::String& reply, const juce::String& runningVersion);
    void stopUpdateCheck();
    // Gives a browser controller the client, the catalogue and its own online source.
    void connectBrowserToCommunity (Service::PresetBrowserController& browser,
                                    Service::CommunityBrowserSource* source);
    // The shared catalogue's events reach both browsers.
    void forwardCatalogEventsToBrowsers();
    void detachCommunityCallbacks();

    std::unique_ptr<Gui::DeviceAuthOverlay> deviceAuthOverlay;
    std::unique_ptr<Gui::ManageAccountOverlay> accountOverlay;
    std::unique_ptr<kxd::update_check::UpdateCheckOverlay> updateOverlay;
    std::unique_ptr<kxd::update_check::UpdateCheckThread> updateCheckThread;
    std::unique_ptr<Gui::ExternalOpener> updateOpener;
    juce::String updateCheckBaseUrl;

    //==============================================================================
    // Preset browsers and library index, file drag-and-drop import, and the impulse-response
    // pill box with the response curve the tone overlay shows.
public:
    KXD::IR::IRPresetPillbox* getImpulseResponsePillbox() const noexcept { return irPillbox.get(); }
    // The chooser the pill box's name opens; tests put their own in its place.
    void setImpulseResponseChooser (std::unique_ptr<Gui::FileChooserLauncher> chooser);
    const KXD::IR::CurveDb& getImpulseResponseCurveDb() const noexcept { return impulseResponseCurveDb; }
    // Recomputes the response curve from an impulse-response file over the post tone stage's
    // display frequencies; flat 0 dB when the file cannot be read or the stage is missing.
    void updateImpulseResponseCurve (const juce::File& file);
    void stepFactoryImpulseResponse (int step);
    void refreshImpulseResponseLabel();

    Service::PresetBrowserController* getTopLevelBrowserController() const noexcept
    {
        return topLevelBrowserController.get();
    }
    Gui::PresetBrowserPanel* getTopLevelBrowserPanel() const noexcept { return topLevelBrowserPanel.get(); }
    Gui::PresetBrowserPanel* getLaneBrowserPanel() const noexcept { return laneBrowserPanel.get(); }
    bool isFileDragHovering() const noexcept { return isFileDragOver; }
    // Where the full-patch browser sits: under the top strip, down to the curve panel's handle.
    juce::Rectangle<int> getBrowserOverlayBounds() const;
    // The preset bar's arrows while the full-patch browser is open (with wrap-around); false when
    // it is closed.
    bool stepTopLevelBrowserSelection (int step);
    // The preset tool's arrow keys while the lane browser is open; no wrap-around.
    void stepLaneBrowserSelection (int step);

private:
    void wireTopLevelBrowserController();
    void wireLaneBrowserController();
    void ensureTopLevelBrowserOverlay();
    void closeTopLevelBrowserOverlay();
    void wireTopLevelBrowserPresetPanelSearch();
    void ensureLaneBrowserOverlay();
    void closeLaneBrowserOverlay();
    void wireLaneBrowserPresetToolSearch();
    // Loads a local or downloaded file of the full-patch browser; a file that does not load leaves
    // the processor alone and says why on the browser's status line.
    void loadFileFromTopLevelBrowser (const juce::File& file);
    void previewIntoProcessor (const juce::MemoryBlock& bytes, const Service::BrowserItem& item);
    void takeItemArtistAndDescription (const Service::BrowserItem& item);
    void showBrowserStatus (const juce::String& text);
    void showCurvePresetOnTool (const juce::File& file);

    static bool isLoadableDroppedFile (const juce::String& path);
    void importDroppedPluginPresets (const juce::Array<juce::File>& files);
    juce::File resolveDropTargetFolder (const juce::File& file);
    static juce::File folderFromOpenBrowser (const Service::PresetManager& manager,
                                             const Service::PresetBrowserController* browser);
    static juce::File copyDroppedFileInto (const juce::File& file, const juce::File& folder);

    void clearBrowserCallbacks();
    void wireIRPillbox();
    void openIRFileChooser();

    // Declared after the controllers they show, so that they go first.
    std::unique_ptr<Service::PresetBrowserController> topLevelBrowserController;
    std::unique_ptr<Gui::PresetBrowserPanel> topLevelBrowserPanel;
    std::unique_ptr<Gui::PresetBrowserPanel> laneBrowserPanel;
    bool switchingToTopLevelBrowser = false;
    bool lastBrowserLoadSucceeded = false;

    std::unique_ptr<KXD::IR::IRPresetPillbox> irPillbox;
    std::unique_ptr<Gui::FileChooserLauncher> irFileChooser;
    KXD::IR::CurveDb impulseResponseCurveDb {};
    KXD::IR::ImpulseResponseAnalyser impulseResponseAnalyser;

    // Theme customisation and the logo menu.
public:
    // Builds the menu below the menu icon, replacing one still open.
    void showLogoMenu();
    void closeLogoMenu();
    juce::Component* getLogoMenu() const noexcept { return logoMenu.get(); }
    // Opens the colour box over the editor with the theme in force now.
    void showThemeOverlay();
    // Gives every themed part of the editor its style from the current theme, then repaints.
    void refreshTheme();
    ui_core::ThemeOverlayPanel* getThemeOverlay() const noexcept;
    // Where "Online Manual" sends the browser.
    static juce::String onlineManualUrl();

private:
    void wireLogoMenu();
    void clearLogoMenuCallbacks();
    void runLogoMenuItem (kxd::logo_menu::Item item);
    void openOnlineManual();
    void closeThemeOverlay();

    std::unique_ptr<kxd::EditorThemeOverlay> themeOverlay;
    std::unique_ptr<Gui::ExternalOpener> manualOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessorEditor)
};
