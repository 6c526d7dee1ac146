#pragma once

#include "dsp/CurveTable.h"
#include "dsp/MillisecondClock.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace dsp_core
{
class LaneMixer;
class EventDrivenRenderer;

// The message-thread side of the curve display: publishes the newest curve (a 16384-point table
// with a version), the selected lane's 1024-point preview and a callback, at most every 16.67 ms,
// with a 200 ms timer as a fallback. It takes the renderer's display copy when there is one and
// otherwise mixes the lane model itself. Everything here runs on the message thread.
class VisualizerUpdateDispatcher : public juce::AsyncUpdater, public juce::Timer
{
public:
    static constexpr double minIntervalMs = 16.67;
    static constexpr int fallbackIntervalMs = 200;
    static constexpr int previewSize = 1024;

    // Starts the 200 ms timer.
    explicit VisualizerUpdateDispatcher (const LaneMixer& laneMixer,
                                         const MillisecondClock& clock = SystemMillisecondClock::instance());
    ~VisualizerUpdateDispatcher() override;

    void setDisplayCallback (std::function<void()> callback);
    void setRenderer (EventDrivenRenderer* renderer);
    void setLanePreview (double* preview);      // previewSize doubles, or null
    void setSelectedLane (const int* selected); // null counts as -1

    void handleAsyncUpdate() override;
    void timerCallback() override;
    // An immediate dispatch mixed straight from the lane model.
    void refreshNow();
    void dispatch (bool fromModel);
    // A curve rendered synchronously for `structureVersion` becomes the display at once; the
    // renderer's display copy was set to it as `rendererDisplayVersion` (0: no renderer).
    void showRenderedCurve (const double* curve, std::int64_t structureVersion,
                            std::uint64_t rendererDisplayVersion);

    // Samples lane `lane`'s table at previewSize points; does nothing for a lane out of range.
    static void fillLanePreview (const LaneMixer& laneMixer, int lane, double* preview);

    // Read side for the views, on the message thread: repaint when displayVersion changed.
    std::array<double, kCurveTableSize> displayTable {};
    std::atomic<std::uint64_t> displayVersion { 0 };

    std::int64_t getLastStructureVersion() const { return lastStructureVersion; }
    int getLastSelectedLane() const { return lastSelectedLane; }

private:
    int currentSelectedLane() const { return selectedLane != nullptr ? *selectedLane : -1; }
    bool rendererHasNewCurve() const;

    const LaneMixer& laneMixer;
    EventDrivenRenderer* renderer = nullptr;
    std::function<void()> displayCallback;
    double* lanePreview = nullptr;
    const int* selectedLane = nullptr;
    std::int64_t lastStructureVersion = 0;
    int lastSelectedLane = -1;
    // The renderer's display version last shown: a new render is always published, even when a
    // dispatch for the same model version already showed the renderer's previous copy.
    std::uint64_t lastRendererDisplayVersion = 0;
    double lastDispatchTimeMs = 0.0;
    const MillisecondClock& clock;
};
} // namespace dsp_core
