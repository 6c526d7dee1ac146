#pragma once

#include "services/community/CommunityErrorKind.h"

#include <juce_core/juce_core.h>

namespace Service
{
// What a preset upload delivers.
struct CommunityUploadResult
{
    juce::String slug;  // of the published preset; empty on error
    int httpStatus = 0; // of the last reply; 0 when none was received
    juce::String error; // empty on success
    CommunityErrorKind errorKind = CommunityErrorKind::None;
};
} // namespace Service
