/*
 * Tests for the lane mixer model, grouped by what they pin down: how each edit moves the structure
 * and parameter counters and fires the change callback, how setters clamp or store values, the
 * exact default lane set, adding, duplicating and removing lanes, table storage that survives
 * structural edits, and per-block setters running on one thread while another edits structure.
 * NotificationProbe installs the mixer's callback and snapshots both counters, so a test calls
 * reset() after any setup and reads the deltas after the operation. Every test builds its own
 * LaneMixer. The Chebyshev basis is held for the whole run by a file-level shared pointer.
 */
#include "dsp/CurveTable.h"
#include "dsp/HarmonicCurves.h"
#include "dsp/LaneMixer.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace dsp_core;
using Lane = LaneMixer::Lane;
using ContentType = LaneMixer::ContentType;

namespace
{
// A NaN never compares equal to itself, so storing NaN over NaN still counts as a change, and a
// NaN modulation depth counts as a slot in use.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds the shared basis for the whole run, as a host with several instances does, so that each
// test's models don't build it again.
const auto basisForAllTests = ChebyshevBasis::getShared (LaneMixer::kMaxHarmonic);

// Counts callbacks and how far each counter moved since the last reset.
struct NotificationProbe
{
    // The callback captures this, which is why copying is deleted. The constructor ends with
    // reset() so a fresh probe starts with zero deltas.
    explicit NotificationProbe (LaneMixer& m)
        : mixer (m)
    {
        mixer.setChangeCallback ([this] { ++callbacks; });
        reset();
    }

    // Clears the callback so the mixer never calls into a destroyed probe. The mixer must
    // therefore outlive the probe.
    ~NotificationProbe() { mixer.setChangeCallback (nullptr); }

    NotificationProbe (const NotificationProbe&) = delete;
    NotificationProbe& operator= (const NotificationProbe&) = delete;

    // Snapshots both counters and zeroes the callback count. The notification table calls this
    // after a case's setup, so only the operation itself is counted.
    void reset()
    {
        structureAtStart = mixer.structureVersion.load();
        parameterAtStart = mixer.parameterVersion.load();
        callbacks = 0;
    }

    // Deltas are taken against the last reset, not against zero, so earlier edits on the same
    // mixer do not leak into a case.
    std::int64_t structureDelta() const { return mixer.structureVersion.load() - structureAtStart; }
    std::int64_t parameterDelta() const { return mixer.parameterVersion.load() - parameterAtStart; }

    LaneMixer& mixer;
    std::int64_t structureAtStart = 0;
    std::int64_t parameterAtStart = 0;
    int callbacks = 0;
};

// Removes from the end, so the remaining lanes keep their slots and ids. It relies on removeLane
// shrinking numLanes on each call.
void keepLanes (LaneMixer& mixer, int count)
{
    while (mixer.numLanes > count)
        mixer.removeLane (mixer.numLanes - 1);
}

// Collects the ids of the lanes in use, in slot order, so tests can compare ordering after
// duplicate and remove.
std::vector<int> laneIds (const LaneMixer& mixer)
{
    std::vector<int> ids;
    for (int i = 0; i < mixer.numLanes; ++i)
        ids.push_back (mixer.lanes[(size_t) i].laneId);
    return ids;
}

// The state of a slot beyond numLanes, both as the constructor leaves it and as removal restores
// it.
void expectDefaultLane (const Lane& lane)
{
    EXPECT_TRUE (lane.table.empty());
    EXPECT_EQ (lane.amplitude, 0.0);
    EXPECT_EQ (lane.blendDepth, 0.0);
    EXPECT_EQ (lane.modulationDepth[0], 0.0);
    EXPECT_EQ (lane.modulationDepth[1], 0.0);
    EXPECT_EQ (lane.contentType, ContentType::Harmonic);
    EXPECT_EQ (lane.harmonicNumber, 0);
    EXPECT_EQ (lane.harmonicStrength, 1.0);
    EXPECT_TRUE (lane.anchors.empty());
    EXPECT_TRUE (lane.equationText.empty());
    EXPECT_TRUE (lane.presetSourcePath.empty());
    EXPECT_TRUE (lane.customName.empty());
    EXPECT_FALSE (lane.oddSymmetryEnabled);
    EXPECT_EQ (lane.laneId, 0);
}

// Every field but the id and the amplitude.
void expectSameContent (const Lane& a, const Lane& b)
{
    // The cast compares the table as a plain vector of doubles.
    EXPECT_EQ (static_cast<const std::vector<double>&> (a.table),
               static_cast<const std::vector<double>&> (b.table));
    EXPECT_EQ (a.blendDepth, b.blendDepth);
    EXPECT_EQ (a.modulationDepth[0], b.modulationDepth[0]);
    EXPECT_EQ (a.modulationDepth[1], b.modulationDepth[1]);
    EXPECT_EQ (a.contentType, b.contentType);
    EXPECT_EQ (a.harmonicNumber, b.harmonicNumber);
    EXPECT_EQ (a.harmonicStrength, b.harmonicStrength);
    EXPECT_EQ (a.anchors, b.anchors);
    EXPECT_EQ (a.equationText, b.equationText);
    EXPECT_EQ (a.presetSourcePath, b.presetSourcePath);
    EXPECT_EQ (a.customName, b.customName);
    EXPECT_EQ (a.oddSymmetryEnabled, b.oddSymmetryEnabled);
}

// Builds the expected curve the same way the model does, so the tests can compare with exact
// equality.
std::vector<double> defaultCurve()
{
    std::vector<double> curve;
    fillDefaultCurve (curve);
    return curve;
}
} // namespace

