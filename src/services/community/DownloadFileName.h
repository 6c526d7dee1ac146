#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// The file name a download reply suggests in its Content-Disposition value: the text after the
// first "filename=", without a leading double quote and cut at the next one, cut at the first ";"
// and trimmed. Empty when there is none.
juce::String fileNameFromContentDisposition (const juce::String& headerValue);

// The name a downloaded preset is saved under, inside the target folder. The server's name is
// hostile: it is cut to its last component after "/" and "\"; a name that is then empty, "." or
// "..", holds control characters or starts with a dot (hidden, or a parent reference) gives way to
// the slug's name. The result is made a legal plain file name and ends with "." and `extension`
// (appended when it has another one), or has no forced extension when `extension` is empty.
juce::String safeDownloadFileName (const juce::String& serverName, const juce::String& slug,
                                   const juce::String& extension);
} // namespace Service
