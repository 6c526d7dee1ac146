#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// One catalogue entry as the service describes it.
struct CommunityPreset
{
    juce::String slug;
    juce::String title;
    juce::String description;
    juce::StringArray tags;
    juce::String author;
    juce::String type; // "curve" or "preset"
    juce::int64 fileSize = 0;
    int downloadCount = 0;
    juce::String createdAt; // ISO 8601
    juce::String updatedAt; // ISO 8601
    juce::String status { "active" };

    bool operator== (const CommunityPreset&) const = default;
};
} // namespace Service
