#pragma once

#include "editing/CurveEditorController.h"
#include "editing/MagicCommandHandler.h"
#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/MorphEditTool.h"
#include "ui/curve_editor/ResizeHandle.h"
#include "ui/curve_editor/SolidImageSplit.h"
#include "ui/curve_editor/ToolCoordinator.h"
#include "ui/curve_editor/ToolbarMenuBuilder.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/EditorPanel.h"
#include "ui/kit/ComboBoxPopupLookAndFeel.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/styles/TransferFunctionPanelStyle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace transfer_function_editor
{
// The curve-editing view of the editor window: the lane mixer on top, the tool row with the tool
// and option buttons and the active tool's widgets, the resize handle and the curve display. It
// owns the tool coordinator (registered in the controller for exactly its own lifetime), keeps its
// buttons in step with the controller's events and animates the heights of the lane mixer and the
// tool row. Message thread only. The timer is the 16 ms section animation.
class TransferFunctionPanel : public juce::Component,
                              private Controllers::CurveEditorController::SymmetrySettingsListener,
                              public juce::Timer
{
public:
    using GridStrength = UI::ToolbarMenuBuilder::GridStrength;

    // Heights and the lane mixer's collapsed state kept while one of the editor's browsers covers
    // part of the panel, so that closing it can put the layout back.
    struct SavedLayout
    {
        std::optional<int> laneMixerHeight;
        std::optional<int> toolRowHeight;
        bool laneMixerCollapsed = false;
    };

    // The clock paces the spline tool's drag steps.
    explicit TransferFunctionPanel (
        Controllers::CurveEditorController& controller,
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~TransferFunctionPanel() override;

    std::function<void (GridStrength)> onGridStrengthChanged;
    // After every relayout caused by a resize drag or an animation step.
    std::function<void()> onLayoutChanged;

    // Section heights.
    void animateSectionHeights (int laneMixerTarget, int toolRowTarget);
    void animateToDefaultSectionHeights();
    void applyDefaultSectionHeights();
    void setMinimumLaneMixerHeight (int height);
    void setLaneBrowserMode (bool shouldBeOn);
    int getLaneMixerHeight() const noexcept { return laneMixerHeight; }
    int getToolRowHeight() const noexcept { return toolRowHeight; }
    int getDefaultToolRowHeight() const;
    bool isAnimating() const noexcept { return animationProgress < 1.0; }
    // Puts a component into the tool row's browser slot; null removes the one there.
    void setLaneBrowserPanel (juce::Component* browser);
    // The handle between the upper sections and the display, in this panel's coordinates.
    juce::Rectangle<int> getResizeHandleBounds() const;

    // The editor's two browser layouts. The lane (curve preset) browser takes the tool row's
    // browser slot and the resize handle then resizes the tool row; the full-patch browser lies
    // over the curve area and needs a tall lane mixer behind it.
    void showLaneBrowserLayout (juce::Component* browser);
    void hideLaneBrowserLayout (bool animated);
    void showFullPatchBrowserLayout();
    void hideFullPatchBrowserLayout();
    const SavedLayout& getLaneBrowserLayout() const noexcept { return laneBrowserLayout; }
    const SavedLayout& getFullPatchBrowserLayout() const noexcept { return fullPatchBrowserLayout; }

    // Display settings.
    void setGridStrength (GridStrength strength);
    GridStrength getGridStrength() const noexcept { return gridStrength; }
    void setDisplayScale (int scale); // 0 Linear, 1 Log
    bool isLogDisplayScale() const noexcept { return logDisplayScale; }
    void setGridSize (double size, const juce::String& undoName);

    // The selected lane's preview, x and y in [-1, 1]; only the y values are drawn, spread evenly.
    void setLanePreviewCurve (const std::vector<juce::Point<double>>& points);

    juce::String getStatusText() const;

    void applyTheme (const ui_core::TransferFunctionPanelStyle& newStyle);
    const ui_core::TransferFunctionPanelStyle& getStyle() const noexcept { return style; }

    void refreshEditingToolButtons();

    // A brush type (0 Standard .. 4 Texture) or size (0 Small .. 2 Large) chosen in the brush
    // menus: the button shows it, the controller's brush takes it (a new strategy and the size's
    // preset), the display's brush circle follows. Not undo steps; unknown values are ignored.
    void selectBrushType (std::uint8_t type);
    void selectBrushSize (std::uint8_t size);
    std::uint8_t getSelectedBrushType() const noexcept { return selectedBrushType; }
    std::uint8_t getSelectedBrushSize() const noexcept { return selectedBrushSize; }

    ui_core::WaveformVisualizer* getVisualizer() const noexcept { return visualizer.get(); }
    ToolCoordinator* getToolCoordinator() const noexcept { return coordinator.get(); }
    LaneMixerPanel* getLaneMixerPanel() const noexcept { return laneMixerPanel.get(); }
    ui_panels::EditorPanel* getToolRow() const noexcept { return toolRow.get(); }
    bool isMorphEditActive() const noexcept { return morphEditActive; }
    MorphEditTool* getMorphEditTool() const noexcept { return morphEditTool.get(); }

    void resized() override;
    void paint (juce::Graphics& g) override;

    // Pop-up menus, shown asynchronously; a pick that arrives after the panel has gone is dropped.
    // The context menus open at the event's screen position.
    void showVisualizerContextMenu (const juce::MouseEvent& event);
    // Offers "Remove morph gesture" for an anchor of the selected lane that carries a gesture, else
    // the display's context menu.
    void showMorphEditContextMenu (const juce::MouseEvent& event, int anchorIndex);
    void showBrushMenu();
    void showBrushSizeMenu();
    void showMagicCommandsMenu();

    // What a pick does, by item id; the ids are those of UI::ToolbarMenuBuilder.
    void handleVisualizerMenuResult (int id);
    void handleBrushMenuResult (int id);
    void handleBrushSizeMenuResult (int id);
    // On the lane selected when the pick arrives; none selected: nothing changes.
    void handleMagicCommand (int id);
    // Re-checks that the lane and the anchor still exist and the anchor still carries a gesture.
    void handleMorphGestureMenuResult (int id, int lane, int anchorIndex);
    UI::ToolbarMenuBuilder::VisualizerMenuState getVisualizerMenuState() const;
    bool isSumCurveShown() const noexcept { return showSumCurve; }

private:
    void timerCallback() override;
    void symmetrySettingsChanged() override;

    // Construction steps.
    void setupEditingToolButtons();
    void setupEditorOptionButtons();
    void setupHarmonicResizeHandle();
    void styleLookAndFeels();

    // Buttons and tools.
    void handleToolButtonClick (EditingTool tool, const juce::String& undoName);
    void handleSplineButtonClick();
    void handleSnapButtonClick();
    void handleMorphEditButtonClick();
    void updateOptionButtons();
    void updateMorphEditToolBounds();
    void updateModeComponentsVisibility();
    void switchMorphEditOff();
    void updateBrushCursor();
    void showMenu (juce::PopupMenu menu, juce::Component* target,
                   std::optional<juce::Point<int>> screenPosition,
                   ui_core::ComboBoxPopupLookAndFeel& lookAndFeel,
                   std::function<void (TransferFunctionPanel&, int)> onResult);
    bool isToolActive (EditingTool tool) const;
    bool hasSelectedLane() const;
    // Hands the spline tool the display's plot, scale flags and a pick radius for the main screen.
    void layOutSplineTool (SplineTool& tool);

    // Controller events.
    void handleLaneSelectionChanged (const tfe::events::LaneSelectionChanged& event);
    void handleSplineChanged (const tfe::events::SplineChanged& event);
    void handleSettingsChanged (const tfe::events::SettingsChanged& event);
    void updateSnapGridDisplay();

    // Layout.
    int maximumLaneMixerHeight (int availableForMixer) const;
    int laneMixerSpace() const;
    int laneBrowserToolRowHeight() const;
    void beginResizeDrag();
    void handleResizeDrag (int dy);
    void relayOutAndNotify();

    // Painting.
    void renderBackgroundImage (float scale);
    void paintBackground (juce::Graphics& g) const;
    juce::String getHoverCoordinatesText() const;

    Controllers::CurveEditorController& controller;
    ui_core::TransferFunctionPanelStyle style;

    std::unique_ptr<ui_core::WaveformVisualizer> visualizer;
    std::unique_ptr<ToolCoordinator> coordinator;
    std::unique_ptr<LaneMixerPanel> laneMixerPanel; // joins once the lane mixer is built
    std::unique_ptr<Handlers::MagicCommandHandler> magicCommandHandler;
    std::unique_ptr<ui_panels::EditorPanel> toolRow;
    std::array<std::unique_ptr<ui_core::IconButton>, 5> toolButtons; // indexed by EditingTool
    std::unique_ptr<ui_core::IconButton> snapButton;
    std::unique_ptr<ui_core::IconButton> brushSelectorButton;
    std::unique_ptr<ui_core::IconButton> brushSizeButton;
    std::unique_ptr<ui_core::IconButton> magicCommandsButton;
    std::unique_ptr<ui_core::IconButton> oddSymmetryButton;
    std::unique_ptr<ui_core::IconButton> morphEditButton;
    std::unique_ptr<MorphEditTool> morphEditTool;
    std::unique_ptr<ResizeHandle> resizeHandle;

    juce::Array<juce::Component*> leftGroup;
    juce::Array<juce::Component*> rightGroup;

    // The context and magic commands menus, the brush menu, the brush size menu.
    std::array<ui_core::ComboBoxPopupLookAndFeel, 3> popupLookAndFeels;

    bool morphEditActive = false;
    bool splineToolActive = false;
    std::uint8_t selectedBrushType = 0;
    std::uint8_t selectedBrushSize = 1;
    bool showSumCurve = true;
    GridStrength gridStrength = GridStrength::Faint;
    bool logDisplayScale = false;

    int laneMixerHeight = 0;
    int toolRowHeight = 0;
    int minimumLaneMixerHeight = 0;
    bool laneBrowserMode = false;
    int dragStartLaneMixerHeight = 0;
    int dragStartToolRowHeight = 0;
    int animationStartLaneMixer = 0, animationTargetLaneMixer = 0;
    int animationStartToolRow = 0, animationTargetToolRow = 0;
    int animationStep = 12;
    double animationProgress = 1.0;
    std::optional<int> savedLaneMixerHeight; // from the first lane selection until it is cleared
    SavedLayout laneBrowserLayout;
    SavedLayout fullPatchBrowserLayout;

    tfe::SubscriptionToken settingsChangedToken;
    tfe::SubscriptionToken splineChangedToken;
    tfe::SubscriptionToken laneSelectionChangedToken;

    juce::Image backgroundImage;
    // The image's opaque fill drawn as one rectangle: blending the whole image on every paint costs
    // more than the rest of a full repaint of the panel.
    ui_core::SolidImageSplit backgroundSplit;
    float backgroundScale = 0.0f;
    bool backgroundValid = false;

    JUCE_DECLARE_NON_COPYABLE (TransferFunctionPanel)
};
} // namespace transfer_function_editor
