/*
 * Maps brush type codes to strategy objects and size codes to parameter presets. updateStrategy
 * swaps in a fresh strategy for brushType. setSize records the size and overwrites the preset
 * fields of parameters for the current type, and fields a preset does not touch keep their values.
 */
#include "editing/BrushSettings.h"

#include "editing/RollerBrushStrategy.h"
#include "editing/SmudgeBrushStrategy.h"
#include "editing/SprayBrushStrategy.h"
#include "editing/StandardBrushStrategy.h"
#include "editing/TextureBrushStrategy.h"

#include <array>

namespace transfer_function_editor::Services
{
namespace
{
struct NoisePreset
{
    int radius;
    double noiseScale, buildUpRate, noiseAmplitude, noiseDetail;
};

// Rows: Spray, Smudge, Texture; columns: Small, Medium, Large.
constexpr std::array<std::array<NoisePreset, 3>, 3> noisePresets { {
    { { { 100, 15.0, 0.015, 0.12, 0.5 }, { 200, 10.0, 0.03, 0.15, 0.7 }, { 400, 5.0, 0.045, 0.18, 1.0 } } },
    { { { 100, 15.0, 0.03, 0.1, 0.5 }, { 200, 10.0, 0.05, 0.13, 0.7 }, { 400, 5.0, 0.07, 0.15, 1.0 } } },
    { { { 100, 15.0, 0.03, 0.2, 0.5 }, { 200, 10.0, 0.05, 0.26, 0.7 }, { 400, 5.0, 0.07, 0.3, 1.0 } } },
} };

constexpr std::array<int, 3> standardRadii { 24, 32, 64 };
constexpr std::array<int, 3> rollerRadii { 100, 200, 400 };
constexpr std::array<double, 3> rollerStrengths { 0.25, 0.5, 1.0 };
} // namespace

// Starts with the Standard strategy, matching the default brushType.
BrushSettings::BrushSettings()
    : strategy (std::make_unique<StandardBrushStrategy>())
{
}

std::unique_ptr<IBrushStrategy> BrushSettings::createStrategy (std::uint8_t type)
{
    switch (static_cast<BrushType> (type))
    {
        case BrushType::Standard:
            return std::make_unique<StandardBrushStrategy>();
        case BrushType::Roller:
            return std::make_unique<RollerBrushStrategy>();
        case BrushType::Spray:
            return std::make_unique<SprayBrushStrategy>();
        case BrushType::Smudge:
            return std::make_unique<SmudgeBrushStrategy>();
        case BrushType::Texture:
            return std::make_unique<TextureBrushStrategy>();
    }
    // Reached only for a code outside the five types.
    return nullptr;
}

// An unknown brushType leaves the current strategy in place, since a null result is not swapped
// in.
void BrushSettings::updateStrategy()
{
    // The old strategy goes only after the new one is in place.
    if (auto created = createStrategy (brushType))
        strategy.swap (created);
}

void BrushSettings::setSize (std::uint8_t size)
{
    // The size is stored even when it is out of range, and then the preset step changes nothing.
    brushSize = size;
    applySizePreset (parameters, brushType, size);
}

void BrushSettings::applySizePreset (BrushParameters& parameters, std::uint8_t type, std::uint8_t size)
{
    if (size > (std::uint8_t) BrushSize::Large)
        return;

    switch (static_cast<BrushType> (type))
    {
        case BrushType::Standard:
            // Medium Standard gives radius 32; Large Roller gives radius 400 and strength 1.0.
            parameters.radius = standardRadii[size];
            return;
        case BrushType::Roller:
            parameters.radius = rollerRadii[size];
            parameters.strength = rollerStrengths[size];
            return;
        case BrushType::Spray:
        case BrushType::Smudge:
        case BrushType::Texture:
        {
            // Subtracting Spray maps Spray, Smudge and Texture to rows 0, 1 and 2. Texture Small,
            // for instance, reads row 2, column 0: radius 100, amplitude 0.2.
            const auto& preset = noisePresets[(size_t) (type - (std::uint8_t) BrushType::Spray)][size];
            parameters.radius = preset.radius;
            parameters.noiseScale = preset.noiseScale;
            parameters.buildUpRate = preset.buildUpRate;
            parameters.noiseAmplitude = preset.noiseAmplitude;
            parameters.noiseDetail = preset.noiseDetail;
            // Spray and Texture get octaves 4 and persistence 0.5 back, while Smudge keeps
            // whatever values it had.
            if (type != (std::uint8_t) BrushType::Smudge)
            {
                parameters.octaves = 4;
                parameters.persistence = 0.5;
            }
            return;
        }
    }
}
} // namespace transfer_function_editor::Services
