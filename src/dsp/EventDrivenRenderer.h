#pragma once

#include "dsp/CurveTable.h"
#include "dsp/IRenderTrigger.h"
#include "dsp/MillisecondClock.h"
#include "dsp/WakeSemaphore.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace dsp_core
{
class LaneMixer;
class LookupTableSet;
class VisualizerUpdateDispatcher;

// The render thread "KXD-LUTRenderer": turns the lane model into lookup tables for the audio thread
// and into the display copy for the editor. It sleeps until woken, renders at most every 8.33 ms,
// and publishes a table only when the lookup-table set can take one; otherwise it refreshes only
// the display copy and tries again on the next wake-up, which the audio thread gives it as soon as
// the set is ready again (or, at the latest, the 200 ms timer).
class EventDrivenRenderer final : public juce::AsyncUpdater,
                                  public juce::Timer,
                                  public IRenderTrigger,
                                  public juce::Thread
{
public:
    static constexpr double renderIntervalMs = 8.33;
    static constexpr int timerIntervalMs = 200;
    static constexpr int stopTimeoutMs = 2000;

    // Starts the thread and the timer at once.
    EventDrivenRenderer (LaneMixer& laneMixer, LookupTableSet& tables,
                         const MillisecondClock& clock = SystemMillisecondClock::instance());
    ~EventDrivenRenderer() override;

    // Any thread, the audio thread included: sets a flag and posts a semaphore, nothing else.
    // Requests that arrive before the thread next waits collapse into one pass.
    void requestRender() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void run() override;

    // Both with renderMutex held. renderFull requires the set to accept a table.
    void renderFull();
    void renderDisplayOnly();

    // The dispatcher told of every new display copy; null unlinks. Takes renderMutex, so once it
    // returns no render is still calling the old dispatcher.
    void setDispatcher (VisualizerUpdateDispatcher* dispatcher);

    // Copies the display copy into `destination` when one exists. Returns the display version
    // copied (0: none yet). The dispatcher's read, under displayMutex.
    std::uint64_t copyDisplay (double* destination);
    // Advances with every new display copy, including renderNow's.
    std::uint64_t getDisplayCopyVersion() const { return displayCopyVersion.load(); }
    // Advance when the thread has taken a wake-up (it then paces or renders) and when it has
    // finished a pass: what a caller waits for instead of a fixed time.
    std::uint64_t getWakeCount() const { return wakeCount.load(); }
    std::uint64_t getPassCount() const { return passCount.load(); }
    // renderNow's display refresh: with renderMutex held, stores `curve` as the display copy.
    void storeDisplayCopy (const double* curve);
    // renderNow's publication: with renderMutex held and the set accepting a table, the write
    // table holds `curve`'s mix; records it as the audio side's current curve.
    void notePublished (const double* curve, int edgeMode, bool softKnee);

    // The mix of the lanes by the mixer mode (Scan 1, Series 2, Blend otherwise).
    static void mixByMode (const LaneMixer& laneMixer, double* output);

    std::mutex renderMutex;
    std::int64_t lastRenderedStructureVersion = 0;
    std::int64_t lastRenderedParameterVersion = 0;
    double lastRenderedMorph = 0.0;
    std::int64_t lastDisplayedStructureVersion = 0;
    double nextRenderTimeMs = 0.0;

private:
    // The editor's copy of the latest mix, read through copyDisplay.
    std::mutex displayMutex;
    std::array<double, kCurveTableSize> displayCopy {};
    bool displayReady = false;

    void renderPass();
    // Sleeps until the clock reaches `targetMs`; false when asked to exit meanwhile.
    bool waitUntil (double targetMs);
    void publishDisplay (const double* curve, std::int64_t structureVersion);
    bool matchesPublished (const double* curve, int edgeMode, bool softKnee) const;
    void triggerDispatcher();

    LaneMixer& laneMixer;
    LookupTableSet& tables;
    const MillisecondClock& clock;
    VisualizerUpdateDispatcher* dispatcher = nullptr; // guarded by renderMutex

    WakeSemaphore wakeSemaphore;
    std::atomic<bool> wakePending { false };
    std::atomic<std::uint64_t> wakeCount { 0 };
    std::atomic<std::uint64_t> passCount { 0 };
    std::atomic<std::uint64_t> displayCopyVersion { 0 }; // written under displayMutex

    // What the audio side was last given, to tell a Scan parameter-only change from a batch that
    // also changed curves, edge mode or knee (both advance each counter by one). Render mutex.
    std::array<double, kCurveTableSize> publishedCurve {};
    int publishedEdgeMode = 0;
    bool publishedSoftKnee = false;
    bool publishedAny = false;

    std::array<double, kCurveTableSize> scratch {}; // render thread, under renderMutex
};
} // namespace dsp_core
