/*
 * Times encoding a 16384-point curve into a transfer-function preset with an author name, and
 * decoding that stream back into a 16384-entry table. The decode benchmark encodes once before its
 * loop, so its timing covers decoding alone.
 */
#include "services/presets/TransferFunctionPresetFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// A drawn-looking curve: a soft clipper with some ripple, so that the stream is as hard to compress
// as real curves are.
std::vector<double> typicalCurve()
{
    std::vector<double> curve (16384);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // Maps index 0 to -1 and index 16383 to +1 in even steps, so the tanh clipper is sampled
        // across the whole input range.
        const double x = 2.0 * (double) i / (double) (curve.size() - 1) - 1.0;
        curve[i] = std::tanh (2.5 * x) + 0.03 * std::sin (40.0 * x);
    }
    return curve;
}

void BM_EncodeTransferFunctionPreset (benchmark::State& state)
{
    const auto curve = typicalCurve();
    for (auto _ : state)
    {
        auto encoded = Service::encodeTransferFunctionPreset (curve, "Artist");
        benchmark::DoNotOptimize (encoded.data.getData());
    }
}

void BM_DecodeTransferFunctionPreset (benchmark::State& state)
{
    const auto encoded = Service::encodeTransferFunctionPreset (typicalCurve(), "Artist");
    for (auto _ : state)
    {
        // The expected table size, 16384, matches the length of the encoded curve.
        auto decoded = Service::decodeTransferFunctionPreset (encoded.data.getData(),
                                                              (int) encoded.data.getSize(), 16384);
        // Touching the decoded table keeps the decode from being removed as unused.
        benchmark::DoNotOptimize (decoded.table.data());
    }
}
} // namespace

BENCHMARK (BM_EncodeTransferFunctionPreset)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeTransferFunctionPreset)->Unit (benchmark::kMillisecond);
