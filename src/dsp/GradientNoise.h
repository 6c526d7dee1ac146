#pragma once

#include <cstdint>

namespace dsp_core
{
// Seeded one-dimensional gradient noise in about [-1, 1], 0 at every integer x. Each integer cell's
// gradient comes from the MurmurHash3 finaliser of (seed XOR cell), so a seed gives a fixed shape.
double gradientNoise (double x, std::uint32_t seed);

// Sum of octaves of gradientNoise, each at twice the frequency, the persistence times the amplitude
// and the next seed of the one before, divided by the sum of the amplitudes.
double fractalNoise (double x, int seed, int octaves, double persistence);
} // namespace dsp_core
