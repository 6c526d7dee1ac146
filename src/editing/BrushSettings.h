#pragma once

#include "editing/BrushParameters.h"
#include "editing/IBrushStrategy.h"

#include <cstdint>
#include <memory>

namespace transfer_function_editor::Services
{
enum class BrushType : std::uint8_t
{
    Standard = 0,
    Roller = 1,
    Spray = 2,
    Smudge = 3,
    Texture = 4,
};

enum class BrushSize : std::uint8_t
{
    Small = 0,
    Medium = 1,
    Large = 2,
};

// The current brush: its type, size, strategy object and parameters.
struct BrushSettings
{
    BrushSettings();

    // Replaces the strategy with a fresh one of brushType; a type outside the known ones leaves it.
    void updateStrategy();
    // Stores the size and loads that size's parameter preset for the current brush type.
    void setSize (std::uint8_t size);

    // The strategy of a brush type, null for an unknown type. Noise brushes get a fresh generator.
    static std::unique_ptr<IBrushStrategy> createStrategy (std::uint8_t type);
    // Writes a size's preset for a brush type into the parameters; unknown values change nothing.
    static void applySizePreset (BrushParameters& parameters, std::uint8_t type, std::uint8_t size);

    std::uint8_t brushType = (std::uint8_t) BrushType::Standard;
    std::uint8_t brushSize = (std::uint8_t) BrushSize::Medium;
    std::unique_ptr<IBrushStrategy> strategy;
    BrushParameters parameters;
};
} // namespace transfer_function_editor::Services
