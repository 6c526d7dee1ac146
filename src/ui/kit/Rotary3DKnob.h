#pragma once

#include "ui/kit/ModDepthRing.h"
#include "ui/kit/SliderTextEntry.h"
#include "ui/kit/styles/ModDepthRingStyle.h"
#include "ui/kit/styles/Rotary3DKnobStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ui_core
{
// The rotary control: a shaded knob with a value arc and a pointer. The static body (track arc,
// body, shading, rim) is rendered into two cached images, normal and highlighted, at the display's
// physical pixel scale; each repaint blits one and draws only the arc, the pointer and overlays.
// A knob may carry a modulation-depth ring around it.
class Rotary3DKnob : public juce::Slider
{
public:
    Rotary3DKnob();
    ~Rotary3DKnob() override;

    // Does nothing when the record equals the current one; otherwise invalidates the cached body.
    void setStyle (const Rotary3DKnobStyle& newStyle);
    const Rotary3DKnobStyle& getStyle() const noexcept { return style; }

    // Creates the (hidden) depth ring on first use; the knob then draws inset to leave it room.
    void ensureDepthRing();
    void setDepthRingStyle (const ModDepthRingStyle& ringStyle);
    ModDepthRing* getDepthRing() const noexcept { return depthRing.get(); }

    // The ring's tooltip while it is being pressed, else the knob's own while the knob is; else empty.
    juce::String getEffectiveTooltip();

    // While set, the value arc shows this value instead of the slider's; the pointer stays.
    void setDisplayValueOverride (std::optional<double> value);
    double getDisplayValue() const;

    // Highlights the knob as if hovered, for example while a related control is hovered.
    void setExternalHighlight (bool shouldHighlight);

    // The slider's proportion of its range, in [0, 1]; 0 for an empty range.
    double getNormalisedValue();

    // How often the cached body images were rendered.
    int getCacheRenderCount() const noexcept { return cacheRenderCount; }

    // Opened by a double-click unless onDoubleClick is set; presses are ignored while it is.
    SliderTextEntry textEntry { *this };

    // When set, a double-click calls this in place of opening the typed-value entry.
    std::function<void()> onDoubleClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void valueChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    struct Geometry
    {
        float cx = 0, cy = 0, bodyDiameter = 0, bodyRadius = 0, arcRadius = 0;
        bool small = false;
        juce::Rectangle<float> body() const
        {
            return { cx - bodyRadius, cy - bodyRadius, bodyDiameter, bodyDiameter };
        }
    };

    Geometry geometry() const;
    void ensureCachedImages (float scale);
    void paintStaticBase (juce::Graphics&, const Geometry&) const;
    void paintStaticBody (juce::Graphics&, const Geometry&, float rimAlpha) const;
    void paintValueArc (juce::Graphics&, const Geometry&);
    void paintPointer (juce::Graphics&, const Geometry&);
    void paintFocusRing (juce::Graphics&, const Geometry&) const;
    void strokeArc (juce::Graphics&, const Geometry&, float from, float to, juce::Colour) const;
    void updateDepthRingRadius();
    void updateDepthRingTooltip();
    void updateDepthRingBase();
    bool textEntryOpen() const;

    Rotary3DKnobStyle style;
    std::unique_ptr<ModDepthRing> depthRing;
    std::optional<double> displayOverride;
    bool hovered = false;
    bool dragging = false;
    bool externalHighlight = false;

    juce::Image normalImage, highlightImage;
    float cachedScale = 0.0f;
    bool cacheValid = false;
    int cacheRenderCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary3DKnob)
};
} // namespace ui_core
