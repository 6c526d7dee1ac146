#include "dsp/LaneMixer.h"

#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <utility>

namespace dsp_core
{
void LaneMixer::Lane::resetToDefault()
{
    table.clear();
    amplitude = 0.0;
    blendDepth = 0.0;
    for (auto& depth : modulationDepth)
        depth = 0.0;
    contentType = ContentType::Harmonic;
    harmonicNumber = 0;
    harmonicStrength = 1.0;
    anchors.clear();
    equationText.clear();
    presetSourcePath.clear();
    customName.clear();
    oddSymmetryEnabled = false;
    laneId = 0;
}

void swap (LaneMixer::Lane& a, LaneMixer::Lane& b) noexcept
{
    using std::swap;
    swap (a.table, b.table);
    swap (a.amplitude, b.amplitude);
    swap (a.blendDepth, b.blendDepth);
    for (int slot = 0; slot < LaneMixer::kNumModulationSlots; ++slot)
        swap (a.modulationDepth[slot], b.modulationDepth[slot]);
    swap (a.contentType, b.contentType);
    swap (a.harmonicNumber, b.harmonicNumber);
    swap (a.harmonicStrength, b.harmonicStrength);
    swap (a.anchors, b.anchors);
    swap (a.equationText, b.equationText);
    swap (a.presetSourcePath, b.presetSourcePath);
    swap (a.customName, b.customName);
    swap (a.oddSymmetryEnabled, b.oddSymmetryEnabled);
    swap (a.laneId, b.laneId);
}

//==================================================================================================
LaneMixer::BatchScope::BatchScope (LaneMixer& mixerToBatch)
    : mixer (&mixerToBatch)
{
    mixer->beginBatch();
}

LaneMixer::BatchScope::~BatchScope()
{
    mixer->endBatch();
}

//==================================================================================================
LaneMixer::LaneMixer()
{
    // Every table gets its full storage now, so that later writes never reallocate. Reserved,
    // not filled: the memory of lanes never used is never touched.
    for (auto& lane : lanes)
        lane.table.reserve (kCurveTableSize);

    chebyshevBasis = ChebyshevBasis::getShared (kMaxHarmonic);

    initializeDefaultLanes();
}

LaneMixer::~LaneMixer()
{
    changeCallback = nullptr;
}

//==================================================================================================
void LaneMixer::notifyStructureChanged()
{
    if (inBatch)
        return;

    structureVersion.fetch_add (1);
    if (changeCallback)
        changeCallback();
}

void LaneMixer::notifyParameterChanged()
{
    if (inBatch)
    {
        batchDirty = true;
        // The audio thread may get here while the message thread closes the batch; a change
        // flagged after endBatch read the flag would otherwise go unannounced.
        if (inBatch)
            return;
    }

    parameterVersion.fetch_add (1);
    notifyStructureChanged();
}

void LaneMixer::beginBatch()
{
    batchDirty = false;
    inBatch = true;
}

void LaneMixer::endBatch()
{
    inBatch = false;
    structureVersion.fetch_add (1);
    if (batchDirty)
    {
        parameterVersion.fetch_add (1);
        batchDirty = false;
    }

    if (changeCallback)
    {
        try
        {
            changeCallback();
        }
        catch (...)
        {
            // Closing a batch may happen while an error unwinds: it must not throw.
        }
    }
}

void LaneMixer::setChangeCallback (std::function<void()> callback)
{
    changeCallback = std::move (callback);
}

//==================================================================================================
namespace
{
// Numeric equality, under which a NaN on either side differs.
bool sameValue (double a, double b)
{
    return a == b;
}
} // namespace

void LaneMixer::setLaneAmplitude (int laneIndex, double value)
{
    if (!isValidLaneIndex (laneIndex))
        return;

    auto& amplitude = lanes[(size_t) laneIndex].amplitude;
    if (sameValue (amplitude, value))
        return;

    amplitude = value;
    notifyParameterChanged();
}

void LaneMixer::setLaneBlendDepth (int laneIndex, double value)
{
    if (!isValidLaneIndex (laneIndex))
        return;

    value = std::clamp (value, -1.0, 1.0);
    auto& blendDepth = lanes[(size_t) laneIndex].blendDepth;
    if (sameValue (blendDepth, value))
        return;

    blendDepth = value;
    notifyParameterChanged();
}

void LaneMixer::setLaneModulationDepth (int laneIndex, int slot, double value)
{
    if (!isValidLaneIndex (laneIndex) || slot < 0 || slot >= kNumModulationSlots)
        return;

    value = std::clamp (value, -1.0, 1.0);
    auto& depth = lanes[(size_t) laneIndex].modulationDepth[slot];
    if (sameValue (depth, value))
        return;

    depth = value;
    notifyParameterChanged();
}

void LaneMixer::setMorphPosition (double value)
{
    value = std::clamp (value, 0.0, 1.0);
    if (sameValue (morphPosition, value))
        return;

    morphPosition = value;
    notifyParameterChanged();
}

void LaneMixer::setBlendAmount (double value)
{
    value = std::clamp (value, 0.0, 1.0);
    if (sameValue (blendAmount, value))
        return;

    blendAmount = value;
    notifyParameterChanged();
}

void LaneMixer::setModulationValue (int slot, double value)
{
    if (slot < 0 || slot >= kNumModulationSlots)
        return;

    if (sameValue (modulationValue[slot], value))
        return;

    modulationValue[slot] = value;

    // A modulator that no lane listens to must not wake the renderer. A NaN depth counts as in use.
    const int count = numLanes;
    for (int i = 0; i < count; ++i)
    {
        if (lanes[(size_t) i].modulationDepth[slot].load() != 0.0)
        {
            notifyParameterChanged();
            return;
        }
    }
}

//==================================================================================================
void LaneMixer::setLaneCurve (int laneIndex, const std::vector<double>& curve)
{
    if (!isValidLaneIndex (laneIndex))
        return;

    auto& table = lanes[(size_t) laneIndex].table;
    const size_t copied = std::min (curve.size(), (size_t) kCurveTableSize);
    // Size first, then copy: a table that already holds a curve never looks shorter to a reader.
    // std::copy_n tolerates the lane's own table passed in, which it leaves unchanged.
    table.resize (kCurveTableSize);
    if (curve.data() != table.data())
        std::copy_n (curve.begin(), copied, table.begin());
    std::fill (table.begin() + (std::ptrdiff_t) copied, table.end(), 0.0);

    notifyStructureChanged();
}

void LaneMixer::setLaneHarmonic (int laneIndex, int harmonicNumber, double strength)
{
    if (!isValidLaneIndex (laneIndex))
        return;

    auto& lane = lanes[(size_t) laneIndex];
    lane.table.resize (kCurveTableSize);
    lane.harmonicNumber = harmonicNumber;
    lane.contentType = ContentType::Harmonic;

    if (harmonicNumber == 0)
    {
        resetLaneToDefaultCurve (laneIndex);
        lane.harmonicStrength = 1.0;
        return;
    }

    lane.harmonicStrength = std::clamp (strength, -1.0, 1.0);
    fillHarmonicCurve (lane.table, harmonicNumber, lane.harmonicStrength);
    notifyStructureChanged();
}

void LaneMixer::resetLaneToDefaultCurve (int laneIndex)
{
    if (!isValidLaneIndex (laneIndex))
        return;

    fillDefaultCurve (lanes[(size_t) laneIndex].table);
    notifyStructureChanged();
}

int LaneMixer::addLane()
{
    const int index = numLanes;
    if (index >= kMaxLanes)
        return -1;

    auto& lane = lanes[(size_t) index];
    lane.resetToDefault();
    numLanes = index + 1;
    lane.contentType = ContentType::Harmonic;

    // The lowest harmonic in 1 .. kMaxHarmonic that no Harmonic lane holds (1 when all are taken).
    std::bitset<kMaxHarmonic + 1> taken;
    for (int i = 0; i < index; ++i)
    {
        const auto& other = lanes[(size_t) i];
        if (other.contentType == ContentType::Harmonic && other.harmonicNumber >= 1
            && other.harmonicNumber <= kMaxHarmonic)
            taken.set ((size_t) other.harmonicNumber);
    }
    int harmonic = 1;
    while (harmonic <= kMaxHarmonic && taken.test ((size_t) harmonic))
        ++harmonic;
    if (harmonic > kMaxHarmonic)
        harmonic = 1;

    lane.harmonicNumber = harmonic;
    lane.amplitude = 0.0;
    lane.laneId = takeLaneId (index, index + 1);

    setLaneHarmonic (index, harmonic, 1.0);
    notifyStructureChanged();
    return index;
}

int LaneMixer::duplicateLane (int laneIndex)
{
    const int count = numLanes;
    if (count >= kMaxLanes || !isValidLaneIndex (laneIndex))
        return -1;

    // Keep the Scan position on the same content: positions beyond the source move one lane on.
    if (count > 1)
    {
        double p = (count - 1) * morphPosition.load();
        if (std::ceil (p) >= laneIndex + 1)
            p += 1.0;
        morphPosition = std::clamp (p / count, 0.0, 1.0);
    }

    const int copyIndex = laneIndex + 1;
    shiftLanesUp (copyIndex);
    auto& copy = lanes[(size_t) copyIndex];
    copy = lanes[(size_t) laneIndex]; // the table is copied into the slot's own storage
    copy.laneId = takeLaneId (copyIndex, count + 1);
    copy.amplitude = 0.0;
    numLanes = count + 1;

    notifyStructureChanged();
    return copyIndex;
}

int LaneMixer::takeLaneId (int newIndex, int recordsInUse)
{
    if (nextLaneId >= 0 && nextLaneId < std::numeric_limits<int>::max())
        return nextLaneId++;

    // Only a stored state gets the counter here; ids need only be unique, so reuse the lowest free one
    // rather than overflow. At most kMaxLanes ids are in use, so one of 0..kMaxLanes is free.
    for (int id = 0;; ++id)
    {
        bool used = false;
        for (int i = 0; i < recordsInUse && !used; ++i)
            used = i != newIndex && lanes[(size_t) i].laneId == id;
        if (!used)
            return id;
    }
}

void LaneMixer::raiseNextLaneId (int atLeast)
{
    std::int64_t next = std::max (nextLaneId, atLeast);
    const int count = std::clamp ((int) numLanes, 0, kMaxLanes);
    for (int j = 0; j < count; ++j)
        next = std::max<std::int64_t> (next, (std::int64_t) lanes[(size_t) j].laneId + 1);
    nextLaneId = (int) std::min<std::int64_t> (next, std::numeric_limits<int>::max());
}

bool LaneMixer::removeLane (int laneIndex)
{
    const int count = numLanes;
    if (!isValidLaneIndex (laneIndex) || count <= 1)
        return false;

    // The removed record bubbles up to the last slot in use, where it becomes a default lane.
    for (int i = laneIndex; i < count - 1; ++i)
        swap (lanes[(size_t) i], lanes[(size_t) i + 1]);
    lanes[(size_t) count - 1].resetToDefault();
    numLanes = count - 1;

    notifyStructureChanged();
    return true;
}

void LaneMixer::initializeDefaultLanes()
{
    static constexpr std::array<const char*, kNumDefaultLanes> defaultLaneNames { "H1",  "H3",  "H5",  "H7",
                                                                                  "H9",  "H11", "H13", "H15",
                                                                                  "H17", "H19" };

    for (int j = 0; j < kNumDefaultLanes; ++j)
    {
        const int harmonic = 2 * j + 1;
        auto& lane = lanes[(size_t) j];
        lane.resetToDefault();
        lane.amplitude = j == 0 ? 1.0 : 0.0;
        lane.blendDepth = j == 0 ? 0.0 : std::ldexp (1.0, 1 - j); // 1, 1/2, 1/4, ...
        lane.contentType = ContentType::Harmonic;
        lane.harmonicNumber = harmonic;
        lane.oddSymmetryEnabled = true;
        lane.laneId = j;
        lane.customName = defaultLaneNames[(size_t) j];
        fillHarmonicCurve (lane.table, harmonic, 1.0);
    }

    for (int j = kNumDefaultLanes; j < kMaxLanes; ++j)
        lanes[(size_t) j].resetToDefault();

    numLanes = kNumDefaultLanes;
    nextLaneId = kNumDefaultLanes;
    mixerMode = MixerMode::Blend;
}

void LaneMixer::resetToDefaultLanes()
{
    initializeDefaultLanes();
    notifyStructureChanged();
}

void LaneMixer::shiftLanesUp (int k)
{
    const int count = numLanes;
    if (k < 0 || k >= count || count >= kMaxLanes)
        return;

    for (int i = count - 1; i >= k; --i)
        swap (lanes[(size_t) i + 1], lanes[(size_t) i]);
}
} // namespace dsp_core
