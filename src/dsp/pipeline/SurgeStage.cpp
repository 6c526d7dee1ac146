#include "dsp/pipeline/SurgeStage.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void SurgeStage::setSurgeTime (double seconds)
{
    surgeSeconds = seconds;
    updateStep();
}

void SurgeStage::updateStep()
{
    if (sampleRate <= 0.0)
        return;
    // A surge time of one sample or less clips the first over-range sample already.
    step = surgeSeconds > 1.0 / sampleRate ? 1.0 / (surgeSeconds * sampleRate) : 1.0;
}

void SurgeStage::prepareToPlay (double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    updateStep();
}

void SurgeStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!active)
        return;

    const int channels = std::min (buffer.getNumChannels(), static_cast<int> (envelopes.size()));
    const int numSamples = buffer.getNumSamples();
    const double s = step;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        double pos = envelopes[(size_t) ch].positive;
        double neg = envelopes[(size_t) ch].negative;

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            if (x >= -1.0 && x <= 1.0)
            {
                // In range: both envelopes fall and the sample passes unchanged (w does not matter,
                // since clamp (x) = x). Settled envelopes stay at 0 without touching them.
                if (pos > 0.0 || neg > 0.0)
                {
                    pos = std::max (pos - s, 0.0);
                    neg = std::max (neg - s, 0.0);
                }
                continue;
            }

            if (x > 1.0)
            {
                pos = std::min (pos + s, 1.0);
                neg = std::max (neg - s, 0.0);
            }
            else
            {
                pos = std::max (pos - s, 0.0);
                neg = x < -1.0 ? std::min (neg + s, 1.0) : std::max (neg - s, 0.0);
            }

            // A NaN sample takes the negative envelope, as every sample that is not >= 0 does.
            const double e = x >= 0.0 ? pos : neg;
            const double f = 1.0 - e * e;
            const double f2 = f * f;
            const double f4 = f2 * f2;
            const double w = f4 * f4; // (1 - e^2)^8: 1 lets the peak through, 0 clips it hard
            samples[i] = (1.0 - w) * std::clamp (x, -1.0, 1.0) + w * x;
        }
        envelopes[(size_t) ch] = { pos, neg };
    }
}

void SurgeStage::reset()
{
    envelopes = {};
}
} // namespace dsp_core::audio_pipeline
