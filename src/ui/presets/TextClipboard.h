#pragma once

#include <juce_core/juce_core.h>

namespace Gui
{
// Where views put text for the user to paste elsewhere. Views own one and tests put their own in
// its place.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;

    virtual void copyText (const juce::String& text) = 0;
};

// The system clipboard.
class SystemTextClipboard : public TextClipboard
{
public:
    void copyText (const juce::String& text) override;
};
} // namespace Gui
