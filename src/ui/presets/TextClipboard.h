#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
// Where "Copy" actions put their text. Views own one and tests put their own in its place.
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
    void copyText (const juce::String& text) override { juce::SystemClipboard::copyTextToClipboard (text); }
};
} // namespace Gui
