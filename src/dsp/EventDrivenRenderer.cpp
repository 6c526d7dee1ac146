/*
 * Runs the render thread that turns the lane mixer's state into lookup tables for audio and a
 * display copy for the editor. requestRender, reached from the timer, async updates or any thread,
 * collapses wake-ups into one semaphore post. run waits for that post, paces passes to
 * renderIntervalMs and calls renderPass, which works under renderMutex only when the structure
 * version has moved. A pass then takes one of three paths: it skips publication when a Scan
 * parameter-only change reproduces the published curve, publishes a full table when the
 * LookupTableSet accepts one, or otherwise refreshes only the display copy. Each new display copy
 * advances displayCopyVersion and pokes the dispatcher.
 */
#include "dsp/EventDrivenRenderer.h"

#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"
#include "dsp/VisualizerUpdateDispatcher.h"

#include <algorithm>
#include <cstring>

namespace dsp_core
{
EventDrivenRenderer::EventDrivenRenderer (LaneMixer& laneMixerToRender, LookupTableSet& tablesToFill,
                                          const MillisecondClock& clockToUse)
    : juce::Thread ("KXD-LUTRenderer")
    , laneMixer (laneMixerToRender)
    , tables (tablesToFill)
    , clock (clockToUse)
{
    startThread();
    // The timer posts a wake-up every timerIntervalMs even without requests, so a table the set
    // refused earlier is retried.
    startTimer (timerIntervalMs);
}

EventDrivenRenderer::~EventDrivenRenderer()
{
    signalThreadShouldExit(); // also tells the thread's listeners
    wakeSemaphore.post();     // out of the wait for a wake-up
    notify();                 // out of a pacing sleep
    // The thread is stopped before the async update and timer are cancelled; a callback that fires
    // in between only posts the semaphore.
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();
    stopTimer();
}

void EventDrivenRenderer::requestRender()
{
    // exchange returns the old flag, so only the first request since the thread last cleared it
    // posts. Three requests in a row post once.
    if (!wakePending.exchange (true))
        wakeSemaphore.post();
}

void EventDrivenRenderer::handleAsyncUpdate()
{
    requestRender();
}

void EventDrivenRenderer::timerCallback()
{
    requestRender();
}

void EventDrivenRenderer::run()
{
    while (!threadShouldExit())
    {
        wakeSemaphore.wait();
        // Requests from here on post again; those before are covered by the pass below.
        wakePending.store (false);
        // wakeCount advances before pacing, so a waiter can see that the wake-up was taken even
        // while the pass is still being delayed.
        wakeCount.fetch_add (1);
        if (threadShouldExit())
            return;
        // Pacing: a pass starts no earlier than renderIntervalMs after the previous pass started.
        if (!waitUntil (nextRenderTimeMs))
            return;
        renderPass();
        passCount.fetch_add (1);
    }
}

bool EventDrivenRenderer::waitUntil (double targetMs)
{
    for (;;)
    {
        if (threadShouldExit())
            return false;
        const double now = clock.nowMs();
        if (now >= targetMs)
            return true;
        // Each sleep lasts at most about a second, with 1 ms added because the int conversion
        // truncates. notify() from the destructor ends a sleep early, and each round re-checks
        // both the exit flag and the clock.
        wait (static_cast<int> (std::min (targetMs - now, 1000.0)) + 1);
    }
}

void EventDrivenRenderer::renderPass()
{
    const double startMs = clock.nowMs();
    {
        const std::lock_guard<std::mutex> lock (renderMutex);
        const std::int64_t s = laneMixer.structureVersion.load();
        // When the structure version equals the last rendered one, the published table is current
        // and the pass renders nothing.
        if (s != lastRenderedStructureVersion)
        {
            const std::int64_t p = laneMixer.parameterVersion.load();
            bool done = false;

            // Every structure change since the last table came with a parameter change, and the
            // Scan mix ignores lane parameters. A batch that also changed curves (or the edge
            // handling) looks the same by the counters, so the mix itself decides.
            if (s - p == lastRenderedStructureVersion - lastRenderedParameterVersion
                && laneMixer.mixerMode.load() == LaneMixer::MixerMode::Scan
                && laneMixer.morphPosition.load() == lastRenderedMorph)
            {
                // The mix goes into scratch and leaves the write table untouched. If it matches
                // the published curve, the versions are recorded without publishing, and only a
                // lagging display is refreshed.
                mixByMode (laneMixer, scratch.data());
                if (matchesPublished (scratch.data(), static_cast<int> (laneMixer.edgeMode.load()),
                                      laneMixer.softKnee.load()))
                {
                    lastRenderedStructureVersion = s;
                    lastRenderedParameterVersion = p;
                    if (s != lastDisplayedStructureVersion)
                        publishDisplay (scratch.data(), s);
                    done = true;
                }
            }

            if (!done)
            {
                bool ready = tables.canAcceptTable();
                if (!ready)
                {
                    // Ask the audio thread for a wake-up when the set is free, then look again
                    // so that a fade ending in between is not missed.
                    tables.markTableWanted();
                    ready = tables.canAcceptTable();
                }
                // When the set refuses a table, the display is still refreshed, but the
                // lastRendered versions stay old so that a later pass retries the full table.
                if (ready)
                    renderFull();
                else
                    renderDisplayOnly();
            }
        }
    }
    // The next pass is timed from this pass's start, so a slow render shortens the following wait.
    // This is set even when the pass rendered nothing.
    nextRenderTimeMs = startMs + renderIntervalMs;
}

void EventDrivenRenderer::renderFull()
{
    jassert (tables.canAcceptTable());
    // Versions are read before the mix: a change that overlaps it is rendered again next time.
    const std::int64_t s = laneMixer.structureVersion.load();
    const std::int64_t p = laneMixer.parameterVersion.load();
    const double morph = laneMixer.morphPosition.load();

    // writeTable is filled in place, then handed over by publishWriteTable together with the
    // structure version, edge mode and knee read for this mix.
    auto& table = tables.writeTable();
    mixByMode (laneMixer, table.samples.data());
    const int edgeMode = static_cast<int> (laneMixer.edgeMode.load());
    const bool softKnee = laneMixer.softKnee.load();

    {
        const std::lock_guard<std::mutex> lock (displayMutex);
        // The display copy is taken from the table itself, so the editor shows exactly what the
        // audio side receives.
        std::copy (table.samples.begin(), table.samples.end(), displayCopy.begin());
        displayReady = true;
        displayCopyVersion.fetch_add (1);
    }
    // The curve is recorded before publication, giving the next Scan comparison in renderPass
    // something to compare against.
    notePublished (table.samples.data(), edgeMode, softKnee);
    tables.publishWriteTable (s, edgeMode, softKnee);

    lastRenderedStructureVersion = s;
    lastRenderedParameterVersion = p;
    lastRenderedMorph = morph;
    // The displayed version is set as well, so renderDisplayOnly does nothing until the structure
    // changes again.
    lastDisplayedStructureVersion = s;
    triggerDispatcher();
}

void EventDrivenRenderer::renderDisplayOnly()
{
    const std::int64_t v = laneMixer.structureVersion.load();
    // A display that already shows this structure version is not mixed again.
    if (v == lastDisplayedStructureVersion)
        return;
    mixByMode (laneMixer, scratch.data());
    publishDisplay (scratch.data(), v);
}

void EventDrivenRenderer::publishDisplay (const double* curve, std::int64_t structureVersion)
{
    storeDisplayCopy (curve);
    lastDisplayedStructureVersion = structureVersion;
    triggerDispatcher();
}

void EventDrivenRenderer::storeDisplayCopy (const double* curve)
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    std::copy (curve, curve + kCurveTableSize, displayCopy.begin());
    displayReady = true;
    displayCopyVersion.fetch_add (1);
}

