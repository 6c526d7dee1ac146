#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

namespace dsp_core::audio_pipeline
{
// One tone type of a tone stage. Every strategy receives every parameter on every block, whether it
// is selected or not, and ignores the ones it has no use for (the defaults below); so switching
// types needs no set-up.
class ToneFilterStrategy : public AudioProcessingStage
{
public:
    virtual void setCutoff (double /*hz*/) { }
    virtual void setResonance (double /*k*/) { }
    virtual void setGain (double /*decibels*/) { }
    virtual void setFat (double /*percent*/) { }
    virtual void setLowShelfRatio (double /*ratio*/) { }
    virtual void setQ (double /*q*/) { }
    virtual void setChoke (double /*drive*/) { }
};
} // namespace dsp_core::audio_pipeline
