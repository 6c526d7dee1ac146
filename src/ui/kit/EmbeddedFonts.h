#pragma once

#include <juce_graphics/juce_graphics.h>

// The ten embedded faces (Inter, Space Mono, Nunito). Each is parsed from its resource once, on
// first request, and shared: every call returns another reference to the same typeface.
namespace ui_core::fonts
{
juce::Typeface::Ptr interRegular();
juce::Typeface::Ptr interMedium();
juce::Typeface::Ptr interSemiBold();
juce::Typeface::Ptr interBold();
juce::Typeface::Ptr spaceMonoRegular();
juce::Typeface::Ptr spaceMonoBold();
juce::Typeface::Ptr nunitoRegular();
juce::Typeface::Ptr nunitoMedium();
juce::Typeface::Ptr nunitoSemiBold();
juce::Typeface::Ptr nunitoBold();

// The Inter face by the shortcut's own numbering: 1 Medium, 2 SemiBold, 3 Bold, anything else Regular.
juce::Typeface::Ptr inter (int weight);

// Inter (numbered as above) and Space Mono Regular fonts of a pixel height, without tracking.
juce::Font interFont (int weight, float height);
juce::Font monoFont (float height);
} // namespace ui_core::fonts
