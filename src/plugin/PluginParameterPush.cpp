/*
 * Turns the parameter state into settings on the audio pipeline's stages once per block.
 * cacheRawParameterValues looks up each parameter's atomic value once and groups every modulatable
 * value with its two depth parameters; pushParametersToPipeline reads only those cached pointers.
 * A modulated value is its raw value shifted by the depth-weighted contributions of both modulator
 * slots. The shift is scaled to the target's range, linearly or on a log scale, and clamped to it.
 * Each push updates the slots' amounts and contributions first, then the gain, mix, bias,
 * hysteresis, surge and tone stages, the modulator slots and the lane mixer's morph.
 */
#include "plugin/PluginAudioProcessor.h"

#include "dsp/pipeline/BiasStage.h"
#include "dsp/pipeline/DCBlockingFilter.h"
#include "dsp/pipeline/DryWetMixStage.h"
#include "dsp/pipeline/EnvelopeFollowerStage.h"
#include "dsp/pipeline/GainStage.h"
#include "dsp/pipeline/HysteresisStage.h"
#include "dsp/pipeline/LfoStage.h"
#include "dsp/pipeline/ModulatorSlotStage.h"
#include "dsp/pipeline/SurgeStage.h"
#include "dsp/pipeline/ToneStage.h"
#include "editing/CurveEditorController.h"

#include <cmath>
#include <tuple>

namespace
{
constexpr int kSurgeOverflowMode = 4;
// Morph changes smaller than this are not forwarded to the controller, so a steady or slowly
// drifting value does not reach it every block.
constexpr double kMorphControllerThreshold = 0.0001;

// lo below lo, else the smaller of hi and x.
double clampTo (double x, double lo, double hi)
{
    // A NaN x yields hi, because std::min(hi, x) returns its first argument when x < hi is false.
    return x < lo ? lo : std::min (hi, x);
}

double decibelsToGain (double decibels)
{
    // At or below -100 dB the gain is exactly 0. Otherwise -6 dB gives about 0.501 and +6 dB about
    // 1.995.
    return decibels > -100.0 ? std::pow (10.0, 0.05 * decibels) : 0.0;
}

double read (const std::atomic<float>* value)
{
    // A null pointer, as left by an id the state does not hold, reads as 0.
    return value != nullptr ? static_cast<double> (value->load (std::memory_order_relaxed)) : 0.0;
}

int readInt (const std::atomic<float>* value)
{
    // Truncates toward zero, turning a choice's stored index back into an int.
    return static_cast<int> (read (value));
}

double modulationOffset (double depth1, double depth2, double contribution1, double contribution2)
{
    return depth1 * contribution1 + depth2 * contribution2;
}

double modulatedLinear (double value, double offset, double lo, double hi)
{
    // The offset is a fraction of the range: 0 dB with an offset of 0.25 on -36..36 becomes 18 dB.
    // The result is clamped to the range.
    return clampTo (value + offset * (hi - lo), lo, hi);
}

double modulatedLog (double value, double offset, double lo, double hi)
{
    const double logLo = std::log (lo);
    const double logHi = std::log (hi);
    // The offset moves the value in log space as a fraction of the log span. A cutoff of 1000 with
    // an offset of 0.5 on 20..20000 is multiplied by sqrt(1000), about 31.6, and then clamped to
    // 20000. The value is clamped first so its log is defined.
    return std::exp (clampTo (std::log (clampTo (value, lo, hi)) + offset * (logHi - logLo), logLo, logHi));
}

// The hysteresis loop loses level as it widens; the make-up gain at widths 0, 0.1, ..., 1.
constexpr double kHysteresisMakeup[] = { 1.0,   1.039, 1.081, 1.126, 1.175, 1.229,
                                         1.288, 1.352, 1.424, 1.504, 1.593 };

double hysteresisMakeupGain (double width)
{
    // Linear interpolation between neighbouring entries: width 0.25 gives x = 2.5 and lands
    // halfway between entries 2 and 3. Capping k at 9 lets width 1 (x = 10) reach the last entry
    // without reading past the table.
    const double x = clampTo (width, 0.0, 1.0) / 0.1;
    const int k = std::min (static_cast<int> (x), 9);
    return kHysteresisMakeup[k] + (kHysteresisMakeup[k + 1] - kHysteresisMakeup[k]) * (x - k);
}
} // namespace

