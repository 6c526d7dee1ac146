/*
 * Reads impulse-response files into memory, derives a level compensation from the loudest
 * channel's spectrum and hands the response to the audio thread, which feeds it to the convolution
 * and mixes the delayed dry signal with the compensated wet one. A load runs readResponse then
 * commitResponse, which posts through the mailbox; process collects it with takePostedResponse.
 * Every load, unload or pending path bumps the request count under requestLock, so an older
 * background load finds its ticket stale and is dropped. Nothing is processed until prepareToPlay
 * has succeeded, and each successful prepare restarts the load of a pending path.
 */
#include "dsp/pipeline/ImpulseResponseStrategy.h"

#include "dsp/pipeline/PipelineLimits.h"
#include "dsp/pipeline/RegularFileInputStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace dsp_core::audio_pipeline
{
ImpulseResponseStrategy::ImpulseResponseStrategy()
{
    // Registers JUCE's basic formats, so createReaderFor in readResponse can recognise WAV and
    // AIFF files.
    formatManager.registerBasicFormats();
}

// Works on the loudest channel only, takes the mean squared FFT magnitude of the 80 Hz..5 kHz bins
// against the mean over all bins from 0 to half, and turns the root t of that ratio into 20 log10
// (8 / t) dB, clamped to -6..18 dB. Empty, silent or degenerate input gives unity gain.
double ImpulseResponseStrategy::computeCompensationGain (const juce::AudioBuffer<float>& response,
                                                         double rate)
{
    const int n = response.getNumSamples();
    if (n <= 0 || response.getNumChannels() <= 0 || rate <= 0.0)
        return 1.0;

    int loudest = 0;
    // Starting at -1 makes channel 0 win even when silent; the strict comparison keeps the earlier
    // channel on ties.
    double loudestEnergy = -1.0;
    for (int ch = 0; ch < response.getNumChannels(); ++ch)
    {
        const float* data = response.getReadPointer (ch);
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
            energy += (double) data[i] * data[i];
        if (energy > loudestEnergy)
        {
            loudestEnergy = energy;
            loudest = ch;
        }
    }
    // A near-silent response gets unity gain rather than a maximal lift.
    if (loudestEnergy < 1.0e-8)
        return 1.0;

    // Rounds up to a power of two, capped at 2^16: n = 1000 gives order 10 (size 1024,
    // zero-padded); n = 100000 gives order 16 and only the first 65536 samples are analysed.
    const int order = n < 3 ? 1 : std::min (16, (int) std::ceil (std::log2 ((double) n)));
    const int size = 1 << order;
    // The frequency-only transform needs 2 * size floats of working space.
    std::vector<float> spectrum ((size_t) (2 * size), 0.0f);
    std::copy_n (response.getReadPointer (loudest), std::min (size, n), spectrum.begin());
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (spectrum.data());

    const int half = size / 2;
    double fullSum = 0.0;
    for (int bin = 0; bin <= half; ++bin)
        fullSum += (double) spectrum[(size_t) bin] * spectrum[(size_t) bin];
    const double fullMean = fullSum / (half + 1);

    // At 48000 Hz with size 1024, bins are 46.875 Hz wide: low = ceil (1.71) = 2, high = floor
    // (106.67) = 106, so 105 bins.
    const double binWidth = rate / size;
    const int low = std::clamp ((int) std::ceil (80.0 / binWidth), 0, half);
    const int high = std::clamp ((int) std::floor (5000.0 / binWidth), 0, half);
    const int bandBins = high - low + 1;
    // An empty band happens when bins are very wide: size 2 at 48000 Hz gives 24000 Hz bins, low =
    // 1, high = 0.
    if (bandBins <= 0 || fullSum < 1.0e-20 || fullMean < 1.0e-30)
        return 1.0;

    double bandSum = 0.0;
    for (int bin = low; bin <= high; ++bin)
        bandSum += (double) spectrum[(size_t) bin] * spectrum[(size_t) bin];
    const double t = std::sqrt ((bandSum / bandBins) / fullMean);

    // A vanishing band would send 8 / t to infinity, so the maximal 18 dB lift is returned
    // directly.
    if (t / 8.0 < 1.0e-9)
        return std::pow (10.0, 18.0 / 20.0);
    // Worked: t = 8 gives 0 dB (gain 1); t = 4 gives 6.02 dB (about 2); t = 16 gives -6.02,
    // clamped to -6 dB (about 0.5); t = 1 gives 18.06, clamped to 18.
    const double decibels = std::clamp (std::max (-100.0, 20.0 * std::log10 (8.0 / t)), -6.0, 18.0);
    return std::pow (10.0, decibels / 20.0);
}

// For uncompressed files the header's frame count is capped by fileBytes / bytesPerFrame: stereo
// 24-bit is 6 bytes per frame, so a 600000-byte file allows at most 100000 frames. Other formats
// get only the 2^24 cap; an unknown (negative) file size gives 0.
juce::int64 ImpulseResponseStrategy::readableLength (const juce::AudioFormatReader& reader,
                                                     juce::int64 fileBytes)
{
    juce::int64 length = std::min (reader.lengthInSamples, kMaxResponseFrames);
    const bool uncompressed = reader.getFormatName() == "WAV file" || reader.getFormatName() == "AIFF file";
    const juce::int64 bytesPerFrame = (juce::int64) reader.numChannels * ((reader.bitsPerSample + 7) / 8);
    if (uncompressed && bytesPerFrame > 0)
        length = std::min (length, std::max (juce::int64 { 0 }, fileBytes) / bytesPerFrame);
    return std::max (juce::int64 { 0 }, length);
}

std::optional<ImpulseResponseStrategy::Response>
ImpulseResponseStrategy::readResponse (const juce::File& file)
{
    // A null stream means the path is not a regular file that could be opened.
    auto stream = RegularFileInputStream::open (file);
    if (stream == nullptr)
        return std::nullopt;
    // The size is taken before the stream is moved into the reader.
    const auto fileBytes = stream->getTotalLength();
    // The reader takes ownership of the stream; null means no registered format recognised it.
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (std::move (stream)));
    if (reader == nullptr || !std::isfinite (reader->sampleRate) || reader->sampleRate <= 0.0)
        return std::nullopt;

    // The cap of 2^24 frames keeps this cast to int in range.
    const auto length = (int) readableLength (*reader, fileBytes);
    if (length <= 0)
        return std::nullopt;
    const int fileChannels = std::max (1, (int) reader->numChannels);

    // Buffers of up to two channels of 2^24 floats can fail to allocate; that failure becomes
    // nullopt.
    try
    {
        // The analysis reads every file channel, though only the first two are convolved, so the
        // loudest channel is chosen over all of them.
        juce::AudioBuffer<float> analysis (fileChannels, std::min (length, kMaxAnalysisSamples));
        analysis.clear();
        reader->read (analysis.getArrayOfWritePointers(), analysis.getNumChannels(), 0,
                      analysis.getNumSamples());

        // The convolution takes at most a stereo response; it is read once here rather than
        // handing the file over, so that what is analysed is what is convolved.
        Response response { juce::AudioBuffer<float> (std::min (2, fileChannels), length), reader->sampleRate,
                            computeCompensationGain (analysis, reader->sampleRate) };
        // Cleared first so any frames the read does not fill stay silent.
        response.samples.clear();
        reader->read (response.samples.getArrayOfWritePointers(), response.samples.getNumChannels(), 0,
                      length);
        return response;
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt; // the response applied so far stays
    }
}

