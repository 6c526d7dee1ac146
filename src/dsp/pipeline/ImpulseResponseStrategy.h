#pragma once

#include "dsp/pipeline/LatestJobWorker.h"
#include "dsp/pipeline/ToneFilterStrategy.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace dsp_core::audio_pipeline
{
// Tone type "Impulse Response": zero-latency convolution with a user audio file (typically a
// guitar cabinet), a level compensation computed from the file's spectrum and a smoothed dry/wet
// mix. Files are read on the caller's thread (a user's choice on the message thread) or on a loading
// thread of the strategy's own (paths from a host's restore or preparation, which must not wait on
// a file), and the response is handed to the audio thread through a one-slot mailbox: JUCE's
// convolution takes commands from one thread only, and its audio path already posts to that queue,
// so the audio thread is the one that feeds it. The convolution then builds and swaps in the new
// response on its own background thread. Only regular files are read: a FIFO or a device named
// "cab.wav" could keep a reader waiting for ever. The latest load asked for wins: one still being
// read when another load or an unload is asked for is dropped when it finishes.
class ImpulseResponseStrategy final : public ToneFilterStrategy
{
public:
    ImpulseResponseStrategy();

    // Reads the file on the calling thread and hands its response to the convolution. A file that
    // cannot be read (not a regular file, no reader, no samples or no sample rate) returns false and
    // leaves the current response, the compensation and the loaded flag as they were.
    bool loadImpulseResponse (const juce::File& file);

    // The same, read on the strategy's loading thread: returns at once. A file that cannot be read
    // leaves everything as it was; one that loads sets the loaded flag when its response is posted.
    void loadImpulseResponseInBackground (const juce::File& file);

    // Stops applying the response (the convolution keeps it) and forgets any pending path.
    void unloadImpulseResponse();

    // A path chosen before preparation, read on the loading thread after the next prepareToPlay
    // (and after every later one until it has loaded).
    void setPendingPath (const juce::String& path);
    juce::String getPendingPath() const;

    void setMix (double newMix) { mixTarget = newMix; }
    double getMix() const { return mixTarget; }

    bool isPrepared() const { return prepared; }
    bool isLoaded() const { return loaded.load (std::memory_order_acquire); }
    double getWetGainTarget() const { return wetGainTarget.load (std::memory_order_relaxed); }

    // How many frames of the reader's file are worth reading: the length its header claims, but no
    // more than an uncompressed (WAV, AIFF) file of that many bytes can hold, and never more than
    // kMaxResponseFrames. Headers lie: a 172-byte WAV file can claim a billion frames.
    static juce::int64 readableLength (const juce::AudioFormatReader& reader, juce::int64 fileBytes);
    static constexpr juce::int64 kMaxResponseFrames = juce::int64 { 1 } << 24;

    // The level compensation for a response of the given samples, read at the given rate: lifts
    // responses whose 80 Hz..5 kHz band is weak by up to 18 dB, lowers bright ones by up to 6 dB.
    static double computeCompensationGain (const juce::AudioBuffer<float>& response, double sampleRate);

    void prepareToPlay (double sampleRate, int blockSize, int numChannels) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "ImpulseResponse"; }

private:
    enum MailboxState : int
    {
        mailboxEmpty,
        mailboxFull,
        mailboxWriting,
        mailboxReading,
    };

    struct Response
    {
        juce::AudioBuffer<float> samples;
        double rate = 0.0;
        double compensation = 1.0;
    };
    std::optional<Response> readResponse (const juce::File& file);
    // Hands the response over unless a later load or unload was asked for since `ticket` was taken.
    bool commitResponse (Response&& response, std::optional<std::uint64_t> ticket);
    void postResponse (juce::AudioBuffer<float>&& response, double responseRate);
    void takePostedResponse(); // audio thread: wait-free, allocates nothing

    static constexpr int kHeadSize = 512;
    static constexpr int kMaxAnalysisSamples = 65536;

    juce::AudioFormatManager formatManager;
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { kHeadSize } };
    juce::AudioBuffer<float> workBuffer;
    juce::dsp::DelayLine<double, juce::dsp::DelayLineInterpolationTypes::None> dryDelay;

    double sampleRate = 48000.0;
    int blockSize = 512;
    int numChannels = 1;
    int engineLatency = 0;
    bool prepared = false;

    // Guards the pending path and the request count, and makes each hand-over of a response one step.
    mutable std::mutex requestLock;
    juce::String pendingPath;
    std::uint64_t requests = 0;

    juce::AudioBuffer<float> postedResponse;
    double postedRate = 0.0;
    std::atomic<int> mailbox { mailboxEmpty };

    std::atomic<bool> loaded { false };
    std::atomic<double> wetGainTarget { 1.0 };
    double mixTarget = 1.0;

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> mixSmoother { 1.0 };
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gainSmoother { 1.0 };

    // Last, so that it is destroyed first: a load in flight finishes before the rest goes.
    LatestJobWorker loader;
};
} // namespace dsp_core::audio_pipeline