//==================================================================================================
void PluginAudioProcessor::cacheRawParameterValues()
{
    // Each lookup returns the state's atomic for an id, so the audio thread can read values with
    // no string lookup.
    auto value = [this] (const juce::String& id) { return parameters.getRawParameterValue (id); };
    auto modulatable = [&value] (const juce::String& id, const juce::String& target)
    {
        // Depth ids are built from the target key, not the parameter id, so hysteresisWidth reads
        // the coercivity depths and dry_wet_mix reads the dryWetMix ones.
        return RawValues::Modulatable {
            value (id), { value ("modDepth_slot1_" + target), value ("modDepth_slot2_" + target) }
        };
    };

    raw.inputGain = modulatable ("inputGain", "inputGain");
    raw.outputGain = modulatable ("outputGain", "outputGain");
    raw.dryWetMix = modulatable ("dry_wet_mix", "dryWetMix");
    raw.bias = modulatable ("bias", "bias");
    raw.hysteresisWidth = modulatable ("hysteresisWidth", "coercivity");
    raw.surgeDuration = modulatable ("surgeDuration", "surgeDuration");
    raw.morph = modulatable ("morph", "morph");
    raw.hysteresisEnabled = value ("hysteresisEnabled");

    for (int s = 0; s < 2; ++s)
    {
        const auto slot = "slot" + juce::String (s + 1);
        // This is positional initialisation, so the order of these lookups must match the member
        // order of the modulator entry's type.
        raw.modulator[(size_t) s] = {
            value (slot + "_type"),
            value ("modAmount_" + slot),
            value ("modDepth_slot1_" + slot + "Amount"),
            value ("modDepth_slot2_" + slot + "Amount"),
            value (slot + "_env_gain"),
            value (slot + "_env_attack"),
            value (slot + "_env_release"),
            value (slot + "_env_input"),
            value (slot + "_env_hpfHz"),
            value (slot + "_lfo_shape"),
            value (slot + "_lfo_rate"),
            value (slot + "_lfo_units"),
            value (slot + "_lfo_div"),
            value (slot + "_lfo_flavor"),
            value (slot + "_lfo_phase"),
        };
    }

    for (auto [group, tone] :
         { std::pair { "tonePre", &raw.tonePre }, std::pair { "tonePost", &raw.tonePost } })
    {
        const juce::String prefix (group);
        // Type, fat, low-shelf ratio, Q and choke have no depth parameters and are read as plain
        // values. Cutoff, resonance, gain and IR mix are modulatable.
        tone->type = value (prefix + "Type");
        tone->fat = value (prefix + "Fat");
        tone->lowShelfRatio = value (prefix + "LowShelfRatio");
        tone->q = value (prefix + "Q");
        tone->choke = value (prefix + "Choke");
        tone->cutoff = modulatable (prefix + "Cutoff", prefix + "Cutoff");
        tone->resonance = modulatable (prefix + "Resonance", prefix + "Resonance");
        tone->gain = modulatable (prefix + "Gain", prefix + "Gain");
        tone->irMix = modulatable (prefix + "IRMix", prefix + "IRMix");
    }
}

//==================================================================================================
double PluginAudioProcessor::modulated (const RawValues::Modulatable& target, double lo, double hi) const
{
    return modulatedLinear (read (target.value), currentModulationOffset (target), lo, hi);
}

double PluginAudioProcessor::modulatedLogarithmic (const RawValues::Modulatable& target, double lo,
                                                   double hi) const
{
    return modulatedLog (read (target.value), currentModulationOffset (target), lo, hi);
}

double PluginAudioProcessor::currentModulationOffset (const RawValues::Modulatable& target) const
{
    // Both slots always take part; a zero depth or a zero contribution removes a slot's share.
    return modulationOffset (read (target.depth[0]), read (target.depth[1]), getModulatorContribution (0),
                             getModulatorContribution (1));
}

double PluginAudioProcessor::getModulatedValue (const juce::String& parameterId,
                                                const juce::String& slot1DepthId,
                                                const juce::String& slot2DepthId, double lo, double hi) const
{
    // The three ids are looked up on every call instead of using the cached pointers, and an
    // unknown id reads as 0.
    const RawValues::Modulatable target { parameters.getRawParameterValue (parameterId),
                                          { parameters.getRawParameterValue (slot1DepthId),
                                            parameters.getRawParameterValue (slot2DepthId) } };
    return modulated (target, lo, hi);
}