//==================================================================================================
struct NotificationCase
{
    std::string name;
    std::function<void (LaneMixer&)> setup; // runs before the counters are read
    std::function<void (LaneMixer&)> operation;
    // The expected counter deltas and callback count after the operation runs.
    int structureDelta;
    int parameterDelta;
    int callbacks;
};

TEST (LaneMixerNotification, EachOperationMovesTheCountersAndCallsBackAsSpecified)
{
    // Setup for the cases that need no preparation.
    const auto none = [] (LaneMixer&) {};
    // A full-size constant curve. The later cases capture it by reference.
    const std::vector<double> curve (kCurveTableSize, 0.25);

    // Any parameter change, such as amplitude, depth, morph, blend amount or a used modulation
    // slot, advances both counters and calls back once. Content and structure edits advance only
    // the structure counter. Values clamped or equal to the current one change nothing.
    const std::vector<NotificationCase> cases {
        { "amplitude, new value", none, [] (LaneMixer& m) { m.setLaneAmplitude (1, 0.5); }, 1, 1, 1 },
        { "amplitude, current value", none, [] (LaneMixer& m) { m.setLaneAmplitude (0, 1.0); }, 0, 0, 0 },
        { "amplitude, bad index", none,
          [] (LaneMixer& m)
          {
              // After the reset there are 10 lanes in use, so indices -1 and 10 are both ignored.
              m.setLaneAmplitude (-1, 0.5);
              m.setLaneAmplitude (10, 0.5);
          },
          0, 0, 0 },
        { "amplitude NaN over NaN counts as a change", [] (LaneMixer& m) { m.setLaneAmplitude (2, kNaN); },
          [] (LaneMixer& m) { m.setLaneAmplitude (2, kNaN); }, 1, 1, 1 },
        { "blend depth clamped onto the current value", none,
          [] (LaneMixer& m) { m.setLaneBlendDepth (1, 7.0); }, 0, 0, 0 },
        { "blend depth, new value", none, [] (LaneMixer& m) { m.setLaneBlendDepth (0, 0.3); }, 1, 1, 1 },
        { "modulation depth, new value", none, [] (LaneMixer& m) { m.setLaneModulationDepth (3, 1, -0.4); },
          1, 1, 1 },
        { "modulation depth, bad slot", none,
          [] (LaneMixer& m)
          {
              // Only slots 0 and 1 exist, so both writes are ignored.
              m.setLaneModulationDepth (3, 2, 0.4);
              m.setLaneModulationDepth (3, -1, 0.4);
          },
          0, 0, 0 },
        { "morph clamped onto the current value", none, [] (LaneMixer& m) { m.setMorphPosition (-0.2); }, 0,
          0, 0 },
        { "morph, new value", none, [] (LaneMixer& m) { m.setMorphPosition (0.4); }, 1, 1, 1 },
        { "blend amount, new value", none, [] (LaneMixer& m) { m.setBlendAmount (2.0); }, 1, 1, 1 },
        { "modulation value no lane uses", none, [] (LaneMixer& m) { m.setModulationValue (1, 0.7); }, 0, 0,
          0 },
        { "modulation value a lane uses", [] (LaneMixer& m) { m.setLaneModulationDepth (9, 1, 0.2); },
          [] (LaneMixer& m) { m.setModulationValue (1, 0.7); }, 1, 1, 1 },
        { "modulation value, other slot used", [] (LaneMixer& m) { m.setLaneModulationDepth (9, 0, 0.2); },
          [] (LaneMixer& m) { m.setModulationValue (1, 0.7); }, 0, 0, 0 },
        { "modulation value, NaN depth counts as used",
          [] (LaneMixer& m) { m.lanes[4].modulationDepth[0] = kNaN; },
          [] (LaneMixer& m) { m.setModulationValue (0, 0.7); }, 1, 1, 1 },
        { "modulation value, unused lane beyond the count",
          [] (LaneMixer& m) { m.lanes[50].modulationDepth[0] = 1.0; },
          [] (LaneMixer& m) { m.setModulationValue (0, 0.7); }, 0, 0, 0 },
        { "modulation value, bad slot", [] (LaneMixer& m) { m.setLaneModulationDepth (0, 1, 1.0); },
          [] (LaneMixer& m) { m.setModulationValue (2, 0.7); }, 0, 0, 0 },
        { "curve", none, [&] (LaneMixer& m) { m.setLaneCurve (2, curve); }, 1, 0, 1 },
        { "curve, bad index", none, [&] (LaneMixer& m) { m.setLaneCurve (10, curve); }, 0, 0, 0 },
        { "harmonic", none, [] (LaneMixer& m) { m.setLaneHarmonic (2, 6, 0.5); }, 1, 0, 1 },
        { "harmonic 0", none, [] (LaneMixer& m) { m.setLaneHarmonic (2, 0, 0.5); }, 1, 0, 1 },
        { "default curve", none, [] (LaneMixer& m) { m.resetLaneToDefaultCurve (2); }, 1, 0, 1 },
        { "add", none, [] (LaneMixer& m) { m.addLane(); }, 2, 0, 2 },
        { "duplicate", none, [] (LaneMixer& m) { m.duplicateLane (3); }, 1, 0, 1 },
        { "remove", none, [] (LaneMixer& m) { m.removeLane (3); }, 1, 0, 1 },
        { "reset to the default set", none, [] (LaneMixer& m) { m.resetToDefaultLanes(); }, 1, 0, 1 },
        { "default set without notification", none, [] (LaneMixer& m) { m.initializeDefaultLanes(); }, 0, 0,
          0 },
        { "batch of three amplitudes and a curve", none,
          [&] (LaneMixer& m)
          {
              // Four edits inside one batch collapse into one structure advance, one parameter
              // advance and one callback when the scope ends.
              LaneMixer::BatchScope batch (m);
              m.setLaneAmplitude (1, 0.1);
              m.setLaneAmplitude (2, 0.2);
              m.setLaneAmplitude (3, 0.3);
              m.setLaneCurve (4, curve);
          },
          1, 1, 1 },
        { "batch of structure only", none,
          [&] (LaneMixer& m)
          {
              // A batch with only structural edits leaves the parameter counter alone.
              LaneMixer::BatchScope batch (m);
              m.setLaneCurve (4, curve);
              m.addLane();
              m.removeLane (0);
          },
          1, 0, 1 },
        { "batch of setters given their current values", none,
          [] (LaneMixer& m)
          {
              // Both setters see their current values and change nothing, yet the batch itself
              // still advances the structure counter and calls back once.
              LaneMixer::BatchScope batch (m);
              m.setLaneAmplitude (0, 1.0);
              m.setMorphPosition (0.0);
          },
          1, 0, 1 },
        { "empty batch", none, [] (LaneMixer& m) { LaneMixer::BatchScope batch (m); }, 1, 0, 1 },
        { "two batches in a row", none,
          [] (LaneMixer& m)
          {
              {
                  // The first batch holds a parameter change and the second holds none: 2
                  // structure advances, 1 parameter advance, 2 callbacks.
                  LaneMixer::BatchScope batch (m);
                  m.setBlendAmount (0.5);
              }
              LaneMixer::BatchScope batch (m);
          },
          2, 1, 2 },
    };

    // One mixer serves every case, so each iteration first brings it back to the same state.
    LaneMixer mixer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Resetting happens while no callback is installed, because the previous probe's
        // destructor cleared it.
        mixer.resetToDefaultLanes();
        mixer.setMorphPosition (0.0);
        mixer.setBlendAmount (0.0);
        // The modulation values are written directly rather than through the setter, so clearing
        // them goes past its change check.
        mixer.modulationValue[0] = 0.0;
        mixer.modulationValue[1] = 0.0;

        // A new probe for each case installs a fresh callback and is destroyed at the end of the
        // iteration.
        NotificationProbe probe (mixer);
        c.setup (mixer);
        // Resetting after the setup keeps the setup's own notifications out of the expected
        // numbers.
        probe.reset();
        c.operation (mixer);

        EXPECT_EQ (probe.structureDelta(), c.structureDelta);
        EXPECT_EQ (probe.parameterDelta(), c.parameterDelta);
        EXPECT_EQ (probe.callbacks, c.callbacks);
    }
}