std::uint64_t EventDrivenRenderer::copyDisplay (double* destination)
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    // Before the first display copy exists, destination is left unchanged and 0 is returned.
    if (!displayReady)
        return 0;
    std::copy (displayCopy.begin(), displayCopy.end(), destination);
    // Writers advance the version under the same mutex, so the version returned belongs to the
    // data just copied.
    return displayCopyVersion.load();
}

void EventDrivenRenderer::notePublished (const double* curve, int edgeMode, bool softKnee)
{
    std::copy (curve, curve + kCurveTableSize, publishedCurve.begin());
    publishedEdgeMode = edgeMode;
    publishedSoftKnee = softKnee;
    publishedAny = true;
}

bool EventDrivenRenderer::matchesPublished (const double* curve, int edgeMode, bool softKnee) const
{
    // memcmp compares bits, so -0.0 and 0.0 differ and identical NaNs match. Before anything has
    // been published, nothing matches.
    return publishedAny && edgeMode == publishedEdgeMode && softKnee == publishedSoftKnee
           && std::memcmp (curve, publishedCurve.data(), sizeof (double) * kCurveTableSize) == 0;
}

void EventDrivenRenderer::setDispatcher (VisualizerUpdateDispatcher* newDispatcher)
{
    const std::lock_guard<std::mutex> lock (renderMutex);
    dispatcher = newDispatcher;
}

void EventDrivenRenderer::triggerDispatcher()
{
    // Callers hold renderMutex, so setDispatcher cannot swap the pointer during this call.
    if (dispatcher != nullptr)
        dispatcher->triggerAsyncUpdate();
}

void EventDrivenRenderer::mixByMode (const LaneMixer& mixer, double* output)
{
    switch (mixer.mixerMode.load())
    {
        case LaneMixer::MixerMode::Scan:
            mixer.mixScan (output);
            break;
        case LaneMixer::MixerMode::Series:
            mixer.mixSeries (output);
            break;
        // Any mode other than Scan or Series mixes as Blend.
        default:
            mixer.mixBlend (output);
            break;
    }
}
} // namespace dsp_core
