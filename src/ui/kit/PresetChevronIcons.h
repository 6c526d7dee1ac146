#pragma once

// The 12 x 6 chevrons of the preset step buttons, stroked in the black that an icon button tints.
// Every builder of a step button draws these, so the icon exists once.
namespace ui_core::icons
{
inline constexpr const char* presetUpChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="6" viewBox="5.5 8.5 13 7" fill="none">)"
    R"(<path d="M6 15 L12 9 L18 15" stroke="#000000" stroke-width="1" stroke-linecap="round")"
    R"( stroke-linejoin="round"/></svg>)";
inline constexpr const char* presetDownChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="6" viewBox="5.5 8.5 13 7" fill="none">)"
    R"(<path d="M6 9 L12 15 L18 9" stroke="#000000" stroke-width="1" stroke-linecap="round")"
    R"( stroke-linejoin="round"/></svg>)";
} // namespace ui_core::icons
