/*
 * A high-pass ladder on LadderBase's shared smoothing and state, with a default cutoff of 200 Hz.
 * Each sample solves the saturating feedback, then runs Poles trapezoidal sections, each passing
 * on its input minus its low-pass part.
 */
#pragma once

#include "dsp/pipeline/LadderTPTStage.h"

namespace dsp_core::audio_pipeline
{
// High-pass counterpart of the ladder: the same zero-delay feedback loop around 2 or 4
// trapezoidal high-pass sections.
template <int Poles>
class LadderHighpassTPTStage final : public ladder_detail::LadderBase<Poles>
{
public:
    LadderHighpassTPTStage()
        : ladder_detail::LadderBase<Poles> (200.0)
    {
    }

    juce::String getName() const override { return Poles == 2 ? "LadderHPTPT-12dB" : "LadderHPTPT-24dB"; }

    void process (juce::AudioBuffer<double>& buffer) override
    {
        this->processBlock (buffer,
                            [] (double x, auto& s, double k, double d, double G, double a)
                            {
                                const double r = d * (1.0 + k) * x;
                                // sum = G^N s0 + G^(N-1) s1 + ... + G s(N-1), gamma = G^N
                                double gamma = G, sum = G * s[0];
                                for (int p = 1; p < Poles; ++p)
                                {
                                    gamma *= G;
                                    sum = (sum + s[(size_t) p]) * G;
                                }
                                // The sum is passed negated, so the solver subtracts the state's
                                // share.
                                double v = r - ladder_detail::solveFeedback (gamma, r, -sum, k).tanhOfKy;
                                for (int p = 0; p < Poles; ++p)
                                {
                                    const double u = a * (v - s[(size_t) p]);
                                    // lp is the section's low-pass output; the state becomes lp +
                                    // u, and the high-pass part v - lp feeds the next section.
                                    const double lp = u + s[(size_t) p];
                                    s[(size_t) p] = lp + u;
                                    v = v - lp;
                                }
                                // Dividing by the drive undoes the drive scaling applied to r.
                                return v / d;
                            });
    }
};
} // namespace dsp_core::audio_pipeline
