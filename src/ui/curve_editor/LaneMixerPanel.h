#pragma once

#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/EditingToolBase.h"
#include "ui/kit/ComboBoxPopupLookAndFeel.h"
#include "ui/kit/CompactComboBox.h"
#include "ui/kit/CustomScrollBarLookAndFeel.h"
#include "ui/kit/DepthThumb.h"
#include "ui/kit/HarmonicBalanceDisplay.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/VerticalSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace transfer_function_editor
{
class LaneValueEditCard;

// The lane mixer: one fader per lane for the lane's amount, with a depth thumb beside it and the
// lane's label underneath, in a strip that scrolls sideways; the mixer-mode box, the Morph knob and
// the buttons that add and remove lanes. The panel owns the faders and thumbs; its lane strip
// (SliderContainer, LaneSliderContainer.h) places them and owns the labels. Every drag writes the
// lane model live through the controller and becomes one named undo step; a 33 ms timer brings the
// faders back in step with changes made elsewhere. Message thread only.
class LaneMixerPanel : public EditingToolBase,
                       private juce::Slider::Listener,
                       private juce::ScrollBar::Listener,
                       private juce::Timer
{
public:
    using Faders = std::vector<std::unique_ptr<ui_core::VerticalSlider>>;
    using Thumbs = std::vector<std::unique_ptr<ui_core::DepthThumb>>;

    class SliderContainer;

    // A viewport that reports every change of its visible area.
    class ScrollNotifyViewport : public juce::Viewport
    {
    public:
        std::function<void()> onVisibleAreaChanged;
        void visibleAreaChanged (const juce::Rectangle<int>&) override
        {
            if (onVisibleAreaChanged)
                onVisibleAreaChanged();
        }
    };

    static constexpr int refreshIntervalMs = 33;
    static constexpr int maxLanes = 100;

    explicit LaneMixerPanel (Controllers::CurveEditorController& controller);
    ~LaneMixerPanel() override;

    // The user picked a mixer mode: 0 Blend, 1 Scan, 2 Series.
    std::function<void (int)> onMixerModeChanged;
    // The model's current mixer mode, read after a rebuild.
    std::function<int()> getMixerMode;
    // True when the panel entered Scan mode, false when it left it.
    std::function<void (bool)> onCollapsedChanged;
    // Scan mode: the user asked for the morph position that shows one lane.
    std::function<void (double)> onScanPositionRequested;

    // The mouse buttons held right now. A drag whose release never arrived is committed once two
    // refreshes in a row see no button down; tests replace the reading of the real pointer.
    std::function<juce::ModifierKeys()> currentMouseButtons = []
    { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    // Called once, by the panel that owns the mixer: starts hover tracking and the refresh timer.
    void activate (const Snapshot& snapshot) override;
    juce::String getStatusText() const override;
    void applyTheme() override;

    // Shows the mode (0 Blend, 1 Scan, 2 Series) without reporting it.
    void showMixerMode (int mode);
    // Faders, thumbs, fills and tooltips follow the model; rebuilds only when the lane count changed.
    void refreshFromModel();
    // While enabled the thumbs show and edit the slot's (0 or 1) modulation depth.
    void setModulationSlotMode (bool enabled, int slot);
    bool isInModulationSlotMode() const noexcept { return isModulationSlotMode; }
    int getModulationSlot() const noexcept { return modulationSlot; }

    bool isCollapsed() const noexcept { return isScanMode; }

    ui_core::Rotary3DKnob& getMorphKnob() noexcept { return morphKnob; }
    ui_core::CompactComboBox& getModeBox() noexcept { return modeBox; }
    ui_core::IconButton& getAddButton() noexcept { return addButton; }
    ui_core::IconButton& getRemoveButton() noexcept { return removeButton; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }
    ScrollNotifyViewport& getViewport() noexcept { return viewport; }
    SliderContainer& getContainer() noexcept { return *container; }
    LaneValueEditCard& getValueCard() noexcept { return *valueCard; }
    ui_components::HarmonicBalanceDisplay* getHarmonicBalanceDisplay() const noexcept
    {
        return balanceDisplay.get();
    }
    int getLaneCount() const noexcept { return laneCount; }
    ui_core::VerticalSlider* getFader (int lane) const noexcept;
    ui_core::DepthThumb* getThumb (int lane) const noexcept;
    int getHoveredLane() const noexcept { return hoveredLane; }

    // The knob's menu, built as it is shown; each entry's action is what picking it does.
    juce::PopupMenu buildMorphKnobMenu();

    void resized() override;

private:
    class SliderMouseTracker;
    class SliderFocusListener;
    class MorphKnobHoverListener;

    // Construction steps.
    void createFadersAndThumbs();
    void createViewportAndScrollBar();
    void createButtons();
    void createModeBox();
    void createMorphKnob();
    void createValueCard();
    void updateButtonStates();

    // Lanes.
    void rebuildSliders();
    void styleThumb (ui_core::DepthThumb& thumb) const;
    void wireSliderDepthCallbacks();
    void createMouseTrackers();
    int laneOfFader (const juce::Slider* slider) const;
    double thumbDepthFor (int lane) const;
    juce::String depthStepName() const;
    void finishDepthDrag();
    void laneHoverChanged (int lane, bool entered);

    // Fills and tooltips.
    void updateEffectiveLevels (double morphValue, int laneToSkip);
    void updateEffectiveLevel (int lane, double morphValue);
    void updateMorphKnobTooltip();
    void updateSliderTooltips();

    // The value card.
    void showValueCard (int lane, bool focusDepth);
    void commitCardBase (int lane, double value);
    void commitCardDepth (int lane, double value);
    void closeValueCard();

    // Modes, the knob and the lanes' right-clicks.
    void modeBoxChanged (int id);
    void applyMorphModeLayout();
    void morphKnobValueChanged();
    void showMorphKnobContextMenu();
    void handleMorphKnobMenuResult (int result);
    void laneRightClicked (int lane);
    void laneLabelClicked (int lane);
    void checkForLostRelease();

    void updateScrollBar();
    void scrollToShow (juce::Component& focused);

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void timerCallback() override;

    int laneCount = 0;
    Faders faders;
    Thumbs thumbs;
    int hoveredLane = -1;
    int draggingLane = -1;
    int depthDragLane = -1;
    bool isScanMode = false;
    bool isModulationSlotMode = false;
    int modulationSlot = 0;
    bool isMorphKnobDragging = false;
    int stuckDragTicks = 0;
    bool isActive = false;

    ScrollNotifyViewport viewport;
    std::unique_ptr<SliderContainer> container;
    juce::ScrollBar scrollBar { false };
    ui_core::CustomScrollBarLookAndFeel scrollBarLookAndFeel;
    std::unique_ptr<SliderFocusListener> focusListener;
    ui_core::IconButton addButton { "addLane" };
    ui_core::IconButton removeButton { "removeLane" };
    ui_core::CompactComboBox modeBox { {} };
    ui_core::Rotary3DKnob morphKnob;
    juce::String morphKnobTooltip; // the knob's tooltip as last set, readable in const code
    std::unique_ptr<MorphKnobHoverListener> knobHoverListener;
    ui_core::ComboBoxPopupLookAndFeel menuLookAndFeel;
    std::unique_ptr<LaneValueEditCard> valueCard;
    std::unique_ptr<ui_components::HarmonicBalanceDisplay> balanceDisplay;
    std::vector<std::unique_ptr<SliderMouseTracker>> mouseTrackers;
    tfe::SubscriptionToken laneCountToken, selectionToken, harmonicsToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneMixerPanel)
};
} // namespace transfer_function_editor
