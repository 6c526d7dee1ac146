/*
 * Builds the Harmonic mode's row and turns its edits into controller calls on the selected lane.
 * Both chevrons and the harmonic box go through setHarmonic, which clamps to 1–200 and ignores
 * repeats. The strength box goes through applyStrength, which keeps the percent within ±100 and
 * gives the controller a fraction within ±1. activate fills both boxes from a snapshot without
 * notification, so showing a lane's values sends nothing back. harmonicNumber and strengthPercent
 * mirror the boxes, and the no-change checks compare against them.
 */
#include "ui/curve_editor/HarmonicTool.h"

#include "editing/CurveEditorController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/PresetChevronIcons.h"
#include "ui/kit/Styles.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
using ContentType = dsp_core::LaneMixer::ContentType;

constexpr int chevronWidth = 25;
constexpr int chevronHeight = 10;
constexpr int chevronStride = 15;
constexpr int boxGap = 2;
constexpr int boxSpacing = 6;
constexpr int boxWidth = 80;
// Strength changes smaller than this, in percent, count as no change, so re-entering the shown
// value sends no controller call.
constexpr double sameStrength = 1e-6;

// Both boxes share this style and differ only in the unit suffix.
ui_core::NumberBoxStyle boxStyle (const juce::String& suffix)
{
    const auto& palette = ui_core::tokens::colors();
    auto style = ui_core::styles::numberBox();
    style.valueColour = palette.secondaryAccent;
    style.editBorderColour = palette.secondaryAccent;
    style.unitSuffix = suffix;
    return style;
}

} // namespace

HarmonicTool::HarmonicTool (Controllers::CurveEditorController& editingController)
    : EditingToolBase (editingController)
{
    upButton.setIconSvg (ui_core::icons::presetUpChevronSvg);
    downButton.setIconSvg (ui_core::icons::presetDownChevronSvg);
    // Each chevron steps by one; at 200 (up) or 1 (down) the clamp in setHarmonic makes the click
    // do nothing.
    upButton.onClick = [this] { setHarmonic (harmonicNumber + 1); };
    downButton.onClick = [this] { setHarmonic (harmonicNumber - 1); };
    addAndMakeVisible (upButton);
    addAndMakeVisible (downButton);

    harmonicBox.setRange (minHarmonic, maxHarmonic, 1.0);
    harmonicBox.setValue (minHarmonic, juce::dontSendNotification);
    harmonicBox.setTooltip ("Harmonic number (1-200). Click to type, drag to change.");
    // Typed and dragged values pass through the same clamp and no-change check as the chevrons.
    harmonicBox.onValueChange = [this] (int value) { setHarmonic (value); };
    addAndMakeVisible (harmonicBox);

    strengthBox.setRange (-100.0, 100.0, 0.0);
    strengthBox.setValue (100.0, juce::dontSendNotification);
    strengthBox.setTooltip ("Harmonic strength. Negative values invert the waveform.");
    // The callback's int is ignored: applyStrength reads the box's value itself.
    strengthBox.onValueChange = [this] (int) { applyStrength(); };
    addAndMakeVisible (strengthBox);

    applyTheme();
}

void HarmonicTool::activate (const Snapshot& snapshot)
{
    // These defaults (harmonic 1, full strength) are kept when no lane is selected, the index is
    // out of range, or the lane is not a valid harmonic lane.
    int harmonic = minHarmonic;
    double strength = 1.0;
    const int selected = snapshot.selectedLane;
    if (selected >= 0 && selected < (int) snapshot.lanes.size())
    {
        const auto& lane = snapshot.lanes[(size_t) selected];
        if (lane.contentType == (int) ContentType::Harmonic && lane.harmonicNumber >= 1)
        {
            harmonic = lane.harmonicNumber;
            strength = lane.harmonicStrength;
        }
    }

    harmonicNumber = harmonic;
    // Without notification, so filling the boxes does not call setHarmonic or applyStrength, which
    // would send edits to the controller.
    harmonicBox.setValue (harmonicNumber, juce::dontSendNotification);
    // The lane stores strength as a fraction: 0.5 shows as 50, and 1.3 is clamped to 100.
    strengthPercent = std::clamp (strength * 100.0, -100.0, 100.0);
    strengthBox.setValue (strengthPercent, juce::dontSendNotification);
}

void HarmonicTool::setHarmonic (int harmonic)
{
    // For example, setHarmonic (201) while at 200 clamps to 200, matches, and returns without
    // touching the controller.
    harmonic = std::clamp (harmonic, minHarmonic, maxHarmonic);
    if (harmonic == harmonicNumber)
        return;

    harmonicNumber = harmonic;
    harmonicBox.setValue (harmonicNumber, juce::dontSendNotification);
    controller->setSelectedLaneHarmonic (harmonicNumber);
}

void HarmonicTool::applyStrength()
{
    // A typed 120 becomes 100 here and is written back to the box below, so the box never shows a
    // value that was not applied.
    const double percent = std::clamp (strengthBox.getValue(), -100.0, 100.0);
    if (std::abs (percent - strengthPercent) < sameStrength)
        return;

    strengthPercent = percent;
    strengthBox.setValue (strengthPercent, juce::dontSendNotification);
    // The controller regenerates harmonic lanes only; on any other lane the box just shows the value.
    controller->setSelectedLaneHarmonicStrength (std::clamp (strengthPercent / 100.0, -1.0, 1.0));
}

void HarmonicTool::applyTheme()
{
    upButton.setStyle (ui_core::styles::navIconButton());
    downButton.setStyle (ui_core::styles::navIconButton());
    harmonicBox.setStyle (boxStyle ({}));
    strengthBox.setStyle (boxStyle ("%"));
    repaint();
}

// The 193 px group is centred. With a width of 300, x = 53. The chevrons take 25 px, then a 2 px
// gap, so the harmonic box starts at 80. It is 80 px wide, followed by a 6 px gap, so the strength
// box starts at 166 and ends at 246, which is 53 + 193. Each min keeps the controls inside a
// narrower row.
void HarmonicTool::resized()
{
    const int width = std::max (getWidth(), 0);
    const int height = std::max (getHeight(), 0);
    int x = std::min (std::max ((width - groupWidth) / 2, 0), width);
    // 25 is the chevron pair's height (15 stride plus 10 px), centred vertically.
    const int chevronY = (height - 25) / 2;

    upButton.setBounds (x, chevronY, std::min (chevronWidth, width - x), chevronHeight);
    downButton.setBounds (x, chevronY + chevronStride, std::min (chevronWidth, width - x), chevronHeight);
    x = std::min (x + chevronWidth + boxGap, width);
    const int harmonicWidth = std::min (boxWidth, width - x);
    harmonicBox.setBounds (x, 0, harmonicWidth, height);
    x = std::min (x + harmonicWidth + boxSpacing, width);
    strengthBox.setBounds (x, 0, std::min (boxWidth, width - x), height);
}
} // namespace transfer_function_editor
