#pragma once

#include "dsp/SplineAnchorPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

// The curve-editing controller's change events: plain records, one emitter each. Lane events
// carry the lane index and its stable id.
namespace tfe::events
{
struct UndoStateChanged
{
    bool canUndo = false;
    bool canRedo = false;
    juce::String undoDescription;
    juce::String redoDescription;
};

struct HarmonicsChanged
{
    std::vector<double> laneAmplitudes; // one per lane, in lane order
};

struct SplineChanged
{
    bool splineToolActive = false;
    std::vector<dsp_core::SplineAnchorPoint> anchors;
};

struct SettingsChanged
{
    bool snapToGrid = false;
    double gridSize = 0.0;
    bool oddSymmetry = false; // the selected lane's flag; false when none is selected
};

struct EquationTextChanged
{
    juce::String text;
};

struct CurrentPresetPathChanged
{
    juce::String path;
};

struct LaneSelectionChanged
{
    int laneIndex = -1; // -1: none
    int laneId = 0;
};

struct LaneAmplitudeChanged
{
    int laneIndex = 0;
    int laneId = 0;
    double amplitude = 0.0;
};

struct LaneBlendDepthChanged
{
    int laneIndex = 0;
    int laneId = 0;
    double blendDepth = 0.0;
};

struct LaneModulationDepthChanged
{
    int laneIndex = 0;
    int laneId = 0;
    int slot = 0; // 0 or 1
    double depth = 0.0;
};

struct LaneAdded
{
    int laneIndex = 0;
    int laneId = 0;
};

struct LaneRemoved
{
    int laneIndex = 0;
    int laneId = 0;
    int selectedLane = -1; // the selection after the removal
};

struct LaneRenamed
{
    int laneIndex = 0;
    juce::String name;
};

struct LaneCountChanged
{
    int count = 0;
};
} // namespace tfe::events
