/*
 * Gives the sort menu's labels, and splits query text into lower-cased search words in a single
 * pass over the characters.
 */
#include "services/presets/BrowserQuery.h"

#include <cwctype>

namespace Service
{
juce::String sortModeLabel (BrowserSortMode mode)
{
    switch (mode)
    {
        case BrowserSortMode::AZ:
            return "A-Z";
        case BrowserSortMode::Logical:
            return "Logical";
        case BrowserSortMode::Newest:
            return "Newest";
        case BrowserSortMode::Oldest:
            return "Oldest";
        case BrowserSortMode::MostDownloaded:
            return "Most Downloaded";
    }
    return {};
}

juce::StringArray tokeniseSearchText (const juce::String& text)
{
    juce::StringArray words;
    const auto lower = text.toLowerCase();
    auto isSeparator = [] (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto isBlankPiece = [] (const juce::String& piece)
    {
        for (auto p = piece.getCharPointer(); !p.isEmpty(); ++p)
            if (!std::iswspace ((wint_t) *p))
                return false;
        return true;
    };

    auto start = lower.getCharPointer();
    // The loop has no condition: the terminating zero is handled inside as a final separator, so
    // the last word is flushed before the break.
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c == 0 || isSeparator (c))
        {
            const juce::String piece (start, p);
            // Runs of separators give empty pieces, which count as blank; e.g. "  Bass\tpad"
            // yields "bass" and "pad".
            if (!isBlankPiece (piece))
                words.add (piece);
            if (c == 0)
                break;
            // The next piece starts after the separator, and the loop's increment moves p to the
            // same place.
            start = p + 1;
        }
    }
    return words;
}
} // namespace Service