TEST (LaneMixerNotification, ChangesWithoutACallbackOnlyAdvanceTheCounters)
{
    LaneMixer mixer;
    // The amplitude edit advances both counters, and the curve edit advances only the structure
    // counter: structure 2, parameter 1.
    mixer.setLaneAmplitude (0, 0.5);
    mixer.setLaneCurve (1, std::vector<double> (10, 0.1));
    EXPECT_EQ (mixer.structureVersion.load(), 2);
    EXPECT_EQ (mixer.parameterVersion.load(), 1);

    int calls = 0;
    mixer.setChangeCallback ([&] { ++calls; });
    // Setting nullptr replaces the earlier callback, so the next edit reaches no listener.
    mixer.setChangeCallback (nullptr);
    mixer.setLaneAmplitude (0, 0.25);
    EXPECT_EQ (calls, 0);
}

TEST (LaneMixerNotification, TheCallbackSeesTheChangeAlreadyStoredAndCounted)
{
    LaneMixer mixer;
    double seenAmplitude = -1.0;
    std::int64_t seenParameter = -1;
    mixer.setChangeCallback (
        [&]
        {
            seenAmplitude = mixer.lanes[0].amplitude;
            seenParameter = mixer.parameterVersion.load();
        });
    // The callback reads 0.75 and a parameter counter of 1, so both the store and the count happen
    // before the call.
    mixer.setLaneAmplitude (0, 0.75);
    EXPECT_EQ (seenAmplitude, 0.75);
    EXPECT_EQ (seenParameter, 1);
}

TEST (LaneMixerNotification, ABatchLeftByAnExceptionStillNotifiesAndSwallowsCallbackErrors)
{
    LaneMixer mixer;
    int calls = 0;
    // The listener throws every time, to test both the batch path and the plain setter path.
    mixer.setChangeCallback (
        [&]
        {
            ++calls;
            throw std::runtime_error ("listener failed");
        });

    EXPECT_THROW (
        {
            LaneMixer::BatchScope batch (mixer);
            mixer.setLaneAmplitude (0, 0.5);
            throw std::logic_error ("edit failed");
        },
        std::logic_error);

    // Leaving the scope by an exception still ended the batch: one callback ran, its own exception
    // went no further, and the logic_error reached the test.
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (mixer.inBatch);
    EXPECT_EQ (mixer.structureVersion.load(), 1);
    EXPECT_EQ (mixer.parameterVersion.load(), 1);

    // Outside a batch the model itself does not swallow what its callback throws.
    EXPECT_THROW (mixer.setLaneAmplitude (0, 0.25), std::runtime_error);
}

