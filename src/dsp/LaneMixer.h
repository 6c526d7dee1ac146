#pragma once

#include "dsp/AtomicValue.h"
#include "dsp/ChebyshevBasis.h"
#include "dsp/CompiledLaneExpression.h"
#include "dsp/LaneTable.h"
#include "dsp/SplineAnchorPoint.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class MemoryBlock;
class ValueTree;
} // namespace juce

namespace dsp_core
{
// The model of the drawn transfer function: a fixed array of lane records, of which the first
// numLanes are in use, and the header that decides how they combine.
//
// No lock guards the model. Readers on other threads (render thread, display) notice changes only
// through the two version counters, which advance after every notified change. Scalars those
// readers see while other threads write them are AtomicValue. Lane records never move in memory
// (automation slots hold their addresses) and every lane table owns storage for kCurveTableSize
// samples from construction on: structural operations trade records by swapping, so no table a
// reader may be in is freed or reallocated. A reader must still bound its reads by kCurveTableSize
// rather than trust a size it read while a structural change was under way.
class LaneMixer
{
public:
    static constexpr int kMaxLanes = 100;
    static constexpr int kNumModulationSlots = 2;
    static constexpr int kMaxHarmonic = 200;
    static constexpr int kNumDefaultLanes = 10;

    enum class MixerMode : std::int32_t
    {
        Blend = 0,  // weighted sum
        Scan = 1,   // crossfade between neighbouring lanes at the morph position
        Series = 2, // each lane drives the next
    };

    enum class ContentType : std::int32_t
    {
        Harmonic = 0,
        Drawn = 1,
        Spline = 2,
        Equation = 3,
        Preset = 4,
    };

    enum class EdgeMode : std::int32_t
    {
        Clamp = 0,
        LinearExtrapolate = 1,
        Mirror = 2,
    };

    struct Lane
    {
        LaneTable table;                        // empty, or kCurveTableSize samples
        AtomicValue<double> amplitude { 0.0 };  // base weight in the mix, not range-limited
        AtomicValue<double> blendDepth { 0.0 }; // in [-1, 1]: what the blend amount adds to the weight
        AtomicValue<double> modulationDepth[kNumModulationSlots] {}; // each in [-1, 1]
        ContentType contentType = ContentType::Harmonic;
        int harmonicNumber = 0; // 0: the default curve
        double harmonicStrength = 1.0;
        std::vector<SplineAnchorPoint> anchors; // in x order
        std::string equationText;
        std::string presetSourcePath;
        std::string customName;
        bool oddSymmetryEnabled = false;
        int laneId = 0; // stable, unique among the lanes in use

        // Back to a default lane; the table empties but keeps its storage.
        void resetToDefault();

        // Exchanges the whole content, tables by their buffers, without allocating.
        friend void swap (Lane& a, Lane& b) noexcept;
    };

    // Opens a batch for its lifetime: the model's own notifications are deferred to its end,
    // which then notifies once (also when the scope is left by an exception). Batches don't nest.
    class BatchScope
    {
    public:
        explicit BatchScope (LaneMixer& mixer);
        ~BatchScope();

        BatchScope (const BatchScope&) = delete;
        BatchScope& operator= (const BatchScope&) = delete;

    private:
        LaneMixer* mixer;
    };

    // Takes the shared harmonic basis and installs the default lanes, notifying nothing.
    LaneMixer();
    ~LaneMixer();

    LaneMixer (const LaneMixer&) = delete;
    LaneMixer& operator= (const LaneMixer&) = delete;

    //==============================================================================================
    // Notification. Every mixing-parameter change advances parameterVersion and then
    // structureVersion by one each; every other notified change advances structureVersion only.

    void notifyStructureChanged();
    void notifyParameterChanged();
    void beginBatch();
    void endBatch(); // notifies even when nothing changed; drops anything the callback throws
    void setChangeCallback (std::function<void()> callback);

    //==============================================================================================
    // Mixing parameters: indices are checked, values clamped; an unchanged value does nothing.
    // Lock- and allocation-free: the audio thread calls the last three once per block.

    void setLaneAmplitude (int laneIndex, double value);
    void setLaneBlendDepth (int laneIndex, double value);
    void setLaneModulationDepth (int laneIndex, int slot, double value);
    void setMorphPosition (double value);
    void setBlendAmount (double value);
    // Notifies only when a lane in use depends on the slot (non-zero depth).
    void setModulationValue (int slot, double value);

    //==============================================================================================
    // Structure (message thread). Bad indices are refused quietly.

    // Copies the curve into the lane, padded with zeros or cut to kCurveTableSize samples.
    void setLaneCurve (int laneIndex, const std::vector<double>& curve);
    // Makes the lane Harmonic; harmonic 0 gives the default curve at strength 1.
    void setLaneHarmonic (int laneIndex, int harmonicNumber, double strength);
    void resetLaneToDefaultCurve (int laneIndex);

    // Appends a Harmonic lane of the lowest harmonic no Harmonic lane holds, at amplitude 0.
    // Returns its index, -1 when all lanes are in use.
    int addLane();
    // Inserts a copy of the lane after it (new id, amplitude 0), keeping the Scan position on the
    // same content. Returns the copy's index, -1 when refused.
    int duplicateLane (int laneIndex);
    // Returns false for a bad index or when it is the last lane.
    bool removeLane (int laneIndex);

    // Raises the id counter above every id in use and to at least `atLeast`, so that the next lane
    // made gets an id no lane has. Restores that set lane ids themselves call it.
    void raiseNextLaneId (int atLeast);

    // The default set (harmonics 1, 3, ..., 19) without notification, and its notifying form.
    void initializeDefaultLanes();
    void resetToDefaultLanes();

