#pragma once

#include "editing/CurveEditorController.h"
#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/LaneLabelButton.h"
#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace transfer_function_editor
{
// The lane strip: the content of the mixer's scrolling view. It places one column per lane (the
// lane's fader, its depth thumb to the right, its label underneath), selects lanes from the
// labels, renames them inline, and in Scan mode shows on the labels which two lanes the morph
// position crossfades. The faders and thumbs belong to the panel; the strip owns the labels and
// the rename editor. Message thread only.
class LaneMixerPanel::SliderContainer : public juce::Component
{
public:
    SliderContainer (Controllers::CurveEditorController& controller, Faders& faders, Thumbs& thumbs);
    ~SliderContainer() override;

    // A right-button press on lane i's fader.
    std::function<void (int)> onSliderRightClicked;
    // A click on lane i's label, after the label changed the selection.
    std::function<void (int)> onLabelClicked;

    // Set by the panel before updateScanHighlight.
    double scanPosition = 0.0;
    bool isScanHighlightOn = false;

    // Children, labels and listeners made again for the current faders, thumbs and lanes.
    void rebuildLabels();
    // Every label's toggle state becomes (its index is the lane), without notification.
    void setSelectedLabel (int laneIndex);
    // Shows every thumb, at depth 0 too, or hides them all.
    void setMorphHighlight (bool on);
    // Thumbs take their lane's depth (a modulation slot's in modulation slot mode, else the blend
    // depth) and their fader's value; the skipped lane's thumb is left alone.
    void refreshDepthThumbs (int laneToSkip, bool modulationSlotMode, int slot);
    void updateScanHighlight();

    void beginInlineRename (int laneIndex);
    void finishInlineRename (bool commit);

    // The lane's custom name, else its index counted from 0.
    juce::String getLaneLabelText (int laneIndex) const;

    int getNumLabels() const noexcept { return (int) labels.size(); }
    LaneLabelButton* getLabel (int index) const;
    ui_core::TextEditor* getRenameEditor() const noexcept { return renameEditor.get(); }
    int getRenameIndex() const noexcept { return renameIndex; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    static constexpr int labelHeight = 16;

private:
    class LabelMouseListener;
    class SliderSoloListener;

    void labelClicked (int laneIndex);
    void labelPressed (int laneIndex, bool rightButton);
    void applyLabelColours (LaneLabelButton& label) const;
    void setLabelHighlight (LaneLabelButton& label, std::optional<double> weight) const;
    int thumbColumnWidth() const;
    bool fadersVisible() const;
    void layoutLanes (double laneWidth, int thumbColumn);
    int laneIndexOfId (int laneId) const;
    void clearChildren();

    Controllers::CurveEditorController& controller;
    Faders& faders;
    Thumbs& thumbs;
    std::vector<std::unique_ptr<LaneLabelButton>> labels;
    std::vector<std::unique_ptr<LabelMouseListener>> labelListeners;
    std::vector<std::unique_ptr<SliderSoloListener>> faderListeners;
    std::unique_ptr<ui_core::TextEditor> renameEditor;
    int renameIndex = -1;
    // The renamed lane by its id: a lane added or removed meanwhile moves its index, never its id.
    int renameLaneId = 0;
    bool suppressNextLabelClick = false;
    tfe::SubscriptionToken selectionToken, renameToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderContainer)
};
} // namespace transfer_function_editor
