/*
 * Builds the preset step buttons. One helper names an IconButton and gives it the navigation icon
 * style, a tooltip and a chevron, so the previous and next buttons differ only in those three
 * values. makePreviousPresetIconButton returns just the named button.
 */
#include "ui/kit/PresetStepButtons.h"

#include "ui/kit/PresetChevronIcons.h"
#include "ui/kit/Styles.h"

namespace ui_core
{
namespace
{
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
    return presetStepButton ("previous preset", "Previous preset", icons::presetUpChevronSvg);
}

std::unique_ptr<IconButton> createNextPresetButton()
{
    return presetStepButton ("next preset", "Next preset", icons::presetDownChevronSvg);
}
} // namespace ui_core
