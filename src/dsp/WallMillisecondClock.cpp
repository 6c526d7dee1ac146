/*
 * Reads the wall clock through JUCE and shares one stateless instance that is created on first
 * use.
 */
#include "dsp/WallMillisecondClock.h"

#include <juce_core/juce_core.h>

namespace dsp_core
{
double WallMillisecondClock::nowMs() const
{
    return (double) juce::Time::currentTimeMillis();
}

WallMillisecondClock& WallMillisecondClock::instance()
{
    static WallMillisecondClock clock;
    return clock;
}
} // namespace dsp_core