// A synchronous load (no ticket) always commits; a background one only if no load, unload or
// pending path has bumped the count since its ticket. The loaded flag is stored last, after the
// post, with release ordering.
bool ImpulseResponseStrategy::commitResponse (Response&& response, std::optional<std::uint64_t> ticket)
{
    const std::scoped_lock guard (requestLock);
    if (ticket.has_value() && *ticket != requests)
        return false;
    ++requests; // a load still being read is older than this response
    postResponse (std::move (response.samples), response.rate);
    wetGainTarget.store (response.compensation, std::memory_order_relaxed);
    // Cleared so the next prepareToPlay does not load the path again.
    pendingPath = {};
    loaded.store (true, std::memory_order_release);
    return true;
}

bool ImpulseResponseStrategy::loadImpulseResponse (const juce::File& file)
{
    auto response = readResponse (file);
    return response.has_value() && commitResponse (std::move (*response), std::nullopt);
}

// The ticket is checked twice: before reading, to skip a superseded job cheaply, and in
// commitResponse, to drop one superseded while it was being read. Loads A (ticket 5) and B (ticket
// 6): when A's job starts the count is 6, so A reads nothing.
void ImpulseResponseStrategy::loadImpulseResponseInBackground (const juce::File& file)
{
    std::uint64_t ticket = 0;
    {
        const std::scoped_lock guard (requestLock);
        ticket = ++requests;
    }
    loader.post (
        [this, file, ticket]
        {
            {
                const std::scoped_lock guard (requestLock);
                if (ticket != requests)
                    return; // something later was asked for before this started
            }
            if (auto response = readResponse (file))
                commitResponse (std::move (*response), ticket);
        });
}

