#pragma once

#include <cstdint>

namespace transfer_function_editor::Services
{
// The parameters of the current brush; snapshots carry a copy.
struct BrushParameters
{
    std::uint8_t falloff = 0;    // Standard brush kernel: Gaussian 0, Hamming 1, Hann 2, Triangle 3
    int radius = 80;             // half-width of every brush, in table samples
    double sigma = 0.4;          // width of the Gaussian weight, as a fraction of the radius
    double strength = 0.5;       // Roller: share of the way toward the average
    double noiseScale = 40.0;    // Spray: frequency multiplier
    double buildUpRate = 0.05;   // noise brushes: growth of the noise intensity per step
    double noiseAmplitude = 0.2; // noise brushes: amplitude of the noise
    double noiseDetail = 0.5;    // noise brushes: frequency (Spray, Texture) or smoothing width (Smudge)
    int octaves = 4;             // Spray and Texture: octaves of the fractal noise
    double persistence = 0.5;    // Spray and Texture: amplitude ratio between octaves
};

enum class BrushFalloff : std::uint8_t
{
    Gaussian = 0,
    Hamming = 1,
    Hann = 2,
    Triangle = 3,
};
} // namespace transfer_function_editor::Services
