#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The entries of a built pop-up menu, read without showing it, so that tests can check texts, ids
// and ticks and call the actions as a pick would.
namespace test_support
{
struct MenuEntry
{
    juce::String text;
    int id = 0;
    bool separator = false, ticked = false, enabled = true;
    std::function<void()> action;
    std::vector<MenuEntry> subMenu; // the entries of a submenu, empty for a plain item
};

inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back (
            { item.text, item.itemID, item.isSeparator, item.isTicked, item.isEnabled, item.action,
              item.subMenu != nullptr ? entriesOf (*item.subMenu) : std::vector<MenuEntry> {} });
    }
    return entries;
}
} // namespace test_support
