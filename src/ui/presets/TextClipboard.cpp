/*
 * Hands copied text straight to JUCE's system clipboard.
 */
#include "ui/presets/TextClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
void SystemTextClipboard::copyText (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}
} // namespace Gui
