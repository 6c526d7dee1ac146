#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test_support
{
// The first component of the type with that name among the parent's descendants, depth first;
// null when there is none.
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;
        if (auto* found = findDescendant<ComponentType> (*child, name))
            return found;
    }
    return nullptr;
}
} // namespace test_support