// Bumping the count drops any background load in flight, so the pending path wins.
void ImpulseResponseStrategy::setPendingPath (const juce::String& path)
{
    const std::scoped_lock guard (requestLock);
    ++requests;
    pendingPath = path;
}

juce::String ImpulseResponseStrategy::getPendingPath() const
{
    const std::scoped_lock guard (requestLock);
    return pendingPath;
}

void ImpulseResponseStrategy::postResponse (juce::AudioBuffer<float>&& response, double responseRate)
{
    // Called under the request lock, so one writer at a time. The audio thread holds the slot only
    // while it moves the buffer out, so this wait is short. A response not yet taken is replaced
    // (and freed here, never on the audio thread).
    for (;;)
    {
        // Empty or Full may be claimed; the weak exchange can fail spuriously, which just retries.
        int state = mailbox.load (std::memory_order_acquire);
        if (state != mailboxReading && state != mailboxWriting
            && mailbox.compare_exchange_weak (state, mailboxWriting, std::memory_order_acq_rel))
            break;
        std::this_thread::yield();
    }
    // Move-assigning over an untaken buffer frees it here, on the writer's thread.
    postedResponse = std::move (response);
    postedRate = responseRate;
    // Release pairs with the audio thread's acquire exchange, so it sees both the buffer and its
    // rate.
    mailbox.store (mailboxFull, std::memory_order_release);
}

// Acts only on Full; claiming Reading makes postResponse wait until the buffer has been moved out.
void ImpulseResponseStrategy::takePostedResponse()
{
    int expected = mailboxFull;
    if (!mailbox.compare_exchange_strong (expected, mailboxReading, std::memory_order_acq_rel))
        return;

    // Moving the buffer into the convolution's command transfers its storage; nothing is allocated.
    convolution.loadImpulseResponse (std::move (postedResponse), postedRate,
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes,
                                     juce::dsp::Convolution::Normalise::yes);
    mailbox.store (mailboxEmpty, std::memory_order_release);
}

// Bumping the count makes any load in flight finish without committing; process then returns early
// and the wet gain resets to unity.
void ImpulseResponseStrategy::unloadImpulseResponse()
{
    const std::scoped_lock guard (requestLock);
    ++requests;
    pendingPath = {};
    loaded.store (false, std::memory_order_release);
    wetGainTarget.store (1.0, std::memory_order_relaxed);
}

