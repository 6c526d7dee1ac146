#pragma once

// What the lane model's stored form shares between its writer, its reader and the importer of the
// older "LayeredTransferFunction" tree: property names, limits, typed reads and the sample codecs.

#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dsp_core::lane_tree
{
constexpr int N = kCurveTableSize;
constexpr int writtenFormatVersion = 9;

// Stored curves longer than this are not read: a few bytes of zlib stream must not inflate to
// gigabytes. Four times the table size leaves room for curves stored at a finer resolution.
constexpr std::int64_t maxStoredCurveSamples = 4 * (std::int64_t) N;
// Recorded gestures have 64 points; anything far above that is not a gesture we wrote.
constexpr std::int64_t maxGestureSamples = 4096;

namespace ids
{
inline const juce::Identifier laneMixer ("LaneMixer");
inline const juce::Identifier formatVersion ("formatVersion");
inline const juce::Identifier numLanes ("numLanes");
inline const juce::Identifier nextLaneId ("nextLaneId");
inline const juce::Identifier tableSize ("tableSize");
inline const juce::Identifier mixerMode ("mixerMode");
inline const juce::Identifier blendAmount ("blendAmount");

inline const juce::Identifier lane ("Lane");
inline const juce::Identifier index ("index");
inline const juce::Identifier laneId ("laneId");
inline const juce::Identifier amplitude ("amplitude");
inline const juce::Identifier blendDepth ("blendDepth");
inline const juce::Identifier modulationDepthSlot1 ("modulationDepth_slot1");
inline const juce::Identifier modulationDepthSlot2 ("modulationDepth_slot2");
inline const juce::Identifier modulationDepth ("modulationDepth");
inline const juce::Identifier contentType ("contentType");
inline const juce::Identifier harmonicNumber ("harmonicNumber");
inline const juce::Identifier harmonicStrength ("harmonicStrength");
inline const juce::Identifier equationText ("equationText");
inline const juce::Identifier presetSourcePath ("presetSourcePath");
inline const juce::Identifier customName ("customName");
inline const juce::Identifier oddSymmetryEnabled ("oddSymmetryEnabled");
inline const juce::Identifier curveDataF32 ("curveDataF32");
inline const juce::Identifier curveData ("curveData");

inline const juce::Identifier splineAnchors ("SplineAnchors");
inline const juce::Identifier anchor ("Anchor");
inline const juce::Identifier x ("x");
inline const juce::Identifier y ("y");
inline const juce::Identifier tangent ("tangent");
inline const juce::Identifier homeX ("homeX");
inline const juce::Identifier homeY ("homeY");
inline const juce::Identifier gesture ("Gesture");
inline const juce::Identifier samples ("samples");
inline const juce::Identifier count ("count");

inline const juce::Identifier layeredTransferFunction ("LayeredTransferFunction");
inline const juce::Identifier coefficients ("coefficients");
inline const juce::Identifier baseLayer ("BaseLayer");
inline const juce::Identifier tableData ("tableData");
inline const juce::Identifier splineLayer ("SplineLayer");
inline const juce::Identifier anchors ("Anchors");
inline const juce::Identifier hasCustomTangent ("hasCustomTangent");
} // namespace ids

//==============================================================================================
// Typed property reads. A property of another type than expected counts as absent; numbers of
// another numeric type are converted only when they fit.

std::int64_t readInt64 (const juce::ValueTree& tree, const juce::Identifier& name, std::int64_t fallback);

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback);

// Non-finite values give the fallback too: they would poison every mix.
double readDouble (const juce::ValueTree& tree, const juce::Identifier& name, double fallback);

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback);

std::string readString (const juce::ValueTree& tree, const juce::Identifier& name);

const juce::MemoryBlock* readBinary (const juce::ValueTree& tree, const juce::Identifier& name);

void appendDoubleLE (std::vector<std::uint8_t>& out, double value);

double readDoubleLE (const std::uint8_t* p);

float readFloatLE (const std::uint8_t* p);

juce::MemoryBlock compressZlib (const void* data, size_t size);

// A curve stream that fills its cap holds every sample the curve can have, so it counts as read;
// a corrupt or cut-off stream is unreadable: a cut-off curve is not a curve.
bool inflateZlib (const juce::MemoryBlock& compressed, std::int64_t maxBytes, std::vector<std::uint8_t>& out);

// Replaces anything that is not a finite number, so that no stored value can put a NaN or an
// infinity into a mix.
void makeFinite (std::vector<double>& table);

LaneMixer::MixerMode toMixerMode (int stored);

// An unknown content type loads as a drawn curve: it keeps its stored samples, if any.
LaneMixer::ContentType toContentType (int stored);

bool canBeRegenerated (const LaneMixer::Lane& lane);

double finiteClamped (double v, double lo, double hi);
} // namespace dsp_core::lane_tree
