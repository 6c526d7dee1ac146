/*
 * Audio-thread side of the plugin processor: preparation, bus-layout checks, oversampling and
 * latency reporting, and block processing. preparation sets up lookup tables, the pipeline, the
 * oversampling factor and latency, and sizes the scratch buffers. Both processBlock overloads read
 * the play head, copy sidechain channels into a private buffer, and hand the main channels to
 * processDoubleBlock. The float overload converts to and from a double work buffer around that
 * call. A change of oversampling index reports the new latency at once, and the audio thread
 * switches factor at the start of its next block through oversamplingHandoff.
 */
#include "plugin/PluginAudioProcessor.h"

#include "dsp/LookupTableSet.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/EnvelopeFollowerStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/OversamplingWrapper.h"

namespace
{
// The envelopeInput value that makes a modulator slot's envelope follower read the sidechain.
constexpr int kSidechainInput = 2;

template <typename Source, typename Destination>
void convertChannel (const Source* source, Destination* destination, int numSamples)
{
    // Casts element by element; it serves float to double, double to float and double to double.
    for (int i = 0; i < numSamples; ++i)
        destination[i] = static_cast<Destination> (source[i]);
}
} // namespace

//==============================================================================
void PluginAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    // A negative block size becomes zero, so the setSize calls below get non-negative sizes.
    blockSize = std::max (blockSize, 0);
    transferFunction.getLookupTables().setSampleRate (sampleRate);

    const int mainInputChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    pipeline.prepareToPlay (sampleRate, blockSize, mainInputChannels);

    // No block runs during preparation: the wrappers take the current factor here and now.
    oversamplingHandoff.request (juce::jlimit (0, maxOversamplingIndex, settings.oversamplingIndex.load()));
    oversamplingHandoff.invalidate();
    oversamplingHandoff.applyPending (stages.oversampling, stages.dryWetMix);
    // The table needs the freshly prepared pipeline latencies, and applyOversamplingIndex reads
    // it, so it is filled in between.
    refreshLatencyTable();
    applyOversamplingIndex();

    // The dry copy holds the first block for the fade-in; its prepared size bounds how much of
    // that block can fade.
    dryCopyBuffer.setSize (getTotalNumInputChannels(), blockSize);
    firstBlock = true;
    // Always two channels, whatever the sidechain bus width, so a mono or stereo sidechain fits.
    sidechainBuffer.setSize (2, blockSize, false, true, true);
    sidechainBuffer.clear();
    sidechainBufferClear = true;
    // At least two channels.
    workBuffer.setSize (std::max (2, mainInputChannels), blockSize, false, false, true);

    // When hysteresis is already enabled at preparation, its enable transition is armed for
    // playback.
    if (stages.hysteresis != nullptr && raw.hysteresisEnabled != nullptr
        && raw.hysteresisEnabled->load() > 0.5f)
        stages.hysteresis->armEnableTransition();
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    // Only mono or stereo outputs are accepted.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    // The main input must match the output exactly.
    if (layouts.getMainInputChannelSet() != output)
        return false;
    // Without a second input bus there is no sidechain to check.
    if (layouts.inputBuses.size() < 2)
        return true;

    const auto sidechain = layouts.getChannelSet (true, 1);
    return sidechain.isDisabled() || sidechain == juce::AudioChannelSet::mono()
           || sidechain == juce::AudioChannelSet::stereo();
}

//==============================================================================
void PluginAudioProcessor::setOversamplingIndex (int index)
{
    // Stored clamped, so applyOversamplingIndex and the preparation step both see a valid index.
    settings.oversamplingIndex = juce::jlimit (0, maxOversamplingIndex, index);
    applyOversamplingIndex();
    // Notifies settings listeners after the latency has been reported.
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::applyOversamplingIndex()
{
    const int index = juce::jlimit (0, maxOversamplingIndex, settings.oversamplingIndex.load());
    oversamplingHandoff.request (index);
    // The host learns the new latency now; the audio thread switches at its next block.
    setLatencySamples (latencyByFactor[(size_t) index]);
}

// Each entry is the pipeline latency with the current oversampling section swapped for the one at
// that index. For example, total 100, current section 20, section 40 at index 2 gives 100 - 20 +
// 40 = 120.
void PluginAudioProcessor::refreshLatencyTable()
{
    const int total = pipeline.getLatencySamples();
    const int section = stages.oversampling != nullptr ? stages.oversampling->getLatencySamples() : 0;
    for (int index = 0; index <= maxOversamplingIndex; ++index)
        latencyByFactor[(size_t) index] =
            total - section
            + (stages.oversampling != nullptr ? stages.oversampling->getLatencySamplesAt (index) : 0);
}

//==============================================================================
void PluginAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    // Works in place on a view of the main input bus.
    readPlayHead();
    captureSidechain (buffer);
    auto mainChannels = getBusBuffer (buffer, true, 0);
    processDoubleBlock (mainChannels);
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto input = getBusBuffer (buffer, true, 0);
    const int channels = input.getNumChannels();
    const int numSamples = input.getNumSamples();
    // Resizing only on a mismatch, with reallocation avoided, keeps allocation out of the usual
    // steady-state block.
    if (workBuffer.getNumChannels() != channels || workBuffer.getNumSamples() != numSamples)
        workBuffer.setSize (channels, numSamples, false, false, true);
    for (int ch = 0; ch < channels; ++ch)
        convertChannel (input.getReadPointer (ch), workBuffer.getWritePointer (ch), numSamples);

    readPlayHead();
    captureSidechain (buffer);
    processDoubleBlock (workBuffer);

    auto output = getBusBuffer (buffer, false, 0);
    // Writes back only channels present in both the work buffer and the output bus.
    const int channelsBack = std::min (channels, output.getNumChannels());
    for (int ch = 0; ch < channelsBack; ++ch)
        convertChannel (workBuffer.getReadPointer (ch), output.getWritePointer (ch), numSamples);
}

