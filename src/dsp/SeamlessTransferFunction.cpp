#include "dsp/SeamlessTransferFunction.h"

#include "dsp/EventDrivenRenderer.h"
#include "dsp/LaneMixer.h"
#include "dsp/LookupTableSet.h"
#include "dsp/RenderTriggerRelay.h"
#include "dsp/VisualizerUpdateDispatcher.h"

#include <array>
#include <mutex>

namespace dsp_core
{
struct SeamlessTransferFunction::Impl
{
    explicit Impl (const MillisecondClock& c)
        : clock (c)
    {
        // Installed once: replacing the callback while the audio thread runs it would be a race.
        laneMixer.setChangeCallback (
            [this]
            {
                // Lock- and allocation-free: the audio thread notifies too. The dispatcher is posted
                // to only from the message thread; after a change elsewhere the render it wakes
                // updates the display.
                renderTrigger.requestRender();
                if (isMessageThread() && dispatcher != nullptr)
                    dispatcher->triggerAsyncUpdate();
            });
        tables.setReadyTrigger (&renderTrigger);
    }

    // JUCE's own test takes a mutex; comparing with the id recorded on the message thread does not.
    bool isMessageThread() const
    {
        const auto recorded = messageThreadId.load (std::memory_order_relaxed);
        return recorded != nullptr && recorded == juce::Thread::getCurrentThreadId();
    }

    LaneMixer laneMixer;
    LookupTableSet tables;
    std::unique_ptr<EventDrivenRenderer> renderer;
    std::unique_ptr<VisualizerUpdateDispatcher> dispatcher;
    std::function<void()> displayCallback;
    std::array<double, VisualizerUpdateDispatcher::previewSize> lanePreview {};
    int selectedLane = -1;

    const MillisecondClock& clock;
    // What the lane model's change callback and the tables wake; they may run on any thread, the
    // audio thread included, so they go through this instead of the owning pointer.
    RenderTriggerRelay renderTrigger;
    std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };
    std::array<double, kCurveTableSize> renderScratch {}; // renderNow's mix
};

SeamlessTransferFunction::SeamlessTransferFunction (const MillisecondClock& clock)
    : impl (std::make_unique<Impl> (clock))
{
}

SeamlessTransferFunction::~SeamlessTransferFunction()
{
    stopUpdates();
}

void SeamlessTransferFunction::stopUpdates()
{
    auto& s = *impl;
    s.renderTrigger.setTarget (nullptr); // from here no thread is inside the renderer's trigger

    if (s.renderer != nullptr)
        s.renderer->setDispatcher (nullptr); // under the render mutex: no render still calls it
    if (s.dispatcher != nullptr)
    {
        s.dispatcher->setRenderer (nullptr);
        s.dispatcher->cancelPendingUpdate();
        s.dispatcher->stopTimer();
    }
    if (s.renderer != nullptr)
    {
        s.renderer->cancelPendingUpdate();
        s.renderer->stopTimer();
    }

    // The thread stops before the dispatcher goes.
    s.renderer.reset();
    s.dispatcher.reset();
}

void SeamlessTransferFunction::startSeamlessUpdates()
{
    stopUpdates();
    auto& s = *impl;

    s.renderer = std::make_unique<EventDrivenRenderer> (s.laneMixer, s.tables, s.clock);
    s.dispatcher = std::make_unique<VisualizerUpdateDispatcher> (s.laneMixer, s.clock);
    s.dispatcher->setDisplayCallback (s.displayCallback);
    s.dispatcher->setLanePreview (s.lanePreview.data());
    s.dispatcher->setSelectedLane (&s.selectedLane);

    s.renderer->setDispatcher (s.dispatcher.get());
    s.dispatcher->setRenderer (s.renderer.get());
    if (juce::MessageManager::existsAndIsCurrentThread())
        s.messageThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    s.renderTrigger.setTarget (s.renderer.get());

    {
        const std::lock_guard<std::mutex> lock (s.renderer->renderMutex);
        if (s.tables.canAcceptTable())
            s.renderer->renderFull();
        else
            s.renderer->renderDisplayOnly();
    }
    s.dispatcher->refreshNow();
}

