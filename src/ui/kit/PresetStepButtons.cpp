#include "ui/kit/PresetStepButtons.h"

#include "ui/kit/Styles.h"

namespace ui_core
{
namespace
{
// 12 x 6 chevrons, stroked in the black that the button tints.
constexpr const char* upChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="6" viewBox="5.5 8.5 13 7" fill="none">)"
    R"(<path d="M6 15 L12 9 L18 15" stroke="#000000" stroke-width="1" stroke-linecap="round")"
    R"( stroke-linejoin="round"/></svg>)";
constexpr const char* downChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="6" viewBox="5.5 8.5 13 7" fill="none">)"
    R"(<path d="M6 9 L12 15 L18 9" stroke="#000000" stroke-width="1" stroke-linecap="round")"
    R"( stroke-linejoin="round"/></svg>)";

std::unique_ptr<IconButton> presetStepButton (const char* name, const char* tooltip, const char* chevronSvg)
{
    auto button = std::make_unique<IconButton> (name);
    button->setStyle (styles::navIconButton());
    button->setTooltip (tooltip);
    button->setIconSvg (chevronSvg);
    return button;
}
} // namespace

std::unique_ptr<IconButton> makePreviousPresetIconButton()
{
    return std::make_unique<IconButton> ("previous preset");
}

std::unique_ptr<IconButton> createPreviousPresetButton()
{
    return presetStepButton ("previous preset", "Previous preset", upChevronSvg);
}

std::unique_ptr<IconButton> createNextPresetButton()
{
    return presetStepButton ("next preset", "Next preset", downChevronSvg);
}
} // namespace ui_core
