#pragma once

#include "editing/BrushSettings.h"
#include "editing/CurveDomain.h"

#include <functional>
#include <optional>

namespace dsp_core
{
class LaneMixer;
}

namespace transfer_function_editor::Handlers
{
// Turns the pointer positions of a paint stroke into writes on the selected lane's table: maps the
// position to an index and value, bridges the gap from the previous step, lets the brush compute
// the samples, writes them clamped to the domain (mirrored and negated on odd-symmetric lanes) and
// notifies the lane model once per step, so the render thread follows the stroke live. Message
// thread only.
class PaintOperationHandler
{
public:
    PaintOperationHandler (dsp_core::LaneMixer& laneModel, Services::BrushSettings& brushSettings,
                           const CurveDomain& domain, std::function<bool()> isSelectedLaneOddSymmetric,
                           std::function<int()> selectedLaneIndex);

    // The selected lane's sample, 0 outside its table or without a valid selected lane.
    double readSample (int index) const;
    // Writes the sample as given (no clamping, no notification); nothing without a valid lane.
    void writeSample (int index, double value);

    // One stroke step at the pointer position (x, y in [0, 1]); continuing is false for the first.
    void applyStrokePoint (double x, double y, bool continuing);

    // Resets the step chain for a new stroke.
    void beginStroke();
    void setStrokeActive (bool active) { strokeActive = active; }
    bool isStrokeActive() const { return strokeActive; }
    int getCurrentIndex() const { return currentIndex; }

private:
    bool hasSelectedLane() const;
    double clampToDomain (double value) const;
    void writeClamped (int index, double value);
    void writeLine (int fromIndex, double fromValue, int toIndex, double toValue, bool mirrored);
    void applyBrushAtIndex (int index, double value, int mirrorIndex, std::optional<int> boundaryIndex);
    void notifyLaneModel();

    dsp_core::LaneMixer* laneModel;
    Services::BrushSettings* brushSettings;
    const CurveDomain* domain;
    std::function<bool()> isOddSymmetric;
    std::function<int()> selectedLane;
    bool strokeActive = false;
    int previousIndex = -1;
    double previousValue = 0.0;
    int currentIndex = -1;
};
} // namespace transfer_function_editor::Handlers
