#pragma once

#include "ui/curve_editor/LaneMixerPanel.h"
#include "ui/curve_editor/LaneSliderContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The listeners the lane mixer panel registers on its children and on the desktop. Each stops
// listening when it goes, unless what it listened to went first.
namespace transfer_function_editor
{
// Hover over one lane's fader or thumb.
class LaneMixerPanel::SliderMouseTracker : public juce::MouseListener
{
public:
    SliderMouseTracker (LaneMixerPanel& ownerToUse, int laneToUse, juce::Component& fader,
                        juce::Component& thumb)
        : owner (ownerToUse)
        , lane (laneToUse)
        , fader (&fader)
        , thumb (&thumb)
    {
        fader.addMouseListener (this, false);
        thumb.addMouseListener (this, false);
    }

    ~SliderMouseTracker() override
    {
        if (auto* component = fader.getComponent())
            component->removeMouseListener (this);
        if (auto* component = thumb.getComponent())
            component->removeMouseListener (this);
    }

    void mouseEnter (const juce::MouseEvent&) override { owner.laneHoverChanged (lane, true); }
    void mouseExit (const juce::MouseEvent&) override { owner.laneHoverChanged (lane, false); }

private:
    LaneMixerPanel& owner;
    int lane;
    juce::Component::SafePointer<juce::Component> fader, thumb;
};

// Keeps a lane strip component that takes the keyboard focus in view.
class LaneMixerPanel::SliderFocusListener : public juce::FocusChangeListener
{
public:
    explicit SliderFocusListener (LaneMixerPanel& ownerToUse)
        : owner (ownerToUse)
    {
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        if (focused != nullptr)
            owner.scrollToShow (*focused);
    }

private:
    LaneMixerPanel& owner;
};

// The Morph knob's hover (the morph highlight on the thumbs) and its right-click menu.
class LaneMixerPanel::MorphKnobHoverListener : public juce::MouseListener
{
public:
    explicit MorphKnobHoverListener (LaneMixerPanel& ownerToUse)
        : owner (ownerToUse)
    {
        owner.morphKnob.addMouseListener (this, false);
    }

    ~MorphKnobHoverListener() override { owner.morphKnob.removeMouseListener (this); }

    void mouseEnter (const juce::MouseEvent&) override { setHighlight (true); }
    void mouseExit (const juce::MouseEvent&) override { setHighlight (false); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            owner.showMorphKnobContextMenu();
    }

private:
    void setHighlight (bool on)
    {
        if (!owner.isScanMode && !owner.isModulationSlotMode)
            owner.container->setMorphHighlight (on);
    }

    LaneMixerPanel& owner;
};
} // namespace transfer_function_editor
