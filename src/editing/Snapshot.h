#pragma once

#include "dsp/CurveTable.h"
#include "dsp/SplineAnchorPoint.h"
#include "editing/BrushParameters.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace transfer_function_editor
{
// One lane of a snapshot. The curve is held by its content-store hash; a Harmonic lane with a
// harmonic number of 1 or more holds none (0) and is regenerated on restore.
struct LaneSnapshot
{
    std::uint64_t contentHash = 0;
    int contentType = 0; // dsp_core::LaneMixer::ContentType
    int harmonicNumber = 0;
    std::vector<dsp_core::SplineAnchorPoint> anchors;
    juce::String equationText;
    juce::String presetSourcePath;
    juce::String customName; // empty when the lane has none
    bool oddSymmetry = false;
    int laneId = 0;
    double blendDepth = 0.0;
    double harmonicStrength = 1.0;
    double modulationDepthSlot1 = 0.0; // slot 0
    double modulationDepthSlot2 = 0.0; // slot 1

    // Doubles, anchor positions, homes and gesture points within 1e-9; anchor tangents are not compared.
    bool operator== (const LaneSnapshot& other) const;
};

// The complete, comparable curve-editing state: what undo steps store and restore.
struct Snapshot
{
    static constexpr int kCurrentVersion = 17;

    int version = kCurrentVersion;
    std::vector<double> laneAmplitudes;
    int activeTool = 0; // EditingTool
    double gridSize = 0.25;
    bool snapToGrid = false;
    Services::BrushParameters brushParameters;
    juce::String currentPresetPath;
    juce::String equationText; // the selected lane's
    int selectedLane = -1;
    std::vector<LaneSnapshot> lanes;
    int numLanes = 0;
    int nextLaneId = 0;
    int mixerMode = 0; // dsp_core::LaneMixer::MixerMode
    int tableSize = dsp_core::kCurveTableSize;
    std::uint64_t baseCurveHash = 0; // lane 0's table
    juce::String actionName;         // not compared
    std::int64_t timestampMs = 0;    // not compared

    // Doubles within 1e-9; the action name and the time stamp are ignored.
    bool operator== (const Snapshot& other) const;
};

// Doubles in snapshots compare equal within this distance.
inline constexpr double kSnapshotTolerance = 1e-9;
} // namespace transfer_function_editor
