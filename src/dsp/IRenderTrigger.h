#pragma once

namespace dsp_core
{
// Wakes the render thread. Callable from any thread, the audio thread included: implementations
// neither lock nor allocate nor block.
class IRenderTrigger
{
public:
    virtual ~IRenderTrigger() = default;
    virtual void requestRender() = 0;
};
} // namespace dsp_core
