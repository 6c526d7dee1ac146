#pragma once

#include "services/presets/BrowserMetadata.h"

#include <juce_core/juce_core.h>

namespace Service
{
// The metadata provider the editor installs in its local browser source: full patches through the
// processor's metadata reader ("createdAt" turned into ms, 0 when it does not parse), transfer
// functions through `readTransferFunctionBrowserMetadata`, anything else the defaults. Never fails.
BrowserMetadata readPresetBrowserMetadata (const juce::File& file);
} // namespace Service