void PluginAudioProcessor::readPlayHead()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;
    // Missing tempo or position fall back to 120 BPM and 0; with no position at all, the previous
    // values stay.
    hostBpm = position->getBpm().orFallback (120.0);
    hostPpqPosition = position->getPpqPosition().orFallback (0.0);
    hostIsPlaying = position->getIsPlaying();
}

template <typename SampleType>
void PluginAudioProcessor::captureSidechain (const juce::AudioBuffer<SampleType>& buffer)
{
    auto* slot1 = stages.modulator[0];
    auto* slot2 = stages.modulator[1];
    // Both slots must exist before either is wired.
    if (slot1 == nullptr || slot2 == nullptr)
        return;

    if (envelopeInput[0] == kSidechainInput || envelopeInput[1] == kSidechainInput)
    {
        // Clearing only when something was written keeps old samples from lingering once the
        // sidechain bus stops delivering.
        if (!sidechainBufferClear)
        {
            sidechainBuffer.clear();
            sidechainBufferClear = true;
        }
        if (getBusCount (true) >= 2)
        {
            // The sidechain bus starts at this channel of the combined buffer; the copy is bounded
            // by that bus, the two-channel buffer and the channels left after the offset.
            const int offset = getChannelIndexInProcessBlockBuffer (true, 1, 0);
            const int busChannels = getChannelCountOfBus (true, 1);
            const int channels = std::min (
                { busChannels, sidechainBuffer.getNumChannels(), buffer.getNumChannels() - offset });
            const int numSamples = std::min (buffer.getNumSamples(), sidechainBuffer.getNumSamples());
            for (int ch = 0; ch < channels; ++ch)
                convertChannel (buffer.getReadPointer (offset + ch), sidechainBuffer.getWritePointer (ch),
                                numSamples);
            if (channels > 0 && numSamples > 0)
                sidechainBufferClear = false;
        }
        // The followers analyse this block's samples only (refers to the buffer, no allocation).
        sidechainView.setDataToReferTo (sidechainBuffer.getArrayOfWritePointers(),
                                        sidechainBuffer.getNumChannels(),
                                        std::min (buffer.getNumSamples(), sidechainBuffer.getNumSamples()));
        ++sidechainCaptures;
    }

    // A slot not set to the sidechain gets nullptr.
    slot1->getEnvelope().setSidechainBuffer (envelopeInput[0] == kSidechainInput ? &sidechainView : nullptr);
    slot2->getEnvelope().setSidechainBuffer (envelopeInput[1] == kSidechainInput ? &sidechainView : nullptr);
}

void PluginAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;
    audioThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    // A pending oversampling switch is taken before any processing of this block.
    oversamplingHandoff.applyPending (stages.oversampling, stages.dryWetMix);

    // A first block larger than prepared keeps (and fades over) the prepared part only.
    int copiedChannels = 0;
    int copiedSamples = 0;
    if (firstBlock)
    {
        copiedChannels = std::min (buffer.getNumChannels(), dryCopyBuffer.getNumChannels());
        copiedSamples = std::min (buffer.getNumSamples(), dryCopyBuffer.getNumSamples());
        for (int ch = 0; ch < copiedChannels; ++ch)
        {
            // A cleared host buffer is recorded as silence instead of copied.
            if (buffer.hasBeenCleared())
                dryCopyBuffer.clear (ch, 0, copiedSamples);
            else
                dryCopyBuffer.copyFrom (ch, 0, buffer, ch, 0, copiedSamples);
        }
    }

    pushParametersToPipeline();
    pipeline.process (buffer);

    if (firstBlock)
    {
        firstBlock = false;
        fadeInFirstBlock (buffer, copiedChannels, copiedSamples);
    }
}

void PluginAudioProcessor::fadeInFirstBlock (juce::AudioBuffer<double>& buffer, int copiedChannels,
                                             int fadeLength)
{
    // A zero-length copy leaves nothing to fade.
    if (fadeLength <= 0)
        return;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        // Channels the copy could not hold fade in from silence.
        const double* dry = ch < copiedChannels ? dryCopyBuffer.getReadPointer (ch) : nullptr;
        for (int i = 0; i < fadeLength; ++i)
        {
            // With a fade length of 4 the wet weights are 0, 0.25, 0.5 and 0.75; samples after the
            // fade stay fully wet.
            const double wet = static_cast<double> (i) / fadeLength;
            samples[i] = (1.0 - wet) * (dry != nullptr ? dry[i] : 0.0) + wet * samples[i];
        }
    }
}
