// A user's impulse-response file, read by every audio format the loader offers. A file that loads
// gives a level compensation within its documented range; one that does not load leaves the
// strategy as it was. The loader reads files, so each input is written to a file first.
#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "dsp/pipeline/ImpulseResponseStrategy.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static dsp_core::audio_pipeline::ImpulseResponseStrategy strategy;
    const auto file = scratchFolder().getChildFile ("input");

    if (!file.replaceWithData (data, size) && size > 0)
        return 0;

    const double gainBefore = strategy.getWetGainTarget();
    const bool loadedBefore = strategy.isLoaded();
    if (strategy.loadImpulseResponse (file))
    {
        const double gain = strategy.getWetGainTarget();
        KXD_FUZZ_CHECK (std::isfinite (gain));
        KXD_FUZZ_CHECK (gain >= std::pow (10.0, -6.0 / 20.0) - 1e-9
                        && gain <= std::pow (10.0, 18.0 / 20.0) + 1e-9);
        KXD_FUZZ_CHECK (strategy.isLoaded());
    }
    else
    {
        KXD_FUZZ_CHECK (strategy.getWetGainTarget() == gainBefore);
        KXD_FUZZ_CHECK (strategy.isLoaded() == loadedBefore);
    }
    return 0;
}
