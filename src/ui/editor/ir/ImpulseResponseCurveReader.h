#pragma once

#include "dsp/pipeline/LatestJobWorker.h"
#include "ui/editor/ir/ImpulseResponseCurve.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <functional>

namespace KXD::IR
{
// Computes the response curve of an impulse-response file on a thread of its own and hands it to
// the message thread. A path may name a FIFO, a device or a file on a hung network mount, whose
// opening never returns: only regular files are read, through an opening that does not wait, and a
// slow read holds only the reader's thread. The latest request wins: a curve whose request was
// overtaken is dropped.
class ImpulseResponseCurveReader
{
public:
    ImpulseResponseCurveReader();
    // Waits for a read in progress; a request not yet started is dropped.
    ~ImpulseResponseCurveReader();

    // Message thread. Later, on the message thread, onCurveRead receives the file's curve at the
    // frequencies (flat 0 dB when the file cannot be read), unless a newer request came first or the
    // reader is gone.
    void request (const juce::File& file, const CurveDb& frequencies);

    std::function<void (const CurveDb&)> onCurveRead;

private:
    void deliver (std::uint64_t ticket, const CurveDb& curve);

    juce::AudioFormatManager formats;                  // the reading thread's
    ImpulseResponseAnalyser analyser;                  // the reading thread's
    std::uint64_t latestTicket = 0;                    // message thread
    dsp_core::audio_pipeline::LatestJobWorker reading; // last: a read in flight ends before the rest goes

    JUCE_DECLARE_WEAK_REFERENCEABLE (ImpulseResponseCurveReader)
};
} // namespace KXD::IR
