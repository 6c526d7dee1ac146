/*
 * Lays out the lane strip's children: the faders, one label button per lane, and the depth thumbs
 * in front of them. The fader and thumb vectors belong to the panel; the container holds only
 * references. rebuildLabels recreates every child and its mouse listeners and resubscribes to lane
 * selection and rename events, so it must follow any change to those vectors. A label selects its
 * lane on left click and starts an inline rename on right press or double-click; a right-click on
 * a fader goes out through onSliderRightClicked. In Scan mode updateScanHighlight tints the labels
 * the scan position crossfades between, and refreshDepthThumbs copies model depths and fader
 * values onto the thumbs.
 */
#include "ui/curve_editor/LaneSliderContainer.h"

#include "ui/kit/ColorTokens.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace transfer_function_editor
{
namespace
{
// Alpha byte for a selected label's background tint.
constexpr juce::uint8 toggledBackgroundAlpha = 0x26;
// The Scan background alpha is the weight times this, so a label with full weight gets 0.3.
constexpr double scanBackgroundAlphaPerWeight = 0.3;

juce::Colour withClampedAlpha (juce::Colour colour, double alpha)
{
    // The alpha is clamped to 0..1 before the conversion to float.
    return colour.withAlpha ((float) juce::jlimit (0.0, 1.0, alpha));
}

// A mouse listener on one component for as long as both live: it stops listening in its
// destructor unless the component went first.
class FollowingMouseListener : public juce::MouseListener
{
public:
    explicit FollowingMouseListener (juce::Component& componentToFollow)
        : followed (&componentToFollow)
    {
        followed->addMouseListener (this, false);
    }
    ~FollowingMouseListener() override
    {
        if (auto* component = followed.getComponent())
            component->removeMouseListener (this);
    }

private:
    // Becomes null if the component is deleted first, so the destructor then skips the removal.
    juce::Component::SafePointer<juce::Component> followed;
};
} // namespace

class LaneMixerPanel::SliderContainer::LabelMouseListener : public FollowingMouseListener
{
public:
    LabelMouseListener (SliderContainer& ownerToUse, juce::Component& label, int laneToUse)
        : FollowingMouseListener (label)
        , owner (ownerToUse)
        , lane (laneToUse)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // The press goes to labelPressed, which decides whether the coming click is swallowed.
        owner.labelPressed (lane, e.mods.isRightButtonDown());
    }
    void mouseDoubleClick (const juce::MouseEvent&) override { owner.beginInlineRename (lane); }

private:
    SliderContainer& owner;
    int lane;
};

class LaneMixerPanel::SliderContainer::SliderSoloListener : public FollowingMouseListener
{
public:
    SliderSoloListener (SliderContainer& ownerToUse, juce::Component& fader, int laneToUse)
        : FollowingMouseListener (fader)
        , owner (ownerToUse)
        , lane (laneToUse)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // A right press on a fader is reported only when a handler is set.
        if (e.mods.isRightButtonDown() && owner.onSliderRightClicked)
            owner.onSliderRightClicked (lane);
    }

private:
    SliderContainer& owner;
    int lane;
};

// The fader and thumb vectors are only referenced, so they must outlive the container.
LaneMixerPanel::SliderContainer::SliderContainer (Controllers::CurveEditorController& controllerToUse,
                                                  Faders& fadersToPlace, Thumbs& thumbsToPlace)
    : controller (controllerToUse)
    , faders (fadersToPlace)
    , thumbs (thumbsToPlace)
{
}

LaneMixerPanel::SliderContainer::~SliderContainer()
{
    // Taking the editor away must rename nothing.
    finishInlineRename (false);
    // Label listeners go before the labels they follow.
    clearChildren();
}

LaneLabelButton* LaneMixerPanel::SliderContainer::getLabel (int index) const
{
    // Returns null for an index outside the labels, such as -1.
    return index >= 0 && index < (int) labels.size() ? labels[(size_t) index].get() : nullptr;
}

