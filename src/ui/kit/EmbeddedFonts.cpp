#include "ui/kit/EmbeddedFonts.h"

#include <BinaryData.h>

namespace ui_core::fonts
{
namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

// Function-local statics: thread-safe first creation, released when the library unloads.
juce::Typeface::Ptr interRegular()
{
    static const auto face = load (BinaryData::InterRegular_ttf, BinaryData::InterRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr interMedium()
{
    static const auto face = load (BinaryData::InterMedium_ttf, BinaryData::InterMedium_ttfSize);
    return face;
}

juce::Typeface::Ptr interSemiBold()
{
    static const auto face = load (BinaryData::InterSemiBold_ttf, BinaryData::InterSemiBold_ttfSize);
    return face;
}

juce::Typeface::Ptr interBold()
{
    static const auto face = load (BinaryData::InterBold_ttf, BinaryData::InterBold_ttfSize);
    return face;
}

juce::Typeface::Ptr spaceMonoRegular()
{
    static const auto face = load (BinaryData::SpaceMonoRegular_ttf, BinaryData::SpaceMonoRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr spaceMonoBold()
{
    static const auto face = load (BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize);
    return face;
}

juce::Typeface::Ptr nunitoRegular()
{
    static const auto face = load (BinaryData::NunitoRegular_ttf, BinaryData::NunitoRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr nunitoMedium()
{
    static const auto face = load (BinaryData::NunitoMedium_ttf, BinaryData::NunitoMedium_ttfSize);
    return face;
}

juce::Typeface::Ptr nunitoSemiBold()
{
    static const auto face = load (BinaryData::NunitoSemiBold_ttf, BinaryData::NunitoSemiBold_ttfSize);
    return face;
}

juce::Typeface::Ptr nunitoBold()
{
    static const auto face = load (BinaryData::NunitoBold_ttf, BinaryData::NunitoBold_ttfSize);
    return face;
}

juce::Typeface::Ptr inter (int weight)
{
    switch (weight)
    {
        case 1:
            return interMedium();
        case 2:
            return interSemiBold();
        case 3:
            return interBold();
        default:
            return interRegular();
    }
}

juce::Font interFont (int weight, float height)
{
    return juce::Font (inter (weight)).withHeight (height);
}

juce::Font monoFont (float height)
{
    return juce::Font (spaceMonoRegular()).withHeight (height);
}
} // namespace ui_core::fonts
