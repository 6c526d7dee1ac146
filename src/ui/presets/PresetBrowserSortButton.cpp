/*
 * Draws a toolbar button that shows the browser query's current sort order next to a chevron, and
 * opens an asynchronous popup of the five orders in menuModes on any mouse press. The menu maps
 * item ids 1 to 5 onto menuModes by position and ticks the entry equal to the controller's query.
 * A pick goes through handleSortMenuResult, which writes the new order into controller.query and
 * re-runs the online query or the local filters only when the order changed. Hover changes
 * repaint, so the frame and chevron colours follow the mouse.
 */
#include "ui/presets/PresetBrowserSortButton.h"

#include "services/presets/PresetBrowserController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"
#include "ui/presets/BrowserButtonLook.h"

#include <array>

namespace Gui
{
namespace
{
using Service::BrowserSortMode;

// Menu ids 1 to 5 in this order; the orders the community lists use most come first.
constexpr std::array<BrowserSortMode, 5> menuModes { BrowserSortMode::MostDownloaded, BrowserSortMode::AZ,
                                                     BrowserSortMode::Logical, BrowserSortMode::Newest,
                                                     BrowserSortMode::Oldest };

// The chevron: primary step 6 while hovered, else neutral step 8; it sits in the last 12 pixels of
// the caption's width.
constexpr std::size_t hoveredChevronEntry = 54;
constexpr std::size_t chevronEntry = 55;
constexpr int chevronWidth = 12;
// Used only for the label's area and is 2 pixels wider than chevronWidth; the chevron's own
// position is taken from the caption area without this reserve.
constexpr int chevronReserve = 14;
// Half extents of the downward triangle, which is 7 pixels wide and 5 tall and centred on the
// slot's middle.
constexpr float chevronHalfWidth = 3.5f;
constexpr float chevronHalfHeight = 2.5f;
} // namespace

PresetBrowserSortButton::PresetBrowserSortButton (Service::PresetBrowserController& browserController)
    : controller (browserController)
{
}

PresetBrowserSortButton::~PresetBrowserSortButton() = default;

juce::String PresetBrowserSortButton::getLabel() const
{
    // If sortModeLabel gives an empty string, the caption falls back to the A-Z label rather than
    // going blank.
    const auto label = Service::sortModeLabel (controller.query.sortMode);
    return label.isNotEmpty() ? label : Service::sortModeLabel (BrowserSortMode::AZ);
}

juce::PopupMenu PresetBrowserSortButton::buildSortMenu() const
{
    juce::PopupMenu menu;
    // Item i + 1 maps to menuModes[i], because the async menu reports 0 for a dismissal. The tick
    // is compared against the controller's live query each time the menu is built.
    for (size_t i = 0; i < menuModes.size(); ++i)
        menu.addItem ((int) i + 1, Service::sortModeLabel (menuModes[i]), true,
                      controller.query.sortMode == menuModes[i]);
    return menu;
}

void PresetBrowserSortButton::handleSortMenuResult (int itemId)
{
    // Ids outside 1 to 5, including the 0 from a dismissed menu, return before the index is
    // computed, so menuModes is only indexed in range.
    if (itemId < 1 || itemId > (int) menuModes.size())
        return;
    const auto mode = menuModes[(size_t) itemId - 1];
    // Picking the order that is already active skips the re-query, but the button still repaints.
    if (mode != controller.query.sortMode)
    {
        controller.query.sortMode = mode;
        // In online mode the online results are fetched again with the new order; otherwise
        // applyFilters re-runs the local query.
        if (controller.onlineMode)
            controller.refreshOnlineResults();
        else
            controller.applyFilters();
    }
    repaint();
}

void PresetBrowserSortButton::mouseDown (const juce::MouseEvent&)
{
    // The popup style is re-read on every press, so a theme change made since the last press shows
    // in the next menu.
    popupLook.setStyle (ui_core::styles::dropdownMenu().popup);
    auto menu = buildSortMenu();
    menu.setLookAndFeel (&popupLook);
    // The menu closes itself when the button goes away; a pick arriving after that is dropped.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this),
                        [safeThis = juce::Component::SafePointer<PresetBrowserSortButton> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleSortMenuResult (result);
                        });
}

void PresetBrowserSortButton::paint (juce::Graphics& g)
{
    // The hover state picks both the frame colours and the chevron colour, which is why mouseEnter
    // and mouseExit only repaint.
    const bool hovered = isMouseOver (false);
    const auto colours = restingBrowserButtonColours (hovered);
    const auto size = getLocalBounds();
    paintBrowserButtonFrame (g, size, colours.fill, colours.outline);

    g.setColour (colours.text);
    g.setFont (browserButtonFont());
    g.drawText (getLabel(), browserButtonCaptionArea (size, chevronReserve), juce::Justification::centredLeft,
                true);

    // The chevron is placed in the caption area without the reserve. slot is that area's width
    // capped at 12, and x is the slot's centre at the area's right end. Example: an area starting
    // at x 10 with width 80 gives slot 12 and x = 10 + 80 - 12 + 6 = 84.
    const auto inner = browserButtonCaptionArea (size).getWidth();
    const auto slot = juce::jmin (inner, chevronWidth);
    const auto x = (float) (browserButtonCaptionArea (size).getX() + inner - slot) + (float) slot / 2.0f;
    const auto y = (float) size.getHeight() / 2.0f;
    juce::Path chevron;
    // The apex points down: both upper corners sit 2.5 above the vertical centre and the tip sits
    // 2.5 below it.
    chevron.addTriangle (x - chevronHalfWidth, y - chevronHalfHeight, x + chevronHalfWidth,
                         y - chevronHalfHeight, x, y + chevronHalfHeight);
    g.setColour (ui_core::tokens::colors()[hovered ? hoveredChevronEntry : chevronEntry]);
    g.fillPath (chevron);
}

void PresetBrowserSortButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void PresetBrowserSortButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}
} // namespace Gui
