/*
 * Runs the analyser's file computation as a job on the reading worker and sends the result back
 * through the message queue. Each request increments a ticket, so only the newest request's curve
 * reaches onCurveRead. The worker's closure uses only the thread-owned formats and analyser, and
 * the delivery closure reaches the reader only through a weak reference.
 */
#include "ui/editor/ir/ImpulseResponseCurveReader.h"

#include <juce_events/juce_events.h>

namespace KXD::IR
{
ImpulseResponseCurveReader::ImpulseResponseCurveReader()
{
    // Registers JUCE's basic audio formats, so any of them can be read.
    formats.registerBasicFormats();
}

ImpulseResponseCurveReader::~ImpulseResponseCurveReader() = default;

void ImpulseResponseCurveReader::request (const juce::File& file, const CurveDb& frequencies)
{
    const auto ticket = ++latestTicket;
    // The weak reference is made here, on the message thread, and only read there.
    reading.post (
        [this, self = juce::WeakReference<ImpulseResponseCurveReader> (this), ticket, file, frequencies]
        {
            const auto curve = analyser.compute (formats, file, frequencies);
            juce::MessageManager::callAsync (
                [self, ticket, curve]
                {
                    // A null reference means the reader was destroyed before the curve arrived, so
                    // the curve is discarded.
                    if (auto* reader = self.get())
                        reader->deliver (ticket, curve);
                });
        });
}

void ImpulseResponseCurveReader::deliver (std::uint64_t ticket, const CurveDb& curve)
{
    // Results from older requests are dropped: after requests A then B, A's curve arrives with
    // ticket 1 while latestTicket is 2.
    if (ticket == latestTicket && onCurveRead)
        onCurveRead (curve);
}
} // namespace KXD::IR
