#include "ui/presets/ExternalOpener.h"

namespace Gui
{
bool XdgOpener::open (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;
    // Not waited for: xdg-open hands over to the desktop and ends. The process object may go at
    // once; the child carries on.
    juce::ChildProcess process;
    return process.start (juce::StringArray { "xdg-open", target }, 0);
}
} // namespace Gui
