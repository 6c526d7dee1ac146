#include "dsp/CpuFeatures.h"

namespace dsp_core::cpu_features
{
bool hasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init(); // in case we are asked during static initialisation
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

bool hasAvx2AndFma()
{
#if defined(__x86_64__) || defined(__i386__)
    return hasAvx2() && __builtin_cpu_supports ("fma") != 0;
#else
    return false;
#endif
}
} // namespace dsp_core::cpu_features
