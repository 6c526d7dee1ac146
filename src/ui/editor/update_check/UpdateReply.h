#pragma once

#include <juce_core/juce_core.h>

namespace kxd::update_check
{
// What the maker's update service answered, read from the reply's text.
struct UpdateReply
{
    juce::String latestVersion; // empty when the reply holds none: it could not be read
    juce::String downloadUrl;   // empty unless the address may be handed to the desktop's opener
    juce::StringArray changes;  // the listed changes, in order: at most maxChangeLines
    int unlistedChanges = 0;    // how many more the reply listed
};

// A version is a few dot-separated numbers; a longer text is no version.
constexpr int maxVersionLength = 64;
// Release notes are a handful of lines; more are counted, not kept, and a longer line is cut.
constexpr int maxChangeLines = 50;
constexpr int maxChangeLength = 500;

// Every byte of the reply comes from the network. The download address is kept only when it is a
// plain web address: quotes, backticks and '$' pass the address rule but mean something to a
// shell, which some desktops' openers still hand the address to. A reply at the transfer's cap
// must not make a dialog of a million lines: the version and the change lines are bounded above.
UpdateReply readUpdateReply (const juce::String& reply);

bool isOfferableDownload (const juce::String& url);
} // namespace kxd::update_check
