#pragma once

#include "services/community/CommunityErrorKind.h"
#include "services/community/StreamCanceller.h"

#include <atomic>

namespace Service
{
// The floor under a transfer's rate: once the first `graceMs` are over, the bytes moved must keep
// up with `minBytesPerSecond` over the time since. A trickling server would otherwise hold a
// transfer, and every transfer queued behind it, for as long as it likes. 0 turns the floor off.
struct TransferLimits
{
    int minBytesPerSecond = 4096;
    int graceMs = 20000;
};

// One download, preview or upload: the canceller of its web stream, its progress against the
// floor, and why it ended early. The transferring thread reports progress; any thread may cancel.
class TransferControl
{
public:
    explicit TransferControl (TransferLimits limits);

    TransferControl (const TransferControl&) = delete;
    TransferControl& operator= (const TransferControl&) = delete;

    StreamCanceller& getCanceller() noexcept { return canceller; }

    // Any thread: ends the transfer, before it starts or while its stream runs.
    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

    // The transferring thread: starts the clock of the floor.
    void begin();
    // The transferring thread, with the bytes moved so far. False once the transfer is cancelled or
    // has fallen below its floor (its stream is then cancelled too): the caller stops.
    bool noteProgress (juce::int64 bytesSoFar);

    // Why the transfer ended early: "Cancelled" (kind Cancelled), "Transfer too slow" (kind Other),
    // or nothing (empty text, kind None).
    juce::String endedEarlyError() const;
    CommunityErrorKind endedEarlyKind() const;
    bool endedEarly() const noexcept { return cancelled.load() || tooSlow.load(); }

private:
    const TransferLimits limits;
    StreamCanceller canceller;
    std::atomic<bool> cancelled { false };
    std::atomic<bool> tooSlow { false };
    double startMs = 0.0; // transferring thread only
};

// A result record (download, preview or upload) for a transfer that ended early.
template <typename Result>
Result endedEarlyResult (const TransferControl& control)
{
    Result result;
    result.error = control.endedEarlyError();
    result.errorKind = control.endedEarlyKind();
    return result;
}
} // namespace Service
