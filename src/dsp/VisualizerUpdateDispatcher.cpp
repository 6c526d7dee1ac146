/*
 * Decides when the curve display is republished, and fills it. handleAsyncUpdate compares the
 * mixer's structure version, the selected lane and the renderer's display-copy version with the
 * last ones shown, and allows one dispatch per minIntervalMs by rearming the timer for the
 * remainder. timerCallback repeats that check as a fallback poll. dispatch copies the renderer's
 * display or mixes the lanes into displayTable, bumps displayVersion, refreshes the lane preview
 * and calls the display callback. refreshNow and showRenderedCurve publish at once and record what
 * they showed, so the next check skips it.
 */
#include "dsp/VisualizerUpdateDispatcher.h"

#include "dsp/EventDrivenRenderer.h"
#include "dsp/LaneMixer.h"

#include <algorithm>

namespace dsp_core
{
VisualizerUpdateDispatcher::VisualizerUpdateDispatcher (const LaneMixer& laneMixerToShow,
                                                        const MillisecondClock& clockToUse)
    : laneMixer (laneMixerToShow)
    , clock (clockToUse)
{
    // The timer is the fallback poll; handleAsyncUpdate shortens it to wait out the throttle and
    // sets it back to 200 ms after each dispatch.
    startTimer (fallbackIntervalMs);
}

VisualizerUpdateDispatcher::~VisualizerUpdateDispatcher()
{
    // Cancelling first keeps a queued async update from running after destruction; clearing the
    // callback releases whatever it captured.
    cancelPendingUpdate();
    stopTimer();
    displayCallback = nullptr;
}

void VisualizerUpdateDispatcher::setDisplayCallback (std::function<void()> callback)
{
    displayCallback = std::move (callback);
}

void VisualizerUpdateDispatcher::setRenderer (EventDrivenRenderer* newRenderer)
{
    renderer = newRenderer;
}

void VisualizerUpdateDispatcher::setLanePreview (double* preview)
{
    lanePreview = preview;
}

void VisualizerUpdateDispatcher::setSelectedLane (const int* selected)
{
    selectedLane = selected;
}

bool VisualizerUpdateDispatcher::rendererHasNewCurve() const
{
    // Any difference in the renderer's version counts as new; with no renderer there is no new
    // curve.
    return renderer != nullptr && renderer->getDisplayCopyVersion() != lastRendererDisplayVersion;
}

void VisualizerUpdateDispatcher::handleAsyncUpdate()
{
    const std::int64_t v = laneMixer.structureVersion.load();
    const int s = currentSelectedLane();
    // Nothing has changed since the last dispatch, so nothing is done and the timer keeps its
    // current interval.
    if (v == lastStructureVersion && s == lastSelectedLane && !rendererHasNewCurve())
        return;

    const double now = clock.nowMs();
    const double elapsed = now - lastDispatchTimeMs;
    if (elapsed < minIntervalMs)
    {
        // Throttled: the timer is rearmed for the rest of the interval, plus 1 ms so that it fires
        // after the interval ends. Example: elapsed 10 ms gives 6.67, truncated to 6, plus 1 = 7
        // ms. The min caps the wait at 17 ms when the clock went backwards and elapsed is
        // negative.
        startTimer (static_cast<int> (std::min (minIntervalMs - elapsed, minIntervalMs)) + 1);
        return;
    }

    lastDispatchTimeMs = now;
    dispatch (false);
    // These versions were read before the dispatch, so a change that arrives during it still
    // differs at the next check.
    lastStructureVersion = v;
    lastSelectedLane = s;
    startTimer (fallbackIntervalMs);
}

void VisualizerUpdateDispatcher::timerCallback()
{
    // Uses the same change test as handleAsyncUpdate, so an unchanged state costs no clock read.
    if (laneMixer.structureVersion.load() != lastStructureVersion || currentSelectedLane() != lastSelectedLane
        || rendererHasNewCurve())
        handleAsyncUpdate();
}

void VisualizerUpdateDispatcher::dispatch (bool fromModel)
{
    bool copied = false;
    if (!fromModel && renderer != nullptr)
    {
        // A returned version of 0 means nothing was copied, and the lane model is mixed instead.
        if (const auto version = renderer->copyDisplay (displayTable.data()); version != 0)
        {
            lastRendererDisplayVersion = version;
            copied = true;
        }
    }
    if (!copied)
        EventDrivenRenderer::mixByMode (laneMixer, displayTable.data());

    // Views repaint when this changes, so it is bumped for every publish, mixed or copied.
    displayVersion.fetch_add (1);

    if (lanePreview != nullptr && selectedLane != nullptr)
        fillLanePreview (laneMixer, *selectedLane, lanePreview);

    if (displayCallback)
        displayCallback();
}

void VisualizerUpdateDispatcher::refreshNow()
{
    // Read first: a render finishing during the mix below is still published afterwards.
    const std::uint64_t rendererVersion = renderer != nullptr ? renderer->getDisplayCopyVersion() : 0;
    dispatch (true);
    lastRendererDisplayVersion = rendererVersion;
    lastStructureVersion = laneMixer.structureVersion.load();
    lastSelectedLane = currentSelectedLane();
    lastDispatchTimeMs = clock.nowMs();
}

void VisualizerUpdateDispatcher::showRenderedCurve (const double* curve, std::int64_t structureVersion,
                                                    std::uint64_t rendererDisplayVersion)
{
    // curve must hold kCurveTableSize values. Unlike dispatch, this neither refreshes the lane
    // preview nor calls the display callback. Recording the versions and the time marks the curve
    // as shown, and cancelling drops an update queued for the state it replaces.
    std::copy (curve, curve + kCurveTableSize, displayTable.begin());
    displayVersion.fetch_add (1);
    lastStructureVersion = structureVersion;
    lastSelectedLane = currentSelectedLane();
    lastRendererDisplayVersion = rendererDisplayVersion;
    lastDispatchTimeMs = clock.nowMs();
    cancelPendingUpdate();
}

void VisualizerUpdateDispatcher::fillLanePreview (const LaneMixer& mixer, int lane, double* preview)
{
    // Lanes out of range, or tables shorter than the curve table, leave the preview untouched.
    if (lane < 0 || lane >= mixer.numLanes.load())
        return;
    const auto& table = mixer.lanes[(size_t) lane].table;
    if (table.size() < (size_t) kCurveTableSize)
        return;

    constexpr int last = kCurveTableSize - 1;
    for (int j = 0; j < previewSize; ++j)
    {
        // Spreads previewSize points over the whole table, with the first and last entries
        // included. Example: with a 16384-point table, j = 1 gives pos = 16383 / 1023 ≈ 16.01, so
        // k = 16 and f ≈ 0.01.
        const double pos = static_cast<double> (j) / (previewSize - 1) * last;
        const int k = static_cast<int> (pos);
        const double f = pos - k;
        // The min keeps k + 1 in range at the last point, where pos equals last and f is 0.
        preview[j] = (1.0 - f) * table[(size_t) k] + f * table[(size_t) std::min (k + 1, last)];
    }
}
} // namespace dsp_core
