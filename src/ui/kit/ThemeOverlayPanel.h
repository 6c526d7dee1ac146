#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/styles/ThemeOverlayStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// The "Customize Colors" box: the two hues, their saturation scales, glow on or off and the glow
// amount. Every change is reported at once through onPreview so that the owner can recolour the
// interface live; OK hands the values to onApply, Cancel and a click outside the box ask the owner
// to revert through onCancel. The panel never closes itself, and it neither reads nor writes the
// theme: its owner does.
class ThemeOverlayPanel : public juce::Component
{
public:
    using ValuesCallback = std::function<void (float, float, float, float, bool, float)>;

    struct Values
    {
        float primaryHue = 0.011f;
        float secondaryHue = 0.086f;
        float primarySaturation = 1.0f;
        float secondarySaturation = 1.0f;
        bool glowEnabled = true;
        float glowIntensity = 0.716f;
    };

    ThemeOverlayPanel();
    ~ThemeOverlayPanel() override;

    void setStyle (const ThemeOverlayStyle& newStyle);
    const ThemeOverlayStyle& getStyle() const noexcept { return style; }

    // Moves the controls to the values without reporting them.
    void setValues (float primaryHue, float secondaryHue, float primarySaturation, float secondarySaturation,
                    bool glowEnabled, float glowIntensity);
    const Values& getValues() const noexcept { return values; }

    juce::Rectangle<int> getBoxBounds() const noexcept { return box; }

    // The controls, in the order of the rows.
    juce::Slider& getPrimaryHueSlider() noexcept { return primaryHue; }
    juce::Slider& getSecondaryHueSlider() noexcept { return secondaryHue; }
    juce::Slider& getPrimarySaturationSlider() noexcept { return primarySaturation; }
    juce::Slider& getSecondarySaturationSlider() noexcept { return secondarySaturation; }
    juce::ToggleButton& getGlowToggle() noexcept { return glowToggle; }
    juce::Slider& getGlowIntensitySlider() noexcept { return glowIntensity; }
    TextButton& getOkButton() noexcept { return okButton; }
    TextButton& getCancelButton() noexcept { return cancelButton; }
    TextButton& getResetButton() noexcept { return resetButton; }

    ValuesCallback onPreview;
    ValuesCallback onApply;
    std::function<void()> onCancel;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // One row of the layout, from the top of the box's inner area.
    struct Rows
    {
        juce::Rectangle<int> title, primaryHueLabel, primaryHueSlider, secondaryHueLabel, secondaryHueSlider,
            primarySatLabel, primarySatSlider, secondarySatLabel, secondarySatSlider, glow, glowAmountLabel,
            glowIntensitySlider, buttons;
    };

    static void setupSlider (juce::Slider& slider, double minimum, double maximum, double initial);
    Rows layoutRows() const;
    void moveControlsToValues();
    void report (const ValuesCallback& callback) const;
    void paintHueLabel (juce::Graphics& g, juce::Rectangle<int> row, const juce::String& text,
                        float hue) const;
    void paintValueLabel (juce::Graphics& g, juce::Rectangle<int> row, const juce::String& text, float value,
                          bool dimmed) const;
    void paintSlider (juce::Graphics& g, const juce::Slider& slider, bool hueTrack, bool drawn) const;

    ThemeOverlayStyle style;
    Values values;
    juce::Slider primaryHue, secondaryHue, primarySaturation, secondarySaturation, glowIntensity;
    juce::ToggleButton glowToggle;
    TextButton okButton { "okBtn" }, cancelButton { "cancelBtn" }, resetButton { "resetBtn" };
    juce::Rectangle<int> box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeOverlayPanel)
};
} // namespace ui_core
