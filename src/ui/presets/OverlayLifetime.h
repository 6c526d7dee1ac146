#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Gui
{
// Removes a component from its parent at once and deletes it on a later turn of the message loop,
// so that the component may be the one whose handler is running now.
template <typename ComponentType>
void removeAndDeleteLater (std::unique_ptr<ComponentType> component)
{
    if (component == nullptr)
        return;
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent (component.get());
    std::shared_ptr<ComponentType> doomed (std::move (component));
    juce::MessageManager::callAsync ([doomed] {});
}

// Adds the overlay over the whole of the topmost component above `view`, above its other children.
inline void coverTopLevel (juce::Component& view, juce::Component& overlay)
{
    auto* top = view.getTopLevelComponent();
    overlay.setBounds (top->getLocalBounds());
    top->addAndMakeVisible (overlay);
}
} // namespace Gui
