/*
 * Serves the kit's embedded typefaces and fonts built from them. Each accessor instantiates
 * sharedFace with the addresses of its resource's data pointer and size. That makes each face a
 * separate instantiation with its own static, which is parsed on the first call and handed back on
 * every later call. inter maps a small weight number onto the four Inter accessors. interFont and
 * monoFont wrap a face in a juce::Font at the requested height.
 */
#include "ui/kit/EmbeddedFonts.h"

#include <BinaryData.h>

namespace ui_core::fonts
{
namespace
{
// One function-local static per face: thread-safe first creation from the resource bytes,
// released when the library unloads.
template <const char* const* data, const int* size>
juce::Typeface::Ptr sharedFace()
{
    // The static is built once, on the first call of this instantiation, by reading the data
    // pointer and byte count through the template's address arguments.
    static const auto face = juce::Typeface::createSystemTypefaceFor (*data, (size_t) *size);
    return face;
}
} // namespace

juce::Typeface::Ptr interRegular()
{
    return sharedFace<&BinaryData::InterRegular_ttf, &BinaryData::InterRegular_ttfSize>();
}
juce::Typeface::Ptr interMedium()
{
    return sharedFace<&BinaryData::InterMedium_ttf, &BinaryData::InterMedium_ttfSize>();
}
juce::Typeface::Ptr interSemiBold()
{
    return sharedFace<&BinaryData::InterSemiBold_ttf, &BinaryData::InterSemiBold_ttfSize>();
}
juce::Typeface::Ptr interBold()
{
    return sharedFace<&BinaryData::InterBold_ttf, &BinaryData::InterBold_ttfSize>();
}
juce::Typeface::Ptr spaceMonoRegular()
{
    return sharedFace<&BinaryData::SpaceMonoRegular_ttf, &BinaryData::SpaceMonoRegular_ttfSize>();
}
juce::Typeface::Ptr spaceMonoBold()
{
    return sharedFace<&BinaryData::SpaceMonoBold_ttf, &BinaryData::SpaceMonoBold_ttfSize>();
}
juce::Typeface::Ptr nunitoRegular()
{
    return sharedFace<&BinaryData::NunitoRegular_ttf, &BinaryData::NunitoRegular_ttfSize>();
}
juce::Typeface::Ptr nunitoMedium()
{
    return sharedFace<&BinaryData::NunitoMedium_ttf, &BinaryData::NunitoMedium_ttfSize>();
}
juce::Typeface::Ptr nunitoSemiBold()
{
    return sharedFace<&BinaryData::NunitoSemiBold_ttf, &BinaryData::NunitoSemiBold_ttfSize>();
}
juce::Typeface::Ptr nunitoBold()
{
    return sharedFace<&BinaryData::NunitoBold_ttf, &BinaryData::NunitoBold_ttfSize>();
}

juce::Typeface::Ptr inter (int weight)
{
    // Weight 0, negatives and any value above 3 all fall to Regular; e.g. inter (5) returns
    // interRegular().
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
    // Every call makes a new Font at the given height over the one shared face.
    return juce::Font (inter (weight)).withHeight (height);
}

juce::Font monoFont (float height)
{
    return juce::Font (spaceMonoRegular()).withHeight (height);
}
} // namespace ui_core::fonts