double PluginAudioProcessor::getModulatedValueLog (const juce::String& parameterId,
                                                   const juce::String& slot1DepthId,
                                                   const juce::String& slot2DepthId, double lo,
                                                   double hi) const
{
    const RawValues::Modulatable target { parameters.getRawParameterValue (parameterId),
                                          { parameters.getRawParameterValue (slot1DepthId),
                                            parameters.getRawParameterValue (slot2DepthId) } };
    return modulatedLogarithmic (target, lo, hi);
}

void PluginAudioProcessor::applyToneStageParameters (dsp_core::audio_pipeline::ToneStage& stage, int type,
                                                     double cutoff, double resonance, double gain, double fat,
                                                     double lowShelfRatio, double q, double irMix,
                                                     double choke)
{
    stage.setParameters (type, cutoff, resonance, gain, fat, lowShelfRatio, q, irMix, choke);
}

//==================================================================================================
// Once per block on the audio thread, before the chain runs: no lock, no allocation. The modulators
// wrote their outputs during the previous block, so modulation acts one block late.
void PluginAudioProcessor::pushParametersToPipeline()
{
    // 1. Each slot's effective amount (its own plus the cross-modulation by both slots) and its
    //    contribution.
    std::array<double, 2> outputs { modulatorOutput[0], modulatorOutput[1] };
    // Amounts use both slots' outputs from the previous block, copied first so both slots see the
    // same values. Example: an amount of 0.5, a depth by slot 1 of 0.5 and a slot 1 output of 0.4
    // give 0.7. The slot's contribution is then 0.7 times its own output.
    for (size_t s = 0; s < 2; ++s)
    {
        const auto& slot = raw.modulator[s];
        const double amount = clampTo (read (slot.amount) + read (slot.amountBySlot1) * outputs[0]
                                           + read (slot.amountBySlot2) * outputs[1],
                                       0.0, 1.0);
        modulatorAmount[s].store (amount, std::memory_order_relaxed);
        modulatorContribution[s].store (amount * outputs[s], std::memory_order_relaxed);
    }

    // 2. to 5. Gains, mix, bias and DC blocking.
    if (stages.inputGain != nullptr)
        stages.inputGain->setGainLinear (decibelsToGain (modulated (raw.inputGain, -36.0, 36.0)));
    if (stages.outputGain != nullptr)
        stages.outputGain->setGainLinear (decibelsToGain (modulated (raw.outputGain, -36.0, 36.0)));
    if (stages.dryWetMix != nullptr)
        stages.dryWetMix->setMix (clampTo (modulated (raw.dryWetMix, 0.0, 100.0) / 100.0, 0.0, 1.0));
    if (stages.bias != nullptr)
    {
        stages.bias->setBias (modulated (raw.bias, -1.0, 1.0));
        // Bias is enabled on every push, whatever its value.
        stages.bias->setEnabled (true);
    }
    if (stages.dcBlock != nullptr)
        stages.dcBlock->setEnabled (settings.dcBlockingEnabled.load());

    // 6. and 7. Tone types and hysteresis.
    const int tonePreType = readInt (raw.tonePre.type);
    const int tonePostType = readInt (raw.tonePost.type);
    if (stages.hysteresis != nullptr)
    {
        const bool hysteresisOn = read (raw.hysteresisEnabled) > 0.5;
        const double width = clampTo (modulated (raw.hysteresisWidth, 0.0, 1.0), 0.0, 1.0);
        stages.hysteresis->setHysteresisEnabled (hysteresisOn);
        stages.hysteresis->setLoopWidth (width);
        // The make-up gain follows the modulated width only while hysteresis is on; when it is
        // off, the stage gets unity.
        stages.hysteresis->setMakeupGain (hysteresisOn ? hysteresisMakeupGain (width) : 1.0);
    }

    // 8. Surge: the parameter is in milliseconds.
    if (stages.surge != nullptr)
    {
        stages.surge->setSurgeTime (modulated (raw.surgeDuration, 0.0, 2.0) * 0.001);
        // The surge stage runs only in one overflow mode, and this is checked on every block.
        stages.surge->setEnabled (settings.overflowMode.load() == kSurgeOverflowMode);
    }

    // 9. and 10. Both tone stages.
    for (auto [stage, tone, type] : { std::tuple { stages.tonePre, &raw.tonePre, tonePreType },
                                      std::tuple { stages.tonePost, &raw.tonePost, tonePostType } })
    {
        // Both tone stages share one loop, and a missing stage is skipped without affecting the
        // other.
        if (stage == nullptr)
            continue;
        applyToneStageParameters (*stage, type, modulatedLogarithmic (tone->cutoff, 20.0, 20000.0),
                                  modulated (tone->resonance, 0.0, 1.0), modulated (tone->gain, -24.0, 24.0),
                                  read (tone->fat), read (tone->lowShelfRatio), read (tone->q),
                                  modulated (tone->irMix, 0.0, 1.0), read (tone->choke));
    }

    // 11. Automatic level, aimed just below the unmodulated input gain.
    autoGain.enabled = settings.autoNormalizeEnabled.load();
    // An unmodulated input gain of 6 dB gives a target of 5.9 dB, about 1.972 linear.
    autoGain.targetLevel = decibelsToGain (read (raw.inputGain.value) - 0.1);

    // 12. to 14.
    pushModulatorSlot (0);
    pushModulatorSlot (1);
    // pushMorph runs after step 1, so its modulated morph uses this block's contributions.
    pushMorph();
    auto& lanes = transferFunction.getLaneMixer();
    // Contributions reach the lanes clamped to 0..1, so a negative one arrives as 0.
    lanes.setModulationValue (0, clampTo (getModulatorContribution (0), 0.0, 1.0));
    lanes.setModulationValue (1, clampTo (getModulatorContribution (1), 0.0, 1.0));
}

