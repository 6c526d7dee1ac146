#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
enum class BrowserSortMode : int
{
    AZ = 0,
    Logical = 1,
    Newest = 2,
    Oldest = 3,
    MostDownloaded = 4
};

// The label of the order in the browser's sort menu; empty outside the five orders.
juce::String sortModeLabel (BrowserSortMode mode);

// One browser's search and filters. Both the local and the online source answer it with the same
// matching and ordering, so a query gives the same order online and offline.
struct BrowserQuery
{
    juce::String text;      // as typed
    juce::StringArray tags; // an item must carry all of them
    int typeFilter = 0;     // 0 every kind, 1 full patches only, 2 transfer functions only
    BrowserSortMode sortMode = BrowserSortMode::AZ;
    juce::String folder; // folder-text prefix; empty for none
    int folderKind = 2;  // the preset kind of the tree the folder was chosen in; 2 for any

    bool operator== (const BrowserQuery&) const = default;
};

// The search words of a query text: lower-cased and split at blanks, tabs and line breaks; pieces
// that hold only white space are dropped. Quotes are ordinary characters.
juce::StringArray tokeniseSearchText (const juce::String& text);
} // namespace Service