void SeamlessTransferFunction::renderNow()
{
    auto& s = *impl;
    auto* curve = s.renderScratch.data();
    std::int64_t version = 0;
    std::uint64_t rendererDisplayVersion = 0;
    {
        // One writer of the write table at a time, and never while the audio side may take in or
        // fade from a table: when it cannot take one now, the render thread publishes later.
        std::unique_lock<std::mutex> lock;
        if (s.renderer != nullptr)
            lock = std::unique_lock<std::mutex> (s.renderer->renderMutex);

        version = s.laneMixer.structureVersion.load();
        EventDrivenRenderer::mixByMode (s.laneMixer, curve);
        const int edgeMode = static_cast<int> (s.laneMixer.edgeMode.load());
        const bool softKnee = s.laneMixer.softKnee.load();

        bool ready = s.tables.canAcceptTable();
        if (!ready && s.renderer != nullptr)
        {
            s.tables.markTableWanted();
            ready = s.tables.canAcceptTable();
        }
        if (ready)
        {
            auto& table = s.tables.writeTable();
            std::copy (curve, curve + kCurveTableSize, table.samples.begin());
            if (s.renderer != nullptr)
                s.renderer->notePublished (curve, edgeMode, softKnee);
            s.tables.publishWriteTable (version, edgeMode, softKnee);
        }
        if (s.renderer != nullptr)
        {
            s.renderer->storeDisplayCopy (curve);
            rendererDisplayVersion = s.renderer->getDisplayCopyVersion();
        }
    }

    if (s.dispatcher != nullptr)
        s.dispatcher->showRenderedCurve (curve, version, rendererDisplayVersion);
    VisualizerUpdateDispatcher::fillLanePreview (s.laneMixer, s.selectedLane, s.lanePreview.data());
    if (s.displayCallback)
        s.displayCallback();
}

void SeamlessTransferFunction::setVisualizerCallback (std::function<void()> callback)
{
    auto& s = *impl;
    s.displayCallback = std::move (callback);
    if (s.dispatcher != nullptr)
    {
        s.dispatcher->setDisplayCallback (s.displayCallback);
        s.dispatcher->setLanePreview (s.lanePreview.data());
        s.dispatcher->setSelectedLane (&s.selectedLane);
    }
}

void SeamlessTransferFunction::setSelectedLane (int lane)
{
    auto& s = *impl;
    if (lane == s.selectedLane)
        return;
    s.selectedLane = lane;
    if (s.dispatcher != nullptr)
        s.dispatcher->triggerAsyncUpdate();
}

double SeamlessTransferFunction::evaluate (double x) const
{
    return impl->tables.evaluate (x);
}

double SeamlessTransferFunction::evaluateSlope (double x) const
{
    return impl->tables.evaluateSlope (x);
}

LaneMixer& SeamlessTransferFunction::getLaneMixer()
{
    return impl->laneMixer;
}

LookupTableSet& SeamlessTransferFunction::getLookupTables()
{
    return impl->tables;
}

IRenderTrigger* SeamlessTransferFunction::getRenderTrigger()
{
    return impl->renderer.get();
}

EventDrivenRenderer* SeamlessTransferFunction::getRenderer()
{
    return impl->renderer.get();
}

VisualizerUpdateDispatcher* SeamlessTransferFunction::getDispatcher()
{
    return impl->dispatcher.get();
}

const double* SeamlessTransferFunction::getDisplayTable() const
{
    return impl->dispatcher != nullptr ? impl->dispatcher->displayTable.data() : nullptr;
}

const std::atomic<std::uint64_t>* SeamlessTransferFunction::getDisplayVersion() const
{
    return impl->dispatcher != nullptr ? &impl->dispatcher->displayVersion : nullptr;
}

const double* SeamlessTransferFunction::getLanePreview() const
{
    return impl->lanePreview.data();
}

int SeamlessTransferFunction::getSelectedLane() const
{
    return impl->selectedLane;
}
} // namespace dsp_core
