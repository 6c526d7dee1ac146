#pragma once

// Two doubles per register: part of every x86-64 processor.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KXD_SSE2 1
#endif

namespace dsp_core::cpu_features
{
// What the processor running us offers beyond the x86-64 baseline (false elsewhere). Cheap enough to
// ask per block: the answer is read from what the runtime found at start-up.
bool hasAvx2();
bool hasAvx2AndFma();
} // namespace dsp_core::cpu_features

namespace dsp_core
{
// Which instructions a kernel with a variant for newer processors may use. Baseline renders the
// same bits on every x86-64 processor; Avx2Fma is faster where the processor has it, and where a
// kernel fuses multiply-adds its results differ from the baseline by rounding.
enum class VectorInstructions
{
    Baseline,
    Avx2Fma,
};

// Avx2Fma where the processor has it, else Baseline.
inline VectorInstructions fastestVectorInstructions()
{
    return cpu_features::hasAvx2AndFma() ? VectorInstructions::Avx2Fma : VectorInstructions::Baseline;
}
} // namespace dsp_core