void ImpulseResponseStrategy::prepareToPlay (double newSampleRate, int newBlockSize, int newNumChannels)
{
    prepared = false;
    // JUCE's convolution never finishes preparing at some rates (it resamples its default response
    // by 44100 / rate): at a rate no stage can use, it stays unprepared and audio passes.
    if (!isUsableSampleRate (newSampleRate))
        return;

    sampleRate = newSampleRate;
    // At least one, so the chunk loop in process always advances.
    blockSize = std::max (1, newBlockSize);
    // The convolution handles a stereo response: further channels pass unchanged rather than get a
    // copy of the first channel's wet signal.
    numChannels = std::clamp (newNumChannels, 1, 2);

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) blockSize,
                                               (juce::uint32) numChannels };
    convolution.prepare (processSpec);

    workBuffer.setSize (numChannels, blockSize);
    workBuffer.clear();

    // At 48000 Hz the mix glides over 480 samples and the wet gain over 960.
    mixSmoother.reset ((int) std::floor (0.01 * sampleRate));
    mixSmoother.setCurrentAndTargetValue (mixTarget);
    gainSmoother.reset ((int) std::floor (0.02 * sampleRate));
    gainSmoother.setCurrentAndTargetValue (getWetGainTarget());

    // The dry path is delayed by the convolution's latency so that dry and wet stay aligned when
    // mixed.
    engineLatency = std::max (0, convolution.getLatency());
    dryDelay.prepare (processSpec);
    dryDelay.setMaximumDelayInSamples (std::max (4, engineLatency + 2));
    dryDelay.reset();
    dryDelay.setDelay ((double) engineLatency);

    // Set before the pending load, so its response is processed as soon as it is posted.
    prepared = true;
    // The host waits for this call: the file is read on the loading thread.
    if (const auto pending = getPendingPath(); pending.isNotEmpty())
        loadImpulseResponseInBackground (juce::File (pending));
}

void ImpulseResponseStrategy::reset()
{
    convolution.reset();
    dryDelay.reset();
    // Snaps both smoothers to their targets so that no glide carries over.
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
    gainSmoother.setCurrentAndTargetValue (gainSmoother.getTargetValue());
}

void ImpulseResponseStrategy::process (juce::AudioBuffer<double>& buffer)
{
    // Until prepared, audio passes unchanged.
    if (!prepared)
        return;

    // Collected every block before the loaded check, so the convolution receives commands only
    // from the audio thread.
    takePostedResponse();
    if (!isLoaded())
        return;

    // Channels beyond the work buffer's (at most two) pass unchanged.
    const int channels = std::min (workBuffer.getNumChannels(), buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    if (channels < 1 || numSamples == 0)
        return;

    mixSmoother.setTargetValue (mixTarget);
    gainSmoother.setTargetValue (getWetGainTarget());

    auto* const* io = buffer.getArrayOfWritePointers();
    auto* const* wet = workBuffer.getArrayOfWritePointers();

    // The convolution was prepared for blocks of at most blockSize samples.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // 1200 samples with blockSize 512 run as 512, 512 and 176.
        const int length = std::min (blockSize, numSamples - start);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                wet[ch][i] = (float) io[ch][start + i];

        juce::dsp::AudioBlock<float> block (wet, (size_t) channels, (size_t) length);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int i = 0; i < length; ++i)
        {
            // Both glides advance once per sample position and are shared by all channels.
            const double d = mixSmoother.getNextValue();
            const double f = gainSmoother.getNextValue();
            for (int ch = 0; ch < channels; ++ch)
            {
                double dry = io[ch][start + i];
                if (engineLatency > 0)
                {
                    dryDelay.pushSample (ch, dry);
                    dry = dryDelay.popSample (ch);
                }
                // Output is wet * compensation * mix + dry * (1 - mix): with mix 0.5 and
                // compensation 2, that is wet + 0.5 dry.
                io[ch][start + i] = (double) wet[ch][i] * f * d + (1.0 - d) * dry;
            }
        }
    }
}
} // namespace dsp_core::audio_pipeline
