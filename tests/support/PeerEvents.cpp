/*
 * Drives a desktop component through its peer so the framework does hit testing, hover and click
 * counting itself. Every mouse event goes through send, which stamps it with an invented time that
 * advances per event, so isSynthesised can recognise it later. press stores the buttons that drag
 * repeats and release clears.
 */
#include "support/PeerEvents.h"

namespace test_support
{
namespace
{
// Events of this helper lie between its first time and this much later.
constexpr juce::int64 synthesisedTimeSpanMs = 1000000;
// With 10 ms steps, 100000 events fit in the span before isSynthesised stops recognising them.
constexpr juce::int64 eventStepMs = 10;
} // namespace

PeerEvents::PeerEvents (juce::Component& onDesktop)
    : component (onDesktop)
{
    jassert (component.getPeer() != nullptr);
}

void PeerEvents::move (juce::Point<float> position)
{
    send (position, {});
}

void PeerEvents::press (juce::Point<float> position, juce::ModifierKeys buttons)
{
    heldButtons = buttons;
    send (position, heldButtons);
}

void PeerEvents::drag (juce::Point<float> position)
{
    send (position, heldButtons);
}

void PeerEvents::release (juce::Point<float> position)
{
    heldButtons = {};
    send (position, {});
}

void PeerEvents::doubleClick (juce::Point<float> position)
{
    press (position);
    release (position);
    // The second press comes 20 ms after the first at the same point, well within the double-click
    // timeout, so the framework counts two clicks.
    press (position);
    release (position);
}

bool PeerEvents::key (const juce::KeyPress& keyPress)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->handleKeyPress (keyPress);
}

bool PeerEvents::isSynthesised (const juce::MouseEvent& e)
{
    const auto ms = e.eventTime.toMilliseconds();
    // Recognised times lie in [firstEventTimeMs, firstEventTimeMs + 1000000) ms.
    return ms >= firstEventTimeMs && ms < firstEventTimeMs + synthesisedTimeSpanMs;
}

void PeerEvents::send (juce::Point<float> position, juce::ModifierKeys mods)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    // Code that reads the global modifiers sees the same buttons as the event; keyboard modifier
    // flags are kept and only mouse buttons are replaced.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (mods.getRawFlags());
    // The peer's component may be an ancestor, so the position is converted into its coordinates.
    const auto withinPeer = peer->getComponent().getLocalPoint (&component, position);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, withinPeer, mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, nextTimeMs);
    nextTimeMs += eventStepMs;
}
} // namespace test_support
