#pragma once

#include "ui/kit/TextButton.h"
#include "ui/kit/styles/PopupMenuStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace kxd::logo_menu
{
// The menu's commands, top to bottom.
enum class Item
{
    initPreset,
    customizeColors,
    checkForUpdates,
    onlineManual,
    manageAccount
};

struct ItemEntry
{
    Item item;
    const char* componentName;
    const char* caption;
};

inline constexpr std::array<ItemEntry, 5> items { {
    { Item::initPreset, "logoMenuInit", "Init Preset" },
    { Item::customizeColors, "logoMenuTheme", "Customize Colors..." },
    { Item::checkForUpdates, "logoMenuUpdate", "Check for Updates..." },
    { Item::onlineManual, "logoMenuManual", "Online Manual" },
    { Item::manageAccount, "logoMenuAccount", "Manage Account..." },
} };

inline constexpr int itemWidth = 200;
inline constexpr int itemHeight = 28;

// The drop-down under the top strip's menu icon: a rounded, outlined panel holding one button per
// item in the pop-up menus' row style, stacked without gaps. A click on an item reports the item; the panel
// does nothing else.
class LogoMenuPanel : public juce::Component
{
public:
    explicit LogoMenuPanel (const ui_core::PopupMenuStyle& popup);

    std::function<void (Item)> onItemClicked;

    ui_core::TextButton& getButton (Item item) noexcept { return *buttons[(size_t) item]; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour backgroundColour;
    juce::Colour borderColour;
    float cornerRadius = 0.0f;
    float borderThickness = 1.0f;
    std::array<std::unique_ptr<ui_core::TextButton>, items.size()> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoMenuPanel)
};
} // namespace kxd::logo_menu
