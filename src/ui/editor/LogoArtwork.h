#pragma once

#include <array>

// The six layers of the bottom-left logo, drawn in the logo button's 6.35-unit design box and
// tinted per layer by its style (opaque black is the colour the tint replaces), bottom layer first:
// the outer disc, its ring, the dark face, the letter, the cut through it and the wave under it.
namespace kxd::logo
{
const std::array<const char*, 6>& layerSvgs();
}
