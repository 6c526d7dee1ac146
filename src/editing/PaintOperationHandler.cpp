/*
 * Maps pointer positions to sample writes on the selected lane. applyStrokePoint turns x into an
 * index and y into a domain value, and sets up mirroring on odd-symmetric lanes. It then either
 * draws a line from the previous step or writes the brush strategy's samples clamped, and finally
 * bumps the lane model's version. beginStroke clears the previous index that continuing steps
 * bridge from.
 */
#include "editing/PaintOperationHandler.h"

#include "dsp/LaneMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace transfer_function_editor::Handlers
{
PaintOperationHandler::PaintOperationHandler (dsp_core::LaneMixer& model, Services::BrushSettings& settings,
                                              const CurveDomain& curveDomain,
                                              std::function<bool()> isSelectedLaneOddSymmetric,
                                              std::function<int()> selectedLaneIndex)
    : laneModel (&model)
    , brushSettings (&settings)
    , domain (&curveDomain)
    , isOddSymmetric (std::move (isSelectedLaneOddSymmetric))
    , selectedLane (std::move (selectedLaneIndex))
{
}

bool PaintOperationHandler::hasSelectedLane() const
{
    // False when no selection callback was given, so every read returns 0 and every write is
    // dropped.
    return selectedLane && laneModel->isValidLaneIndex (selectedLane());
}

double PaintOperationHandler::readSample (int index) const
{
    if (!hasSelectedLane())
        return 0.0;

    const auto& table = laneModel->lanes[(size_t) selectedLane()].table;
    return index >= 0 && index < (int) table.size() ? table[(size_t) index] : 0.0;
}

void PaintOperationHandler::writeSample (int index, double value)
{
    if (!hasSelectedLane())
        return;

    auto& table = laneModel->lanes[(size_t) selectedLane()].table;
    // Writes are bounded by both the table length and the domain's table size.
    if (index >= 0 && index < std::min ((int) table.size(), domain->tableSize))
        table[(size_t) index] = value;
}

double PaintOperationHandler::clampToDomain (double value) const
{
    // A NaN pointer height must not reach the table.
    if (std::isnan (value))
        return 0.0;
    return std::clamp (value, domain->minimumValue, domain->maximumValue);
}

void PaintOperationHandler::writeClamped (int index, double value)
{
    writeSample (index, clampToDomain (value));
}

void PaintOperationHandler::beginStroke()
{
    strokeActive = true;
    previousIndex = -1;
    previousValue = 0.0;
}

void PaintOperationHandler::applyStrokePoint (double x, double y, bool continuing)
{
    const int size = domain->tableSize;
    const double scaled = x * size;
    // The index is floor(x * size) clamped to 0..size - 1, and a NaN or negative x gives 0. With
    // size 4096, x = 0.5 maps to 2048 and x = 1 maps to 4095.
    currentIndex = scaled > 0.0 ? (int) std::min (scaled, (double) (size - 1)) : 0;
    const int index = currentIndex;
    const double value =
        clampToDomain (domain->minimumValue + (domain->maximumValue - domain->minimumValue) * y);

    // currentIndex is updated even when there is no lane to paint.
    if (!hasSelectedLane())
        return;

    const bool oddSymmetric = isOddSymmetric && isOddSymmetric();
    auto& strategy = *brushSettings->strategy;
    // The strength advances before the samples are computed, so the first continuing step already
    // uses the raised strength.
    if (continuing)
        strategy.advanceStroke();

    int mirrorIndex = -1;
    std::optional<int> boundaryIndex;
    if (oddSymmetric)
    {
        // The centre belongs to the mirrored half: a kernel reaching across it stops short of it.
        const int centre = size / 2;
        const int radius = brushSettings->parameters.radius;
        mirrorIndex = size - 1 - index;
        // The boundary is set only when the centre lies strictly inside the kernel and is not the
        // index itself. With size 4096, radius 10 and index 2043, 2033 < 2048 < 2053 gives a
        // boundary of 2048.
        if (index - radius < centre && centre < index + radius && index != centre)
            boundaryIndex = centre;
    }

    // A jump to a new index is bridged by a line only for direct-draw brushes, starting from the
    // value now in the table at the previous index. Other brushes apply only at the new index.
    if (continuing && previousIndex >= 0 && previousIndex != index)
    {
        if (strategy.isDirectDraw())
            writeLine (previousIndex, readSample (previousIndex), index, value, oddSymmetric);
        else
            applyBrushAtIndex (index, value, mirrorIndex, boundaryIndex);
    }
    else
    {
        applyBrushAtIndex (index, value, mirrorIndex, boundaryIndex);
    }

    previousIndex = index;
    previousValue = value;
    notifyLaneModel();
}

void PaintOperationHandler::writeLine (int fromIndex, double fromValue, int toIndex, double toValue,
                                       bool mirrored)
{
    if (toIndex < fromIndex)
    {
        std::swap (fromIndex, toIndex);
        std::swap (fromValue, toValue);
    }

    const int last = domain->tableSize - 1;
    const int span = toIndex - fromIndex;
    for (int i = fromIndex; i <= toIndex; ++i)
    {
        // A span of zero writes fromValue; each mirrored write lands at last - i with the negated
        // value.
        const double t = span > 0 ? (double) (i - fromIndex) / span : 0.0;
        const double value = fromValue + (toValue - fromValue) * t;
        writeClamped (i, value);
        if (mirrored)
            writeClamped (last - i, -value);
    }
}

void PaintOperationHandler::applyBrushAtIndex (int index, double value, int mirrorIndex,
                                               std::optional<int> boundaryIndex)
{
    const auto samples = brushSettings->strategy->computeSamples (
        index, value, [this] (int i) { return readSample (i); }, brushSettings->parameters, domain->tableSize,
        boundaryIndex);

    for (const auto& sample : samples)
        writeClamped (sample.index, sample.newValue);

    if (mirrorIndex < 0)
        return;

    for (const auto& sample : samples)
    {
        // The offset from the centre is reflected: index 100 on a 4096 table mirrors to 3995, and
        // a sample at 102 lands on 3993.
        const int target = mirrorIndex + (index - sample.index);
        if (target >= 0 && target < domain->tableSize)
            writeClamped (target, -sample.newValue);
    }
}

void PaintOperationHandler::notifyLaneModel()
{
    // Also inside a lane-model batch, where notifyStructureChanged stays silent: the stroke must
    // reach the renderer step by step.
    laneModel->structureVersion.fetch_add (1);
    if (laneModel->changeCallback)
        laneModel->changeCallback();
}
} // namespace transfer_function_editor::Handlers