    // Moves the records numLanes-1 .. k one slot up, the last first, so that slot k is free; does
    // nothing when k >= numLanes or no slot is free above.
    void shiftLanesUp (int k);

    bool isValidLaneIndex (int laneIndex) const { return laneIndex >= 0 && laneIndex < numLanes.load(); }

    //==============================================================================================
    // Mixing. Each mix overwrites kCurveTableSize samples of output with the lanes in use combined
    // by one mixer mode and normalised to peak 1 (unless silent). They read the model without a
    // lock, change and notify nothing and allocate nothing: the render thread calls them.

    void mixBlend (double* output) const;  // weighted sum
    void mixScan (double* output) const;   // crossfade of the two lanes around the morph position
    void mixSeries (double* output) const; // each lane drives the next

    static constexpr int kThumbnailRows = 5;
    static constexpr int kThumbnailPoints = 128;

    // The preset thumbnail: one row of kThumbnailPoints floats per morph position (5 positions),
    // equation and gesture lanes evaluated at each. False when a buffer is missing or a value is
    // not finite. Message thread; changes no lane.
    bool renderThumbnailCurves (float* output, const float* morphPositions) const;

    // Re-creates equation lanes and spline lanes at the morph position and notifies once when any
    // lane changed. Message thread.
    void refreshMorphDependentLanes (double morph);

    //==============================================================================================
    // Stored form (message thread): the "LaneMixer" value tree that host state and full-patch
    // presets embed, and the import of the older "LayeredTransferFunction" tree. Reading treats
    // the tree as hostile (it may come from a downloaded preset): afterwards every lane in use
    // holds kCurveTableSize finite samples and lane ids are unique. Another tree type does nothing.

    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);
    // harmonicLayout: the stored editing mode was 1; oddSymmetry: the tree's own flag.
    void importLegacyLayeredState (const juce::ValueTree& tree, bool harmonicLayout, bool oddSymmetry);

    //==============================================================================================
    // State. Other parts of the system write some of these directly (mixerMode, edgeMode, softKnee,
    // lane content) and then notify; automation slots write amplitude and depths of a lane and
    // advance both counters themselves.

    std::array<Lane, kMaxLanes> lanes;
    AtomicValue<int> numLanes { 0 };
    int nextLaneId = 0;
    AtomicValue<MixerMode> mixerMode { MixerMode::Blend };
    AtomicValue<double> morphPosition { 0.0 }; // [0, 1], the Scan position
    AtomicValue<double> blendAmount { 0.0 };   // [0, 1], Blend and Series
    AtomicValue<double> modulationValue[kNumModulationSlots] {};
    AtomicValue<EdgeMode> edgeMode { EdgeMode::Clamp };
    AtomicValue<bool> softKnee { false };
    std::shared_ptr<const ChebyshevBasis> chebyshevBasis; // harmonics 0 .. kMaxHarmonic, built
    std::atomic<std::int64_t> structureVersion { 0 };
    std::atomic<std::int64_t> parameterVersion { 0 };
    AtomicValue<bool> inBatch { false };    // the audio thread's setters test it
    AtomicValue<bool> batchDirty { false }; // a mixing parameter changed inside the open batch
    std::function<void()> changeCallback;

private:
    // A lane id no other record among the first recordsInUse holds, for the record at newIndex:
    // the next of the counter, or, once a stored counter has reached its bound, the lowest free id.
    int takeLaneId (int newIndex, int recordsInUse);

    // Compiled lane equations by text (normalised), so that a morph change evaluates without
    // recompiling; a text that does not compile is remembered as null. Message thread only.
    std::map<std::string, std::unique_ptr<CompiledLaneExpression>> expressionCache;
    CompiledLaneExpression* cachedLaneExpression (const std::string& text);

    juce::ValueTree writeLane (int laneIndex) const;
    static juce::ValueTree writeAnchor (const SplineAnchorPoint& anchor);
    static void writeAnchors (juce::ValueTree& laneTree, const Lane& lane);
    static void writeGesture (juce::ValueTree& anchorTree, const SplineAnchorPoint& anchor);
    static void writeLaneStrings (juce::ValueTree& laneTree, const Lane& lane);
    static void writeCurveDataF32 (juce::ValueTree& laneTree, const Lane& lane);

    static void readLaneProperties (const juce::ValueTree& laneTree, Lane& lane, int laneIndex,
                                    int formatVersion);
    static void readAnchors (const juce::ValueTree& laneTree, Lane& lane);
    static SplineAnchorPoint readAnchor (const juce::ValueTree& anchorTree);
    static bool readGesture (const juce::ValueTree& gestureTree, SplineAnchorPoint& anchor);
    void readLaneCurve (Lane& lane, const juce::ValueTree& laneTree, int laneIndex, std::int64_t tableSize);
    static bool readCurveDataF32 (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize);
    static bool readCurveData (const juce::MemoryBlock& block, Lane& lane, std::int64_t tableSize);
    void regenerateLaneCurve (int laneIndex);
    void repairLaneIds();

    static std::vector<double> readLegacyCoefficients (const juce::ValueTree& tree);
    static std::vector<double> readLegacyBaseTable (const juce::ValueTree& tree);
    static bool readLegacySplineLayer (const juce::ValueTree& tree, std::vector<SplineAnchorPoint>& anchors);
    static SplineAnchorPoint readLegacyAnchor (const juce::ValueTree& anchorTree);
    void importLegacyBaseLane (const std::vector<double>& coefficients, const std::vector<double>& baseTable,
                               std::vector<SplineAnchorPoint> anchors, bool isSpline);
    void importLegacyDefaultHarmonics();
    void importLegacyAllHarmonics (const std::vector<double>& coefficients);
    static void fillOddHarmonic (Lane& lane, int harmonic);
};
} // namespace dsp_core