// The custom name if one is set; otherwise the zero-based index as text.
juce::String LaneMixerPanel::SliderContainer::getLaneLabelText (int laneIndex) const
{
    const auto& model = controller.getLaneModel();
    if (model.isValidLaneIndex (laneIndex))
    {
        const auto& name = model.lanes[(size_t) laneIndex].customName;
        if (!name.empty())
            return juce::String (name);
    }
    return juce::String (laneIndex);
}

void LaneMixerPanel::SliderContainer::clearChildren()
{
    // Label listeners are cleared while their labels still exist; fader listeners may outlive
    // their faders, which the SafePointer handles.
    labelListeners.clear();
    for (auto& label : labels)
        removeChildComponent (label.get());
    labels.clear();
    faderListeners.clear();
    // Faders and thumbs are only detached here, since the panel owns them.
    removeAllChildren();
}

void LaneMixerPanel::SliderContainer::rebuildLabels()
{
    // The editor goes with the other children, and its lane may have moved: abandon the rename
    // before anything is removed.
    finishInlineRename (false);
    clearChildren();

    for (int i = 0; i < (int) faders.size(); ++i)
    {
        auto& fader = *faders[(size_t) i];
        addAndMakeVisible (fader);
        // Each fader's right-click listener carries its index as its lane.
        faderListeners.push_back (std::make_unique<SliderSoloListener> (*this, fader, i));
    }

    // Labels follow the model's lane count, not the number of faders.
    const auto laneCount = controller.getLaneModel().numLanes.load();
    for (int i = 0; i < laneCount; ++i)
    {
        auto label = std::make_unique<LaneLabelButton> (getLaneLabelText (i));
        applyLabelColours (*label);
        label->onClick = [this, i] { labelClicked (i); };
        labelListeners.push_back (std::make_unique<LabelMouseListener> (*this, *label, i));
        addAndMakeVisible (*label);
        labels.push_back (std::move (label));
    }

    // In front of the faders and labels.
    for (auto& thumb : thumbs)
        addAndMakeVisible (*thumb);

    // The subscriptions are made again on each rebuild; both callbacks capture this.
    selectionToken = controller.laneSelectionChanged.subscribe (
        [this] (const tfe::events::LaneSelectionChanged& e) { setSelectedLabel (e.laneIndex); });
    renameToken = controller.laneRenamed.subscribe (
        [this] (const tfe::events::LaneRenamed& e)
        {
            if (auto* label = getLabel (e.laneIndex))
                label->setButtonText (getLaneLabelText (e.laneIndex));
        });

    // The current selection is shown at once rather than waiting for the next event.
    setSelectedLabel (controller.selectedLaneIndex());
}

