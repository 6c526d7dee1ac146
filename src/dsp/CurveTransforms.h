#pragma once

#include <vector>

namespace dsp_core
{
// Transforms of sampled curves (sample i at x = 2i / (n - 1) - 1) behind the editor's curve menu
// and the brushes. Every transform writes in place: a lane table passed in keeps its storage.

struct ZeroCrossingResult
{
    double x = 0.0; // in [-1, 1]
    bool found = false;
};

// Scales the curve so that its largest magnitude is 1; a curve peaking below 1e-10 stays as it is.
void normalizeToPeak (std::vector<double>& curve);

// Moving average over 2R + 1 samples, R = min((n - 1) / 2, radius); beyond the ends the curve
// continues in straight lines whose slope per sample is limited to 0.1. Results are clamped to [-1, 1].
void smoothCurve (std::vector<double>& curve, int radius);

// The mean of the curve and the identity line, normalised to peak 1.
void blendTowardIdentity (std::vector<double>& curve);

// Moves the point at x = from to x = to (both limited to [-0.95, 0.95]) and stretches each side
// linearly; the ends stay in place.
void warpCurveHorizontally (std::vector<double>& curve, double from, double to);

// The zero crossing between samples index and index + 1 of a curve of n samples, interpolated linearly.
ZeroCrossingResult findZeroCrossing (const std::vector<double>& curve, int index, int n);

// Rotates the curve circularly so that the zero crossing nearest its centre lands on the centre
// sample, then sets that sample to exactly 0. Does nothing unless n is the curve's size.
void centerNearestZeroCrossing (std::vector<double>& curve, int n);
} // namespace dsp_core
