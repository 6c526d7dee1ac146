/*
 * Sizes the lane strip and places each lane's fader, depth thumb and label in equal-width columns.
 * resized works out a lane width that shares the available width but never drops below a minimum
 * fader plus the thumb column. If that width calls for a different strip width, it resizes, which
 * runs resized again. It calls layoutLanes only once the width already fits. paint shades the
 * edges of the part the parent shows whenever lanes lie beyond it.
 */
#include "ui/curve_editor/LaneSliderContainer.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
constexpr double minThumbDiameter = 6.0;
constexpr double minColumnMargin = 1.5;
constexpr int minFaderWidth = 24; // a lane is at least this plus the thumb column wide
constexpr float edgeFadeWidth = 20.0f;
constexpr juce::uint8 edgeFadeAlpha = 0x4c;
} // namespace

// The first thumb stands for all of them; if both its colours are transparent there is no thumb
// column. Otherwise the column is the margin plus the diameter, each at least its minimum, rounded
// up: margin 1.0 and diameter 5.0 give ceil (1.5 + 6.0) = 8.
int LaneMixerPanel::SliderContainer::thumbColumnWidth() const
{
    if (thumbs.empty())
        return 0;
    const auto& thumb = *thumbs.front();
    if (thumb.railColour.isTransparent() && thumb.depthColour.isTransparent())
        return 0;
    return (int) std::ceil (std::max (thumb.columnMargin, minColumnMargin)
                            + std::max (thumb.thumbDiameter, minThumbDiameter));
}

bool LaneMixerPanel::SliderContainer::fadersVisible() const
{
    return !faders.empty() && faders.front()->isVisible();
}

void LaneMixerPanel::SliderContainer::resized()
{
    const auto count = (int) faders.size();
    if (count == 0)
    {
        setSize (0, getHeight());
        return;
    }

    const auto thumbColumn = thumbColumnWidth();
    // Half a thumb column of leading space; labels are placed shifted left by this amount.
    const auto half = thumbColumn / 2;
    // Lanes share the width they are given, but never shrink below a usable fader.
    const auto laneWidth =
        std::max ((double) (getWidth() - half) / (double) count, (double) (thumbColumn + minFaderWidth));
    // With thumbColumn 8 (half 4) and 3 lanes: a width of 400 gives laneWidth 132 and width 4 +
    // 396 = 400, so it lays out; a width of 50 gives laneWidth max (15.3, 32) = 32 and width 100,
    // and the following resized at 100 finds 32 again and fits.
    const auto width = half + (int) std::lround ((double) count * laneWidth);
    if (width != getWidth())
    {
        setSize (width, getHeight()); // lays out again at the new width, which gives the same lanes
        return;
    }
    layoutLanes (laneWidth, thumbColumn);
}

void LaneMixerPanel::SliderContainer::layoutLanes (double laneWidth, int thumbColumn)
{
    const auto half = thumbColumn / 2;
    const auto withFaders = fadersVisible();
    // A strip no taller than a label leaves the faders zero height.
    const auto faderHeight = withFaders && getHeight() > labelHeight ? getHeight() - labelHeight : 0;
    const auto thumbRadius = (int) std::ceil (
        std::max (thumbs.empty() ? 0.0 : thumbs.front()->thumbDiameter, minThumbDiameter) / 2.0);

    for (int i = 0; i < (int) faders.size(); ++i)
    {
        // Both edges are rounded from the running position, so lane i's x1 is lane i + 1's x0 and
        // the columns never leave gaps or overlap.
        const auto x0 = half + (int) std::lround ((double) i * laneWidth);
        const auto x1 = half + (int) std::lround ((double) (i + 1) * laneWidth);
        auto* label = getLabel (i);

        if (withFaders)
        {
            auto& fader = *faders[(size_t) i];
            fader.setBounds (x0, 0, x1 - x0 - thumbColumn, faderHeight);
            if (i < (int) thumbs.size())
            {
                auto& thumb = *thumbs[(size_t) i];
                const auto padding = fader.getStyle().padding;
                // The thumb reaches one radius below the fader. Its track starts padding + radius
                // down and ends padding above the fader's bottom. For example, faderHeight 100,
                // padding 4 and radius 3 give a track from 7 of height 89 ending at 96, inside
                // bounds 103 tall.
                thumb.setBounds (x1 - thumbColumn, 0, thumbColumn, faderHeight + thumbRadius);
                thumb.trackArea = { 0.0f, (float) (padding + thumbRadius), (float) thumbColumn,
                                    (float) std::max (std::max (faderHeight - 2 * padding, 0) - thumbRadius,
                                                      0) };
            }
            if (label != nullptr)
                label->setBounds (x0 - half, faderHeight, x1 - x0, labelHeight);
        }
        else if (label != nullptr)
        {
            // Scan mode: the labels are the whole strip.
            label->setBounds (x0 - half, 0, x1 - x0, getHeight());
        }

        // The renamed lane's label is not shown again here, because the rename editor sits in its
        // place.
        if (label != nullptr && i != renameIndex)
            label->setVisible (true);
    }

    // The editor follows its label's new bounds whenever that label exists.
    if (renameEditor != nullptr)
        if (auto* label = getLabel (renameIndex))
            renameEditor->setBounds (label->getBounds());
}

void LaneMixerPanel::SliderContainer::paint (juce::Graphics& g)
{
    // Shades at the edges of the visible part where more lanes lie beyond it.
    auto* holder = getParentComponent();
    if (holder == nullptr)
        return;
    const auto shade = juce::Colours::black.withAlpha (edgeFadeAlpha);
    // The strip's x is negative when scrolled, so -getX() is the left edge of the parent's view in
    // the strip's coordinates.
    const auto visibleLeft = (float) -getX();
    const auto visibleRight = (float) (holder->getWidth() - getX());
    const auto height = (float) getHeight();
    // Each shade fades from alpha 0x4c at the visible edge to transparent 20 px inward.
    if (getX() < 0)
    {
        g.setGradientFill (juce::ColourGradient (shade, visibleLeft, 0.0f, shade.withAlpha ((juce::uint8) 0),
                                                 visibleLeft + edgeFadeWidth, 0.0f, false));
        g.fillRect (visibleLeft, 0.0f, edgeFadeWidth, height);
    }
    if (getRight() > holder->getWidth())
    {
        g.setGradientFill (juce::ColourGradient (shade.withAlpha ((juce::uint8) 0),
                                                 visibleRight - edgeFadeWidth, 0.0f, shade, visibleRight,
                                                 0.0f, false));
        g.fillRect (visibleRight - edgeFadeWidth, 0.0f, edgeFadeWidth, height);
    }
}
} // namespace transfer_function_editor
