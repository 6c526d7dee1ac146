#pragma once

#include "services/community/CommunityErrorKind.h"
#include "services/community/CommunityPreset.h"

#include <vector>

namespace Service
{
// What a catalogue listing delivers.
struct CommunityListResult
{
    std::vector<CommunityPreset> presets; // reply order; empty on error
    int httpStatus = 0;                   // status of the (last) reply; 0 without one
    juce::String error;                   // empty on success
    CommunityErrorKind errorKind = CommunityErrorKind::None;
    int limit = -1; // page size the service reported; -1 when it reported none, and for paginated listings
};
} // namespace Service