void LaneMixerPanel::SliderContainer::applyLabelColours (LaneLabelButton& label) const
{
    const auto& colours = ui_core::tokens::colors();
    label.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    label.setColour (juce::TextButton::buttonOnColourId,
                     colours.secondaryAccent.withAlpha (toggledBackgroundAlpha));
    label.setColour (juce::TextButton::textColourOffId, colours.textSecondary);
    label.setColour (juce::TextButton::textColourOnId, colours.secondaryAccent);
    // The framework's default button drawing reads this for its outline.
    label.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

// An index matching no label, such as -1, leaves every label untoggled.
void LaneMixerPanel::SliderContainer::setSelectedLabel (int laneIndex)
{
    for (int i = 0; i < (int) labels.size(); ++i)
        labels[(size_t) i]->setToggleState (i == laneIndex, juce::dontSendNotification);
}

void LaneMixerPanel::SliderContainer::labelClicked (int laneIndex)
{
    if (suppressNextLabelClick)
    {
        // The release of the right-button press that opened the rename.
        suppressNextLabelClick = false;
        return;
    }
    // Clicking the lane that is already selected clears the selection to -1.
    controller.setSelectedLane (laneIndex == controller.selectedLaneIndex() ? -1 : laneIndex);
    if (onLabelClicked)
        onLabelClicked (laneIndex);
}

void LaneMixerPanel::SliderContainer::labelPressed (int laneIndex, bool rightButton)
{
    // Only the release of this very press may be swallowed: hiding the label for the rename can
    // cancel that click, and the user's next click on a label must still count.
    suppressNextLabelClick = rightButton;
    if (rightButton)
        beginInlineRename (laneIndex);
}

// setThumbVisible repaints by itself; an explicit repaint covers the case where only showAtZero
// flipped.
void LaneMixerPanel::SliderContainer::setMorphHighlight (bool on)
{
    for (auto& thumb : thumbs)
    {
        const auto changed = thumb->showAtZero != on;
        thumb->showAtZero = on;
        if (thumb->isThumbVisible() != on)
            thumb->setThumbVisible (on); // repaints; a hovered thumb reports the hover ending
        else if (changed)
            thumb->repaint();
    }
}

void LaneMixerPanel::SliderContainer::refreshDepthThumbs (int laneToSkip, bool modulationSlotMode, int slot)
{
    const auto& model = controller.getLaneModel();
    // Bounded by the smallest of the model's lane count, the thumb count and the fader count.
    const auto count = std::min ({ model.numLanes.load(), (int) thumbs.size(), (int) faders.size() });
    for (int i = 0; i < count; ++i)
    {
        if (i == laneToSkip)
            continue;
        const auto& lane = model.lanes[(size_t) i];
        double depth = 0.0;
        if (!modulationSlotMode)
            depth = lane.blendDepth.load();
        else if (slot == 0 || slot == 1)
            depth = lane.modulationDepth[slot].load();

        auto& thumb = *thumbs[(size_t) i];
        thumb.setDepth (juce::jlimit (-1.0, 1.0, depth)); // repaints only when it changed
        const auto base = faders[(size_t) i]->getValue();
        if (thumb.baseValue != base)
        {
            thumb.baseValue = base;
            thumb.repaint();
        }
    }
}

// No weight restores the default colours. A weight w gives a background alpha of 0.3w and a text
// alpha of 0.5 + 0.5w, so w = 0.25 gives 0.075 and 0.625.
void LaneMixerPanel::SliderContainer::setLabelHighlight (LaneLabelButton& label,
                                                         std::optional<double> weight) const
{
    const auto& colours = ui_core::tokens::colors();
    if (!weight.has_value())
    {
        label.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        label.setColour (juce::TextButton::textColourOffId, colours.textSecondary);
        return;
    }
    label.setColour (juce::TextButton::buttonColourId,
                     withClampedAlpha (colours.accent, *weight * scanBackgroundAlphaPerWeight));
    label.setColour (juce::TextButton::textColourOffId,
                     withClampedAlpha (colours.accent, 0.5 + 0.5 * *weight));
}

// Example: with 5 labels and a position of 0.6, 4 × 0.6 = 2.4, so label 2 gets 0.6 and label 3
// gets 0.4. At 1.0 both indices are 4, so only label 4 gets 1.0.
void LaneMixerPanel::SliderContainer::updateScanHighlight()
{
    // Only the two lanes the morph position crossfades carry a weight.
    std::vector<std::optional<double>> weights (labels.size());
    // When the highlight is off, every weight stays empty and every label gets its default colours
    // back.
    if (isScanHighlightOn && !labels.empty())
    {
        const auto last = (int) labels.size() - 1;
        const auto position = (double) last * scanPosition;
        const auto lower = juce::jlimit (0, last, (int) std::floor (position));
        const auto fraction = position - (double) lower;
        weights[(size_t) lower] = 1.0 - fraction;
        const auto upper = std::min (last, lower + 1);
        if (upper != lower)
            weights[(size_t) upper] = fraction;
    }
    for (size_t i = 0; i < labels.size(); ++i)
        setLabelHighlight (*labels[i], weights[i]);
}
} // namespace transfer_function_editor
