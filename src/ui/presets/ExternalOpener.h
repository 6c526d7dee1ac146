#pragma once

#include <juce_core/juce_core.h>

namespace Gui
{
// Hands a web address or a path to the desktop: the user's browser, the file manager. Views own
// one and tests put their own in its place.
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;

    // Returns whether the opener could be started; nothing is known of what the desktop then does.
    virtual bool open (const juce::String& target) = 0;
};

// Starts `xdg-open` with the target as its one argument. No shell reads the text, so quotes, `$(...)`
// or backquotes in it stay text (the framework's own launchers put it into a /bin/sh command line).
// An empty target, or one starting with "-" (which xdg-open would read as an option), is refused.
class XdgOpener : public ExternalOpener
{
public:
    bool open (const juce::String& target) override;
};
} // namespace Gui
