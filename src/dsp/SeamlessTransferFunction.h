#pragma once

#include "dsp/MillisecondClock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace dsp_core
{
class EventDrivenRenderer;
class IRenderTrigger;
class LaneMixer;
class LookupTableSet;
class VisualizerUpdateDispatcher;

// The transfer-function engine of one plug-in instance: the lane model, the lookup-table set the
// audio thread reads, the render thread and the display dispatcher, wired so that every change of
// the model reaches the audio thread as a crossfaded table and the editor as a repainted curve.
class SeamlessTransferFunction
{
public:
    struct Impl;

    // Builds the lane model with its default lanes and identity tables; nothing runs yet.
    explicit SeamlessTransferFunction (const MillisecondClock& clock = SystemMillisecondClock::instance());
    // Stops the render thread before anything it points to goes.
    ~SeamlessTransferFunction();

    SeamlessTransferFunction (const SeamlessTransferFunction&) = delete;
    SeamlessTransferFunction& operator= (const SeamlessTransferFunction&) = delete;

    // Message thread: creates (or re-creates) the renderer and the dispatcher, installs the lane
    // model's change callback, renders the first table and dispatches once.
    void startSeamlessUpdates();
    // Message thread, synchronous: mixes the model now, publishes the table when the audio side
    // can take one (otherwise the render thread follows with it), and updates the display.
    void renderNow();
    void setVisualizerCallback (std::function<void()> callback);
    void setSelectedLane (int lane);

    // Audio thread.
    double evaluate (double x) const;
    double evaluateSlope (double x) const;

    LaneMixer& getLaneMixer();
    LookupTableSet& getLookupTables();
    // Null until startSeamlessUpdates.
    IRenderTrigger* getRenderTrigger();
    EventDrivenRenderer* getRenderer();
    VisualizerUpdateDispatcher* getDispatcher();
    const double* getDisplayTable() const;
    const std::atomic<std::uint64_t>* getDisplayVersion() const;
    const double* getLanePreview() const;
    int getSelectedLane() const;

private:
    void stopUpdates();

    std::unique_ptr<Impl> impl;
};
} // namespace dsp_core