TEST (LaneMixerNotification, PerBlockSettersNeitherAllocateNorNotifyOnSteadyValues)
{
    LaneMixer mixer;
    // Lane 2 uses slot 0 and no lane uses slot 1, so only slot 0's values count as changes below.
    mixer.setLaneModulationDepth (2, 0, 0.5);
    NotificationProbe probe (mixer);

    {
        // Everything inside the guard's scope is checked for allocation and blocking.
        test_support::RealtimeGuard guard;
        for (int block = 0; block < 64; ++block)
        {
            // Block 0 writes 0, which every value already holds. Blocks 1 to 31 ramp in 1/64
            // steps, block 32 jumps to 0.5, and later blocks repeat 0.5.
            const double value = block < 32 ? block / 64.0 : 0.5;
            mixer.setMorphPosition (value);
            mixer.setBlendAmount (value);
            mixer.setModulationValue (0, value);
            mixer.setModulationValue (1, value);
        }
        EXPECT_TRUE (test_support::isRealtimeSafe (guard));
    }

    // Values 1/64 .. 31/64 and then 0.5: 32 changes each of morph, blend amount and the used slot.
    EXPECT_EQ (probe.parameterDelta(), 3 * 32);
    // Each parameter change also advances the structure counter and calls back, so all three
    // deltas match.
    EXPECT_EQ (probe.structureDelta(), 3 * 32);
    EXPECT_EQ (probe.callbacks, 3 * 32);
}

