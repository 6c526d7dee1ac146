#pragma once

#include "dsp/MillisecondClock.h"
#include "ui/curve_editor/PhosphorBlur.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_core
{
class WaveformVisualizer;

// A transparent layer over the whole editor that shows the curve display's glow where the display
// itself cannot: outside its rounded plot, where the display's bounds cut the glow off. It paints a
// blurred quarter-resolution copy of the display's curves in the strips around the display, rebuilt
// at most about 30 times a second as the display repaints, and never over the display itself.
class GlowSpillOverlay : public juce::Component, private juce::ComponentListener
{
public:
    explicit GlowSpillOverlay (
        const dsp_core::MillisecondClock& clock = dsp_core::SystemMillisecondClock::instance());
    ~GlowSpillOverlay() override;

    // Follows this display (null: none); a display already followed is let go first.
    void setVisualizer (WaveformVisualizer*);
    void detachVisualizer();
    // Places the overlay around the display's content with the style's spill margins, inside the parent.
    void updateBounds();

    // How often the spill image was rendered.
    int getRenderCount() const noexcept { return renderCount; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    // Through the display's onRepainted: repaints the strips around it, at most once per interval.
    void displayRepainted();
    juce::Rectangle<float> displayContent() const;
    void renderImage (bool laneSpill);

    const dsp_core::MillisecondClock& clock;
    WaveformVisualizer* visualizer = nullptr;
    juce::Image image;
    juce::Rectangle<float> imagePlacement;
    std::unique_ptr<PhosphorBlur> blur;
    int blurRadius = 0;
    bool dirty = false;
    bool needsRebuild = true;
    double lastRepaintMs = 0.0;
    double repaintInterval = 33.0;
    int renderCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowSpillOverlay)
};
} // namespace ui_core
