#include "ui/editor/panels/ParameterLink.h"

#include <algorithm>

namespace ui_panels
{
ParameterLinkSet::~ParameterLinkSet()
{
    // Every link unregisters itself; one still here would call into a set that is gone.
    jassert (links.empty());
}

void ParameterLinkSet::add (ParameterLink& link)
{
    links.push_back (&link);
}

void ParameterLinkSet::remove (ParameterLink& link)
{
    links.erase (std::remove (links.begin(), links.end(), &link), links.end());
    std::replace (delivering.begin(), delivering.end(), &link, static_cast<ParameterLink*> (nullptr));
}

void ParameterLinkSet::deliverPendingChanges()
{
    // A delivery can rebind controls, which adds and removes links: the pending ones are taken
    // first, and a link removed on the way is nulled in that list.
    if (!delivering.empty())
        return;
    for (auto* link : links)
        if (link->hasPendingChange())
            delivering.push_back (link);
    for (size_t i = 0; i < delivering.size(); ++i)
        if (auto* link = delivering[i])
            link->deliverPendingChange();
    delivering.clear();
}

//==============================================================================
ParameterLink::ParameterLink (juce::RangedAudioParameter& parameterToUse,
                              std::function<void (float)> onValueToUse, ParameterLinkSet& setToUse)
    : parameter (parameterToUse)
    , onValue (std::move (onValueToUse))
    , set (setToUse)
    , messageThread (juce::Thread::getCurrentThreadId())
{
    JUCE_ASSERT_MESSAGE_THREAD
    set.add (*this);
    parameter.addListener (this);
}

ParameterLink::~ParameterLink()
{
    parameter.removeListener (this);
    set.remove (*this);
    endGesture();
}

void ParameterLink::sendInitialUpdate()
{
    changedElsewhere.store (false, std::memory_order_relaxed);
    show (parameter.getValue());
}

void ParameterLink::setValueAsCompleteGesture (float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);
    if (parameter.getValue() == normalised)
        return;
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

void ParameterLink::beginGesture()
{
    if (std::exchange (gestureOpen, true))
        return;
    parameter.beginChangeGesture();
}

void ParameterLink::setValueAsPartOfGesture (float plainValue)
{
    sendToHost (plainValue);
}

void ParameterLink::endGesture()
{
    if (std::exchange (gestureOpen, false))
        parameter.endChangeGesture();
}

void ParameterLink::sendToHost (float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void ParameterLink::deliverPendingChange()
{
    // The acquire pairs with the release below: the value read after it is at least that change's.
    if (changedElsewhere.exchange (false, std::memory_order_acquire))
        show (parameter.getValue());
}

void ParameterLink::show (float normalisedValue)
{
    if (onValue)
        onValue (parameter.convertFrom0to1 (normalisedValue));
}

void ParameterLink::parameterValueChanged (int, float newValue)
{
    // Any thread. On the message thread the view follows at once; elsewhere only the flag is set.
    if (juce::Thread::getCurrentThreadId() == messageThread)
    {
        changedElsewhere.store (false, std::memory_order_relaxed);
        show (newValue);
        return;
    }
    changedElsewhere.store (true, std::memory_order_release);
}
} // namespace ui_panels