//==================================================================================================
TEST (LaneMixerSetters, ClampOrStoreAsGiven)
{
    // Each case builds a fresh mixer, applies one setter and reads back one stored value.
    struct Case
    {
        std::string name;
        std::function<void (LaneMixer&)> set;
        std::function<double (const LaneMixer&)> read;
        double expected;
    };

    // Blend depth and modulation depth clamp to [-1, 1], and morph and blend amount clamp to [0,
    // 1]. Amplitude and modulation value are stored as given.
    const std::vector<Case> cases {
        { "blend depth above", [] (LaneMixer& m) { m.setLaneBlendDepth (0, 3.0); },
          [] (const LaneMixer& m) { return m.lanes[0].blendDepth.load(); }, 1.0 },
        { "blend depth below", [] (LaneMixer& m) { m.setLaneBlendDepth (0, -3.0); },
          [] (const LaneMixer& m) { return m.lanes[0].blendDepth.load(); }, -1.0 },
        { "modulation depth slot 2", [] (LaneMixer& m) { m.setLaneModulationDepth (5, 1, -1.5); },
          [] (const LaneMixer& m) { return m.lanes[5].modulationDepth[1].load(); }, -1.0 },
        { "amplitude unclamped", [] (LaneMixer& m) { m.setLaneAmplitude (4, 5.0); },
          [] (const LaneMixer& m) { return m.lanes[4].amplitude.load(); }, 5.0 },
        { "negative amplitude unclamped", [] (LaneMixer& m) { m.setLaneAmplitude (4, -2.0); },
          [] (const LaneMixer& m) { return m.lanes[4].amplitude.load(); }, -2.0 },
        { "morph below", [] (LaneMixer& m) { m.setMorphPosition (-0.2); },
          [] (const LaneMixer& m) { return m.morphPosition.load(); }, 0.0 },
        { "morph above", [] (LaneMixer& m) { m.setMorphPosition (1.2); },
          [] (const LaneMixer& m) { return m.morphPosition.load(); }, 1.0 },
        { "blend amount above", [] (LaneMixer& m) { m.setBlendAmount (4.0); },
          [] (const LaneMixer& m) { return m.blendAmount.load(); }, 1.0 },
        { "modulation value unclamped, stored while unused",
          [] (LaneMixer& m) { m.setModulationValue (1, 3.0); },
          [] (const LaneMixer& m) { return m.modulationValue[1].load(); }, 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LaneMixer mixer;
        c.set (mixer);
        EXPECT_EQ (c.read (mixer), c.expected);
    }
}

TEST (LaneMixerSetters, HarmonicAndCurveSetters)
{
    LaneMixer mixer;
    auto& lane = mixer.lanes[4];
    // The lane is preset to Drawn with a custom name, to show that setLaneHarmonic switches the
    // type back to Harmonic but keeps the name.
    lane.contentType = ContentType::Drawn;
    lane.customName = "mine";

    // Harmonic 0 gives the default curve, and its strength is stored as 1.0 whatever value is
    // passed.
    mixer.setLaneHarmonic (4, 0, 0.3);
    EXPECT_EQ (lane.contentType, ContentType::Harmonic);
    EXPECT_EQ (lane.harmonicNumber, 0);
    EXPECT_EQ (lane.harmonicStrength, 1.0);
    EXPECT_EQ (static_cast<const std::vector<double>&> (lane.table), defaultCurve());
    EXPECT_EQ (lane.customName, "mine");

    mixer.setLaneHarmonic (4, 2, -0.5);
    ASSERT_EQ (lane.table.size(), (size_t) kCurveTableSize);
    EXPECT_DOUBLE_EQ (lane.table[0], -0.5);    // T_2(-1) = 1
    EXPECT_NEAR (lane.table[8191], 0.5, 1e-6); // T_2 near 0 is -1
    EXPECT_EQ (lane.harmonicStrength, -0.5);

    // A strength above 1 is stored as 1, while -0.5 above was kept. Index 16383 is the last entry,
    // where x is 1.
    mixer.setLaneHarmonic (4, 3, 2.0);
    EXPECT_EQ (lane.harmonicStrength, 1.0);
    EXPECT_EQ (lane.table[16383], harmonicValue (3, 1.0));

    // A short curve is padded with zeros, a long one cut; the content type stays.
    lane.contentType = ContentType::Drawn;
    // A curve of 100 values keeps them, and the rest of the table is zeroed out to full size.
    mixer.setLaneCurve (4, std::vector<double> (100, 0.5));
    ASSERT_EQ (lane.table.size(), (size_t) kCurveTableSize);
    EXPECT_EQ (lane.table[99], 0.5);
    for (size_t i = 100; i < lane.table.size(); ++i)
        ASSERT_EQ (lane.table[i], 0.0) << i;
    EXPECT_EQ (lane.contentType, ContentType::Drawn);

    // Entry i holds i, so after the cut the last entry shows exactly where the curve was
    // truncated.
    std::vector<double> longCurve (kCurveTableSize + 500);
    for (size_t i = 0; i < longCurve.size(); ++i)
        longCurve[i] = (double) i;
    mixer.setLaneCurve (4, longCurve);
    ASSERT_EQ (lane.table.size(), (size_t) kCurveTableSize);
    EXPECT_EQ (lane.table.back(), kCurveTableSize - 1.0);

    // The lane's own table handed back in is a no-op copy.
    mixer.setLaneCurve (4, lane.table);
    // Entry 123 still holds 123 from the long curve, so passing the lane's own table back in kept
    // it unchanged.
    EXPECT_EQ (lane.table[123], 123.0);

    // Resetting to the default curve rewrites only the table: the Drawn type stays.
    mixer.resetLaneToDefaultCurve (4);
    EXPECT_EQ (static_cast<const std::vector<double>&> (lane.table), defaultCurve());
    EXPECT_EQ (lane.contentType, ContentType::Drawn);
}

//==================================================================================================
TEST (LaneMixerDefaults, TheDefaultSetIsExact)
{
    // Ten lanes are in use with ids 0 to 9, so the next id is 10. Both counters start at zero, and
    // the basis is built up to harmonic 200.
    LaneMixer mixer;
    EXPECT_EQ (mixer.numLanes, 10);
    EXPECT_EQ (mixer.nextLaneId, 10);
    EXPECT_EQ (mixer.mixerMode, LaneMixer::MixerMode::Blend);
    EXPECT_EQ (mixer.morphPosition, 0.0);
    EXPECT_EQ (mixer.blendAmount, 0.0);
    EXPECT_EQ (mixer.edgeMode, LaneMixer::EdgeMode::Clamp);
    EXPECT_FALSE (mixer.softKnee);
    EXPECT_EQ (mixer.structureVersion.load(), 0);
    EXPECT_EQ (mixer.parameterVersion.load(), 0);
    ASSERT_NE (mixer.chebyshevBasis, nullptr);
    EXPECT_EQ (mixer.chebyshevBasis->getMaxHarmonic(), 200);
    EXPECT_TRUE (mixer.chebyshevBasis->isBuilt());

    // Lane 0 has no blend depth, and from lane 1 the depth halves: 1, 0.5, 0.25 and so on.
    const double blendDepths[] = { 0, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125, 0.00390625 };
    for (int j = 0; j < 10; ++j)
    {
        SCOPED_TRACE (j);
        const auto& lane = mixer.lanes[(size_t) j];
        // The default lanes hold the odd harmonics 1, 3, 5 up to 19, named H1 to H19. Only lane 0
        // has amplitude.
        const int harmonic = 2 * j + 1;
        EXPECT_EQ (lane.harmonicNumber, harmonic);
        EXPECT_EQ (lane.amplitude, j == 0 ? 1.0 : 0.0);
        EXPECT_EQ (lane.blendDepth, blendDepths[j]);
        EXPECT_EQ (lane.customName, "H" + std::to_string (harmonic));
        EXPECT_EQ (lane.contentType, ContentType::Harmonic);
        EXPECT_EQ (lane.harmonicStrength, 1.0);
        EXPECT_TRUE (lane.oddSymmetryEnabled);
        EXPECT_EQ (lane.modulationDepth[0], 0.0);
        EXPECT_EQ (lane.modulationDepth[1], 0.0);
        EXPECT_TRUE (lane.anchors.empty());
        EXPECT_TRUE (lane.equationText.empty());
        EXPECT_TRUE (lane.presetSourcePath.empty());
        EXPECT_EQ (lane.laneId, j);
        ASSERT_EQ (lane.table.size(), (size_t) kCurveTableSize);
        for (int i = 0; i < kCurveTableSize; ++i)
        {
            // Index i maps linearly onto [-1, 1]: index 0 gives -1 and index 16383 gives 1. The
            // expected value is sin(h·asin x), with harmonic 1 taken as x itself, and equality
            // must be exact.
            const double x = 2.0 * i / 16383.0 - 1.0;
            const double expected = harmonic == 1 ? x : std::sin (harmonic * std::asin (x));
            ASSERT_EQ (lane.table[(size_t) i], expected) << i;
        }
    }
    // Lane 1 holds harmonic 3, and sin(3·asin 1) = sin(3π/2) = -1 at the right edge.
    EXPECT_EQ (mixer.lanes[1].table[16383], -1.0);

    // Every slot past the ten in use, up to kMaxLanes, starts in the empty default state.
    for (int j = 10; j < LaneMixer::kMaxLanes; ++j)
    {
        SCOPED_TRACE (j);
        expectDefaultLane (mixer.lanes[(size_t) j]);
    }
}

// initializeDefaultLanes restores the lanes, the count, the next id and the mode. It leaves morph,
// blend amount, modulation values, edge mode and soft knee as they were.
TEST (LaneMixerDefaults, ResetRestoresTheSetAndLeavesTheHeaderAlone)
{
    LaneMixer mixer;
    mixer.addLane();
    mixer.removeLane (0);
    mixer.setLaneCurve (3, std::vector<double> (kCurveTableSize, 0.5));
    mixer.lanes[3].equationText = "x";
    mixer.mixerMode = LaneMixer::MixerMode::Scan;
    mixer.setMorphPosition (0.3);
    mixer.setBlendAmount (0.6);
    mixer.modulationValue[1] = 0.2;
    mixer.edgeMode = LaneMixer::EdgeMode::Mirror;
    mixer.softKnee = true;

    mixer.initializeDefaultLanes();

    // A freshly built mixer serves as the reference for every slot.
    LaneMixer fresh;
    EXPECT_EQ (mixer.numLanes, 10);
    EXPECT_EQ (mixer.nextLaneId, 10);
    EXPECT_EQ (mixer.mixerMode, LaneMixer::MixerMode::Blend);
    for (int j = 0; j < LaneMixer::kMaxLanes; ++j)
    {
        SCOPED_TRACE (j);
        expectSameContent (mixer.lanes[(size_t) j], fresh.lanes[(size_t) j]);
        EXPECT_EQ (mixer.lanes[(size_t) j].laneId, fresh.lanes[(size_t) j].laneId);
        EXPECT_EQ (mixer.lanes[(size_t) j].amplitude, fresh.lanes[(size_t) j].amplitude);
    }
    EXPECT_EQ (mixer.morphPosition, 0.3);
    EXPECT_EQ (mixer.blendAmount, 0.6);
    EXPECT_EQ (mixer.modulationValue[1], 0.2);
    EXPECT_EQ (mixer.edgeMode, LaneMixer::EdgeMode::Mirror);
    EXPECT_TRUE (mixer.softKnee);
}

//==================================================================================================
TEST (LaneMixerStructure, AddTakesTheLowestFreeHarmonicAndANewId)
{
    // The odd harmonics 1 to 19 are taken, so the first added lane gets 2 and the next gets 4.
    // Each new lane gets a fresh id, no name, no amplitude and odd symmetry off.
    LaneMixer mixer;
    EXPECT_EQ (mixer.addLane(), 10);
    const auto& added = mixer.lanes[10];
    EXPECT_EQ (added.harmonicNumber, 2);
    EXPECT_EQ (added.contentType, ContentType::Harmonic);
    EXPECT_EQ (added.amplitude, 0.0);
    EXPECT_EQ (added.harmonicStrength, 1.0);
    EXPECT_EQ (added.laneId, 10);
    EXPECT_FALSE (added.oddSymmetryEnabled);
    EXPECT_TRUE (added.customName.empty());
    std::vector<double> h2;
    fillHarmonicCurve (h2, 2, 1.0);
    EXPECT_EQ (static_cast<const std::vector<double>&> (added.table), h2);

    EXPECT_EQ (mixer.addLane(), 11);
    EXPECT_EQ (mixer.lanes[11].harmonicNumber, 4);
    EXPECT_EQ (mixer.lanes[11].laneId, 11);
    EXPECT_EQ (mixer.nextLaneId, 12);

    // Only Harmonic lanes hold their number: a Drawn lane with harmonic 6 does not.
    mixer.lanes[3].contentType = ContentType::Drawn;
    mixer.lanes[3].harmonicNumber = 6;
    EXPECT_EQ (mixer.addLane(), 12);
    // Lanes 0 to 2 still hold 1, 3 and 5, lanes 10 and 11 hold 2 and 4, and lane 3 is now Drawn.
    // So 6 is the lowest free number, and it stays free once lane 12 becomes Spline.
    EXPECT_EQ (mixer.lanes[12].harmonicNumber, 6);
    mixer.lanes[12].contentType = ContentType::Spline;
    EXPECT_EQ (mixer.addLane(), 13);
    EXPECT_EQ (mixer.lanes[13].harmonicNumber, 6);
    EXPECT_EQ (mixer.numLanes, 14);
}

// One duplicate scenario: how many lanes to keep, the morph before, the source index, and the
// expected morph and id order after.
struct DuplicateCase
{
    int laneCount;
    double morph;
    int source;
    double expectedMorph;
    std::vector<int> expectedIds;
};

TEST (LaneMixerStructure, DuplicateInsertsACopyAfterItsSourceAndKeepsTheScanPosition)
{
    // Morph keeps the same point between the same lanes. With 4 lanes, 0.5 is 1.5 steps in.
    // Duplicating lane 1 moves the old lane 2 to index 3, so the point becomes 2.5 of 4 steps,
    // which is 0.625. Duplicating lane 2 or 3 inserts after the point, giving 1.5 of 4, which is
    // 0.375. The ends 0 and 1 stay put, and so does any value with one lane.
    const std::vector<DuplicateCase> cases {
        { 4, 0.5, 1, 0.625, { 0, 1, 10, 2, 3 } },
        { 4, 0.5, 2, 0.375, { 0, 1, 2, 10, 3 } },
        { 4, 0.5, 3, 0.375, { 0, 1, 2, 3, 10 } },
        { 4, 1.0, 0, 1.0, { 0, 10, 1, 2, 3 } },
        { 4, 0.0, 0, 0.0, { 0, 10, 1, 2, 3 } },
        { 4, 0.0, 3, 0.0, { 0, 1, 2, 3, 10 } },
        { 1, 0.7, 0, 0.7, { 0, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("lanes " + std::to_string (c.laneCount) + ", morph " + std::to_string (c.morph)
                      + ", source " + std::to_string (c.source));
        LaneMixer mixer;
        keepLanes (mixer, c.laneCount);
        mixer.morphPosition = c.morph;
        auto& source = mixer.lanes[(size_t) c.source];
        // The source gets content in every field, including anchors with a custom tangent and a
        // morph gesture, so the copy has to carry all of them.
        source.contentType = ContentType::Spline;
        SplineAnchorPoint moving;
        moving.x = 0.2;
        moving.y = 0.4;
        moving.hasCustomTangent = true;
        moving.tangent = 1.5;
        moving.morphGesture = { { 0.1, 0.0 }, { 0.0, 0.1 } };
        source.anchors = { SplineAnchorPoint {}, moving, SplineAnchorPoint {} };
        source.equationText = "sin(x)";
        source.presetSourcePath = "/presets/a.tfunc";
        source.modulationDepth[1] = -0.25;
        source.amplitude = 0.8;
        const Lane before = source;

        NotificationProbe probe (mixer);
        // The copy goes right after its source and takes the next id, 10.
        EXPECT_EQ (mixer.duplicateLane (c.source), c.source + 1);

        EXPECT_EQ (laneIds (mixer), c.expectedIds);
        EXPECT_DOUBLE_EQ (mixer.morphPosition, c.expectedMorph);
        EXPECT_EQ (mixer.nextLaneId, 11);
        const auto& copy = mixer.lanes[(size_t) c.source + 1];
        expectSameContent (copy, before);
        // The copy starts silent while the source keeps its 0.8.
        EXPECT_EQ (copy.amplitude, 0.0);
        expectSameContent (mixer.lanes[(size_t) c.source], before);
        EXPECT_EQ (mixer.lanes[(size_t) c.source].amplitude, 0.8);
        EXPECT_EQ (probe.structureDelta(), 1);
        EXPECT_EQ (probe.parameterDelta(), 0);
    }
}

TEST (LaneMixerStructure, RemoveShiftsTheFollowingLanesDown)
{
    LaneMixer mixer;
    keepLanes (mixer, 3);
    mixer.morphPosition = 0.4;
    // Copies are taken before the removal, because the lane records shift in place.
    const Lane second = mixer.lanes[1];
    const Lane third = mixer.lanes[2];

    EXPECT_TRUE (mixer.removeLane (0));

    EXPECT_EQ (mixer.numLanes, 2);
    EXPECT_EQ (laneIds (mixer), (std::vector<int> { 1, 2 }));
    expectSameContent (mixer.lanes[0], second);
    expectSameContent (mixer.lanes[1], third);
    // The slot freed at the end of the list is cleared back to the default state.
    expectDefaultLane (mixer.lanes[2]);
    // Unlike duplication, removing a lane leaves the morph value alone, and ids are not reused.
    EXPECT_EQ (mixer.morphPosition, 0.4);
    EXPECT_EQ (mixer.nextLaneId, 10);

    // Removing the last lane in use just drops it.
    EXPECT_TRUE (mixer.removeLane (1));
    EXPECT_EQ (laneIds (mixer), (std::vector<int> { 1 }));
    expectDefaultLane (mixer.lanes[1]);
}

TEST (LaneMixerStructure, RefusalsChangeAndNotifyNothing)
{
    // Each case sets a lane count and runs one operation that must be refused.
    struct Case
    {
        std::string name;
        int laneCount;
        std::function<bool (LaneMixer&)> refusedOperation;
    };

    // At 100 lanes both add and duplicate return -1. Duplicate and remove also refuse indices
    // outside the lanes in use, and removing the only lane is refused.
    const std::vector<Case> cases {
        { "add at 100 lanes", 100, [] (LaneMixer& m) { return m.addLane() == -1; } },
        { "duplicate at 100 lanes", 100, [] (LaneMixer& m) { return m.duplicateLane (0) == -1; } },
        { "duplicate a lane not in use", 5, [] (LaneMixer& m) { return m.duplicateLane (5) == -1; } },
        { "duplicate a negative index", 5, [] (LaneMixer& m) { return m.duplicateLane (-1) == -1; } },
        { "remove the only lane", 1, [] (LaneMixer& m) { return !m.removeLane (0); } },
        { "remove a lane not in use", 5, [] (LaneMixer& m) { return !m.removeLane (5); } },
        { "remove a negative index", 5, [] (LaneMixer& m) { return !m.removeLane (-1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LaneMixer mixer;
        // The loop grows the list for the 100-lane cases, and keepLanes trims it for the smaller
        // ones.
        while (mixer.numLanes < c.laneCount)
            mixer.addLane();
        keepLanes (mixer, c.laneCount);
        mixer.morphPosition = 0.5;
        const auto idsBefore = laneIds (mixer);
        const int nextIdBefore = mixer.nextLaneId;

        NotificationProbe probe (mixer);
        EXPECT_TRUE (c.refusedOperation (mixer));

        EXPECT_EQ (mixer.numLanes, c.laneCount);
        EXPECT_EQ (laneIds (mixer), idsBefore);
        EXPECT_EQ (mixer.nextLaneId, nextIdBefore);
        EXPECT_EQ (mixer.morphPosition, 0.5);
        EXPECT_EQ (probe.structureDelta(), 0);
        EXPECT_EQ (probe.parameterDelta(), 0);
        EXPECT_EQ (probe.callbacks, 0);
    }
}

TEST (LaneMixerStructure, IdsStayUniqueThroughAddDuplicateAndRemove)
{
    LaneMixer mixer;
    // Every fifth step does two adds, one duplicate and two removes. Indices are reduced modulo
    // numLanes, so they always name a lane in use. Adds at the limit are simply refused.
    for (int step = 0; step < 300; ++step)
    {
        switch (step % 5)
        {
            case 0:
            case 1:
                mixer.addLane();
                break;
            case 2:
                mixer.duplicateLane ((step * 7) % mixer.numLanes);
                break;
            default:
                mixer.removeLane ((step * 13) % mixer.numLanes);
                break;
        }
        const auto ids = laneIds (mixer);
        ASSERT_EQ (std::set<int> (ids.begin(), ids.end()).size(), ids.size()) << step;
        // Every slot past the count must have an empty table after each step.
        for (int j = mixer.numLanes; j < LaneMixer::kMaxLanes; ++j)
            ASSERT_TRUE (mixer.lanes[(size_t) j].table.empty()) << step;
    }
}

TEST (LaneMixerStructure, TablesKeepTheirStorageThroughEveryStructuralChange)
{
    LaneMixer mixer;
    std::multiset<const double*> buffers;
    // Every slot, even an unused one with an empty table, reserves room for a full table from
    // construction.
    for (const auto& lane : mixer.lanes)
    {
        ASSERT_GE (lane.table.capacity(), (size_t) kCurveTableSize);
        buffers.insert (lane.table.data());
    }
    // The lane records themselves must stay at the same address.
    const Lane* firstRecord = &mixer.lanes[0];

    const std::vector<double> tooLong (kCurveTableSize * 2, 0.5);
    std::vector<double> temporary (kCurveTableSize, 0.1);
    test_support::RealtimeGuard guard;
    {
        LaneMixer::BatchScope batch (mixer);
        mixer.setLaneCurve (0, tooLong);
        // Starting from 10 lanes, 10 + 95 = 105 adds are attempted, so the last five are refused
        // at 100.
        for (int i = 0; i < 95; ++i)
            mixer.addLane();
        mixer.removeLane (0);
        mixer.removeLane (50);
        mixer.duplicateLane (3);
        mixer.setLaneHarmonic (7, 0, 1.0);
        mixer.resetLaneToDefaultCurve (8);
        mixer.lanes[9].table = std::move (temporary); // moving in copies into the own storage
        // Copy assignment must also write into the table's own storage.
        mixer.lanes[10].table = mixer.lanes[9].table;
        mixer.resetToDefaultLanes();
    }
    EXPECT_TRUE (test_support::isRealtimeSafe (guard));

    std::multiset<const double*> after;
    for (const auto& lane : mixer.lanes)
        after.insert (lane.table.data());
    // The same set of buffers comes back, perhaps in other slots: edits swapped or copied into
    // existing storage and never allocated.
    EXPECT_EQ (after, buffers);
    EXPECT_EQ (&mixer.lanes[0], firstRecord);
}

//==================================================================================================
TEST (LaneMixerConcurrency, PerBlockSettersRunAlongsideMessageThreadBatchesAndStructure)
{
    LaneMixer mixer;
    std::atomic<int> callbacks { 0 };
    // The counter is atomic because the callback fires from both the audio thread and this thread.
    mixer.setChangeCallback ([&] { callbacks.fetch_add (1); });

    std::atomic<bool> audioDone { false };
    std::thread audio (
        [&]
        {
            for (int block = 0; block < 2000; ++block)
            {
                // The value cycles 0, 0.01 up to 0.99. Block 1999 writes 0.99, which fixes the
                // final morph and blend amount checked below.
                const double value = (block % 100) / 100.0;
                mixer.setMorphPosition (value);
                mixer.setBlendAmount (1.0 - value);
                mixer.setModulationValue (0, value);
                mixer.setModulationValue (1, value * 0.5);
            }
            audioDone = true;
        });

    const std::vector<double> curve (kCurveTableSize, 0.25);
    // The message thread runs at least 20 rounds and keeps going until the audio thread finishes.
    for (int round = 0; !audioDone || round < 20; ++round)
    {
        LaneMixer::BatchScope batch (mixer);
        mixer.setLaneModulationDepth (round % 10, round % 2, 0.1 * (round % 7));
        mixer.setLaneCurve (round % 10, curve);
        // At the lane limit addLane returns -1 and the last lane is removed instead. Every third
        // round also removes one, so the count swings without getting stuck at the limit.
        if (mixer.addLane() < 0 || round % 3 == 0)
            mixer.removeLane (mixer.numLanes - 1);
    }
    audio.join();

    // Every structure advance came with exactly one callback, wherever it happened.
    EXPECT_EQ (callbacks.load(), mixer.structureVersion.load());
    // Each parameter change also advances the structure counter, so the parameter counter can
    // never exceed it.
    EXPECT_LE (mixer.parameterVersion.load(), mixer.structureVersion.load());
    EXPECT_EQ (mixer.morphPosition, 0.99);
    EXPECT_EQ (mixer.blendAmount, 1.0 - 0.99);
    // The callback is cleared before the atomic counter it references goes out of scope, ahead of
    // the mixer.
    mixer.setChangeCallback (nullptr);
}
