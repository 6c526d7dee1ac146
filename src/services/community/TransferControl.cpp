/*
 * Each early end sets its own flag and cancels the stream. The error text and kind are then read
 * from those flags, with cancellation ahead of slowness.
 */
#include "services/community/TransferControl.h"

namespace Service
{
TransferControl::TransferControl (TransferLimits limitsToUse)
    : limits (limitsToUse)
{
}

void TransferControl::cancel()
{
    cancelled = true;
    canceller.cancel();
}

void TransferControl::begin()
{
    startMs = juce::Time::getMillisecondCounterHiRes();
}

bool TransferControl::noteProgress (juce::int64 bytesSoFar)
{
    if (cancelled.load() || tooSlow.load())
        return false;
    if (limits.minBytesPerSecond <= 0)
        return true;

    const auto pastGraceMs = juce::Time::getMillisecondCounterHiRes() - startMs - limits.graceMs;
    // With the defaults (4096 B/s, 20000 ms grace), a report at 30 s has pastGraceMs 10000, so at
    // least 40960 bytes must have moved. Every report before 20 s passes.
    if (pastGraceMs <= 0.0 || (double) bytesSoFar >= limits.minBytesPerSecond * pastGraceMs / 1000.0)
        return true;

    // The flag is set before cancelling, so endedEarlyKind reports Other and not Cancelled.
    tooSlow = true;
    canceller.cancel();
    return false;
}

juce::String TransferControl::endedEarlyError() const
{
    if (cancelled.load())
        return "Cancelled";
    if (tooSlow.load())
        return "Transfer too slow";
    return {};
}

CommunityErrorKind TransferControl::endedEarlyKind() const
{
    if (cancelled.load())
        return CommunityErrorKind::Cancelled;
    if (tooSlow.load())
        return CommunityErrorKind::Other;
    return CommunityErrorKind::None;
}
} // namespace Service
