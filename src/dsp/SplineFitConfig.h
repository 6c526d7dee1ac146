#pragma once

namespace dsp_core
{
// Settings of every spline tangent computation and of the greedy spline fit. The defaults are the
// ones every caller uses. The tangent operations read only tangentMin, tangentMax and tangentMode.
struct SplineFitConfig
{
    int maxAnchors = 128;       // anchor budget of the fit; also scales its tolerance and feature cap
    bool monotonicInput = true; // average each adjacent pair of fit points whose y decreases (one pass)
    double tangentMin = -8.0;
    double tangentMax = 8.0;
    int tangentMode = 1;               // 0 PCHIP, 1 Fritsch-Carlson, 2 Akima, 3 Catmull-Rom
    bool ignoreSymmetry = false;       // skip the odd-symmetry test
    double symmetryThreshold = 0.9;    // anti-correlation from which anchors go in mirrored pairs
    bool detectFeatures = true;        // seed the fit with anchors at detected extrema
    double featureProminence = 0.001;  // fraction of the curve's y range
    int maxFeatures = 100;             // feature budget, both ends included
    double featureSlopeEpsilon = 1e-6; // slope magnitude one side of an extremum must exceed
    bool checkProminence = false;      // require the windowed prominence test for extrema
};
} // namespace dsp_core
