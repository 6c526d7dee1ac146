#pragma once

#include "services/community/CommunityErrorKind.h"

#include <juce_core/juce_core.h>

namespace Service
{
// What a preset download delivers.
struct CommunityDownloadResult
{
    juce::File file;    // the file written; the default file on any error
    int httpStatus = 0; // 0 when no reply was received
    juce::String error; // empty on success
    CommunityErrorKind errorKind = CommunityErrorKind::None;
};
} // namespace Service
