#include "dsp/RenderTriggerRelay.h"

#include <thread>

namespace dsp_core
{
void RenderTriggerRelay::requestRender()
{
    // Sequentially consistent on both sides: either setTarget sees this caller inside and waits, or
    // this caller sees the target setTarget stored.
    callersInside.fetch_add (1);
    if (auto* current = target.load())
        current->requestRender();
    callersInside.fetch_sub (1);
}

void RenderTriggerRelay::setTarget (IRenderTrigger* newTarget)
{
    target.store (newTarget);
    while (callersInside.load() != 0)
        std::this_thread::yield();
}
} // namespace dsp_core
