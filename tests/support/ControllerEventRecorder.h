/*
 * Turns a curve-editing controller's notifications into a flat list of strings so a test can
 * assert the exact sequence one change produces. Each handler captures this and appends to the
 * public events list, so entries follow the order the controller emits them; the subscription
 * tokens are kept alongside for the recorder's lifetime. laneParameterEvents builds an expected
 * tail for a lane count in the same text format.
 */
#pragma once

#include "editing/CurveEditorController.h"

#include <string>
#include <vector>

namespace test_support
{
// Subscribes to every event of a curve-editing controller and logs each as a short text, lane
// events with their lane index (and slot), so tests can compare the exact order of a change's events.
class ControllerEventRecorder
{
public:
    // Lane events carry their index after a space and the count event carries the new count, as in
    // "Selection 2" or "LaneCount 3"; the others log a bare name.
    explicit ControllerEventRecorder (transfer_function_editor::Controllers::CurveEditorController& c)
    {
        namespace ev = tfe::events;
        add (c.undoStateChanged.subscribe ([this] (const ev::UndoStateChanged&) { log ("UndoState"); }));
        add (c.harmonicsChanged.subscribe ([this] (const ev::HarmonicsChanged&) { log ("Harmonics"); }));
        add (c.splineChanged.subscribe ([this] (const ev::SplineChanged&) { log ("Spline"); }));
        add (c.settingsChanged.subscribe ([this] (const ev::SettingsChanged&) { log ("Settings"); }));
        add (c.equationTextChanged.subscribe ([this] (const ev::EquationTextChanged&) { log ("Equation"); }));
        add (c.currentPresetPathChanged.subscribe ([this] (const ev::CurrentPresetPathChanged&)
                                                   { log ("PresetPath"); }));
        add (c.laneSelectionChanged.subscribe ([this] (const ev::LaneSelectionChanged& e)
                                               { log ("Selection " + std::to_string (e.laneIndex)); }));
        add (c.laneAmplitudeChanged.subscribe ([this] (const ev::LaneAmplitudeChanged& e)
                                               { log ("Amplitude " + std::to_string (e.laneIndex)); }));
        add (c.laneBlendDepthChanged.subscribe ([this] (const ev::LaneBlendDepthChanged& e)
                                                { log ("Blend " + std::to_string (e.laneIndex)); }));
        // Modulation depths add the slot after a dot: lane 1, slot 0 logs "Modulation 1.0".
        add (c.laneModulationDepthChanged.subscribe (
            [this] (const ev::LaneModulationDepthChanged& e)
            { log ("Modulation " + std::to_string (e.laneIndex) + "." + std::to_string (e.slot)); }));
        add (c.laneAdded.subscribe ([this] (const ev::LaneAdded&) { log ("LaneAdded"); }));
        add (c.laneRemoved.subscribe ([this] (const ev::LaneRemoved&) { log ("LaneRemoved"); }));
        add (c.laneRenamed.subscribe ([this] (const ev::LaneRenamed&) { log ("LaneRenamed"); }));
        add (c.laneCountChanged.subscribe ([this] (const ev::LaneCountChanged& e)
                                           { log ("LaneCount " + std::to_string (e.count)); }));
    }

    // The events a restore ends with: amplitude, blend and both modulation depths of every lane.
    static std::vector<std::string> laneParameterEvents (int laneCount)
    {
        std::vector<std::string> expected;
        for (int i = 0; i < laneCount; ++i)
        {
            const auto lane = std::to_string (i);
            // Four entries per lane, lanes in ascending order: a count of 2 gives eight strings,
            // from "Amplitude 0" to "Modulation 1.1".
            expected.insert (expected.end(), { "Amplitude " + lane, "Blend " + lane,
                                               "Modulation " + lane + ".0", "Modulation " + lane + ".1" });
        }
        return expected;
    }

    // Public so tests can compare it directly against an expected list.
    std::vector<std::string> events;

private:
    void log (std::string entry) { events.push_back (std::move (entry)); }
    void add (tfe::SubscriptionToken token) { tokens.push_back (std::move (token)); }

    // Holding every token here keeps each subscription's token for as long as the recorder exists.
    std::vector<tfe::SubscriptionToken> tokens;
};
} // namespace test_support
