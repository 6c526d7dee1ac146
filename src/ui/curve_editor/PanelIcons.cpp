#include "ui/curve_editor/PanelIcons.h"

#include <BinaryData.h>

#include <array>

namespace transfer_function_editor::PanelIcons
{
juce::String named (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}

juce::String brushType (std::uint8_t type)
{
    static constexpr std::array<const char*, 5> names { "brush_svg", "roller_svg", "spray_svg", "smudge_svg",
                                                        "texture_svg" };
    return type < names.size() ? named (names[type]) : juce::String();
}

juce::String brushSize (std::uint8_t size)
{
    // No icon set draws a stroke at three weights, so the three are drawn here: one diagonal in
    // the 24-unit grid of the other icons, 1.5, 3 and 5 units thick.
    static constexpr std::array<const char*, 3> widths { "1.5", "3", "5" };
    if (size >= widths.size())
        return {};
    return juce::String (
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24")"
               R"( fill="none" stroke="#000000" stroke-linecap="round" stroke-width=")")
           + widths[size] + R"("><path d="M6 18 L18 6"/></svg>)";
}
} // namespace transfer_function_editor::PanelIcons
