#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/LookupTable.h"

namespace dsp_core::audio_pipeline
{
// Shapes a channel through a settled table in place: bit for bit LookupTableSet::processBlock outside
// a table handover, several samples at a time (two with the baseline instructions, four with AVX2).
void shapeThroughSettledTable (const LookupTable& table, double* data, int numSamples,
                               VectorInstructions instructions);
} // namespace dsp_core::audio_pipeline
