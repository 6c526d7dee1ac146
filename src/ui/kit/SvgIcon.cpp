/*
 * Parses SVG text into drawables and makes tinted copies by swapping opaque black for a given
 * colour.
 */
#include "ui/kit/SvgIcon.h"

namespace ui_core::icons
{
std::unique_ptr<juce::Drawable> parseSvg (const char* svgText)
{
    if (svgText == nullptr)
        return nullptr;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (svgText));
    // Well-formed XML whose root is not an svg element is rejected here, before the SVG loader
    // sees it.
    if (xml == nullptr || !xml->hasTagNameIgnoringNamespace ("svg"))
        return nullptr;
    return juce::Drawable::createFromSVG (*xml);
}

std::unique_ptr<juce::Drawable> tinted (const juce::Drawable* icon, juce::Colour tint)
{
    if (icon == nullptr)
        return nullptr;
    auto copy = icon->createCopy();
    copy->replaceColour (juce::Colours::black, tint);
    return copy;
}
} // namespace ui_core::icons
