#pragma once

#include "dsp/pipeline/AudioProcessingStage.h"

namespace dsp_core::audio_pipeline
{
// One tone type of a tone stage. Every strategy receives every parameter on every block, whether it
// is selected or not, and ignores the ones it has no use for; so switching types needs no set-up.
class ToneFilterStrategy : public AudioProcessingStage
{
public:
    virtual void setCutoff (double hz) = 0;
    virtual void setResonance (double k) = 0;
    virtual void setGain (double decibels) = 0;
    virtual void setFat (double percent) = 0;
    virtual void setLowShelfRatio (double ratio) = 0;
    virtual void setQ (double q) = 0;
    virtual void setChoke (double drive) = 0;
};
} // namespace dsp_core::audio_pipeline
