#pragma once

#include "dsp/CurveTable.h"

namespace transfer_function_editor
{
// The table a paint stroke writes: its size and the value range the pointer's height maps to.
struct CurveDomain
{
    int tableSize = dsp_core::kCurveTableSize;
    double minimumValue = -1.0;
    double maximumValue = 1.0;
};
} // namespace transfer_function_editor
