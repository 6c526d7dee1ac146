#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/SeamlessTransferFunction.h"
#include "dsp/VisualizerUpdateDispatcher.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/HysteresisLoopVisualizer.h"
#include "ui/kit/MultiLayerLogoButton.h"

#include <cmath>
#include <utility>

namespace
{
// How far the shown range ends move toward their target per tick, and after how many ticks
// without a new range (about 0.3 s) they close toward their midpoint instead.
constexpr double rangeApproach = 0.1536;
constexpr int staleTicksBeforeClosing = 20;
// The band may reach past the curve's ends, but not without bound.
constexpr double rangeDisplayLimit = 1.5;
// Width changes below this do not change the loop visibly.
constexpr double loopWidthTolerance = 0.001;

// A raw parameter value, or the fallback when the tree has no such parameter.
double rawValue (PluginAudioProcessor& processor, const char* id, double fallback = 0.0)
{
    const auto* value = processor.getParameterTree().getRawParameterValue (id);
    return value != nullptr ? (double) value->load (std::memory_order_relaxed) : fallback;
}
} // namespace

void PluginProcessorEditor::updateSignalRangeDisplay()
{
    // The audio thread writes each value once per block without a lock; the counter only says
    // that a block ran, and the two ends may come from different blocks.
    const auto counter = signalRange.updateCounter.load (std::memory_order_acquire);
    const auto low = signalRange.min.load (std::memory_order_relaxed);
    const auto high = signalRange.max.load (std::memory_order_relaxed);

    bool closing = false;
    if (counter == signalRangeLastCounter)
    {
        if (++signalRangeStaleTicks >= staleTicksBeforeClosing)
        {
            const auto middle = (signalRangeShownMin + signalRangeShownMax) * 0.5;
            signalRangeShownMax += (middle - signalRangeShownMax) * rangeApproach;
            signalRangeShownMin += (middle - signalRangeShownMin) * rangeApproach;
            closing = true;
        }
    }
    else
    {
        signalRangeStaleTicks = 0;
        signalRangeLastCounter = counter;
    }

    if (!closing)
    {
        // A new outer extreme shows at once; an inner one is approached.
        if (low < signalRangeShownMin)
            signalRangeShownMin = low;
        else
            signalRangeShownMin += (low - signalRangeShownMin) * rangeApproach;
        if (high > signalRangeShownMax)
            signalRangeShownMax = high;
        else
            signalRangeShownMax += (high - signalRangeShownMax) * rangeApproach;
    }

    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    if (display == nullptr)
        return;
    if (display->isSignalRangeVisible())
    {
        auto lo = juce::jlimit (-rangeDisplayLimit, rangeDisplayLimit, signalRangeShownMin);
        auto hi = juce::jlimit (-rangeDisplayLimit, rangeDisplayLimit, signalRangeShownMax);
        if (lo > hi)
            std::swap (lo, hi);
        // The display compares exactly and repaints only on a change.
        display->setSignalRange (lo, hi);
    }
    display->setBiasValue (rawValue (processor, "bias"));
}

void PluginProcessorEditor::updateMiniGame()
{
    if (logoButton == nullptr || skiGameOverlay == nullptr)
        return;
    using State = transfer_function_editor::ZarvelSkiGameOverlay::State;
    const auto held = logoButton->getState() == juce::Button::buttonDown;
    const auto idle = skiGameOverlay->getState() == State::Idle;
    if (held && idle)
    {
        skiGameOverlay->startGame();
        logoMenu.reset();
        dismissLogoMenuPending = false;
        logoButton->setMouseCursor (juce::MouseCursor::NoCursor);
    }
    else if (!held && !idle)
    {
        skiGameOverlay->stopGame();
        logoButton->setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

void PluginProcessorEditor::dismissLogoMenuIfPending()
{
    if (!std::exchange (dismissLogoMenuPending, false))
        return;
    logoMenu.reset();
}

void PluginProcessorEditor::dismissEditFocusIfPending()
{
    if (std::exchange (dismissEditFocusPending, false) && (editFocus == 0 || editFocus == 1))
        setEditFocus (noEditFocus);
}

void PluginProcessorEditor::syncHysteresisLoopCurve()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    if (display == nullptr || hysteresisDisplay == nullptr)
        return;

    const auto* enabled = processor.getParameterTree().getRawParameterValue ("hysteresisEnabled");
    if (enabled == nullptr || enabled->load (std::memory_order_relaxed) <= 0.5f)
    {
        if (hysteresisLoopShown || !display->isShowingLiveCurve())
            bindVisualizerLiveSources();
        return;
    }

    // The contributions are what the audio thread published for the last block.
    const auto width = juce::jlimit (
        0.0, 1.0,
        rawValue (processor, "hysteresisWidth")
            + rawValue (processor, "modDepth_slot1_coercivity") * processor.getModulatorContribution (0)
            + rawValue (processor, "modDepth_slot2_coercivity") * processor.getModulatorContribution (1));
    const auto* version = hysteresisDisplay->getTableVersion();
    const auto currentVersion = version != nullptr ? version->load (std::memory_order_acquire) : 0;
    if (hysteresisLoopShown && std::abs (width - hysteresisLastWidth) <= loopWidthTolerance
        && currentVersion == hysteresisLastVersion)
        return;

    // Restarts the glow and fires the glow-bounds callback as a new live curve does.
    display->setLoopPoints (hysteresisDisplay->computeLoop (width));
    ++hysteresisLoopComputations;
    hysteresisLastWidth = width;
    hysteresisLastVersion = currentVersion;
    hysteresisLoopShown = true;
}
