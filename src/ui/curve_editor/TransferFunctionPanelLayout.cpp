/*
 * Lays out TransferFunctionPanel from top to bottom: lane mixer, tool row, resize handle, then the
 * curve visualizer in what remains. It also moves laneMixerHeight and toolRowHeight between
 * targets, either animated by a timer, dragged with the handle or set at once. Animation steps and
 * drags relay out through relayOutAndNotify, so onLayoutChanged hears of them. The browser layouts
 * save the heights on show and restore them on hide, falling back to defaults if the mixer's
 * collapsed state changed in between. beginResizeDrag must precede handleResizeDrag, because drag
 * offsets are applied to the heights it records.
 */
#include "ui/curve_editor/TransferFunctionPanel.h"

#include <algorithm>
#include <utility>

namespace transfer_function_editor
{
namespace
{
// Space the layout always keeps for the curve display, the resize handle's height, the gap between
// the lane mixer and the tool row, and the tool row a curve preset browser needs.
constexpr int minimumDisplayHeight = 146;
constexpr int handleHeight = 6;
constexpr int toolRowGap = 4;
constexpr int laneBrowserRowHeight = 216;
constexpr int fullPatchBrowserMixerHeight = 320;
// Twelve steps at 16 ms make an animation last about 192 ms.
constexpr int animationSteps = 12;
constexpr int animationIntervalMs = 16;
} // namespace

//==================================================================================================
// Layout

int TransferFunctionPanel::laneMixerSpace() const
{
    // For a 600-pixel panel with an inset of 8 and a row of 80, this gives 584 - 80 - 8 - 6 = 490.
    return std::max (getHeight() - 2 * style.inset, 0) - toolRowHeight - style.inset - handleHeight;
}

// The lane mixer may take at most three quarters of what it could take beyond its expanded
// height, so the display keeps growing with the window.
int TransferFunctionPanel::maximumLaneMixerHeight (int available) const
{
    // For example, with 490 available, an expanded height of 200 and a visualizer gap of 10,
    // beyondExpanded is 276, so the result is 490 - 69 - 14 = 407.
    const int beyondExpanded = available - style.laneMixerExpandedHeight - style.visualizerGap - toolRowGap;
    return available - beyondExpanded / 4 - style.visualizerGap - toolRowGap;
}

void TransferFunctionPanel::resized()
{
    const int width = getWidth();
    const int p = style.inset;
    // The inset origin is clamped so it never lies past a panel smaller than the inset.
    const int x = std::min (p, std::max (width, 0));
    const int contentWidth = std::max (0, width - 2 * p);
    int y = std::min (p, std::max (getHeight(), 0));
    int remaining = std::max (0, getHeight() - 2 * p);

    // A height below collapsed snaps up to collapsed. Otherwise the height is capped at the
    // maximum, though that cap never drops below collapsed, and then clamped to the space left.
    int mixerHeight =
        laneMixerHeight < style.laneMixerCollapsedHeight
            ? style.laneMixerCollapsedHeight
            : std::min (std::max (style.laneMixerCollapsedHeight, maximumLaneMixerHeight (laneMixerSpace())),
                        laneMixerHeight);
    mixerHeight = std::clamp (mixerHeight, 0, remaining);
    if (laneMixerPanel != nullptr)
    {
        laneMixerPanel->setBounds (x, y, contentWidth, mixerHeight);
        laneMixerPanel->setVisible (true);
    }
    y += mixerHeight;
    remaining -= mixerHeight;

    // The row may only take what still leaves the gap, the bottom inset and minimumDisplayHeight
    // for the display.
    const int rowMax = std::max (remaining - style.visualizerGap - p - minimumDisplayHeight, 0);
    const int row = std::min (toolRowHeight, rowMax);
    if (toolRowHeight < 0 || row <= 0)
    {
        if (toolRow != nullptr)
            toolRow->setVisible (false);
    }
    else
    {
        // With a row of 80 and an inset of 8, inner is 68 and the bounds height is min(76, 68) =
        // 68. The row is shown only when inner is at least 8.
        const int inner = row - p - toolRowGap;
        if (toolRow != nullptr)
        {
            toolRow->setVisible (inner >= 8);
            if (inner >= 8)
                toolRow->setBounds (x, y + toolRowGap, contentWidth, std::min (row - toolRowGap, inner));
        }
        // The row's height is consumed even when inner is too small to show it.
        const int taken = std::min (row, remaining);
        y += taken;
        remaining -= taken;
    }

    if (resizeHandle != nullptr)
    {
        resizeHandle->setBounds (x, y, contentWidth, handleHeight);
        resizeHandle->setVisible (true);
        resizeHandle->toFront (false);
    }
    const int handleTaken = std::min (handleHeight, remaining);
    remaining -= handleTaken;

    if (visualizer != nullptr)
    {
        // Unlike the inset sections, the visualizer starts at x 0 and spans the full width.
        const int displayTop = y + handleTaken + style.visualizerGap;
        visualizer->setBounds (0, displayTop, std::max (width, 0),
                               std::max (0, remaining - style.visualizerGap));
        visualizer->toFront (false);

        // The spline tool overlays the visualizer with the same bounds, but only while a lane is
        // selected and Spline is active.
        if (hasSelectedLane() && coordinator != nullptr
            && coordinator->getActiveTool() == EditingTool::Spline)
            if (auto* splineTool = coordinator->getSplineTool())
            {
                splineTool->setBounds (visualizer->getBounds());
                splineTool->toFront (false);
                layOutSplineTool (*splineTool);
            }
    }
    updateMorphEditToolBounds();
}

void TransferFunctionPanel::layOutSplineTool (SplineTool& tool)
{
    // This relies on visualizer being non-null; resized calls it only inside that check.
    const auto& displayStyle = visualizer->getStyle();
    // The tool has the display's bounds, so the display's plot is in the tool's coordinates too.
    tool.setPlot (visualizer->getPlotBounds(), displayStyle.logScaleX, displayStyle.logScaleY);
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The base hit radius of 8 is scaled by the primary display's scale, or by 1 when there is
    // none.
    tool.setHitRadius (8.0f * (screen != nullptr ? (float) screen->scale : 1.0f));
}

void TransferFunctionPanel::relayOutAndNotify()
{
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

//==================================================================================================
// Section heights

void TransferFunctionPanel::animateSectionHeights (int laneMixerTarget, int toolRowTarget)
{
    animationStartLaneMixer = laneMixerHeight;
    animationStartToolRow = toolRowHeight;
    // A minimum is applied only when one is set, meaning above 0, as by the full patch browser
    // layout.
    if (minimumLaneMixerHeight > 0 && minimumLaneMixerHeight > laneMixerTarget)
        laneMixerTarget = minimumLaneMixerHeight;
    if (!hasSelectedLane())
        toolRowTarget = 0;
    animationTargetLaneMixer = laneMixerTarget;
    animationTargetToolRow = toolRowTarget;
    animationStep = 0;
    animationProgress = 0.0;
    // Calling this again mid-animation restarts from the current heights with a fresh step count.
    startTimer (animationIntervalMs);
}

void TransferFunctionPanel::timerCallback()
{
    // Counted in whole steps: twelve additions of 1/12 fall just short of 1.
    animationStep = std::min (animationStep + 1, animationSteps);
    animationProgress = (double) animationStep / animationSteps;
    if (animationStep >= animationSteps)
    {
        // The last step assigns the targets exactly, so the rounding of the eased steps cannot
        // leave a residue.
        laneMixerHeight = animationTargetLaneMixer;
        toolRowHeight = animationTargetToolRow;
        stopTimer();
    }
    else
    {
        // This is smoothstep, 3p² - 2p³. At step 6, p is 0.5 and so is eased, so a move from 100
        // to 300 is at 200. The int cast truncates toward zero.
        const double eased = (3.0 - 2.0 * animationProgress) * animationProgress * animationProgress;
        laneMixerHeight =
            animationStartLaneMixer + (int) ((animationTargetLaneMixer - animationStartLaneMixer) * eased);
        toolRowHeight =
            animationStartToolRow + (int) ((animationTargetToolRow - animationStartToolRow) * eased);
    }
    relayOutAndNotify();
}

void TransferFunctionPanel::animateToDefaultSectionHeights()
{
    const bool collapsed = laneMixerPanel != nullptr && laneMixerPanel->isCollapsed();
    animateSectionHeights (collapsed ? style.laneMixerCollapsedHeight : style.laneMixerExpandedHeight,
                           getDefaultToolRowHeight());
}

void TransferFunctionPanel::applyDefaultSectionHeights()
{
    const bool collapsed = laneMixerPanel != nullptr && laneMixerPanel->isCollapsed();
    laneMixerHeight = collapsed ? style.laneMixerCollapsedHeight : style.laneMixerExpandedHeight;
    toolRowHeight = getDefaultToolRowHeight();
    // Any running animation is dropped, and the heights apply at once without notifying
    // onLayoutChanged.
    stopTimer();
    animationStep = animationSteps;
    animationProgress = 1.0;
    resized();
}

void TransferFunctionPanel::setMinimumLaneMixerHeight (int height)
{
    minimumLaneMixerHeight = height;
}

void TransferFunctionPanel::setLaneBrowserMode (bool shouldBeOn)
{
    laneBrowserMode = shouldBeOn;
}

void TransferFunctionPanel::setLaneBrowserPanel (juce::Component* browser)
{
    if (toolRow != nullptr && toolRow->getContent() != browser)
        toolRow->setContent (browser);
}

juce::Rectangle<int> TransferFunctionPanel::getResizeHandleBounds() const
{
    return resizeHandle != nullptr ? resizeHandle->getBounds() : juce::Rectangle<int>();
}

//==================================================================================================
// Resize drag

void TransferFunctionPanel::beginResizeDrag()
{
    // A running animation jumps to its targets, so the drag starts from the heights it would have
    // reached.
    if (isAnimating())
    {
        laneMixerHeight = animationTargetLaneMixer;
        toolRowHeight = animationTargetToolRow;
        animationStep = animationSteps;
        animationProgress = 1.0;
    }
    stopTimer();
    // The user chose the heights now: neither a cleared selection nor a closing browser puts the
    // old ones back.
    savedLaneMixerHeight.reset();
    laneBrowserLayout.toolRowHeight.reset();
    dragStartLaneMixerHeight = laneMixerHeight;
    dragStartToolRowHeight = toolRowHeight;
}

void TransferFunctionPanel::handleResizeDrag (int dy)
{
    if (laneBrowserMode)
    {
        const int lower = style.inset + toolRowGap + laneBrowserRowHeight;
        const int proposed = dragStartToolRowHeight + dy;
        // The tool row is dragged with a floor of inset + gap + 216, and above the floor it is
        // capped at laneBrowserToolRowHeight.
        const int newRow = proposed >= lower ? std::min (laneBrowserToolRowHeight(), proposed) : lower;
        // An unchanged height skips the relayout and the notification.
        if (newRow == toolRowHeight)
            return;
        toolRowHeight = newRow;
    }
    else
    {
        const int proposed = dragStartLaneMixerHeight + dy;
        const int lower = std::max (style.laneMixerCollapsedHeight, minimumLaneMixerHeight);
        const int upper = maximumLaneMixerHeight (laneMixerSpace());
        const int newHeight =
            proposed < lower ? lower : std::min (std::max (style.laneMixerCollapsedHeight, upper), proposed);
        if (newHeight == laneMixerHeight)
            return;
        laneMixerHeight = newHeight;
    }
    relayOutAndNotify();
}

// The tallest tool row that leaves the collapsed lane mixer and the display's minimum.
int TransferFunctionPanel::laneBrowserToolRowHeight() const
{
    // For a 600-pixel panel with an inset of 8, a gap of 10 and a collapsed height of 40, this
    // gives 584 - 8 - 10 - 40 - 146 = 380.
    return std::max (getHeight() - 2 * style.inset, 0) - style.inset - style.visualizerGap
           - style.laneMixerCollapsedHeight - minimumDisplayHeight;
}

void TransferFunctionPanel::setupHarmonicResizeHandle()
{
    resizeHandle = std::make_unique<ResizeHandle>();
    resizeHandle->onDragStarted = [this] { beginResizeDrag(); };
    resizeHandle->onDragged = [this] (int dy) { handleResizeDrag (dy); };
    addAndMakeVisible (*resizeHandle);
}

//==================================================================================================
// The editor's browser layouts

void TransferFunctionPanel::showLaneBrowserLayout (juce::Component* browser)
{
    // Keeps the heights and the collapsed state for hideLaneBrowserLayout to restore.
    laneBrowserLayout = { laneMixerHeight, toolRowHeight,
                          laneMixerPanel != nullptr && laneMixerPanel->isCollapsed() };
    setLaneBrowserMode (true);
    int mixerTarget = style.laneMixerCollapsedHeight;
    if (minimumLaneMixerHeight > 0 && minimumLaneMixerHeight > mixerTarget)
        mixerTarget = minimumLaneMixerHeight;
    // The row gets at least the browser row plus gap and inset, and grows to the tallest that
    // still fits; it is zero without a lane.
    const int rowTarget = hasSelectedLane() ? std::max (toolRowGap + style.inset + laneBrowserRowHeight,
                                                        laneBrowserToolRowHeight())
                                            : 0;
    animateSectionHeights (mixerTarget, rowTarget);
    setLaneBrowserPanel (browser);
}

void TransferFunctionPanel::hideLaneBrowserLayout (bool animated)
{
    setLaneBrowserMode (false);
    setLaneBrowserPanel (nullptr);
    const bool collapsed = laneMixerPanel != nullptr && laneMixerPanel->isCollapsed();
    // Exchanging empties the stored layout, so a second hide falls back to the current mixer
    // height and the default row.
    const auto kept = std::exchange (laneBrowserLayout, {});
    // If the mixer collapsed or expanded while the browser was open, the saved heights are
    // replaced by defaults.
    if (collapsed != kept.laneMixerCollapsed)
    {
        if (animated)
            animateToDefaultSectionHeights();
        else
            applyDefaultSectionHeights();
        return;
    }
    const int mixerTarget = kept.laneMixerHeight.value_or (laneMixerHeight);
    const int rowTarget = kept.toolRowHeight.value_or (getDefaultToolRowHeight());
    if (animated)
    {
        animateSectionHeights (mixerTarget, rowTarget);
        return;
    }
    stopTimer();
    animationStep = animationSteps;
    animationProgress = 1.0;
    laneMixerHeight = mixerTarget;
    // Without a lane the row is 0, as animateSectionHeights would also force.
    toolRowHeight = hasSelectedLane() ? rowTarget : 0;
    resized();
}

void TransferFunctionPanel::showFullPatchBrowserLayout()
{
    fullPatchBrowserLayout = { laneMixerHeight, toolRowHeight,
                               laneMixerPanel != nullptr && laneMixerPanel->isCollapsed() };
    // The minimum is set before animating so the target is raised to 320. The mixer never shrinks
    // here, and the tool row closes.
    setMinimumLaneMixerHeight (fullPatchBrowserMixerHeight);
    animateSectionHeights (std::max (laneMixerHeight, fullPatchBrowserMixerHeight), 0);
}

void TransferFunctionPanel::hideFullPatchBrowserLayout()
{
    // The minimum is cleared first so the restored targets are not raised to 320.
    setMinimumLaneMixerHeight (0);
    const bool collapsed = laneMixerPanel != nullptr && laneMixerPanel->isCollapsed();
    const auto kept = std::exchange (fullPatchBrowserLayout, {});
    if (collapsed != kept.laneMixerCollapsed)
    {
        animateToDefaultSectionHeights();
        return;
    }
    animateSectionHeights (kept.laneMixerHeight.value_or (laneMixerHeight),
                           kept.toolRowHeight.value_or (getDefaultToolRowHeight()));
}
} // namespace transfer_function_editor
