#pragma once

// What the waveshaper does with input beyond [-1, 1]. Stored as its number in the state and in
// presets, so the values never change.
enum class OverflowMode : int
{
    Hard = 0,
    Soft = 1,
    Linear = 2,
    Mirror = 3,
    Surge = 4,
};
