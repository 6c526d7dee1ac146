/*
 * Supplies a stateless, shared system clock that reads JUCE's high-resolution millisecond counter.
 */
#include "dsp/MillisecondClock.h"

#include <juce_core/juce_core.h>

namespace dsp_core
{
double SystemMillisecondClock::nowMs() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

SystemMillisecondClock& SystemMillisecondClock::instance()
{
    static SystemMillisecondClock clock;
    return clock;
}
} // namespace dsp_core
