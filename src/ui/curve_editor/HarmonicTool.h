#pragma once

#include "ui/curve_editor/EditingToolBase.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/NumberBox.h"

namespace transfer_function_editor
{
// The Harmonic mode's row: chevrons and a box for the harmonic number, and a box for its strength
// in percent. Each change becomes one undo step on the selected lane through the controller.
class HarmonicTool : public EditingToolBase
{
public:
    static constexpr int minHarmonic = 1;
    static constexpr int maxHarmonic = 200;
    static constexpr int groupWidth = 193;

    explicit HarmonicTool (Controllers::CurveEditorController& controller);

    void activate (const Snapshot& snapshot) override;
    void applyTheme() override;
    void resized() override;

    // Clamped to the harmonics there are; choosing one turns the selected lane, whatever it held,
    // into a harmonic lane with its current strength.
    void setHarmonic (int harmonic);
    // Takes the strength box's value; only a harmonic lane is regenerated with it.
    void applyStrength();

    int getHarmonicNumber() const { return harmonicNumber; }
    double getStrengthPercent() const { return strengthPercent; }
    ui_core::IconButton& getUpButton() { return upButton; }
    ui_core::IconButton& getDownButton() { return downButton; }
    ui_core::NumberBox& getHarmonicBox() { return harmonicBox; }
    ui_core::NumberBox& getStrengthBox() { return strengthBox; }

private:
    ui_core::IconButton upButton { "harmonicUp" };
    ui_core::IconButton downButton { "harmonicDown" };
    ui_core::NumberBox harmonicBox { "Harmonic" };
    ui_core::NumberBox strengthBox { "Strength" };
    int harmonicNumber = minHarmonic;
    double strengthPercent = 100.0;

    JUCE_DECLARE_NON_COPYABLE (HarmonicTool)
};
} // namespace transfer_function_editor
