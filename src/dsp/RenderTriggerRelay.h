#pragma once

#include "dsp/IRenderTrigger.h"

#include <atomic>

namespace dsp_core
{
// A render trigger that stays valid while the renderer behind it is replaced or torn down. Any thread
// (the audio thread included) may call requestRender at any time; setTarget, on the owner's thread,
// returns only once no caller can still be inside the previous target, so the owner may then delete
// it. Callers never wait: only setTarget does, for the few instructions a caller spends inside.
class RenderTriggerRelay final : public IRenderTrigger
{
public:
    void requestRender() override;

    // Null stops forwarding. Not for the audio thread.
    void setTarget (IRenderTrigger* newTarget);

private:
    std::atomic<IRenderTrigger*> target { nullptr };
    std::atomic<int> callersInside { 0 };
};
} // namespace dsp_core
