#pragma once

#include "services/community/CommunityErrorKind.h"

#include <juce_core/juce_core.h>

namespace Service
{
// What fetching a preset's bytes (for a preview) delivers.
struct CommunityFetchResult
{
    juce::MemoryBlock data; // the preset file's bytes; empty on error
    int httpStatus = 0;     // 0 when no reply was received
    juce::String error;     // empty on success
    CommunityErrorKind errorKind = CommunityErrorKind::None;
};
} // namespace Service
