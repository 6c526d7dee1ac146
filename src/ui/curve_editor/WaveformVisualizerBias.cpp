#include "ui/curve_editor/DisplayScale.h"
#include "ui/curve_editor/WaveformVisualizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The bias dot: created once, faded and placed on every paint, its gestures turned into bias changes.
namespace ui_core
{
namespace
{
// The dot shows at once and fades out over this many seconds.
constexpr double biasFadeSeconds = 0.18;
// Below this bias the dot is of no use unless the bias is being dragged.
constexpr double biasShownAbove = 0.01;
} // namespace

void WaveformVisualizer::enableBiasIndicator()
{
    if (biasIndicatorEnabled)
        return;
    biasIndicatorEnabled = true;
    if (biasDot == nullptr)
    {
        biasDot = std::make_unique<BiasIndicatorDot>();
        biasDot->setColour (style.biasDotColour);
        biasDot->setRadii (style.biasDotRadius, style.biasDotHitRadius);
        biasDot->setBarWidths (style.biasBarWidth, style.biasBarHitWidth);
        setupBiasDotCallbacks();
        biasDot->setBounds (getLocalBounds());
        addAndMakeVisible (*biasDot);
        // Handles added later lie above the dot.
        if (anchorCollection != nullptr)
            anchorCollection->toFront (false);
    }
    requestPaint();
}

void WaveformVisualizer::setupBiasDotCallbacks()
{
    biasDot->onDragStart = [this]
    {
        setBiasDragging (true);
        if (onBiasDragStarted)
            onBiasDragStarted();
    };
    biasDot->onDrag = [this] (juce::Point<float> p)
    {
        // Only the horizontal position counts: the dot stays on the curve.
        auto v = 0.0;
        if (plotBounds.getWidth() != 0.0f)
            v = std::clamp (
                2.0 * invertDisplayScale ((p.x - plotBounds.getX()) / plotBounds.getWidth(), style.logScaleX)
                    - 1.0,
                -1.0, 1.0);
        if (v != biasValue)
        {
            biasValue = v;
            if (biasIndicatorEnabled)
                repaint();
        }
        if (onBiasChanged)
            onBiasChanged (v);
    };
    biasDot->onDragEnd = [this]
    {
        setBiasDragging (false);
        if (onBiasDragEnded)
            onBiasDragEnded();
    };
    // The framework reports a double-click after both clicks' releases, so the reset would come
    // outside any gesture: it is reported as a gesture of its own, which the owner records as one step.
    biasDot->onDoubleClick = [this]
    {
        setBiasDragging (true);
        if (onBiasDragStarted)
            onBiasDragStarted();
        if (onBiasReset)
            onBiasReset();
        setBiasDragging (false);
        if (onBiasDragEnded)
            onBiasDragEnded();
    };
}

void WaveformVisualizer::stepBiasDot()
{
    if (biasDot == nullptr)
        return;
    const auto b = biasValue;

    // Over a loop: the range of its y where it crosses x = b.
    std::optional<juce::Range<double>> loopRange;
    if (loopMode && loopPoints.size() >= 2)
        for (std::size_t i = 1; i < loopPoints.size(); ++i)
        {
            const auto p0 = loopPoints[i - 1], p1 = loopPoints[i];
            if (b < std::min (p0.x, p1.x) || b > std::max (p0.x, p1.x))
                continue;
            const auto t = std::abs (p1.x - p0.x) < 1e-12 ? 0.0 : (b - p0.x) / (p1.x - p0.x);
            const auto y = p0.y + t * (p1.y - p0.y);
            loopRange =
                loopRange ? loopRange->getUnionWith (juce::Range<double> (y, y)) : juce::Range<double> (y, y);
        }

    // On the live curve: its value at x = b.
    std::optional<double> curveValue;
    if (liveMode && liveData != nullptr && liveCount >= 2)
    {
        const auto pos = (b + 1.0) / 2.0 * (double) (liveCount - 1);
        const auto k = std::clamp ((int) pos, 0, liveCount - 1);
        const auto f = pos - (double) k;
        curveValue = (1.0 - f) * liveData[k] + f * liveData[std::min (k + 1, liveCount - 1)];
    }

    // Shown at once while useful, faded out otherwise.
    const auto found = loopRange.has_value() || curveValue.has_value();
    const auto interactive = found && (biasDragging || std::abs (b) > biasShownAbove);
    const auto target = interactive ? 1.0f : 0.0f;
    if (biasDotOpacity > target)
    {
        biasDotOpacity = std::max (target, biasDotOpacity - (float) (frameDelta / biasFadeSeconds));
        biasDotFading = biasDotOpacity > target;
    }
    else
    {
        biasDotOpacity = target;
        biasDotFading = false;
    }

    const auto screenY = [this] (double y)
    {
        return (float) (plotBounds.getY()
                        + (1.0 - applyDisplayScale ((y + 1.0) / 2.0, style.logScaleY))
                              * plotBounds.getHeight());
    };
    const auto x = (float) (plotBounds.getX()
                            + applyDisplayScale ((b + 1.0) / 2.0, style.logScaleX) * plotBounds.getWidth());
    if (loopRange)
    {
        const auto yA = screenY (loopRange->getStart());
        const auto yB = screenY (loopRange->getEnd());
        biasDot->setBarMode (true);
        biasDot->setCentre ({ x, (yA + yB) / 2.0f });
        biasDot->setBarRange (std::min (yA, yB), std::max (yA, yB));
    }
    else if (curveValue)
    {
        biasDot->setBarMode (false);
        biasDot->setCentre ({ x, screenY (*curveValue) });
    }
    else
    {
        biasDotOpacity = 0.0f;
        biasDotFading = false;
    }
    biasDot->setOpacity (biasDotOpacity);
    biasDot->setInteractive (interactive);
}
} // namespace ui_core
