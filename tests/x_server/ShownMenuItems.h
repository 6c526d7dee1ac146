#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test_support
{
// An item of a pop-up menu of this process that is on the screen, by its text; null when no shown
// menu holds one. The framework shows each menu in a window of its own, named "menu", and gives an
// item's text only to accessibility clients, as its title, so that is where it is read.
inline juce::Component* findShownMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            window != nullptr && window->getName() == "menu" && window->isShowing())
            for (auto* child : window->getChildren())
                if (auto* handler = child->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
                    && handler->getTitle() == text)
                    return child;
    return nullptr;
}
} // namespace test_support
