/*
 * Builds the shared icon-button looks and the two preset step buttons, and defines the save and
 * init icons. The large style is derived from the normal one, so accent changes made there reach
 * both. The step buttons come from different sources but pass through the same styling helper,
 * which gives each the small icon look, a tooltip and a chevron icon.
 */
#include "ui/presets/PresetBarIcons.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/PresetChevronIcons.h"
#include "ui/kit/PresetStepButtons.h"
#include "ui/kit/Styles.h"

namespace Gui
{
namespace
{
// Palette entries: primary step 6 for hover and toggled icons, primary step 5 for the toggled outline.
constexpr std::size_t accentIconEntry = 54;
constexpr std::size_t toggledOutlineEntry = 19;

// Takes ownership of the button and hands the same button back, so a factory call can be wrapped
// directly.
std::unique_ptr<ui_core::IconButton> styledStepButton (std::unique_ptr<ui_core::IconButton> button,
                                                       const char* tooltip, const char* chevronSvg)
{
    button->setStyle (ui_core::styles::smallIconButton());
    button->setTooltip (tooltip);
    button->setIconSvg (chevronSvg);
    return button;
}
} // namespace

// The adjacent raw string literals are joined into one string at compile time.
const char* const floppyDiskSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M6 4h10l4 4v10a2 2 0 0 1 -2 2h-12a2 2 0 0 1 -2 -2v-12a2 2 0 0 1 2 -2"/>)"
    R"(<path d="M12 14m-2 0a2 2 0 1 0 4 0a2 2 0 1 0 -4 0"/>)"
    R"(<path d="M14 4l0 4l-6 0l0 -4"/></svg>)";

// The first path uses the even-odd fill rule, so its inner contour is cut out of the filled outer
// one; the second path is stroked only.
const char* const newBadgeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 -960 960 960">)"
    R"(<path fill="#000000" fill-rule="evenodd" d="M160 -800 H800 Q880 -800 880 -720 V-240 Q880 -160 800 -160)"
    R"( H160 Q80 -160 80 -240 V-720 Q80 -800 160 -800 Z M180 -720 Q160 -720 160 -700 V-260 Q160 -240 180 -240)"
    R"( H780 Q800 -240 800 -260 V-700 Q800 -720 780 -720 Z"/>)"
    R"(<path fill="none" stroke="#000000" stroke-width="44" stroke-linecap="round" stroke-linejoin="round")"
    R"( d="M220 -360 V-600 L330 -360 V-600 M520 -600 H420 V-360 H520 M420 -480 H500)"
    R"( M600 -600 L640 -360 L690 -520 L740 -360 L780 -600"/></svg>)";

// The palette is read on every call, so each new style picks up the current theme.
ui_core::IconButtonStyle makeTopBarIconStyle()
{
    const auto& palette = ui_core::tokens::colors();
    auto style = ui_core::styles::toggleIconButton();
    style.iconHoverColour = palette[accentIconEntry];
    style.iconToggledColour = palette[accentIconEntry];
    style.toggledBorderColour = palette[toggledOutlineEntry];
    return style;
}

// Only the padding and the icon size differ from the normal top-bar style.
ui_core::IconButtonStyle makeTopBarLargeIconStyle()
{
    auto style = makeTopBarIconStyle();
    style.padding = 3;
    style.iconSize = 25;
    return style;
}

// The previous button comes from the kit's factory, while the next button is built here under its
// own name; both then get identical styling.
std::unique_ptr<ui_core::IconButton> makePreviousPresetButton()
{
    return styledStepButton (ui_core::makePreviousPresetIconButton(), "Previous preset",
                             ui_core::icons::presetUpChevronSvg);
}

std::unique_ptr<ui_core::IconButton> makeNextPresetButton()
{
    return styledStepButton (std::make_unique<ui_core::IconButton> ("next preset"), "Next preset",
                             ui_core::icons::presetDownChevronSvg);
}
} // namespace Gui