void PluginAudioProcessor::pushModulatorSlot (size_t s)
{
    using dsp_core::audio_pipeline::ModulatorSlotStage;
    const auto& slot = raw.modulator[s];
    // This is recorded before the null-stage return, so the envelope input choice is kept even
    // without a stage.
    envelopeInput[s] = readInt (slot.envInput);

    auto* stage = stages.modulator[s];
    if (stage == nullptr)
        return;

    // A type change disables the modulator left behind, zeroes the output and tells the history.
    const int type = readInt (slot.type);
    stage->setType (type);

    auto& envelope = stage->getEnvelope();
    // The envelope runs only as the envelope type with an input other than Off (index 0), and the
    // LFO below only as the LFO type. Both still receive every setting on each block.
    envelope.setEnabled (type == ModulatorSlotStage::kEnvelope && envelopeInput[s] != 0);
    envelope.setGainDecibels (read (slot.envGain));
    envelope.setAttackReleaseMs (read (slot.envAttack), read (slot.envRelease));
    envelope.setHighpassCutoff (read (slot.envHighpass));

    auto& lfo = stage->getLfo();
    lfo.setEnabled (type == ModulatorSlotStage::kLfo);
    lfo.setShape (readInt (slot.lfoShape));
    lfo.setUnits (readInt (slot.lfoUnits));
    lfo.setRateHz (read (slot.lfoRate));
    lfo.setDivision (readInt (slot.lfoDivision));
    lfo.setFlavour (readInt (slot.lfoFlavour));
    lfo.setPhaseOffsetDegrees (read (slot.lfoPhase));
    // Host tempo, position and play state are passed every block, whatever the units choice.
    lfo.setHostTransport (hostBpm, hostPpqPosition, hostIsPlaying);
}

void PluginAudioProcessor::pushMorph()
{
    // Without the morph value nothing moves, and the lane mixer keeps its last morph.
    if (morphValue == nullptr)
        return;

    // The lane model's setters do nothing for an unchanged value, so a steady morph costs nothing.
    const double morph = modulated (raw.morph, 0.0, 1.0);
    auto& lanes = transferFunction.getLaneMixer();
    if (lanes.mixerMode.load() == dsp_core::LaneMixer::MixerMode::Scan)
    {
        // The unused control is zeroed, so switching modes never leaves a stale blend or position
        // behind.
        lanes.setBlendAmount (0.0);
        lanes.setMorphPosition (morph);
    }
    else
    {
        lanes.setMorphPosition (0.0);
        lanes.setBlendAmount (morph);
    }

    // The controller re-renders morph-dependent lanes on the message thread; its entry only stores.
    if (controller != nullptr && std::abs (morph - lastMorphSentToController) > kMorphControllerThreshold)
    {
        controller->setMorphPosition (morph);
        // This is updated only when a value is sent, so small steps add up until their total
        // passes the threshold.
        lastMorphSentToController = morph;
    }
}
